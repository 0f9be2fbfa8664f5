/*
 * Tests how a log window marks what arrived while the user looked elsewhere: a rule at the first
 * new line with a note of how many came, and a "+N" count on the tab. The fixture opens two logs,
 * so that the watched one can be left by activating the other, and feeds the watched one through
 * its file on disk. The tests leave the window, let lines arrive, check the count, come back and
 * read the rule from a fresh paint. The rule's line number also counts the lines the store has
 * dropped, so it is no direct index into the store.
 */
#include "ShellFixture.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "mditabs/MDITabBar.h"
#include "render/RowMap.h"
#include "shell/ChildFrame.h"
#include "view/SkimtrailView.h"

#include <QMdiSubWindow>

#include <functional>

namespace {

// Lines 1, 3, 5... of the store: a pane that shows only some lines, as a filter makes it.
class OddLines final : public CRowMap
{
public:
    std::int32_t RowCount(const CTextStore& store) const override { return store.LineCount / 2; }
    std::int32_t LineOfRow(const CTextStore&, std::int32_t row) const override
    {
        return 2 * row + 1;
    }
    std::int32_t RowAtOrAfter(const CTextStore&, std::int32_t line) const override
    {
        return line / 2;
    }
    std::int64_t DroppedRows(const CTextStore&) const override { return 0; }
};

class NewSinceTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Start({ MakeLog(QStringLiteral("one.log")), MakeLog(QStringLiteral("two.log")) });
        ASSERT_EQ(ChildCount(), 2);
        // In creation order the first window is one.log whichever window is active.
        const QList<QMdiSubWindow*> windows
            = Frame().MDIClient()->subWindowList(QMdiArea::CreationOrder);
        m_watched = qobject_cast<CChildFrame*>(windows[0]);
        m_other = qobject_cast<CChildFrame*>(windows[1]);
        // Shortened so that the test can wait for the count to go away.
        m_watched->LogWindow()->NewSince().CountShownForMs = 50;
        SetProgramActive(true);
        Frame().ActivateChild(m_watched);
    }

    // Emits Qt's signal by hand, so that the listeners see the program gain or lose the focus
    // without another program taking part. Qt's own applicationState() does not change with it.
    static void SetProgramActive(bool active)
    {
        Q_EMIT qApp->applicationStateChanged(
            active ? Qt::ApplicationActive : Qt::ApplicationInactive);
    }

    // Appends lines to the watched log's file and has the document read until nothing is left. The
    // file is closed first, since QFile may still hold the bytes in its buffer before that. Each
    // line should end in a newline to count as a whole one.
    void Grow(const QByteArray& lines)
    {
        CSkimtrailDoc* document = m_watched->GetActiveDocument();
        QFile file(document->FilePath);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(lines), lines.size());
        file.close();
        while (document->ReadAppended()) { }
    }

    QString TabText() const
    {
        // The bar is synced first, so that the text read is the present one.
        CMDITabBar* bar = Frame().findChild<CMDITabBar*>();
        bar->SyncTabs();
        return bar->GetItemText(bar->FindTab(m_watched));
    }

    // What the log pane's last paint ruled off as new, after a paint of its own.
    std::pair<std::int64_t, QString> Rule() const
    {
        CSkimtrailView* pane = m_watched->GetActiveView();
        pane->repaint();
        const PaintInput& input = pane->Renderer.LastInput();
        return { input.NewSinceLine, input.NewSinceNote };
    }

    QString Note() const { return m_watched->LogWindow()->NewSince().TabNote(); }

    CChildFrame* m_watched = nullptr;
    CChildFrame* m_other = nullptr;
};

TEST_F(NewSinceTest, ComingBackRulesOffWhatCameMeanwhileAndTheTabCountsItForAWhile)
{
    const struct
    {
        const char* Name;
        std::function<void()> Leave;
        std::function<void()> Return;
    } ways[] = {
        { "another log window becomes active", [this] { Frame().ActivateChild(m_other); },
            [this] { Frame().ActivateChild(m_watched); } },
        { "another program becomes active", [] { SetProgramActive(false); },
            [] { SetProgramActive(true); } },
        // Restored, the program is active again.
        { "the main window is minimised", [this] { Frame().showMinimized(); },
            [this] {
                Frame().showNormal();
                SetProgramActive(true);
            } },
    };
    std::int64_t firstNew = 2;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        way.Leave();
        Settle();
        EXPECT_EQ(Note(), QString());
        Grow("new 1\nnew 2\nnew 3\n");
        // While the user looks elsewhere the tab keeps count.
        EXPECT_EQ(Note(), QStringLiteral("+3"));
        EXPECT_TRUE(TabText().endsWith(QStringLiteral(" +3"))) << TabText().toStdString();
        way.Return();
        Settle();
        const auto [line, note] = Rule();
        EXPECT_EQ(line, firstNew);
        EXPECT_TRUE(note.startsWith(QStringLiteral("3 new lines since "))) << note.toStdString();
        EXPECT_EQ(Note(), QStringLiteral("+3"));
        // Once the user is back the count stays only for the time set in SetUp, then the tab shows
        // its plain label again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Note().isEmpty(); }, 2000));
        EXPECT_EQ(TabText(), m_watched->LogWindow()->Caption().TabLabel());
        firstNew += 3;
    }

    // Away and back with nothing new: the rule stays where it was.
    Frame().ActivateChild(m_other);
    Frame().ActivateChild(m_watched);
    // After three rounds firstNew is 11, and the last rule was drawn at 8.
    EXPECT_EQ(Rule().first, firstNew - 3);
}

TEST_F(NewSinceTest, OnlyTheRowsThePaneShowsCount)
{
    const OddLines oddLines;
    CSkimtrailView* pane = m_watched->GetActiveView();
    pane->SetRowMap(&oddLines);
    Frame().ActivateChild(m_other);
    // Lines 2 to 5 arrive; the pane shows 3 and 5 of them.
    Grow("new 1\nnew 2\nnew 3\nnew 4\n");
    EXPECT_EQ(Note(), QStringLiteral("+2"));
    Frame().ActivateChild(m_watched);
    EXPECT_TRUE(Rule().second.startsWith(QStringLiteral("2 new lines since ")));
    // The map is a local of this test and the pane lives on after it, so the pane must let go of
    // it here.
    pane->SetRowMap(nullptr);
}

TEST_F(NewSinceTest, DropsAndStartOversKeepTheCountAndTheRuleRightOrTakeTheRuleAway)
{
    CSkimtrailDoc* document = m_watched->GetActiveDocument();
    // The two lines at the start, six new ones and the empty line after the last newline make
    // nine, one more than the limit, so the first Grow already forces a drop.
    document->MaxLines = 8;

    // A drop of lines above the rule: it stays above the first new line.
    Frame().ActivateChild(m_other);
    Grow("new 1\nnew 2\nnew 3\nnew 4\nnew 5\nnew 6\n");
    ASSERT_GT(document->Store.DroppedLines, 0);
    EXPECT_EQ(Note(), QStringLiteral("+6"));
    Frame().ActivateChild(m_watched);
    const std::int64_t ruled = Rule().first;
    ASSERT_GE(ruled, document->Store.DroppedLines);
    EXPECT_EQ(
        document->Store.LineText(static_cast<std::int32_t>(ruled - document->Store.DroppedLines)),
        "new 1");

    // More came than is held: every line held is new, and the rule's line has gone.
    Frame().ActivateChild(m_other);
    QByteArray many;
    for (int n = 0; n < 20; ++n)
        many += "more " + QByteArray::number(n) + '\n';
    Grow(many);
    // The last line of the store is the empty text after the final newline and does not count as
    // new.
    const std::int64_t held = document->Store.LineCount - 1;
    EXPECT_EQ(Note(), QLatin1Char('+') + QString::number(held));
    Frame().ActivateChild(m_watched);
    EXPECT_LT(Rule().first, document->Store.DroppedLines);

    // The file is rewritten while the user looks away: the new file's lines are what is new.
    Frame().ActivateChild(m_other);
    QFile file(document->FilePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("fresh 1\nfresh 2\n");
    file.close();
    while (document->ReadAppended()) { }
    ASSERT_FALSE(document->StartOverLines.empty());
    EXPECT_EQ(Note(), QStringLiteral("+2"));
    Frame().ActivateChild(m_watched);
    // StartOverLines holds the line where the rewritten file begins, and the rule belongs there
    // and not at a line of the old text.
    EXPECT_EQ(Rule().first, document->StartOverLines.back());
}

} // namespace
