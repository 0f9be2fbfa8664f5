/*
 * Drives the filter dialog with clicks and keys, and checks both what it shows and what reaches
 * the filter stack behind it. Edits go to the stack while the dialog is still open, and Cancel has
 * to undo them. They may arrive with a delay, so the tests poll with the QTRY macros before they
 * look at the stack. The dialog is built last in each test, on a stack that already holds its
 * rules.
 */
#include "search/FilterDlg.h"

#include "search/FilterStack.h"
#include "textstore/TextStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

class FilterDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string text = "INFO start\nDEBUG a\nDEBUG b\nWARN disk\nINFO end\n";
        ASSERT_TRUE(m_store.Append(text.data(), static_cast<std::int32_t>(text.size())));
    }

    QString LinesOf(dlgFilters& dialog, int row) const
    {
        // A cell that has no item yet reads as empty text, so a polling check goes on waiting
        // instead of failing on a null pointer.
        const QTableWidgetItem* item = dialog.m_tblRules->item(row, dlgFilters::COLUMN_LINES);
        return item != nullptr ? item->text() : QString();
    }

    // Typing straight after the click relies on the new rule being the selected one. The keys
    // arrive one by one, so the pattern passes through its prefixes on the way.
    void AddRule(dlgFilters& dialog, const char* pattern)
    {
        QTest::mouseClick(dialog.m_btnAdd, Qt::LeftButton);
        QTest::keyClicks(dialog.m_edPattern, QString::fromUtf8(pattern));
    }

    // The stack is built on the store, so the store is declared first and destroyed last.
    CTextStore m_store;
    CFilterStack m_stack { m_store };
};

TEST_F(FilterDlgTest, ARuleTypedInGoesToTheLogAndShowsItsCount)
{
    dlgFilters dialog(m_stack);
    AddRule(dialog, "DEBUG");
    QTRY_COMPARE(LinesOf(dialog, 0), QStringLiteral("hides 2 lines"));
    ASSERT_EQ(m_stack.Rules().Rules.size(), 1u);
    EXPECT_EQ(m_stack.Rules().Rules[0].Pattern, "DEBUG");
    EXPECT_FALSE(m_stack.Passes(1));

    // The second action turns the same pattern into a show-only rule: the two DEBUG lines are now
    // kept instead of hidden.
    dialog.m_action->setCurrentIndex(1);
    QTRY_COMPARE(LinesOf(dialog, 0), QStringLiteral("keeps 2 lines"));
}

TEST_F(FilterDlgTest, AnInvalidPatternIsMarkedWithTheEnginesReasonAndNotApplied)
{
    dlgFilters dialog(m_stack);
    AddRule(dialog, "(DEBUG");
    // As literal text "(DEBUG" is a valid pattern; it becomes invalid when read as a regular
    // expression, because the group is never closed.
    dialog.m_chkRegex->setChecked(true);
    QTRY_VERIFY(LinesOf(dialog, 0).startsWith(QStringLiteral("not applied: ")));
    EXPECT_EQ(LinesOf(dialog, 0), QStringLiteral("not applied: ") + m_stack.RuleError(0));
    EXPECT_TRUE(m_stack.Passes(1));
}

TEST_F(FilterDlgTest, CancelGivesTheLogBackItsRules)
{
    FilterRules before;
    before.Rules = { { FilterAction::Hide, "WARN", PatternKind::Literal, true, true } };
    m_stack.SetRules(before);
    dlgFilters dialog(m_stack);
    AddRule(dialog, "INFO");
    // The new rule must have reached the stack before Cancel is clicked, or there would be nothing
    // to take back.
    QTRY_COMPARE(m_stack.Rules().Rules.size(), 2u);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    EXPECT_EQ(m_stack.Rules(), before);
}

// A rule by time made from a line's context menu shows its time; it can be turned off or
// removed, not edited as a pattern.
TEST_F(FilterDlgTest, ARuleByTimeShowsItsTimeAndCanBeRemoved)
{
    const char* before = getenv("TZ");
    // The time is shown in the local zone, so the zone is fixed for the expected text. The pattern
    // counts microseconds since 1970: 1798194615 seconds and 500000 more are 2026-12-25
    // 10:30:15.500 in UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    m_stack.SetTimeLookup([](std::int64_t) { return std::optional<std::int64_t>(3); });
    m_stack.SetRules(
        { { { FilterAction::HideBefore, "1798194615500000", PatternKind::Literal, true, true } },
            0 });
    dlgFilters dialog(m_stack);
    ASSERT_EQ(dialog.m_tblRules->rowCount(), 1);
    EXPECT_EQ(dialog.m_tblRules->item(0, dlgFilters::COLUMN_ACTION)->text(),
        QStringLiteral("Hide before"));
    EXPECT_EQ(dialog.m_tblRules->item(0, dlgFilters::COLUMN_PATTERN)->text(),
        QStringLiteral("2026-12-25 10:30:15.500"));
    EXPECT_EQ(LinesOf(dialog, 0), QStringLiteral("hides 3 lines"));
    dialog.m_tblRules->setCurrentCell(0, dlgFilters::COLUMN_PATTERN);
    EXPECT_FALSE(dialog.m_edPattern->isEnabled());
    EXPECT_EQ(dialog.m_edPattern->text(), QStringLiteral("2026-12-25 10:30:15.500"));
    EXPECT_TRUE(dialog.m_btnRemove->isEnabled());

    QTest::mouseClick(dialog.m_btnRemove, Qt::LeftButton);
    EXPECT_TRUE(m_stack.Rules().Rules.empty());
    if (before)
        setenv("TZ", before, 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
