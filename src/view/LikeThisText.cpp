#include "view/LikeThisText.h"

#include "textstore/TextStore.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsWordByte(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9')
        || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool IsLineBreak(char ch)
{
    return ch == '\r' || ch == '\n' || ch == '\f';
}

std::string_view StoreText(const CTextStore& store)
{
    return { store.Text, static_cast<std::size_t>(store.TextLength) };
}

} // namespace

std::string_view SelectionInOneLine(const CTextStore& store)
{
    std::int32_t start = 0;
    std::int32_t extent = 0;
    if (!store.GetSelection(&start, &extent) || extent < 1)
        return {};
    const std::string_view text = StoreText(store);
    if (start < 0 || std::int64_t { start } + extent >= std::int64_t { store.TextLength })
        return {};
    const std::string_view selected
        = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(extent) + 1);
    return std::ranges::any_of(selected, IsLineBreak) ? std::string_view {} : selected;
}

std::string_view WordAround(const CTextStore& store, std::int64_t offset)
{
    const std::string_view text = StoreText(store);
    if (offset < 0 || offset >= static_cast<std::int64_t>(text.size())
        || !IsWordByte(text[static_cast<std::size_t>(offset)]))
        return {};
    auto first = static_cast<std::size_t>(offset);
    auto end = first + 1;
    while (first > 0 && IsWordByte(text[first - 1]))
        --first;
    while (end < text.size() && IsWordByte(text[end]))
        ++end;
    return text.substr(first, end - first);
}

std::string LikeThisText(const CTextStore& store, std::int64_t offset)
{
    const std::string_view selected = SelectionInOneLine(store);
    return std::string(selected.empty() ? WordAround(store, offset) : selected);
}
