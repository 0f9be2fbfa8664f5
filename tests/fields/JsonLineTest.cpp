/*
 * Runs ParseJsonLine over well-formed, malformed and oversized lines and checks the status and,
 * for parsed lines, the resulting fields. DescribeFields flattens the tree into one string with
 * dots for depth, so the tables can state the expected tree in a line. Small builders produce
 * inputs that sit at or beyond the parser's limits. Two further tests cover reuse of a tree and
 * the End index that marks where a container's fields stop.
 */
#include "fields/JsonLine.h"

#include "FieldsTestSupport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct JsonCase
{
    std::string name;
    std::string line;
    FieldsStatus status;
    // Compared only when the status is Parsed; for the other statuses the contents of the tree are
    // not looked at.
    std::string fields = {};
};

void PrintTo(const JsonCase& c, std::ostream* os)
{
    *os << c.name;
}

class JsonLineTable : public testing::TestWithParam<JsonCase>
{
};

TEST_P(JsonLineTable, ReadsTheLineIntoFields)
{
    const JsonCase& c = GetParam();
    CFieldTree tree;
    ASSERT_EQ(ParseJsonLine(c.line, tree), c.status);
    if (c.status == FieldsStatus::Parsed) {
        EXPECT_EQ(DescribeFields(tree), c.fields);
    }
}

std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// {"a":[[...]]} with depth arrays, the outermost one at depth 1.
std::string NestedArrays(int depth)
{
    // A depth of 2 gives {"a":[[]]}.
    return "{\"a\":" + Repeated("[", depth) + Repeated("]", depth) + "}";
}

// Gives the DescribeFields form of NestedArrays: a depth of 3 becomes "a=a | .=a | ..=a".
std::string NestedArraysDescribed(int depth)
{
    std::string text = "a=a";
    // Starts at 1 because the outermost array is the value of "a" and is already in the text. The
    // others have no key, just one dot for each level below it.
    for (int i = 1; i < depth; ++i)
        text += " | " + std::string(static_cast<std::size_t>(i), '.') + "=a";
    return text;
}

// The tree gets count + 2 entries, since the root object and the array "a" count along with the
// elements. That is where the - 2 in the case just within the limit comes from.
std::string ManyFields(int count)
{
    std::string line = "{\"a\":[";
    for (int i = 0; i < count; ++i)
        line += i == 0 ? "0" : ",0";
    return line + "]}";
}

INSTANTIATE_TEST_SUITE_P(Lines, JsonLineTable,
    testing::Values(
        JsonCase { "EveryKindInTheLinesOrder",
            R"({"z":"s","a":1.5e3,"ok":true,"no":false,"gone":null,"req":{"id":7,"tags":["x",[]]},"e":{}})",
            FieldsStatus::Parsed,
            "z=s:s | a=n:1.5e3 | ok=b:true | no=b:false | gone=z:null | req=o | .id=n:7 | "
            ".tags=a | ..=s:x | ..=a | e=o" },
        JsonCase { "SpaceAroundAndAfterTheObject", " \t{ \"a\" : [ 1 , 2 ] }\r\n",
            FieldsStatus::Parsed, "a=a | .=n:1 | .=n:2" },
        JsonCase { "EmptyObject", "{}", FieldsStatus::Parsed, "" },
        JsonCase { "EscapesDecoded", R"({"k\"ey":"a\\b\/c\n\t\u00e9\ud83d\ude00"})",
            FieldsStatus::Parsed, "k\"ey=s:a\\b/c\n\té😀" },
        JsonCase { "LoneSurrogatesBecomeReplacement", R"({"a":"\ud800x\udc00"})",
            FieldsStatus::Parsed, "a=s:\xEF\xBF\xBDx\xEF\xBF\xBD" },
        JsonCase { "InvalidUtf8InsideStringsKeptAsBytes", "{\"a\xff\":\"caf\xe9 \xc3\"}",
            FieldsStatus::Parsed, "a\xff=s:caf\xe9 \xc3" },
        JsonCase { "NumbersOutOfRangeKeptAsWritten",
            R"({"big":123456789012345678901234567890,"huge":1e400,"tiny":-1E-400})",
            FieldsStatus::Parsed,
            "big=n:123456789012345678901234567890 | huge=n:1e400 | tiny=n:-1E-400" },
        JsonCase { "DuplicateKeysAllKeptInOrder", R"({"a":1,"b":2,"a":3})", FieldsStatus::Parsed,
            "a=n:1 | b=n:2 | a=n:3" },
        JsonCase { "NestingAtTheLimit", NestedArrays(FIELDS_MAX_DEPTH), FieldsStatus::Parsed,
            NestedArraysDescribed(FIELDS_MAX_DEPTH) },
        JsonCase {
            "NestingOneBeyondTheLimit", NestedArrays(FIELDS_MAX_DEPTH + 1), FieldsStatus::TooDeep },
        JsonCase { "HundredThousandOpenBrackets", "{\"a\":" + Repeated("[", 100'000),
            FieldsStatus::TooDeep },
        JsonCase { "DeepObjectsClosed", Repeated("{\"a\":", 100'000) + "1" + Repeated("}", 100'000),
            FieldsStatus::TooDeep },
        JsonCase { "LineOverTheSizeLimit",
            "{\"a\":\"" + std::string(FIELDS_MAX_LINE_BYTES, 'x') + "\"}", FieldsStatus::TooLarge },
        JsonCase { "MoreFieldsThanTheLimit", ManyFields(FIELDS_MAX_COUNT), FieldsStatus::TooLarge },
        JsonCase { "FieldsJustUnderTheLimit", ManyFields(FIELDS_MAX_COUNT - 2),
            FieldsStatus::Parsed, "a=a" + Repeated(" | .=n:0", FIELDS_MAX_COUNT - 2) },
        JsonCase { "PlainText", "2024-06-11 10:00:00 INFO started", FieldsStatus::NotJson },
        JsonCase { "ArrayAtTheTop", "[1,2]", FieldsStatus::NotJson },
        JsonCase { "BannerThatOpensABrace", "{ starting up }", FieldsStatus::NotJson },
        JsonCase { "TextAfterTheObject", R"({"a":1} trailing)", FieldsStatus::NotJson },
        JsonCase { "TwoObjects", R"({"a":1}{"b":2})", FieldsStatus::NotJson },
        JsonCase { "CutShort", R"({"a":"unterminated)", FieldsStatus::NotJson },
        JsonCase { "TrailingComma", R"({"a":[1,],"b":2})", FieldsStatus::NotJson },
        JsonCase { "MissingComma", R"({"a":1 "b":2})", FieldsStatus::NotJson },
        JsonCase { "ClosedByTheWrongBracket", R"({"a":[1}})", FieldsStatus::NotJson },
        JsonCase { "LeadingZero", R"({"a":01})", FieldsStatus::NotJson },
        JsonCase { "BareMinus", R"({"a":-})", FieldsStatus::NotJson },
        JsonCase { "FractionWithoutDigits", R"({"a":1.})", FieldsStatus::NotJson },
        JsonCase { "MisspeltLiteral", R"({"a":tru})", FieldsStatus::NotJson },
        JsonCase { "RawControlCharacterInString", "{\"a\":\"x\ny\"}", FieldsStatus::NotJson },
        JsonCase { "UnknownEscape", R"({"a":"\q"})", FieldsStatus::NotJson },
        JsonCase { "ShortUnicodeEscape", R"({"a":"\u12"})", FieldsStatus::NotJson },
        JsonCase { "SingleQuotedKey", "{'a':1}", FieldsStatus::NotJson }),
    CaseName());

TEST(JsonLine, ReusedTreeHoldsOnlyTheLastLine)
{
    CFieldTree tree;
    ASSERT_EQ(ParseJsonLine(R"({"first":{"deep":[1,2,3]}})", tree), FieldsStatus::Parsed);
    // The second parse gets the tree still filled by the first. Had it not been cleared, "first"
    // and its nested fields would show up in the description.
    ASSERT_EQ(ParseJsonLine(R"({"second":"x"})", tree), FieldsStatus::Parsed);
    EXPECT_EQ(DescribeFields(tree), "second=s:x");
}

// Fields are stored in the order of the line, parents before children, and End is the index just
// past the last field nested in one. The fields below index i are therefore those from i + 1 up to
// End, and End itself leads on to whatever follows the container.
TEST(JsonLine, ContainersEndAfterTheirLastNestedField)
{
    CFieldTree tree;
    ASSERT_EQ(ParseJsonLine(R"({"a":{"b":[1,{"c":2}]},"d":3})", tree), FieldsStatus::Parsed);
    // 0 root, 1 a, 2 b, 3 1, 4 {}, 5 c, 6 d
    ASSERT_EQ(tree.Count(), 7);
    EXPECT_EQ(tree.At(0).End, 7);
    // "a" holds the fields 2 to 5 and so ends at 6, where "d" stands. "b" and the object at 4
    // close at the same place and share that End.
    EXPECT_EQ(tree.At(1).End, 6);
    EXPECT_EQ(tree.At(2).End, 6);
    // A plain value has nothing nested, so its End is its own index plus one.
    EXPECT_EQ(tree.At(3).End, 4);
    EXPECT_EQ(tree.At(4).End, 6);
    EXPECT_EQ(tree.At(6).End, 7);
}

} // namespace
