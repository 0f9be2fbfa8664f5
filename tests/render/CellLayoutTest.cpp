/*
 * Lays out UTF-8 text as a row of cells with a fixed character width and checks where each cell
 * starts and how wide it is. A plain walk with the cursor is the yardstick for skipping ahead.
 * Finding a character at an x and an x for a byte are checked against fixed tables. The parts that
 * remember results between calls, the checkpoints and the widest line, are compared with a fresh
 * walk after each change of the text.
 */
#include "render/CellLayout.h"

#include "support/CaseName.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kCharWidth = 10;
// A gutter as the painter's: eight cells and six pixels, so that a tab first reaches 12 cells.
constexpr std::int64_t kGutter = 8 * kCharWidth + 6;

// The metrics point at the stops array of the same object, so a Metrics must outlive each cursor
// that uses it, and a copy would still point at the array of the original.
struct Metrics
{
    explicit Metrics(std::int64_t textX)
    {
        // One stop every four characters: 0, 40, 80 and so on up to 59 * 40 = 2360.
        for (std::int32_t i = 0; i < 60; ++i)
            stops[i] = static_cast<std::int32_t>(i * kCharWidth * 4);
        value.CharWidth = kCharWidth;
        value.TextX = textX;
        value.TabStops = stops;
        value.TabStopCount = 60;
        value.TabSpacing = kCharWidth * 4;
    }
    std::int32_t stops[60];
    SCellMetrics value;
};

// The result points into the string's own buffer, so the string must stay alive and unchanged
// while it is used. Unsigned bytes keep UTF-8 lead and continuation bytes above 0x7F from turning
// negative.
const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

struct Laid
{
    std::int32_t byte;
    std::int64_t x;
    std::int64_t width;
    bool operator==(const Laid&) const = default;
};

// Lets GoogleTest print the cells readably when two lists differ.
std::ostream& operator<<(std::ostream& out, const Laid& cell)
{
    return out << "{byte " << cell.byte << ", x " << cell.x << ", width " << cell.width << "}";
}

// Collects the cells by stepping from one to the next. Each cell read is handed back to Advance,
// which moves the cursor past it, so the loop covers the whole text and empty text gives an empty
// list.
std::vector<Laid> Layout(const std::string& text, const SCellMetrics& metrics)
{
    std::vector<Laid> cells;
    CCellCursor cursor(metrics, Bytes(text), static_cast<std::int32_t>(text.size()));
    while (!cursor.AtEnd()) {
        const SLaidCell cell = cursor.Cell();
        cells.push_back({ cell.Byte, cell.X, cell.Width });
        cursor.Advance(cell);
    }
    return cells;
}

struct LayoutCase
{
    const char* name;
    std::string text;
    std::int64_t textX;
    std::vector<Laid> cells;
};

// Each expected cell is its first byte, its x from the start of the text and its width. Tab stops
// count from the left edge instead, so textX matters: with the gutter of 86 the first tab runs to
// the stop at 120 and is 34 wide. The letter after it ends at 130 from the edge, and the next tab
// runs 30 to 160.
const LayoutCase kLayoutCases[] = {
    { "ascii", "ab", 0, { { 0, 0, 10 }, { 1, 10, 10 } } },
    { "two-byte letter", "\xC3\xA9z", 0, { { 0, 0, 10 }, { 2, 10, 10 } } },
    { "wide character takes two cells",
        "a\xE4\xB8\xAD"
        "b",
        0, { { 0, 0, 10 }, { 1, 10, 20 }, { 4, 30, 10 } } },
    { "wide emoji",
        "\xF0\x9F\x98\x80"
        "b",
        0, { { 0, 0, 20 }, { 4, 20, 10 } } },
    { "combining mark takes none", "e\xCC\x81x", 0, { { 0, 0, 10 }, { 1, 10, 0 }, { 3, 10, 10 } } },
    { "invalid bytes one cell each", "\xFF\xE2\x82", 0,
        { { 0, 0, 10 }, { 1, 10, 10 }, { 2, 20, 10 } } },
    { "tab from a stop", "\tA", 0, { { 0, 0, 40 }, { 1, 40, 10 } } },
    { "tab after a letter", "a\tA", 0, { { 0, 0, 10 }, { 1, 10, 30 }, { 2, 40, 10 } } },
    { "tab after a wide character", "\xE4\xB8\xAD\tA", 0,
        { { 0, 0, 20 }, { 3, 20, 20 }, { 4, 40, 10 } } },
    { "tab behind the gutter reaches the stop after it", "\tA\tB", kGutter,
        { { 0, 0, 34 }, { 1, 34, 10 }, { 2, 44, 30 }, { 3, 74, 10 } } },
    { "tabs past the last stop keep their spacing", std::string(240, 'a') + "\tb", 0,
        [] {
            // The 240 letters end at 2400, beyond the last stop in the table at 2360. The tab
            // there must still be 40 wide and end at 2440, by the spacing alone.
            std::vector<Laid> cells;
            for (std::int32_t i = 0; i < 240; ++i)
                cells.push_back({ i, i * 10, 10 });
            cells.push_back({ 240, 2400, 40 });
            cells.push_back({ 241, 2440, 10 });
            return cells;
        }() },
};

class CellLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(CellLayout, PlacesEachCell)
{
    const LayoutCase& c = GetParam();
    const Metrics metrics(c.textX);
    EXPECT_EQ(Layout(c.text, metrics.value), c.cells);
}

INSTANTIATE_TEST_SUITE_P(Cases, CellLayout, ::testing::ValuesIn(kLayoutCases), CaseName());

TEST(CellLayout, SkipToStopsAtTheCellUnderXWhateverTheText)
{
    const Metrics metrics(kGutter);
    // The second text mixes a wide character, tabs and a combining mark with a long plain run, so
    // cells of different widths and byte lengths lie on the way to x.
    for (const std::string& text : { std::string(300, 'a'),
             std::string("a\xE4\xB8\xAD\tb e\xCC\x81") + std::string(100, 'c') + "\t\xC3\xA9" }) {
        const auto length = static_cast<std::int32_t>(text.size());
        const std::vector<Laid> cells = Layout(text, metrics.value);
        // Starts left of the text and goes on past the end of the last cell, which is 10 wide.
        // Steps of 3 fall on different places within the 10-pixel cells, edges included.
        for (std::int64_t x = -5; x < cells.back().x + 20; x += 3) {
            CCellCursor cursor(metrics.value, Bytes(text), length);
            cursor.SkipTo(x);
            // The first cell that ends past x, or the end.
            std::int32_t expected = length;
            for (const Laid& cell : cells) {
                // A combining mark has no width and ends where its letter ends, so it is never the
                // first cell past x: the letter before it is found instead.
                if (cell.x + cell.width > x) {
                    expected = cell.byte;
                    break;
                }
            }
            EXPECT_EQ(cursor.Pos().Byte, expected) << "x " << x;
        }
    }
}

struct HitCase
{
    const char* name;
    std::int64_t x;
    SCharHit hit;
};

// "a", a wide character, a tab, "e" with a combining acute, "b": cells at 0, 10, 30, 40, 50.
const std::string kHitText = "a\xE4\xB8\xAD\te\xCC\x81"
                             "b";

// First and Last are byte positions, both included: the wide character is bytes 1 to 3, and the
// "e" with its mark is bytes 5 to 7. Past the end, First is the length, 9, and Last is 8, which
// makes the range empty.
const HitCase kHitCases[] = {
    { "left of the text", -7, { 0, 0, false } },
    { "first letter", 9, { 0, 0, false } },
    { "wide character left half", 10, { 1, 3, false } },
    { "wide character right half", 29, { 1, 3, false } },
    { "tab", 35, { 4, 4, false } },
    { "letter with its mark", 41, { 5, 7, false } },
    { "last letter", 59, { 8, 8, false } },
    { "past the end", 60, { 9, 8, true } },
};

class CharAtXTest : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(CharAtXTest, GivesTheWholeCharacter)
{
    const HitCase& c = GetParam();
    const Metrics metrics(0);
    const SCharHit hit
        = CharAtX(metrics.value, Bytes(kHitText), static_cast<std::int32_t>(kHitText.size()), c.x);
    EXPECT_EQ(hit.First, c.hit.First);
    EXPECT_EQ(hit.Last, c.hit.Last);
    EXPECT_EQ(hit.PastEnd, c.hit.PastEnd);
}

INSTANTIATE_TEST_SUITE_P(Cases, CharAtXTest, ::testing::ValuesIn(kHitCases), CaseName());

TEST(XOfByte, GivesTheStartOfTheCellHoldingTheByte)
{
    const Metrics metrics(0);
    const auto length = static_cast<std::int32_t>(kHitText.size());
    // Byte 3 lies inside the wide character and gives that cell's start, 10. Byte 6 begins the
    // mark, whose cell without width sits at 50, after the "e". Byte 500 is beyond the text and
    // gives its end, 60, as the length 9 does.
    const std::pair<std::int32_t, std::int64_t> cases[] = { { 0, 0 }, { 1, 10 }, { 3, 10 },
        { 4, 30 }, { 5, 40 }, { 6, 50 }, { 8, 50 }, { 9, 60 }, { 500, 60 } };
    for (const auto& [byte, x] : cases)
        EXPECT_EQ(XOfByte(metrics.value, Bytes(kHitText), length, byte), x) << "byte " << byte;
}

struct VisibleCase
{
    const char* name;
    std::string text;
    std::int32_t line;
    std::int32_t visible;
};

// The break after "top" sets the kind of log. After a lone LF there, a later CR LF ends a line and
// its CR is left out of the length. After a CR LF there, a lone LF no longer ends a line, so
// "ab\ncd" is one line of 5.
const VisibleCase kVisibleCases[] = {
    { "CR before LF in an LF log", "top\nab\r\nc", 1, 2 },
    { "line of a lone CR before LF", "top\nx\n\r\nc", 2, 0 },
    { "CR at the end of the text waits for its LF", "top\nab\r", 1, 3 },
    { "CR inside a line stays", "top\na\rb\nc", 1, 3 },
    { "CRLF log keeps lone LFs inside its lines", "top\r\nab\ncd\r\n", 1, 5 },
    { "CRLF log line", "top\r\nab\r\n", 1, 2 },
    { "plain line", "top\nab\n", 1, 2 },
};

class VisibleLengthTest : public ::testing::TestWithParam<VisibleCase>
{
};

TEST_P(VisibleLengthTest, LeavesOutOnlyTheCrOfAnLfBreak)
{
    const VisibleCase& c = GetParam();
    CTextStore store;
    ASSERT_TRUE(store.Append(c.text.data(), static_cast<std::int32_t>(c.text.size())));
    // Line numbers start at 0, so the count must be greater than the line asked for.
    ASSERT_GT(store.LineCount, c.line);
    EXPECT_EQ(VisibleLength(store, c.line), c.visible);
}

INSTANTIATE_TEST_SUITE_P(Cases, VisibleLengthTest, ::testing::ValuesIn(kVisibleCases), CaseName());

// Known positions must give what a walk from the line's start gives: for a line that grows,
// and for a log that started over with other bytes of the same length in the same place.
TEST(CellCheckpoints, AgreeWithAWalkFromTheStart)
{
    const Metrics metrics(kGutter);
    const std::string plain(20000, 'p');
    std::string tabbed = plain;
    for (std::size_t at = 100; at < tabbed.size(); at += 37)
        tabbed[at] = '\t';
    // Three bytes replace three, so the text keeps the 20000 bytes of the plain one. The two
    // differ in content and cell positions but not in length, so the length alone cannot tell them
    // apart.
    for (std::size_t at = 1000; at + 3 < tabbed.size(); at += 501)
        tabbed.replace(at, 3, "\xE4\xB8\xAD");
    // Begins with all of the tabbed text, so when it comes right after that one it is the same
    // line grown longer.
    const std::string longer = tabbed + "\t\tq" + plain;

    // One object serves all the stores below, so positions remembered for one text are still there
    // when the next text is asked about.
    CCellCheckpoints checkpoints;
    const std::string shortLine = "x";
    // Each store is the log as a paint sees it; the short one is the log started over.
    for (const std::string* text : std::initializer_list<const std::string*> {
             &plain, &shortLine, &tabbed, &longer, &shortLine, &plain }) {
        CTextStore store;
        const std::string log = "top\n" + *text;
        ASSERT_TRUE(store.Append(log.data(), static_cast<std::int32_t>(log.size())));
        const auto length = static_cast<std::int32_t>(text->size());
        const auto* bytes = Bytes(*text);
        // The plain text is 200000 wide, so the last two positions lie past its end. For the
        // one-letter line all from 50000 on do.
        for (std::int64_t x : { 0, 5, 50000, 123457, 250000, 400000 }) {
            CCellCursor fromStart(metrics.value, bytes, length);
            fromStart.SkipTo(x);
            CCellCursor fromKnown(metrics.value, bytes, length,
                checkpoints.Before(store, 1, length, metrics.value, x));
            // A known position right of x would be of no use, as the cell looked for could lie
            // before it.
            EXPECT_LE(fromKnown.Pos().X, x);
            fromKnown.SkipTo(x);
            EXPECT_EQ(fromKnown.Pos().Byte, fromStart.Pos().Byte) << "x " << x;
            EXPECT_EQ(fromKnown.Pos().X, fromStart.Pos().X) << "x " << x;
        }
    }
}

// Measures every line anew and keeps nothing between calls. The x of the byte just past a line's
// visible text is that line's width, and a store without lines gives 0.
std::int64_t WidestByWalk(const CTextStore& store, const SCellMetrics& metrics)
{
    std::int64_t widest = 0;
    for (std::int32_t line = 0; line < store.LineCount; ++line) {
        const std::int32_t length = VisibleLength(store, line);
        const auto* text = reinterpret_cast<const unsigned char*>(store.LineText(line).data());
        widest = std::max(widest, XOfByte(metrics, text, length, length));
    }
    return widest;
}

// Kept up to date step by step, the widest line is what a walk over every line finds: while
// the last line grows with tabs, after a line of wide characters, when a narrow line and when
// the widest line is dropped, and when the log starts over shorter.
TEST(WidestLine, AgreesWithAWalkOverEveryLine)
{
    const Metrics metrics(kGutter);
    CTextStore store;
    // Lives through all the steps, so every Measure starts from what the earlier ones left behind.
    CWidestLine widest;
    // The steps build on one another in the same store, so their order matters. Within a step the
    // text is appended first and the oldest part dropped after it, with a single Measure for both.
    const struct
    {
        const char* Name;
        std::string Append;
        std::int32_t Drop;
    } steps[] = {
        { "plain lines", "short\nlonger line of plain text\n", 0 },
        { "a last line begun", "a\tb", 0 },
        { "the last line grown by tabs", "\t\t\t\t\t\t\t\t\t\tc", 0 },
        { "the last line ended", "\n", 0 },
        { "wide characters, fewer cells than bytes",
            "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\n", 0 },
        { "a CR before the LF", "x\ty\r\n", 0 },
        { "a narrow line dropped after a wider one came", "w\t\t\t\t\t\t\t\t\t\t\t\t\t\tw\nz\n",
            6 },
        { "the widest dropped", "", 40 },
        { "everything dropped", "", 1000 },
        { "new text after the drop", "new\ttext\n", 0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        if (!step.Append.empty()) {
            ASSERT_TRUE(
                store.Append(step.Append.data(), static_cast<std::int32_t>(step.Append.size())));
        }
        if (step.Drop > 0)
            store.DropOldest(step.Drop);
        EXPECT_EQ(widest.Measure(store, metrics.value), WidestByWalk(store, metrics.value));
    }
    // A log that started over with less text: the old widest line is gone.
    CTextStore startedOver;
    // The same widest-line object now gets a different store, and the width remembered from the
    // first one must not carry over.
    const std::string shorter = "ab\n";
    ASSERT_TRUE(startedOver.Append(shorter.data(), static_cast<std::int32_t>(shorter.size())));
    EXPECT_EQ(widest.Measure(startedOver, metrics.value), WidestByWalk(startedOver, metrics.value));
    // Other metrics (a wider gutter moves the tab stops) measure again.
    const Metrics wider(kGutter + 3 * kCharWidth);
    EXPECT_EQ(widest.Measure(startedOver, wider.value), WidestByWalk(startedOver, wider.value));
}

} // namespace
