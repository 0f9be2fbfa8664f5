/*
 * Drives dlgFind with simulated keys and clicks and checks its controls, the requests it sends and
 * the way it closes. A RequestRecorder supplies the handler that the dialog calls on Find, and
 * keeps the text and flags of each call for the test to compare. The FindDlgTest fixture shows the
 * dialog without blocking, so a test can act on it step by step. The FindDlgRun and FindDlgOwner
 * tests use RunModal instead, which does its work from inside the dialog's own event loop.
 * Controls without a member are looked up by object name.
 */
#include "find/FindDlg.h"

#include "find/FindRequest.h"
#include "support/OpenedFromWindows.h"
#include "textstore/TextStore.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Stands in for the log view: records every find request it receives, and whether the
// dialog's Find button was enabled while the request was being handled.
class RequestRecorder : public QWidget
{
public:
    struct Request
    {
        QByteArray Text;
        std::uint32_t Flags;
        // Sampled inside the handler, because the dialog has enabled the button again by the time
        // the click returns to the test.
        bool FindEnabledDuringSend;
    };

    std::vector<Request> Requests;
    // Borrowed from the dialog under test. While it is null, FindEnabledDuringSend is recorded as
    // false, so a test that reads that field must set this first.
    QPushButton* FindButton = nullptr;

    void Record(const QByteArray& text, std::uint32_t flags)
    {
        Requests.push_back({ text, flags, FindButton != nullptr && FindButton->isEnabled() });
    }

    // What the dialog is given by the window it is opened from: a handler that stops
    // reaching this recorder when it goes away.
    FindRequestHandler Handler()
    {
        return
            [self = QPointer<RequestRecorder>(this)](const QByteArray& text, std::uint32_t flags) {
                // QPointer becomes null when the widget is destroyed, so a late call ends here; a
                // captured plain this would dangle.
                if (RequestRecorder* recorder = self.data())
                    recorder->Record(text, flags);
            };
    }
};

QRadioButton* Radio(const dlgFind& dlg, const char* symbol)
{
    auto* button = dlg.findChild<QRadioButton*>(QLatin1String(symbol));
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing button is
    // reported by its symbol and null is returned.
    EXPECT_NE(button, nullptr) << symbol;
    return button;
}

// Clicks where the style says a radio button takes clicks, as a user would.
void ClickRadio(const dlgFind& dlg, const char* symbol)
{
    QRadioButton* button = Radio(dlg, symbol);
    QStyleOptionButton option;
    option.initFrom(button);
    // initFrom copies general widget state such as size and font but not the label, and the click
    // area depends on the width of the text. The centre of the whole widget may lie outside that
    // area when a layout has stretched the button.
    option.text = button->text();
    const QRect clickRect
        = button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, clickRect.center());
}

void ClickFind(const dlgFind& dlg)
{
    QTest::mouseClick(dlg.m_btnFind, Qt::LeftButton);
}

// Runs the dialog modally, as the document does, with drive() working inside the modal loop.
int RunModal(dlgFind& dlg, const std::function<void()>& drive)
{
    // The zero timer fires once exec is processing events, so drive() finds the dialog already
    // open. Capturing by reference works because exec does not return before the dialog is
    // finished, which keeps both drive and dlg alive during the call.
    QTimer::singleShot(0, &dlg, [&] {
        drive();
        // A drive that failed halfway must not leave the test waiting for ever.
        if (dlg.isVisible())
            dlg.done(-1);
    });
    return dlg.exec();
}

// Find is expected to be enabled here although the text is empty. It is disabled when typed text
// is deleted again, not by the empty field a fresh dialog starts with.
void ExpectInitialState(const dlgFind& dlg)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Find Text"));
    EXPECT_TRUE(dlg.m_editText->text().isEmpty());
    // The dialog's own focusWidget names the child that has or will get the focus, so this check
    // does not depend on the window being active.
    EXPECT_EQ(dlg.focusWidget(), dlg.m_editText);
    EXPECT_TRUE(Radio(dlg, "IDC_FIND_FIRST_NEXT")->isChecked());
    EXPECT_FALSE(Radio(dlg, "IDC_TAG_ALL_FINDS")->isChecked());
    EXPECT_TRUE(Radio(dlg, "IDC_FORWARD")->isChecked());
    EXPECT_FALSE(Radio(dlg, "IDC_BACKWARD")->isChecked());
    EXPECT_TRUE(dlg.m_grpDirection->isEnabled());
    EXPECT_TRUE(Radio(dlg, "IDC_FORWARD")->isEnabled());
    EXPECT_TRUE(Radio(dlg, "IDC_BACKWARD")->isEnabled());
    EXPECT_TRUE(dlg.m_btnFind->isEnabled());
    EXPECT_EQ(dlg.m_btnFind->text(), QStringLiteral("Find"));
}

class FindDlgTest : public ::testing::Test
{
protected:
    // FlagsFollowTheCheckedRadioButtons also calls this directly to get a new dialog and recorder
    // for each case, so it must replace everything a test may have changed.
    void SetUp() override
    {
        dlg = std::make_unique<dlgFind>();
        target = std::make_unique<RequestRecorder>();
        target->FindButton = dlg->m_btnFind;
        dlg->SetRequestHandler(target->Handler());
        dlg->show();
    }

    // Members are destroyed in reverse order, so the recorder goes before the dialog whose handler
    // refers to it; the guard in Handler allows for that.
    std::unique_ptr<dlgFind> dlg;
    std::unique_ptr<RequestRecorder> target;
};

TEST_F(FindDlgTest, ControlsCarryTheirSymbolsAndTexts)
{
    const struct
    {
        const char* Symbol;
        const char* Text;
    } controls[] = {
        { "IDC_FIND", "Find" },
        { "IDCANCEL", "Cancel" },
        { "IDC_FORWARD", "Forward" },
        { "IDC_BACKWARD", "Backward" },
        { "IDC_FIND_FIRST_NEXT", "Find First/Next" },
        { "IDC_TAG_ALL_FINDS", "Tag All Finds" },
    };
    for (const auto& control : controls) {
        // QAbstractButton matches push and radio buttons alike. text() would include the ampersand
        // of a mnemonic, so the comparison below also requires captions without one.
        auto* button = dlg->findChild<QAbstractButton*>(QLatin1String(control.Symbol));
        ASSERT_NE(button, nullptr) << control.Symbol;
        EXPECT_EQ(button->text(), QLatin1String(control.Text)) << control.Symbol;
    }
    EXPECT_EQ(dlg->m_editText->objectName(), QStringLiteral("IDC_FIND_TEXT"));
    EXPECT_EQ(dlg->m_grpDirection->objectName(), QStringLiteral("IDC_SEARCH_DIRECTION"));
    EXPECT_EQ(dlg->m_grpDirection->title(), QStringLiteral("Search Direction"));
    auto* searchType = dlg->findChild<QGroupBox*>(QStringLiteral("IDC_SEARCH_TYPE"));
    ASSERT_NE(searchType, nullptr);
    EXPECT_EQ(searchType->title(), QStringLiteral("Search Type"));
    // The tests that press Enter in the text field rely on this, since a dialog passes that key to
    // its default button.
    EXPECT_TRUE(dlg->m_btnFind->isDefault());
}

TEST_F(FindDlgTest, FlagsFollowTheCheckedRadioButtons)
{
    // Clicks are made in order on a fresh dialog. Under tag-all the direction bit still comes from
    // the greyed buttons, so a click on backward and then tag-all sends FIND_TAG_ALL |
    // FIND_BACKWARD.
    const struct
    {
        const char* Name;
        std::vector<const char*> Clicks;
        std::uint32_t Flags;
    } cases[] = {
        { "initial choice", {}, FIND_NEXT | FIND_FORWARD },
        { "backward", { "IDC_BACKWARD" }, FIND_NEXT | FIND_BACKWARD },
        { "backward and forward again", { "IDC_BACKWARD", "IDC_FORWARD" },
            FIND_NEXT | FIND_FORWARD },
        { "tag all keeps the disabled forward bit", { "IDC_TAG_ALL_FINDS" },
            FIND_TAG_ALL | FIND_FORWARD },
        { "tag all keeps the disabled backward bit", { "IDC_BACKWARD", "IDC_TAG_ALL_FINDS" },
            FIND_TAG_ALL | FIND_BACKWARD },
        { "find next again after tag all",
            { "IDC_BACKWARD", "IDC_TAG_ALL_FINDS", "IDC_FIND_FIRST_NEXT" },
            FIND_NEXT | FIND_BACKWARD },
    };
    // The table uses the constants by name and would not notice a changed value, so the sums are
    // fixed here. As 5 and 6 share just the bit 4, and 6 and 10 just the bit 2, forward must be 4
    // and tag-all 2.
    ASSERT_EQ(FIND_NEXT | FIND_FORWARD, 5u);
    ASSERT_EQ(FIND_TAG_ALL | FIND_FORWARD, 6u);
    ASSERT_EQ(FIND_TAG_ALL | FIND_BACKWARD, 10u);
    for (const auto& c : cases) {
        // Without a new dialog the radio choice of the previous case would carry over, and its
        // request would make the count below exceed one.
        SetUp();
        QTest::keyClicks(dlg->m_editText, QStringLiteral("error"));
        for (const char* symbol : c.Clicks)
            ClickRadio(*dlg, symbol);
        ClickFind(*dlg);
        ASSERT_EQ(target->Requests.size(), 1u) << c.Name;
        EXPECT_EQ(target->Requests[0].Flags, c.Flags) << c.Name;
        EXPECT_EQ(target->Requests[0].Text, QByteArrayLiteral("error")) << c.Name;
    }
}

TEST_F(FindDlgTest, ImmediateFindSendsEmptyTextForwardFindNext)
{
    // Nothing has been typed, so Find is still enabled from the start and sends the empty text.
    ClickFind(*dlg);
    ASSERT_EQ(target->Requests.size(), 1u);
    EXPECT_TRUE(target->Requests[0].Text.isEmpty());
    EXPECT_EQ(target->Requests[0].Flags, 5u);
}

TEST_F(FindDlgTest, TextTravelsAsUtf8AndFindIsDisabledWhileTheViewHandlesIt)
{
    // These 7 characters take 11 bytes in UTF-8: two each for the o umlaut and the sharp s, three
    // for the euro sign. A conversion to a one-byte encoding would show up in the comparison.
    const QString text = QStringLiteral("Gr\u00f6\u00dfe \u20ac");
    dlg->m_editText->setText(text);
    QTest::keyClick(dlg->m_editText, Qt::Key_Return);
    ASSERT_EQ(target->Requests.size(), 1u);
    EXPECT_EQ(target->Requests[0].Text, text.toUtf8());
    // This means something because SetUp gave the recorder the button; with a null FindButton it
    // would pass regardless.
    EXPECT_FALSE(target->Requests[0].FindEnabledDuringSend);
    EXPECT_TRUE(dlg->m_btnFind->isEnabled());
}

TEST_F(FindDlgTest, TypingAndDeletingTogglesFindWithoutTouchingItsCaption)
{
    // The state follows whether text is left, not which key was pressed: after B and C the first
    // Backspace leaves one character and Find stays enabled, the second empties the field and
    // disables it.
    const struct
    {
        Qt::Key Key;
        bool FindEnabled;
    } steps[] = {
        { Qt::Key_A, true },
        { Qt::Key_Backspace, false },
        { Qt::Key_B, true },
        { Qt::Key_C, true },
        { Qt::Key_Backspace, true },
        { Qt::Key_Backspace, false },
    };
    for (const auto& step : steps) {
        QTest::keyClick(dlg->m_editText, step.Key);
        EXPECT_EQ(dlg->m_btnFind->isEnabled(), step.FindEnabled)
            << "after key " << step.Key << ", text '" << dlg->m_editText->text().toStdString()
            << "'";
        EXPECT_EQ(dlg->m_btnFind->text(), QStringLiteral("Find"));
    }
    // Enter reaches only an enabled default button.
    QTest::keyClick(dlg->m_editText, Qt::Key_Return);
    EXPECT_TRUE(target->Requests.empty());
}

TEST_F(FindDlgTest, CaptionReadsFindNextAfterTheFirstRequestForTheRestOfTheRun)
{
    QTest::keyClicks(dlg->m_editText, QStringLiteral("x"));
    EXPECT_EQ(dlg->m_btnFind->text(), QStringLiteral("Find"));
    ClickFind(*dlg);
    EXPECT_EQ(dlg->m_btnFind->text(), QStringLiteral("Find Next"));

    // This empties the field and so disables Find. The y typed next is needed to enable it again
    // for the second click.
    QTest::keyClick(dlg->m_editText, Qt::Key_Backspace);
    EXPECT_EQ(dlg->m_btnFind->text(), QStringLiteral("Find Next"));
    QTest::keyClicks(dlg->m_editText, QStringLiteral("y"));
    ClickRadio(*dlg, "IDC_TAG_ALL_FINDS");
    ClickFind(*dlg);
    EXPECT_EQ(dlg->m_btnFind->text(), QStringLiteral("Find Next"));
    EXPECT_TRUE(dlg->m_btnFind->isEnabled());
    EXPECT_EQ(target->Requests.size(), 2u);
}

TEST_F(FindDlgTest, TagAllGreysTheDirectionAndFindNextRestoresItsChoice)
{
    // Expects backward to be the checked direction in both states, so it can be used just after
    // the click on backward below.
    const auto expectDirection = [&](bool enabled, const char* when) {
        EXPECT_EQ(dlg->m_grpDirection->isEnabled(), enabled) << when;
        EXPECT_EQ(Radio(*dlg, "IDC_FORWARD")->isEnabled(), enabled) << when;
        EXPECT_EQ(Radio(*dlg, "IDC_BACKWARD")->isEnabled(), enabled) << when;
        EXPECT_FALSE(Radio(*dlg, "IDC_FORWARD")->isChecked()) << when;
        EXPECT_TRUE(Radio(*dlg, "IDC_BACKWARD")->isChecked()) << when;
    };
    // Backward is chosen because forward is the initial choice, and a direction wrongly reset to
    // it would otherwise go unseen.
    ClickRadio(*dlg, "IDC_BACKWARD");
    ClickRadio(*dlg, "IDC_TAG_ALL_FINDS");
    expectDirection(false, "tag all");
    EXPECT_FALSE(Radio(*dlg, "IDC_FIND_FIRST_NEXT")->isChecked());

    // A greyed button ignores the mouse, so the choice cannot change under tag-all.
    ClickRadio(*dlg, "IDC_FORWARD");
    expectDirection(false, "click on greyed forward");

    ClickRadio(*dlg, "IDC_FIND_FIRST_NEXT");
    expectDirection(true, "find first/next");
}

TEST_F(FindDlgTest, NoTargetSendsNothingAndTheDialogCarriesOn)
{
    // Uses its own dialog because the one from the fixture already has a handler. The caption
    // still moves on to Find Next, so it follows the click and not a delivered request.
    auto lonely = std::make_unique<dlgFind>();
    lonely->show();
    ClickFind(*lonely);
    EXPECT_TRUE(lonely->m_btnFind->isEnabled());
    EXPECT_EQ(lonely->m_btnFind->text(), QStringLiteral("Find Next"));
}

TEST_F(FindDlgTest, ViewClosedWhileTheDialogIsOpenIsNotReached)
{
    QTest::keyClicks(dlg->m_editText, QStringLiteral("x"));
    ClickFind(*dlg);
    // Destroys the recorder while the dialog still holds its handler; the next click therefore
    // runs that handler with a null QPointer.
    target.reset();
    ClickFind(*dlg);
    EXPECT_TRUE(dlg->m_btnFind->isEnabled());
    EXPECT_EQ(dlg->m_btnFind->text(), QStringLiteral("Find Next"));
}

TEST_F(FindDlgTest, TabVisitsFindCancelTextThenOneStopPerRadioSet)
{
    dlg->activateWindow();
    // QApplication::focusWidget is null until one of the application's windows is active, and the
    // key clicks below are sent to the widget it returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    dlg->m_btnFind->setFocus();
    const auto tabbing = [&] {
        std::vector<QString> visited;
        // Five steps go once round the full chain, from Find over four other stops back to Find.
        // With the direction set greyed there are four stops, so the fifth step reaches Cancel a
        // second time.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget()->objectName());
        }
        return visited;
    };
    EXPECT_EQ(tabbing(),
        (std::vector<QString> { QStringLiteral("IDCANCEL"), QStringLiteral("IDC_FIND_TEXT"),
            QStringLiteral("IDC_FORWARD"), QStringLiteral("IDC_FIND_FIRST_NEXT"),
            QStringLiteral("IDC_FIND") }));

    // Arrows move the choice within a set, and the set keeps one stop, now on the new choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The focus was back on Find after the first round, so three tabs pass Cancel and the text
    // field and end on Forward.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Radio(*dlg, "IDC_FORWARD"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(Radio(*dlg, "IDC_BACKWARD")->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_TRUE(Radio(*dlg, "IDC_TAG_ALL_FINDS")->isChecked());
    EXPECT_FALSE(dlg->m_grpDirection->isEnabled());

    // With tag-all the greyed direction set drops out of the tab chain.
    dlg->m_btnFind->setFocus();
    EXPECT_EQ(tabbing(),
        (std::vector<QString> { QStringLiteral("IDCANCEL"), QStringLiteral("IDC_FIND_TEXT"),
            QStringLiteral("IDC_TAG_ALL_FINDS"), QStringLiteral("IDC_FIND"),
            QStringLiteral("IDCANCEL") }));
}

TEST(FindDlgRun, CancelEscapeAndCloseEndTheRunWithoutARequest)
{
    const struct
    {
        const char* Name;
        std::function<void(dlgFind&)> End;
    } endings[] = {
        { "Cancel button",
            [](dlgFind& dlg) {
                QTest::mouseClick(
                    dlg.findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
            } },
        { "Escape key", [](dlgFind& dlg) { QTest::keyClick(dlg.m_editText, Qt::Key_Escape); } },
        { "close box", [](dlgFind& dlg) { dlg.close(); } },
    };
    // Each ending gets a new dialog and recorder, so a request or result cannot come from the
    // ending before it.
    for (const auto& ending : endings) {
        dlgFind dlg;
        RequestRecorder target;
        dlg.SetRequestHandler(target.Handler());
        const int result = RunModal(dlg, [&] {
            QTest::keyClicks(dlg.m_editText, QStringLiteral("abc"));
            ending.End(dlg);
        });
        // The dialog's own cancel code, whichever way it was cancelled.
        EXPECT_EQ(result, dlgFind::IDCANCEL) << ending.Name;
        EXPECT_TRUE(target.Requests.empty()) << ending.Name;
    }
}

TEST(FindDlgRun, EveryOpeningStartsFromTheInitialState)
{
    // Checks the state first and then changes text, both radio choices and the caption, so that
    // the next opening has something to reset. Each run sends one request before it is rejected.
    const auto leaveChanged = [](dlgFind& dlg) {
        ExpectInitialState(dlg);
        QTest::keyClicks(dlg.m_editText, QStringLiteral("abc"));
        ClickRadio(dlg, "IDC_BACKWARD");
        ClickRadio(dlg, "IDC_TAG_ALL_FINDS");
        ClickFind(dlg);
        dlg.reject();
    };
    RequestRecorder target;
    {
        dlgFind first;
        first.SetRequestHandler(target.Handler());
        EXPECT_EQ(RunModal(first, [&] { leaveChanged(first); }), dlgFind::IDCANCEL);
        // The same object opened again starts over too.
        EXPECT_EQ(RunModal(first, [&] { leaveChanged(first); }), dlgFind::IDCANCEL);
    }
    // A second object shows that nothing is carried over between instances either, as state held
    // outside the object would be.
    dlgFind second;
    second.SetRequestHandler(target.Handler());
    EXPECT_EQ(RunModal(second, [&] { leaveChanged(second); }), dlgFind::IDCANCEL);
    // Three runs with one click on Find each. The flags show that the changes really took effect
    // before every close.
    ASSERT_EQ(target.Requests.size(), 3u);
    for (const auto& request : target.Requests)
        EXPECT_EQ(request.Flags, FIND_TAG_ALL | FIND_BACKWARD);
}

// The document opens the dialog without a parent; it still belongs to the window the user was
// in, so that the window manager keeps it above that window (a message box of the view
// included), while that window does not own it and cannot delete it.
TEST(FindDlgOwner, DialogWithoutParentStaysAboveTheWindowItWasOpenedFrom)
{
    OpenedFromWindows windows;
    ASSERT_TRUE(windows.Show());
    QWidget& ownWindow = windows.Own;
    const QWidget& mainWindow = windows.User;

    dlgFind parentless;
    dlgFind parented(&ownWindow);
    // The cases refer to the dialogs and windows by reference, since widgets cannot be copied.
    const struct
    {
        const char* Name;
        dlgFind& Dialog;
        const QWidget& Above;
    } cases[] = { { "no parent", parentless, mainWindow }, { "a parent", parented, ownWindow } };
    for (const auto& c : cases) {
        RunModal(c.Dialog, [&] {
            // The native window exists once the dialog has been shown, which is why this is
            // checked inside the modal run. A failed ASSERT leaves just this lambda, and RunModal
            // then closes the dialog that reject() did not reach.
            ASSERT_NE(c.Dialog.windowHandle(), nullptr) << c.Name;
            EXPECT_EQ(c.Dialog.windowHandle()->transientParent(), c.Above.windowHandle()) << c.Name;
            c.Dialog.reject();
        });
    }
    // The transient parent orders the native windows and must not turn into a QObject parent,
    // which would delete the dialog along with itself.
    EXPECT_EQ(parentless.parent(), nullptr);
}

} // namespace
