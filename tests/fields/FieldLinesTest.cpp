/*
 * Parses JSON lines into a CFieldTree, renders the tree with RenderFieldLines and compares the
 * result as one readable string. Shown turns level, role and text of the rendered lines into that
 * string, so one comparison covers nesting, opening and closing lines and escaping. A separate
 * test checks which tree field a line refers to.
 */
#include "fields/FieldLines.h"

#include "fields/JsonLine.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Each line as its indentation (two spaces a level), a role letter and its text.
std::string Shown(const std::vector<FieldLine>& lines)
{
    // Indexed by the numeric value of the role, so the order must follow the enum: a line complete
    // in itself, one that opens a container, one that closes it.
    static constexpr char ROLE_LETTERS[] = { '=', '+', '-' };
    std::string text;
    for (const FieldLine& line : lines) {
        text.append(static_cast<std::size_t>(2 * line.Level), ' ');
        text += ROLE_LETTERS[static_cast<int>(line.Role)];
        text += line.Text;
        text += '\n';
    }
    return text;
}

struct RenderCase
{
    std::string name;
    std::string line;
    std::string shown;
};

// GoogleTest finds this overload by argument lookup and prints the name in place of the raw bytes
// of the case.
void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

class FieldLinesTable : public testing::TestWithParam<RenderCase>
{
};

TEST_P(FieldLinesTable, WritesOneTextLinePerFieldWithItsLevel)
{
    const RenderCase& c = GetParam();
    CFieldTree tree;
    ASSERT_EQ(ParseJsonLine(c.line, tree), FieldsStatus::Parsed);
    EXPECT_EQ(Shown(RenderFieldLines(tree)), c.shown);
}

// The root object gets no lines of its own, which is why "{}" renders to nothing and top-level
// fields stand at level 0.
INSTANTIATE_TEST_SUITE_P(Trees, FieldLinesTable,
    testing::Values(RenderCase { "Values", R"({"a":"x","n":-1.5e3,"t":true,"z":null})",
                        "=\"a\": \"x\"\n=\"n\": -1.5e3\n=\"t\": true\n=\"z\": null\n" },
        RenderCase { "NestedContainersOpenAndClose",
            R"({"req":{"id":7,"tags":["a",{"b":1}]},"c":2})",
            "+\"req\": {\n"
            "  =\"id\": 7\n"
            "  +\"tags\": [\n"
            "    =\"a\"\n"
            "    +{\n"
            "      =\"b\": 1\n"
            "    -}\n"
            "  -]\n"
            "-}\n"
            "=\"c\": 2\n" },
        RenderCase { "ContainersClosingTogetherAtTheEnd", R"({"a":{"b":{"c":1}}})",
            "+\"a\": {\n  +\"b\": {\n    =\"c\": 1\n  -}\n-}\n" },
        RenderCase { "EmptyContainersOnOneLine", R"({"o":{},"a":[]})", "=\"o\": {}\n=\"a\": []\n" },
        RenderCase { "EscapesWrittenBack", R"({"k\"":"line\nnext\ttab\\ \u0001"})",
            "=\"k\\\"\": \"line\\nnext\\ttab\\\\ \\u0001\"\n" },
        RenderCase { "EmptyLineObject", "{}", "" }),
    CaseName());

TEST(FieldLines, ClosingLineNamesItsContainer)
{
    CFieldTree tree;
    ASSERT_EQ(ParseJsonLine(R"({"a":[1]})", tree), FieldsStatus::Parsed);
    const std::vector<FieldLine> lines = RenderFieldLines(tree);
    ASSERT_EQ(lines.size(), 3u);
    // Field 0 is the root, 1 the array "a" and 2 its element. The closing bracket refers back to
    // 1, the same field as the opening line.
    EXPECT_EQ(lines[0].Field, 1);
    EXPECT_EQ(lines[1].Field, 2);
    EXPECT_EQ(lines[2].Field, 1);
}

} // namespace
