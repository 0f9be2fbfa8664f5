/*
 * Feeds raw log bytes through CTextIntake and compares the stored UTF-8 text and the recorded
 * style changes with tables of expected results. The table tests go through TakeInPieces, which
 * cuts the same bytes into reads of different sizes, so a decoder or escape parser that loses its
 * state between two Take calls fails. The last tests work on CTextColours and CTextIntake
 * directly, to see what dropping old changes and starting a new file do to the style in effect.
 */
#include "document/TextIntake.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What an intake made of some bytes: the stored text and its style changes.
struct SIntakeResult
{
    std::string Text;
    std::vector<CTextColours::SChange> Changes;
};

// A piece of zero would loop forever unless bytes is empty, in which case the loop does not run at
// all. Callers that pass bytes.size() rely on that.
SIntakeResult TakeInPieces(
    const SLogDecoding& decoding, const std::string& bytes, std::size_t piece)
{
    CTextIntake intake(decoding);
    SIntakeResult result;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::string part = bytes.substr(at, piece);
        // The third argument is the length of the text so far, so style changes are recorded at
        // positions in the whole text and not in the current piece.
        intake.Take(part.data(), std::ssize(part), std::ssize(result.Text), result.Text);
    }
    // The range reaches one past the length of the text, which leaves room for a change recorded
    // right behind the last byte.
    intake.Colours().Changes(0, std::ssize(result.Text) + 1, result.Changes);
    return result;
}

struct SDecodingCase
{
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits or underscores, as GoogleTest demands.
    const char* Name;
    // Empty leaves the choice to the first bytes: FF FE or FE FF selects UTF-16 in that byte
    // order, otherwise the bytes are kept as UTF-8.
    const char* Encoding;
    std::string Bytes;
    std::string Text;
};

class DecodingTest : public ::testing::TestWithParam<SDecodingCase>
{
};

TEST_P(DecodingTest, GivesTheTextWholeOrBytePerByte)
{
    const SDecodingCase& c = GetParam();
    const SLogDecoding decoding { c.Encoding, ColourCodes::Colours };
    EXPECT_EQ(TakeInPieces(decoding, c.Bytes, c.Bytes.size()).Text, c.Text);
    // A character split between two reads decodes whole.
    EXPECT_EQ(TakeInPieces(decoding, c.Bytes, 1).Text, c.Text);
}

using namespace std::string_literals;

// The s suffix keeps the zero bytes of UTF-16, at which a plain literal would end. The
// little-endian mark stands in a literal of its own because the following "a" would otherwise be
// read as a further hex digit of \xFE. In the surrogate case the bytes 3D D8 00 DE are the units
// D83D and DE00, which join to U+1F600 and come out as the four bytes F0 9F 98 80.
INSTANTIATE_TEST_SUITE_P(Encodings, DecodingTest,
    ::testing::Values(SDecodingCase { "Utf8AsItIs", "", "caf\xC3\xA9\n", "caf\xC3\xA9\n" },
        SDecodingCase { "Utf8MarkDropped", "", "\xEF\xBB\xBFok\n", "ok\n" },
        SDecodingCase { "Utf8ChosenDropsItsMark", "UTF-8", "\xEF\xBB\xBFok", "ok" },
        SDecodingCase { "Utf8BadBytesKeptForTheDisplay", "", "a\xFF\xFE\x80z", "a\xFF\xFE\x80z" },
        SDecodingCase { "Utf16LittleEndianByMark", "",
            "\xFF\xFE"
            "a\0\xE9\0\n\0"s,
            "a\xC3\xA9\n" },
        SDecodingCase { "Utf16BigEndianByMark", "", "\xFE\xFF\0a\0\xE9\0\n"s, "a\xC3\xA9\n" },
        SDecodingCase { "Utf16SurrogatePair", "UTF-16LE", "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80" },
        SDecodingCase { "Utf16ChosenWithoutMark", "UTF-16BE", "\0o\0k"s, "ok" },
        SDecodingCase { "Utf16OddByteIsReplaced", "UTF-16LE", "a\0b"s, "a" },
        SDecodingCase { "Latin1", "ISO-8859-1", "caf\xE9 \xFF", "caf\xC3\xA9 \xC3\xBF" },
        SDecodingCase {
            "Latin1IgnoresWhatLooksLikeAMark", "ISO-8859-1", "\xFF\xFEx", "\xC3\xBF\xC3\xBEx" },
        SDecodingCase { "Windows1252", "windows-1252", "\x80\x93q\x94",
            "\xE2\x82\xAC\xE2\x80\x9Cq\xE2\x80\x9D" },
        SDecodingCase { "ShiftJis", "Shift_JIS", "\x82\xA0\x82\xA2", "\xE3\x81\x82\xE3\x81\x84" },
        SDecodingCase { "ShiftJisBadByteIsReplaced", "Shift_JIS", "a\xA0z", "a\xEF\xBF\xBDz" }),
    [](const auto& param) { return std::string(param.param.Name); });

STextStyle Fore(std::uint32_t index)
{
    STextStyle style;
    style.Fore = { STermColour::Kind::Palette, index };
    return style;
}

struct SEscapeCase
{
    const char* Name;
    std::string Bytes;
    std::string Text;
    std::vector<CTextColours::SChange> Changes;
};

class EscapeTest : public ::testing::TestWithParam<SEscapeCase>
{
};

void ExpectChanges(
    const std::vector<CTextColours::SChange>& got, const std::vector<CTextColours::SChange>& want)
{
    // Ends this helper on a length mismatch, so that the loop cannot index past the shorter list.
    // The calling test still goes on with its next piece size.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].At, want[i].At) << "change " << i;
        EXPECT_TRUE(got[i].Style == want[i].Style) << "change " << i;
    }
}

TEST_P(EscapeTest, LeavesTheTextAndItsStyles)
{
    const SEscapeCase& c = GetParam();
    // Pieces of three cut "a\x1B[31mred" into "a\x1B[", "31m" and "red", so the code is split
    // after its bracket. The explicit std::size_t gives the list one element type, without which
    // it would not compile.
    for (const std::size_t piece : { c.Bytes.size(), std::size_t { 1 }, std::size_t { 3 } }) {
        const SIntakeResult result = TakeInPieces({}, c.Bytes, piece);
        EXPECT_EQ(result.Text, c.Text) << "pieces of " << piece;
        ExpectChanges(result.Changes, c.Changes);
    }
}

STextStyle Styled(STermColour fore, STermColour back, bool bold, bool inverse)
{
    return { fore, back, bold, inverse };
}

constexpr STermColour NO_COLOUR {};

// Positions count bytes of the stored text, without the codes: "red" starts at 1 and the reset
// falls at 4. The first entry stands at 0 even for plain text. Codes 30 to 37 give palette 0 to 7
// and 90 to 97 give 8 to 15, so 94 is 12. A line break ends an unfinished code and stays in the
// text.
INSTANTIATE_TEST_SUITE_P(Codes, EscapeTest,
    ::testing::Values(
        SEscapeCase { "PlainTextUntouched", "no codes\n", "no codes\n", { { 0, {} } } },
        SEscapeCase { "ColourAndReset", "a\x1B[31mred\x1B[0m b", "ared b",
            { { 0, {} }, { 1, Fore(1) }, { 4, {} } } },
        SEscapeCase {
            "ResetWithoutParameters", "\x1B[32mg\x1B[m.", "g.", { { 0, Fore(2) }, { 1, {} } } },
        SEscapeCase { "BoldBrightAndBackground", "\x1B[1;94;41mx", "x",
            { { 0,
                Styled({ STermColour::Kind::Palette, 12 }, { STermColour::Kind::Palette, 1 }, true,
                    false) } } },
        SEscapeCase { "Palette256", "\x1B[38;5;202mx", "x", { { 0, Fore(202) } } },
        SEscapeCase { "TrueColour", "\x1B[48;2;1;2;3mx", "x",
            { { 0, Styled(NO_COLOUR, { STermColour::Kind::Rgb, 0x010203 }, false, false) } } },
        SEscapeCase { "InverseAndBack", "\x1B[7mi\x1B[27mn", "in",
            { { 0, Styled(NO_COLOUR, NO_COLOUR, false, true) }, { 1, {} } } },
        SEscapeCase { "TitleGoes", "\x1B]0;my title\x07x\x1B]2;t\x1B\\y", "xy", { { 0, {} } } },
        SEscapeCase { "CursorMovesGo",
            "\x1B[2K\x1B[1Ax\x1B[?25l\x1B"
            "7y",
            "xy", { { 0, {} } } },
        SEscapeCase { "CharsetSelectionGoes", "\x1B(Bx", "x", { { 0, {} } } },
        SEscapeCase { "StrayEscapeKeepsTheLineBreak", "a\x1B[12\nb", "a\nb", { { 0, {} } } },
        SEscapeCase { "UnendedTitleKeepsTheLineBreak", "a\x1B]0;t\nb", "a\nb", { { 0, {} } } },
        SEscapeCase { "CodesWithNothingBetweenCountAsTheLast", "\x1B[31m\x1B[32mx", "x",
            { { 0, Fore(2) } } }),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(RawColourCodes, StayInTheText)
{
    const std::string bytes = "a\x1B[31mb";
    // Pieces of two cut the code in three places, yet its bytes must come out unchanged and in
    // order.
    EXPECT_EQ(TakeInPieces({ {}, ColourCodes::Raw }, bytes, 2).Text, bytes);
}

TEST(ColourChanges, DroppingKeepsTheStyleInEffect)
{
    CTextColours colours;
    colours.Set(2, Fore(1));
    colours.Set(5, Fore(2));
    colours.Set(9, {});
    // The changes at 2 and 5 both lie before 7, but the one at 5 still colours position 7 and has
    // to survive the drop.
    colours.DropBefore(7);
    EXPECT_TRUE(colours.At(7) == Fore(2));
    EXPECT_TRUE(colours.At(9) == STextStyle {});
    // Now even the last change, at 9, lies before the limit, and its plain style must still hold
    // at 20.
    colours.DropBefore(20);
    EXPECT_TRUE(colours.At(20) == STextStyle {});
}

TEST(NewFile, StartsPlainAndLooksForItsMarkAgain)
{
    CTextIntake intake;
    std::string text;
    const std::string first = "\x1B[31mred";
    intake.Take(first.data(), std::ssize(first), 0, text);
    // Without this call the red of the first file would run on into the second, and FF FE would
    // count as bytes in the middle of a text, not as a mark.
    intake.StartFile();
    const std::string second = "\xFF\xFEz\0"s;
    intake.Take(second.data(), std::ssize(second), std::ssize(text), text);
    EXPECT_EQ(text, "redz");
    EXPECT_TRUE(intake.Colours().At(3) == STextStyle {});
}

} // namespace
