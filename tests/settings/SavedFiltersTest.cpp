/*
 * Tests the list of saved filters through save, read and remove, against a store wiped around each
 * test. A name identifies an entry, and its place in the list is fixed when it is first saved.
 */
#include "settings/SavedFilters.h"

#include "SettingsStore.h"

#include <gtest/gtest.h>

namespace {

class SavedFiltersTest : public ::testing::Test
{
protected:
    void SetUp() override { SettingsStore::Wipe(); }
    void TearDown() override { SettingsStore::Wipe(); }
};

TEST_F(SavedFiltersTest, KeepsEachNameOnceInTheOrderFirstSaved)
{
    EXPECT_TRUE(ReadSavedFilters().empty());
    SaveFilter(QStringLiteral("no debug"), R"({"rules":[1]})");
    SaveFilter(QStringLiteral("db/slow"), R"({"rules":[2]})");
    // Saving a known name again replaces its rules in place, so "no debug" keeps the first
    // position.
    SaveFilter(QStringLiteral("no debug"), R"({"rules":[3]})");
    const std::vector<SavedFilter> expected = {
        { QStringLiteral("no debug"), R"({"rules":[3]})" },
        { QStringLiteral("db/slow"), R"({"rules":[2]})" },
    };
    EXPECT_EQ(ReadSavedFilters(), expected);

    RemoveSavedFilter(QStringLiteral("no debug"));
    EXPECT_EQ(ReadSavedFilters(), std::vector<SavedFilter> { expected[1] });
}

TEST_F(SavedFiltersTest, AnEntryWithoutANameIsLeftOut)
{
    SaveFilter(QStringLiteral("a"), "{}");
    SaveFilter(QStringLiteral("b"), "{}");
    // Entries are numbered from 1, so this strips the name from "a" and leaves "b" readable behind
    // the gap.
    SettingsStore::RemoveValue(QStringLiteral("Saved Filters/Filter/1/Name"));
    EXPECT_EQ(ReadSavedFilters(), (std::vector<SavedFilter> { { QStringLiteral("b"), "{}" } }));
}

} // namespace
