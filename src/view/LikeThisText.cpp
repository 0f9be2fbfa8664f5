/*
 * Picks the text that a "like this" action starts from: the selection when it lies within one
 * line, otherwise the word at the given offset. An empty result means that neither was there.
 */
#include "view/LikeThisText.h"

#include "textstore/TextStore.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsWordByte(char ch)
{
    // Bytes from 0x80 up count as word bytes, so a UTF-8 letter is not split. The cast matters
    // where char is signed and such bytes are negative.
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9')
        || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool IsLineBreak(char ch)
{
    return ch == '\r' || ch == '\n' || ch == '\f';
}

} // namespace

std::string_view SelectionInOneLine(const CTextStore& store)
{
    std::int32_t start = 0;
    std::int32_t extent = 0;
    if (!store.GetSelection(&start, &extent) || extent < 1)
        return {};
    // The extent is one less than the byte count: start 10 with extent 4 covers bytes 10 to 14.
    // The sum is widened first so that it cannot overflow 32 bits.
    if (start < 0 || std::int64_t { start } + extent >= store.TextSize())
        return {};
    const std::string_view selected = store.TextRange(start, std::int64_t { extent } + 1);
    return std::ranges::any_of(selected, IsLineBreak) ? std::string_view {} : selected;
}

// A word never holds a line break: it lies inside the text of the line that holds offset.
std::string_view WordAround(const CTextStore& store, std::int64_t offset)
{
    const std::int32_t line = store.LineIndexAt(offset);
    if (offset < 0 || line < 0)
        return {};
    const std::string_view text = store.LineText(line);
    const auto at = static_cast<std::size_t>(offset - store.LineStart(line));
    if (at >= text.size() || !IsWordByte(text[at]))
        return {};
    // Both ends grow from the byte at the offset: in "foo bar_1", offset 6 within the line gives
    // "bar_1".
    auto first = at;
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
