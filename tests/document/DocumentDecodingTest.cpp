/*
 * Writes raw bytes to a log in a temporary folder, opens it in a CSkimtrailDoc and compares the
 * bytes its store then holds with the expected ones. The fixture fixes the order: the decoding is
 * set before the open, and growth is appended to the same file and then polled once. Tests that
 * replace or remove the file do so behind the document's back, so that only the next poll or
 * change of decoding can notice.
 */
#include "document/SkimtrailDoc.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;

// A document over a log of its own, read through its encoding and colour codes.
class DocumentDecodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("app.log"));
    }

    // An ASSERT here leaves only this helper: a failed write is recorded, but the calling test
    // runs on. The file is closed on return, so the bytes are in it before the document looks.
    void Write(const std::string& bytes, QIODevice::OpenMode mode) const
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode));
        ASSERT_EQ(file.write(bytes.data(), std::ssize(bytes)), std::ssize(bytes));
    }
    void Open(const std::string& bytes, const SLogDecoding& decoding = {})
    {
        Write(bytes, QIODevice::Truncate);
        m_doc.SetDecoding(decoding);
        ASSERT_TRUE(m_doc.OnOpenDocument(m_path)) << m_doc.OpenError.toStdString();
    }
    void Append(const std::string& bytes)
    {
        Write(bytes, QIODevice::Append);
        m_doc.ReadAppended();
    }
    std::string Stored() const
    {
        return std::string(m_doc.Store.TextRange(0, m_doc.Store.TextSize()));
    }

    // Members are destroyed in reverse order, so the document goes before the folder that holds
    // its file is removed.
    QTemporaryDir m_dir;
    QString m_path;
    CSkimtrailDoc m_doc;
};

TEST_F(DocumentDecodingTest, ColouredLogGrowsWithoutStartingOver)
{
    Open("a \x1B[31mred\x1B[0m line\n");
    Append("next\n");
    EXPECT_EQ(Stored(), "a red line\nnext\n");
    EXPECT_TRUE(m_doc.StartOverLines.empty());
}

TEST_F(DocumentDecodingTest, ColoursFollowTheTextAppended)
{
    Open("plain\n");
    Append("x\x1B[32mgreen\x1B[0m\n");
    EXPECT_EQ(Stored(), "plain\nxgreen\n");
    const STextStyle green { { STermColour::Kind::Palette, 2 }, {}, false, false };
    // "plain\n" takes offsets 0 to 5 and x is at 6, so green covers 7 to 11; the line break at 12
    // follows the reset code and has the default style again.
    EXPECT_TRUE(m_doc.Colours().At(7) == green);
    EXPECT_TRUE(m_doc.Colours().At(12) == STextStyle {});
}

TEST_F(DocumentDecodingTest, SearchFindsTextAcrossTheCodesInIt)
{
    Open("start\nerror \x1B[0mhere\n");
    std::int32_t column = -1;
    EXPECT_EQ(m_doc.Store.Search("error here", FIND_NEXT | FIND_FORWARD, &column), 1);
}

TEST_F(DocumentDecodingTest, MarkIsNoTextLeftOut)
{
    // The s suffix keeps the zero bytes of the UTF-16 text; a plain literal would end at the first
    // one.
    for (const std::string& marked : { "\xEF\xBB\xBFok\n"s, "\xFF\xFEo\0k\0\n\0"s }) {
        Open(marked);
        EXPECT_EQ(Stored(), "ok\n");
        EXPECT_EQ(m_doc.Store.DroppedBytes, 0);
    }
}

TEST_F(DocumentDecodingTest, DecodedTextLongerThanTheCapKeepsItsLastLines)
{
    m_doc.MaxLogMiB = 1;
    // Each 0xE9 becomes two bytes in UTF-8. The 9216 lines of 100 bytes stay under 1 MiB in the
    // file, but at 199 bytes each they decode to about 1.75 MiB.
    const std::string line = std::string(99, '\xE9') + "\n";
    std::string log;
    while (log.size() < (std::size_t { 900 } << 10))
        log += line;
    Open(log + "last\n", { "ISO-8859-1", ColourCodes::Colours });
    EXPECT_LE(m_doc.Store.TextSize(), 1 << 20);
    EXPECT_TRUE(Stored().ends_with("\xC3\xA9\nlast\n"));
    EXPECT_EQ(m_doc.Store.DroppedLines + m_doc.Store.LineCount - 1,
        static_cast<std::int64_t>(log.size() / line.size()) + 1);
}

TEST_F(DocumentDecodingTest, NewFileIsReadNearTheMostLinesHeld)
{
    // Three ended lines and the empty one after them already make four, so the new file arrives
    // with the store at its limit.
    m_doc.MaxLines = 4;
    Open("a\nb\nc\n");
    Write("fresh 1\nfresh 2\n", QIODevice::Truncate);
    while (m_doc.ReadAppended()) { }
    EXPECT_FALSE(m_doc.StartOverLines.empty());
    EXPECT_TRUE(Stored().ends_with("fresh 1\nfresh 2\n")) << Stored();
}

TEST_F(DocumentDecodingTest, Utf16CharacterSplitBetweenPollsDecodesWhole)
{
    // The literal is split because the a would otherwise be read as another digit of the hex
    // escape before it.
    Open("\xFF\xFE"
         "a\0\n\0"s);
    Append("\xE9"s);
    Append("\0\n\0"s);
    EXPECT_EQ(Stored(), "a\n\xC3\xA9\n");
    EXPECT_EQ(m_doc.Store.LineCount, 3);
}

// Of a UTF-16 log larger than its budget, the oldest text goes on a character: the text held
// begins a line and every line keeps its number.
TEST_F(DocumentDecodingTest, Utf16LogPastTheBudgetKeepsWholeCharacters)
{
    m_doc.MaxLogMiB = 1;
    const auto utf16 = [](const std::string& ascii) {
        std::string units;
        // Braces make a string of these two characters, a little-endian unit; parentheses would
        // take c as a count.
        for (const char c : ascii)
            units += std::string { c, '\0' };
        return units;
    };
    std::string log = "\xFF\xFE";
    std::int64_t lines = 0;
    for (; log.size() < (std::size_t { 3 } << 20); ++lines)
        log += utf16("line " + std::to_string(lines) + "\n");
    Open(log);
    const std::string held = Stored();
    ASSERT_TRUE(held.starts_with("line ")) << held.substr(0, 16);
    EXPECT_TRUE(held.ends_with("line " + std::to_string(lines - 1) + "\n"));
    // The digits start after the five characters of "line ". Numbering begins at 0, so the first
    // number held equals the count of lines dropped.
    const std::string first = held.substr(5, held.find('\n') - 5);
    EXPECT_EQ(m_doc.Store.DroppedLines, std::stoll(first));
    EXPECT_EQ(m_doc.Store.DroppedLines + m_doc.Store.LineCount - 1, lines);
}

TEST_F(DocumentDecodingTest, ChoosingAnEncodingReadsTheLogAgain)
{
    Open("caf\xE9\n");
    EXPECT_EQ(Stored(), "caf\xE9\n");
    ASSERT_TRUE(m_doc.SetDecoding({ "ISO-8859-1", ColourCodes::Colours }));
    EXPECT_EQ(Stored(), "caf\xC3\xA9\n");
    Append("\xE0\n");
    EXPECT_EQ(Stored(), "caf\xC3\xA9\n\xC3\xA0\n");
}

TEST_F(DocumentDecodingTest, ALogThatCannotBeReadAgainKeepsItsTextAndSaysWhy)
{
    Open("caf\xE9\n");
    ASSERT_TRUE(QFile::remove(m_path));
    EXPECT_FALSE(m_doc.SetDecoding({ "ISO-8859-1", ColourCodes::Colours }));
    EXPECT_TRUE(m_doc.OpenError.contains(m_path)) << m_doc.OpenError.toStdString();
    EXPECT_EQ(Stored(), "caf\xE9\n");
}

TEST_F(DocumentDecodingTest, HidingTheColoursReadsNothingAgain)
{
    Open("\x1B[31mred\n");
    const std::int64_t read = m_doc.BytesRead;
    // These bytes stay unread on purpose: reading the log again would bring them into the text and
    // raise BytesRead.
    Write("more\n", QIODevice::Append);
    ASSERT_TRUE(m_doc.SetDecoding({ {}, ColourCodes::Hidden }));
    EXPECT_EQ(Stored(), "red\n");
    EXPECT_EQ(m_doc.BytesRead, read);
}

TEST_F(DocumentDecodingTest, RawCodesAreReadAgainWithTheirBytes)
{
    const std::string line = "\x1B[31mred\n";
    Open(line);
    ASSERT_TRUE(m_doc.SetDecoding({ {}, ColourCodes::Raw }));
    EXPECT_EQ(Stored(), line);
}

TEST_F(DocumentDecodingTest, NewFileAfterATruncationIsLookedAtForItsMark)
{
    Open("old line\n");
    Write("\xFF\xFEn\0e\0w\0\n\0"s, QIODevice::Truncate);
    m_doc.ReadAppended();
    EXPECT_EQ(Stored(), "old line\nnew\n");
}

} // namespace
