#include "render/SelectionText.h"

#include "render/CellLayout.h"
#include "render/RowMap.h"
#include "render/Utf8Cells.h"
#include "textstore/TextStore.h"

#include <algorithm>

namespace {

constexpr char REPLACEMENT_UTF8[] = "\xEF\xBF\xBD";

void AppendUtf8(std::string& out, const unsigned char* text, std::int32_t length)
{
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t plain = AsciiPrefix(text + at, length - at);
        out.append(reinterpret_cast<const char*>(text + at), static_cast<std::size_t>(plain));
        at += plain;
        if (at >= length)
            break;
        const std::int32_t sequence = Utf8SequenceLength(text + at, length - at);
        if (sequence == 0) {
            out.append(REPLACEMENT_UTF8, 3);
            ++at;
        } else {
            out.append(
                reinterpret_cast<const char*>(text + at), static_cast<std::size_t>(sequence));
            at += sequence;
        }
    }
}

// The line whose text or following line break holds offset (lines lie in offset order).
std::int32_t LineHolding(const CTextStore& store, std::int32_t offset)
{
    const LineEntry* lines = store.Lines;
    const LineEntry* after = std::upper_bound(lines, lines + store.LineCount, offset,
        [](std::int32_t value, const LineEntry& line) { return value < line.Offset; });
    return after == lines ? 0 : static_cast<std::int32_t>(after - lines) - 1;
}

} // namespace

std::string SelectedText(
    const CTextStore& store, std::int64_t first, std::int64_t last, const CRowMap& rows)
{
    std::string out;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, std::int64_t { store.TextLength } - 1);
    if (store.LineCount <= 0 || first > last)
        return out;
    out.reserve(static_cast<std::size_t>(last - first + 1));
    const auto* text = reinterpret_cast<const unsigned char*>(store.Text);
    const std::int32_t rowCount = rows.RowCount(store);
    for (std::int32_t row
         = rows.RowAtOrAfter(store, LineHolding(store, static_cast<std::int32_t>(first)));
         row < rowCount; ++row) {
        const std::int32_t line = rows.LineOfRow(store, row);
        if (store.Lines[line].Offset > last)
            break;
        const std::int64_t textStart = store.Lines[line].Offset;
        const std::int64_t textEnd = textStart + VisibleLength(store, line);
        const std::int64_t from = std::max(first, textStart);
        const std::int64_t to = std::min(last + 1, textEnd);
        if (from < to)
            AppendUtf8(out, text + from, static_cast<std::int32_t>(to - from));
        // The bytes up to the next line are its line break (a hidden CR included).
        if (line + 1 < store.LineCount) {
            const std::int64_t nextStart = store.Lines[line + 1].Offset;
            if (std::max(first, textEnd) < std::min(last + 1, nextStart))
                out += '\n';
        }
    }
    return out;
}

std::string SelectedText(const CTextStore& store, std::int64_t first, std::int64_t last)
{
    return SelectedText(store, first, last, AllLinesMap());
}
