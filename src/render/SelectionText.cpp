/*
 * Builds the copied text of a selection by walking the rows of a map, starting with the first row
 * at or after the line that holds the first offset. Each shown line is cut to the selected offsets
 * and its bytes pass through AppendUtf8, which lets only well-formed UTF-8 out. A line break is
 * added apart from the text, when the selection touches its bytes. The walk relies on rows lying
 * in line order.
 */
#include "render/SelectionText.h"

#include "render/CellLayout.h"
#include "render/RowMap.h"
#include "render/Utf8Cells.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr char REPLACEMENT_UTF8[] = "\xEF\xBF\xBD";

void AppendUtf8(std::string& out, const unsigned char* text, std::int32_t length)
{
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t plain = AsciiPrefix(text + at, length - at);
        out.append(reinterpret_cast<const char*>(text + at), static_cast<std::size_t>(plain));
        at += plain;
        // The ASCII run may have used up the text, and Utf8SequenceLength needs at least one byte
        // to read.
        if (at >= length)
            break;
        const std::int32_t sequence = Utf8SequenceLength(text + at, length - at);
        if (sequence == 0) {
            out.append(REPLACEMENT_UTF8, 3);
            // Only one byte is skipped, so the next is judged afresh: E2 82 41 gives two
            // replacement characters and then "A".
            ++at;
        } else {
            out.append(
                reinterpret_cast<const char*>(text + at), static_cast<std::size_t>(sequence));
            at += sequence;
        }
    }
}

// The line whose text or following line break holds offset (lines lie in offset order).
std::int32_t LineHolding(const CTextStore& store, std::int64_t offset)
{
    return std::max(store.LineStartingAtOrBefore(offset), 0);
}

} // namespace

std::string SelectedText(
    const CTextStore& store, std::int64_t first, std::int64_t last, const CRowMap& rows)
{
    std::string out;
    first = std::max<std::int64_t>(first, 0);
    // last is included, so it stops at TextSize() - 1; for an empty text that is -1 and the test
    // below returns early.
    last = std::min(last, store.TextSize() - 1);
    if (store.LineCount <= 0 || first > last)
        return out;
    out.reserve(static_cast<std::size_t>(last - first + 1));
    const std::int32_t rowCount = rows.RowCount(store);
    for (std::int32_t row = rows.RowAtOrAfter(store, LineHolding(store, first)); row < rowCount;
         ++row) {
        const std::int32_t line = rows.LineOfRow(store, row);
        const std::int64_t textStart = store.LineStart(line);
        // Later rows show later lines, so nothing after this row can be selected.
        if (textStart > last)
            break;
        const std::int64_t textEnd = textStart + VisibleLength(store, line);
        const std::int64_t from = std::max(first, textStart);
        const std::int64_t to = std::min(last + 1, textEnd);
        if (from < to) {
            const std::string_view bytes = store.TextRange(from, to - from);
            AppendUtf8(out, reinterpret_cast<const unsigned char*>(bytes.data()),
                static_cast<std::int32_t>(bytes.size()));
        }
        // The bytes up to the next line are its line break (a hidden CR included).
        if (line + 1 < store.LineCount) {
            const std::int64_t nextStart = store.LineStart(line + 1);
            // The break fills textEnd up to nextStart, and one selected byte of it is enough. With
            // textEnd 2 and nextStart 4, a selection of 0 to 2 ends in "\n" and one of 0 to 1 does
            // not.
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
