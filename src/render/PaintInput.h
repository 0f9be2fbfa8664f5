#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

// A rule the user asked for under a log line (DroppedLines + index), as Enter draws one in a
// terminal running tail -f, with the time it was made (seconds since the epoch).
struct LineMark
{
    std::int64_t Line = 0;
    std::int64_t Time = 0;

    friend bool operator==(const LineMark&, const LineMark&) = default;
};

class CHighlightRules;
class CTextColours;
class CMatcher;
class CRowMap;

// What one paint shows of a store and what it lays over the text, as the owner of the view
// sees it at that paint. The owner makes one for each paint; the map, the start-over lines and
// the matcher point into the owner's objects, which must stay put until the paint is done.
struct PaintInput
{
    // The row at the top and how far it is moved up (FirstLineY <= 0), in pixels.
    std::int32_t FirstLine = 0;
    std::int32_t FirstLineY = 0;
    // The column at the left edge of the text and how far it is moved left, in pixels.
    std::int32_t FirstColumn = 0;
    std::int32_t FirstColumnX = 0;
    // Long lines wrap at the text area's width into rows. FirstLine is then the line of the
    // top row and FirstRowByte the first byte of that row (a byte inside it is taken to mean
    // its row); FirstLineY still moves the rows up, the column fields are not used.
    bool WordWrap = false;
    std::int32_t FirstRowByte = 0;
    // Which line each row shows; FirstLine counts rows. Null: every line, one row each.
    const CRowMap* Rows = nullptr;
    // Where a new file's text begins after the log started over, in the file's own numbering
    // less one (DroppedLines + index), oldest first: a rule is drawn above each such line, and
    // the lines below it are numbered from 1 again.
    std::span<const std::int64_t> StartOverLines;
    // Where the lines new since the user last looked begin: a log line, -1 for none. A thin
    // dashed rule goes above it with the note at its right ("1,204 new lines since 10:32").
    std::int64_t NewSinceLine = -1;
    QString NewSinceNote;
    // The line the user last went to, a log line; -1 for none. Its rows are drawn on a band a
    // little off the text background, under the text and the selection.
    std::int64_t CurrentLine = -1;
    // The marks, oldest first: a rule under each marked line with its time at the left.
    std::span<const LineMark> Marks;
    // While set, every hit of this matcher that shows is drawn on the match background, under
    // the selection and under the colours of fading text.
    const CMatcher* Highlight = nullptr;
    // The highlight rules the text is coloured by; none: as without rules. Shared by every view.
    std::shared_ptr<const CHighlightRules> Highlights;
    // The colours the log's terminal codes gave its text; none: drawn in its own colours.
    const CTextColours* TermColours = nullptr;
};
