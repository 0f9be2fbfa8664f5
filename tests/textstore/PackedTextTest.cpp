// A store whose older text is compressed in blocks answers exactly as one that keeps it plain.
#include "StoreTestSupport.h"
#include "textstore/LineScan.h"
#include "textstore/Matcher.h"
#include "textstore/TextStore.h"

#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sizes small enough that a few KiB of text fill several blocks.
constexpr TextStoreTuning TINY { 1024, 1024, 256, 1024 };

// One call a content kind makes: an append, or an end of the last line after it.
struct Step
{
    std::string Bytes;
    bool EndLine = false;
};

std::string UsualLines(int lines, const std::string& terminator)
{
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += "2024-05-01 12:00:" + std::to_string(i % 60) + " INFO worker-"
            + std::to_string(i % 7) + " request " + std::to_string(i)
            + (i % 5 == 0 ? " slow query" : " served") + terminator;
    }
    return text;
}

std::string RandomBytes(std::size_t size)
{
    std::mt19937 random(7);
    std::string text(size, '\0');
    for (char& byte : text) {
        byte = static_cast<char>(random() % 256);
    }
    return text;
}

struct ContentCase
{
    const char* Name;
    std::vector<Step> Steps;
};

std::vector<ContentCase> ContentCases()
{
    const std::string huge(5000, 'h');
    return {
        { "usual lines", { { UsualLines(400, "\n") } } },
        { "random bytes", { { RandomBytes(12000) } } },
        { "one huge line among usual ones",
            { { UsualLines(60, "\n") + "slow " + huge + " query\n" + UsualLines(60, "\n") } } },
        { "CR LF", { { UsualLines(400, "\r\n") } } },
        { "unterminated last line", { { UsualLines(300, "\n") + "the last, open" } } },
        { "lines ended by EndLastLine",
            { { UsualLines(50, "\n") + "first file", true }, { UsualLines(80, "\n"), true },
                { "slow tail" + std::string(2000, 't'), true }, { UsualLines(90, "\n") } } },
    };
}

// Feeds the steps to a store: each append whole, or cut into pieces of varied sizes.
void Feed(CTextStore& store, const std::vector<Step>& steps, bool inPieces)
{
    static const std::size_t sizes[] = { 1, 700, 3000, 64, 333 };
    std::size_t next = 0;
    for (const Step& step : steps) {
        std::size_t at = 0;
        while (at < step.Bytes.size()) {
            const std::size_t piece
                = inPieces ? sizes[next++ % std::size(sizes)] : step.Bytes.size();
            storetest::Append(store, std::string_view(step.Bytes).substr(at, piece));
            at += piece;
        }
        if (step.EndLine) {
            store.EndLastLine();
        }
    }
}

std::unique_ptr<CMatcher> Make(const std::string& pattern, PatternKind kind)
{
    MatcherResult made = MakeMatcher(pattern, kind, true);
    EXPECT_NE(made.Matcher, nullptr) << pattern << ": " << made.Error;
    return std::move(made.Matcher);
}

// Every Find from every hit on, forwards then backwards, and the lines tagged: what a user
// stepping through the hits sees.
std::vector<std::int32_t> SearchWalk(CTextStore& store, const std::string& text)
{
    std::vector<std::int32_t> seen;
    store.SetSelection(0, 0);
    for (const std::uint32_t direction : { FIND_FORWARD, FIND_BACKWARD }) {
        for (int i = 0; i < 40; ++i) {
            std::int32_t column = -1;
            const std::int32_t line = store.Search(text, FIND_NEXT | direction, &column);
            std::int32_t start = 0;
            store.GetSelection(&start, nullptr);
            seen.insert(seen.end(), { line, column, start });
            if (line < 0) {
                break;
            }
        }
    }
    store.Search(text, FIND_TAG_ALL, nullptr);
    for (std::int32_t line = 0; line < store.LineCount; ++line) {
        if ((store.LineMarks(line) & MARK_TAG) != 0) {
            seen.push_back(line);
        }
    }
    return seen;
}

// Compares all a reader can ask of the two stores.
void ExpectSameAnswers(CTextStore& packed, CTextStore& plain, const std::string& name)
{
    SCOPED_TRACE(name);
    ASSERT_EQ(packed.TextSize(), plain.TextSize());
    ASSERT_EQ(packed.LineCount, plain.LineCount);
    EXPECT_EQ(packed.LongestLine, plain.LongestLine);
    EXPECT_EQ(packed.TermOffset, plain.TermOffset);
    EXPECT_EQ(packed.TermLength, plain.TermLength);
    for (std::int32_t line = 0; line < plain.LineCount; ++line) {
        ASSERT_EQ(packed.Entry(line), plain.Entry(line)) << "line " << line;
        ASSERT_EQ(packed.LineText(line), plain.LineText(line)) << "line " << line;
    }
    const std::int64_t size = plain.TextSize();
    for (std::int64_t pos = -1; pos <= size + 1; pos += 37) {
        ASSERT_EQ(packed.LineAt(pos), plain.LineAt(pos)) << "at " << pos;
        for (const std::int64_t length : { 0, 1, 100, 700, 3000 }) {
            ASSERT_EQ(packed.TextRange(pos, length), plain.TextRange(pos, length))
                << pos << " + " << length;
        }
    }
    EXPECT_EQ(packed.TextRange(0, size), plain.TextRange(0, size));
    // A hit that runs across line breaks, and so across a block edge, is found as well.
    for (const std::string& text : { std::string("slow"), std::string("served\n2024"),
             std::string("served\r\n2024"), std::string("h") }) {
        EXPECT_EQ(SearchWalk(packed, text), SearchWalk(plain, text)) << text;
    }
    for (const auto& [pattern, kind] : { std::pair { "slow|query$", PatternKind::Regex },
             std::pair { "^2024.*worker-3", PatternKind::Regex },
             std::pair { "request 1", PatternKind::Literal } }) {
        const std::unique_ptr<CMatcher> matcher = Make(pattern, kind);
        LineScanControl control;
        control.Threads = 3;
        control.PieceBytes = 100;
        EXPECT_EQ(ScanLines(packed, *matcher, 0, packed.LineCount, control).Lines,
            ScanLines(plain, *matcher, 0, plain.LineCount, control).Lines)
            << pattern;
    }
}

TEST(PackedText, AnswersAsPlainTextForEveryKindOfContent)
{
    for (const ContentCase& c : ContentCases()) {
        for (const bool inPieces : { false, true }) {
            const std::string name = std::string(c.Name) + (inPieces ? ", in pieces" : ", at once");
            CTextStore packed;
            packed.SetTuning(TINY);
            CTextStore plain;
            Feed(packed, c.Steps, inPieces);
            Feed(plain, c.Steps, inPieces);
            ASSERT_LT(packed.PieceEnd(0), packed.TextSize()) << name << ": nothing compressed";
            ExpectSameAnswers(packed, plain, name);
        }
    }
}

TEST(PackedText, DropsAcrossBlockEdgesKeepTheSameAnswers)
{
    for (const ContentCase& c : ContentCases()) {
        CTextStore packed;
        packed.SetTuning(TINY);
        CTextStore plain;
        Feed(packed, c.Steps, true);
        Feed(plain, c.Steps, true);
        packed.SetSelection(2000, 300);
        plain.SetSelection(2000, 300);
        // Inside the first block, at its edge, past several blocks, into the plain text.
        for (const std::int64_t bytes : { std::int64_t { 10 }, packed.PieceEnd(0),
                 std::int64_t { 1500 }, packed.TextSize() - 1500 }) {
            const std::string name = std::string(c.Name) + ", dropped " + std::to_string(bytes);
            ASSERT_EQ(packed.DropOldest(bytes), plain.DropOldest(bytes)) << name;
            EXPECT_EQ(packed.DroppedLines, plain.DroppedLines) << name;
            std::int32_t selected[2][2] {};
            packed.GetSelection(&selected[0][0], &selected[0][1]);
            plain.GetSelection(&selected[1][0], &selected[1][1]);
            EXPECT_EQ(selected[0][0], selected[1][0]) << name;
            EXPECT_EQ(selected[0][1], selected[1][1]) << name;
            ExpectSameAnswers(packed, plain, name);
        }
        // What follows a drop is appended and compressed as before it.
        Feed(packed, c.Steps, true);
        Feed(plain, c.Steps, true);
        ExpectSameAnswers(packed, plain, std::string(c.Name) + ", appended after the drops");
    }
}

// A view of a compressed block stays valid while the same thread reads text from fewer than
// CACHED_BLOCKS other blocks.
TEST(PackedText, ViewsOfTheLastBlocksReadStayValid)
{
    CTextStore packed;
    packed.SetTuning(TINY);
    storetest::Append(packed, UsualLines(400, "\n"));
    std::vector<std::int32_t> lines; // the first line of each of CACHED_BLOCKS blocks
    for (std::int64_t pos = 0; lines.size() < textstore::CPackedBlocks::CACHED_BLOCKS;
         pos = packed.PieceEnd(pos)) {
        ASSERT_LT(packed.PieceEnd(pos), packed.TextSize());
        lines.push_back(packed.LineIndexAt(pos));
    }
    std::vector<std::string_view> views;
    std::vector<std::string> copies;
    for (const std::int32_t line : lines) {
        views.push_back(packed.LineText(line));
        copies.emplace_back(views.back());
        // Each read again, so that the cache's order of use is stirred.
        ASSERT_EQ(packed.LineText(lines.front()), copies.front());
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i], copies[i]) << "line " << lines[i];
    }
}

// A long line is kept raw in a block of its own and read where it lies: its view outlives any
// number of other blocks read.
TEST(PackedText, ALongLineIsReadWhereItLies)
{
    CTextStore packed;
    packed.SetTuning(TINY);
    const std::string huge(3 * TINY.RawLineBytes, 'h');
    storetest::Append(packed, UsualLines(20, "\n") + huge + "\n" + UsualLines(400, "\n"));
    const std::int32_t line = 20;
    ASSERT_LT(packed.PieceEnd(packed.LineStart(line)), packed.TextSize());
    const std::string_view view = packed.LineText(line);
    for (std::int64_t pos = packed.PieceEnd(packed.LineStart(line)); pos < packed.TextSize();
         pos = packed.PieceEnd(pos)) {
        ASSERT_FALSE(packed.LineText(packed.LineIndexAt(pos)).empty());
    }
    EXPECT_EQ(view, huge);
    EXPECT_EQ(packed.LineText(line).data(), view.data());
}

TEST(PackedText, ScansOnWorkersWhileTheGuiThreadReads)
{
    CTextStore packed;
    packed.SetTuning(TINY);
    CTextStore plain;
    const std::string text = UsualLines(3000, "\n");
    storetest::Append(packed, text);
    storetest::Append(plain, text);
    const std::unique_ptr<CMatcher> matcher
        = Make("worker-[25] request \\d*7 ", PatternKind::Regex);
    LineScanControl control;
    control.Threads = 4;
    control.PieceBytes = 64;
    std::atomic<bool> done { false };
    LineScanResult scanned;
    std::thread scan([&] {
        scanned = ScanLines(packed, *matcher, 0, packed.LineCount, control);
        done = true;
    });
    // Reads every line, over and over, as painting does, until the scan is over.
    bool same = true;
    do {
        for (std::int32_t line = 0; line < plain.LineCount; ++line) {
            same = same && packed.LineText(line) == plain.LineText(line);
        }
    } while (!done);
    scan.join();
    EXPECT_TRUE(same);
    EXPECT_EQ(scanned.Lines, ScanLines(plain, *matcher, 0, plain.LineCount, control).Lines);
}

} // namespace
