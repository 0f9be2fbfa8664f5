/*
 * Drives a search bar inside a shown window with simulated keys and clicks, and checks the signals
 * it emits, its pattern field and its status label. The fixture builds the window, the bar and the
 * competing shortcuts, and puts the focus in the field. Tests attach their signal spies before
 * they type, since a spy records only what is emitted while it exists. A parameterized suite runs
 * one key per case.
 */
#include "search/SearchBar.h"

#include "support/CaseName.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A bar in a window that also has F3, Shift+F3 and Escape as shortcuts of its own, as the log
// window has.
class SearchBarTest : public ::testing::Test
{
protected:
    SearchBarTest()
    {
        window.resize(800, 60);
        // The window is the parent and deletes the bar, so the plain pointer needs no delete.
        bar = new CSearchBar(&window);
        bar->resize(800, 40);
        for (const QKeySequence& keys : { QKeySequence(Qt::Key_F3),
                 QKeySequence(Qt::SHIFT | Qt::Key_F3), QKeySequence(Qt::Key_Escape) }) {
            auto* action = new QAction(&window);
            action->setShortcut(keys);
            // A shortcut works only once its action belongs to a widget; from here on the three
            // keys compete with the bar.
            window.addAction(action);
            QObject::connect(action, &QAction::triggered, &window, [this] { ++windowShortcuts; });
        }
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Window shortcuts fire only in the active window, so without this a count of zero would
        // not show that the bar took the key.
        window.activateWindow();
        field()->setFocus();
    }

    QLineEdit* field() const { return bar->findChild<QLineEdit*>(QStringLiteral("SearchPattern")); }
    QLabel* status() const { return bar->findChild<QLabel*>(QStringLiteral("SearchStatus")); }

    QWidget window;
    CSearchBar* bar;
    // Stays 0 as long as the bar handles the keys itself.
    int windowShortcuts = 0;
};

TEST_F(SearchBarTest, TypingSendsThePatternOnceAfterAPause)
{
    QSignalSpy changed(bar, &CSearchBar::PatternChanged);
    QTest::keyClicks(field(), QStringLiteral("ERROR.*q"));
    EXPECT_TRUE(changed.isEmpty()); // no search per keystroke
    // Returns as soon as the signal comes; the 5000 ms are only the limit.
    ASSERT_TRUE(changed.wait(5000));
    // Eight characters were typed, yet one signal carries them all.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("ERROR.*q"));
    // Argument 0 is the pattern, 1 the regex flag, 2 the match-case flag.
    EXPECT_FALSE(changed[0][1].toBool());

    // A toggle sends at once.
    bar->findChild<QCheckBox*>(QStringLiteral("SearchRegex"))->click();
    ASSERT_EQ(changed.size(), 2);
    EXPECT_TRUE(changed[1][1].toBool());
    bar->findChild<QCheckBox*>(QStringLiteral("SearchMatchCase"))->click();
    ASSERT_EQ(changed.size(), 3);
    EXPECT_TRUE(changed[2][2].toBool());
}

struct KeyCase
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int forward; // GoToMatch's argument, or -1 for none
    bool hides;
};

class SearchBarKeyTest : public SearchBarTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(SearchBarKeyTest, KeysInTheBarWinOverTheWindowsShortcuts)
{
    const KeyCase& c = GetParam();
    QSignalSpy changed(bar, &CSearchBar::PatternChanged);
    QSignalSpy go(bar, &CSearchBar::GoToMatch);
    QSignalSpy hide(bar, &CSearchBar::HideRequested);
    QTest::keyClicks(field(), QStringLiteral("slow"));
    // Follows the typing at once, so the pause that sends a pattern has not run out yet.
    QTest::keyClick(field(), c.key, c.modifiers);
    EXPECT_EQ(windowShortcuts, 0);
    EXPECT_EQ(hide.size(), c.hides ? 1 : 0);
    // Escape ends here: it hides the bar and asks for no match. ShiftEnter has forward 0 and goes
    // on, to expect one GoToMatch with false.
    if (c.forward < 0) {
        EXPECT_TRUE(go.isEmpty());
        return;
    }
    // The pattern typed goes out first, without waiting for the pause.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("slow"));
    ASSERT_EQ(go.size(), 1);
    EXPECT_EQ(go[0][0].toBool(), c.forward == 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, SearchBarKeyTest,
    ::testing::Values(KeyCase { "Enter", Qt::Key_Return, Qt::NoModifier, 1, false },
        KeyCase { "ShiftEnter", Qt::Key_Return, Qt::ShiftModifier, 0, false },
        KeyCase { "F3", Qt::Key_F3, Qt::NoModifier, 1, false },
        KeyCase { "ShiftF3", Qt::Key_F3, Qt::ShiftModifier, 0, false },
        KeyCase { "Escape", Qt::Key_Escape, Qt::NoModifier, -1, true }),
    CaseName());

TEST_F(SearchBarTest, AnInvalidPatternIsMarkedAndGoesNowhere)
{
    QSignalSpy go(bar, &CSearchBar::GoToMatch);
    QTest::keyClicks(field(), QStringLiteral("a("));
    // The error is handed to the bar from outside, so the test needs no real matcher.
    bar->SetPatternError(QStringLiteral("missing closing parenthesis at offset 2"));
    EXPECT_TRUE(bar->HasPatternError());
    EXPECT_FALSE(field()->styleSheet().isEmpty());
    EXPECT_EQ(status()->text(), QStringLiteral("missing closing parenthesis at offset 2"));
    // Counts of the search before do not cover the message.
    bar->SetStatus(QStringLiteral("3 matching lines"));
    EXPECT_EQ(status()->text(), QStringLiteral("missing closing parenthesis at offset 2"));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(go.isEmpty());

    bar->ClearPatternError();
    EXPECT_TRUE(field()->styleSheet().isEmpty());
    bar->SetStatus(QStringLiteral("3 matching lines"));
    EXPECT_EQ(status()->text(), QStringLiteral("3 matching lines"));
}

TEST_F(SearchBarTest, TheFieldKeepsItsPlaceWhateverTheMessageSays)
{
    bar->SetStatus(QStringLiteral("3 matching lines"));
    // Lets the pending layout events run, or the geometry read next could be the old one.
    QTest::qWait(0);
    const QRect shortMessage = field()->geometry();
    // A field squeezed to nothing would keep its place too, so a usable width is required first.
    ASSERT_GT(shortMessage.width(), 100);
    for (const QString& message :
        { QString(), QStringLiteral("Searching 1,204,331 of 9,877,001 lines ").repeated(6) }) {
        bar->SetStatus(message);
        QTest::qWait(0);
        EXPECT_EQ(field()->geometry(), shortMessage) << message.size();
    }
    bar->SetPatternError(QStringLiteral("unmatched parenthesis near the end ").repeated(8));
    QTest::qWait(0);
    EXPECT_EQ(field()->geometry(), shortMessage);
    EXPECT_EQ(status()->toolTip(), status()->text()) << "a message cut short is whole there";
}

} // namespace
