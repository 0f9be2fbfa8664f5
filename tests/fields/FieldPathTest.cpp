/*
 * Looks up dotted paths in the tree parsed from one fixed JSON line and checks whether a field is
 * found and what value it has. The line is built so that keys with dots, repeated keys and an
 * empty key could mislead the lookup.
 */
#include "fields/FieldTree.h"
#include "fields/JsonLine.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The key "http.method" stands beside an object "http", so the lookup has to try a dotted key as
// well as a descent. The empty key is there to show that an empty path does not find it.
constexpr const char* LINE = R"({"level":"warn","request":{"headers":{"host":"web1","x":1},)"
                             R"("items":[{"id":"a"},{"id":"b"}]},"http.method":"GET","http":)"
                             R"({"status":200},"dup":1,"dup":2,"":"blank"})";

struct PathCase
{
    std::string name;
    std::string path;
    bool found;
    // Left out where nothing is found. A container is expected to have an empty value too.
    std::string value = {};
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class FieldPathTable : public testing::TestWithParam<PathCase>
{
};

TEST_P(FieldPathTable, FindsTheFieldAtADottedPath)
{
    const PathCase& c = GetParam();
    CFieldTree tree;
    ASSERT_EQ(ParseJsonLine(LINE, tree), FieldsStatus::Parsed);
    const Field* field = tree.Find(c.path);
    // Stops the test when the outcome differs, so the dereference below is reached only with a
    // field.
    ASSERT_EQ(field != nullptr, c.found);
    if (c.found) {
        EXPECT_EQ(tree.ValueOf(*field), c.value);
    }
}

// Array indices count from zero: "request.items.1.id" goes to the second element and gives "b".
// The whole part must be a number, so "1x" finds nothing.
INSTANTIATE_TEST_SUITE_P(Paths, FieldPathTable,
    testing::Values(PathCase { "TopLevelKey", "level", true, "warn" },
        PathCase { "NestedKeys", "request.headers.host", true, "web1" },
        PathCase { "ArrayElementByIndex", "request.items.1.id", true, "b" },
        PathCase { "ContainerItself", "request.headers", true, "" },
        PathCase { "KeyThatHoldsADot", "http.method", true, "GET" },
        PathCase { "DottedKeyBesideAnObjectOfItsFront", "http.status", true, "200" },
        PathCase { "DuplicateKeyGivesTheLast", "dup", true, "2" },
        PathCase { "MissingKey", "request.headers.port", false },
        PathCase { "PathBelowAValue", "level.name", false },
        PathCase { "IndexPastTheEnd", "request.items.2", false },
        PathCase { "IndexThatIsNotANumber", "request.items.first", false },
        PathCase { "IndexWithTrailingText", "request.items.1x", false },
        PathCase { "KeyPrefixIsNotAKey", "req", false }, PathCase { "EmptyPath", "", false },
        PathCase { "TrailingDot", "request.", false }, PathCase { "LeadingDot", ".level", false }),
    CaseName());

TEST(FieldPath, EmptyTreeFindsNothing)
{
    const CFieldTree tree;
    EXPECT_EQ(tree.Find("level"), nullptr);
}

} // namespace
