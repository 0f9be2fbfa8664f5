/*
 * Follows highlight rules from the settings store into the dialog, back into the store and out to
 * the views through CHighlightNotice. Store tests write rules and read them back, some after
 * damaging single entries. Dialog tests find widgets by object name, act on them as a user would,
 * and read the store after Save or Cancel; until Save the edits stay in the dialog. The last tests
 * cover the preview, which paints unsaved edits.
 */
#include "SettingsStore.h"
#include "settings/HighlightDlg.h"
#include "settings/HighlightStore.h"
#include "settings/ViewFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class HighlightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is wiped first because Reload reads it; the notice is one shared instance and
        // would otherwise keep the rules of an earlier test.
        SettingsStore::Wipe();
        CHighlightNotice::Instance().Reload();
    }
    void TearDown() override { SettingsStore::Wipe(); }

    template <class T> static T& Child(dlgHighlighting& dialog, const char* symbol)
    {
        auto* child = dialog.findChild<T*>(QLatin1String(symbol));
        // The message names the widget, so a changed object name shows in the output. An ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_NE(child, nullptr) << symbol;
        return *child;
    }
    static void Click(dlgHighlighting& dialog, const char* symbol)
    {
        QTest::mouseClick(&Child<QPushButton>(dialog, symbol), Qt::LeftButton);
    }
    // Relies on the Add button selecting the new rule with an empty pattern field, so that the
    // typing, and clicks on other fields after it, go to that rule.
    static void AddRule(dlgHighlighting& dialog, const char* pattern)
    {
        Click(dialog, "IDC_ADD");
        QTest::keyClicks(&Child<QLineEdit>(dialog, "IDC_PATTERN"), QString::fromUtf8(pattern));
    }
    static std::vector<std::string> Patterns(const std::vector<HighlightRule>& rules)
    {
        std::vector<std::string> patterns;
        for (const HighlightRule& rule : rules)
            patterns.push_back(rule.Pattern);
        return patterns;
    }
};

TEST_F(HighlightTest, NoRulesUntilTheUserAddsOne)
{
    EXPECT_TRUE(ReadHighlightRules().empty());
    EXPECT_TRUE(CHighlightNotice::Instance().Current()->Inactive());
}

TEST_F(HighlightTest, StoredRulesComeBackAsTheyWereWritten)
{
    // The patterns hold quotes, brackets, backslashes, a semicolon, a # and a letter outside
    // ASCII, which a text store could take for syntax. An empty pattern has to survive as well.
    const std::vector<HighlightRule> rules = {
        { "ERROR", false, true, 0x00FFFFFF, 0x000000CC, true, true },
        { R"(id=\d+ "x" [a/b]\\)", true, false, 0x00000000, 0x0099FFFF, false, true },
        { "héllo; #not a comment", false, false, 0x00336699, 0x00FFCC99, true, false },
        { "", false, false, 0x00000000, 0x0099FFFF, false, false },
    };
    WriteHighlightRules(rules);
    EXPECT_EQ(ReadHighlightRules(), rules);
    // A shorter list leaves nothing of the longer one behind.
    WriteHighlightRules({ rules[1] });
    EXPECT_EQ(ReadHighlightRules(), std::vector<HighlightRule> { rules[1] });
    // Four rules were stored before, so entries of Rule2 existed until the shorter list was
    // written.
    EXPECT_FALSE(
        SettingsStore::RawValue(QStringLiteral("Software/Orvane/Skimtrail/Highlighting/Rule2/Kind"))
            .isValid());
}

TEST_F(HighlightTest, AnAlertIsStoredWithItsRuleAndOlderRulesLoadAsNone)
{
    HighlightRule alert { "FATAL" };
    alert.Alert = true;
    WriteHighlightRules({ alert, { "quiet" } });
    const std::vector<HighlightRule> read = ReadHighlightRules();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[0].Alert);
    EXPECT_FALSE(read[1].Alert);
    // A rule stored before rules could alert has no entry for it.
    SettingsStore::RemoveValue(
        QStringLiteral("Software/Orvane/Skimtrail/Highlighting/Rule1/Alert"));
    // Stored names count from 1, so Rule1 is index 0 here.
    EXPECT_FALSE(ReadHighlightRules()[0].Alert);
}

TEST_F(HighlightTest, TheRuleEditorMakesARuleAnAlert)
{
    WriteHighlightRules({ { "first" } });
    dlgHighlighting dialog;
    auto& alert = Child<QCheckBox>(dialog, "IDC_ALERT");
    EXPECT_FALSE(alert.isChecked());
    // Nothing was selected by hand: the dialog opens with the first rule selected, and the click
    // goes to it.
    QTest::mouseClick(&alert, Qt::LeftButton);
    AddRule(dialog, "second");
    // The box follows the selection, so it now shows the new rule and not the alert just set.
    EXPECT_FALSE(alert.isChecked());
    Click(dialog, "IDC_SAVE");
    const std::vector<HighlightRule> stored = ReadHighlightRules();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].Alert);
    EXPECT_FALSE(stored[1].Alert);
}

TEST_F(HighlightTest, DamagedEntriesReadAsTheDefaultsOfANewRule)
{
    WriteHighlightRules({ { "a", true, true, 0x00112233, 0x00445566, false, false } });
    const QString rule = QStringLiteral("Software/Orvane/Skimtrail/Highlighting/Rule1/");
    SettingsStore::PlantValue(rule + QStringLiteral("TextColor"), 7);
    SettingsStore::PlantValue(rule + QStringLiteral("Enabled"), QStringLiteral("yes"));
    // The count claims far more rules than the one stored. The reader limits it to 1000, and a
    // rule without entries reads as a default one, as read[1] shows.
    SettingsStore::PlantValue(QStringLiteral("Software/Orvane/Skimtrail/Highlighting/Count"),
        QStringLiteral("dword:ffffffff"));
    const std::vector<HighlightRule> read = ReadHighlightRules();
    ASSERT_FALSE(read.empty());
    EXPECT_LE(read.size(), 1000u);
    const HighlightRule defaults;
    EXPECT_EQ(read[0].TextColor, defaults.TextColor);
    // Damage is judged entry by entry: the back colour and the regex flag beside the bad entries
    // keep their stored values.
    EXPECT_EQ(read[0].BackColor, 0x00445566u);
    EXPECT_EQ(read[0].Enabled, defaults.Enabled);
    EXPECT_TRUE(read[0].Regex);
    EXPECT_EQ(read[1], defaults);
}

TEST_F(HighlightTest, TheDialogAddsEditsOrdersAndSavesRulesForEveryView)
{
    WriteHighlightRules({ { "first", false, false, 0, 0x0099FFFF, true, true } });
    CHighlightNotice::Instance().Reload();
    QSignalSpy saved(&CHighlightNotice::Instance(), &CHighlightNotice::RulesSaved);
    dlgHighlighting dialog;
    auto& list = Child<QListWidget>(dialog, "IDC_RULE_LIST");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("first"));
    // The only rule is the first row and has nowhere to go.
    EXPECT_FALSE(Child<QPushButton>(dialog, "IDC_MOVE_UP").isEnabled());

    AddRule(dialog, "id=[0-9]+");
    QTest::mouseClick(&Child<QCheckBox>(dialog, "IDC_REGEX"), Qt::LeftButton);
    QTest::mouseClick(&Child<QRadioButton>(dialog, "IDC_MATCHES_ONLY"), Qt::LeftButton);
    // The list goes from "first", "id=[0-9]+" to "id=[0-9]+", "first", and the selection moves
    // along with the rule.
    Click(dialog, "IDC_MOVE_UP");
    EXPECT_EQ(list.currentRow(), 0);
    AddRule(dialog, "gone");
    Click(dialog, "IDC_REMOVE");
    // Row 1 is "first" by now; its check box switches the rule off without selecting it.
    list.item(1)->setCheckState(Qt::Unchecked);

    // Nothing is announced or stored before Save, which then sends one signal for all the edits
    // together.
    EXPECT_EQ(saved.count(), 0);
    EXPECT_TRUE(ReadHighlightRules().size() == 1);
    Click(dialog, "IDC_SAVE");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<HighlightRule> stored = ReadHighlightRules();
    EXPECT_EQ(Patterns(stored), (std::vector<std::string> { "id=[0-9]+", "first" }));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].Regex);
    EXPECT_FALSE(stored[0].WholeLine);
    EXPECT_TRUE(stored[0].Enabled);
    EXPECT_FALSE(stored[1].Enabled);
    EXPECT_EQ(saved.count(), 1);
    // Save also refreshes the shared notice, with no Reload by the test.
    EXPECT_EQ(CHighlightNotice::Instance().Current()->Rules(), stored);
}

TEST_F(HighlightTest, TabGoesThroughTheFieldsAsTheyAreLaidOut)
{
    WriteHighlightRules({ { "first", false, false, 0, 0x0099FFFF, true, true },
        { "second", false, false, 0, 0x0099FFFF, true, true },
        { "third", false, false, 0, 0x0099FFFF, true, true } });
    CHighlightNotice::Instance().Reload();
    dlgHighlighting dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto& list = Child<QListWidget>(dialog, "IDC_RULE_LIST");
    // The middle of three rules can move both ways, so both move buttons are enabled; Tab would
    // skip a disabled one.
    list.setCurrentRow(1);
    list.setFocus();

    QStringList order { dialog.focusWidget()->objectName() };
    // Fourteen steps visit each stop once and come back to the list, which is why it stands at
    // both ends of the expected order.
    for (int step = 0; step < 14; ++step) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        order << dialog.focusWidget()->objectName();
    }
    // IDC_MATCHES_ONLY is absent because Tab stops only at the checked radio button of a group,
    // here IDC_WHOLE_LINE.
    const QStringList expected { QStringLiteral("IDC_RULE_LIST"), QStringLiteral("IDC_ADD"),
        QStringLiteral("IDC_REMOVE"), QStringLiteral("IDC_MOVE_UP"),
        QStringLiteral("IDC_MOVE_DOWN"), QStringLiteral("IDC_PATTERN"), QStringLiteral("IDC_REGEX"),
        QStringLiteral("IDC_MATCH_CASE"), QStringLiteral("IDC_WHOLE_LINE"),
        QStringLiteral("IDC_TEXT_COLOR"), QStringLiteral("IDC_BACK_COLOR"),
        QStringLiteral("IDC_ALERT"), QStringLiteral("IDC_SAVE"), QStringLiteral("IDCANCEL"),
        QStringLiteral("IDC_RULE_LIST") };
    // Joined into one string, so that a failure prints both orders in full.
    EXPECT_EQ(
        order.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

// Every field is reached with Alt and a letter of its own, through its label or its text.
TEST_F(HighlightTest, EveryFieldHasAMnemonicOfItsOwn)
{
    dlgHighlighting dialog;
    QStringList taken;
    const auto mnemonicOf = [](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // "&Add" gives "a"; a text without an ampersand, or with one only at its end, gives an
        // empty string.
        return at >= 0 && at + 1 < text.size() ? text.mid(at + 1, 1).toLower() : QString();
    };
    QList<QWidget*> labelled;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (const QString key = mnemonicOf(label->text()); !key.isEmpty()) {
            taken << key;
            // The mnemonic of a label moves the focus to its buddy, so without one the key would
            // lead nowhere.
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            labelled << label->buddy();
        }
    }
    for (const char* field : { "IDC_RULE_LIST", "IDC_PATTERN", "IDC_TEXT_COLOR", "IDC_BACK_COLOR" })
        EXPECT_TRUE(labelled.contains(&Child<QWidget>(dialog, field))) << field;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        const QString key = mnemonicOf(button->text());
        // Cancel may do without a letter, as Escape closes a dialog; if it has one, it still
        // counts as taken below.
        if (button->objectName() != QLatin1String("IDCANCEL")) {
            EXPECT_FALSE(key.isEmpty()) << button->objectName().toStdString();
        }
        if (!key.isEmpty())
            taken << key;
    }
    QStringList unique = taken;
    unique.removeDuplicates();
    // Two fields sharing a letter make the list without duplicates shorter.
    EXPECT_EQ(unique.size(), taken.size()) << taken.join(QLatin1Char(' ')).toStdString();
}

TEST_F(HighlightTest, CancelKeepsTheStoredRules)
{
    dlgHighlighting dialog;
    AddRule(dialog, "x");
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    EXPECT_TRUE(ReadHighlightRules().empty());
}

TEST_F(HighlightTest, AnInvalidPatternIsNamedAndNotSaved)
{
    dlgHighlighting dialog;
    AddRule(dialog, "(unclosed");
    // The pattern is invalid only as a regex, and the error label shows it before any attempt to
    // save.
    QTest::mouseClick(&Child<QCheckBox>(dialog, "IDC_REGEX"), Qt::LeftButton);
    EXPECT_FALSE(Child<QLabel>(dialog, "IDC_PATTERN_ERROR").text().isEmpty());
    QString message;
    // The message box runs its own event loop inside the click on Save, which returns only once
    // the box is closed. The timer is therefore set beforehand and fires in that loop, where it
    // reads the text and closes the box.
    QTimer::singleShot(0, [&message] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->reject();
        }
    });
    Click(dialog, "IDC_SAVE");
    EXPECT_TRUE(message.contains(QStringLiteral("(unclosed"))) << message.toStdString();
    EXPECT_TRUE(ReadHighlightRules().empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(HighlightTest, ThePreviewPaintsTheRulesAsEdited)
{
    dlgHighlighting dialog;
    dialog.resize(600, 500);
    dialog.show();
    auto& preview = dialog.m_preview;
    const auto hasBack = [&preview](COLORREF color) {
        const QImage image = preview.grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            // Looks two pixels from the right edge, where the background of a whole-line rule
            // shows beside the text. The pixel is converted because QRgb and COLORREF order their
            // bytes differently.
            if (ColorRefFromQRgb(image.pixel(image.width() - 2, y)) == color)
                return true;
        }
        return false;
    };
    const COLORREF back = 0x0099FFFF;
    EXPECT_FALSE(hasBack(back));
    AddRule(dialog, "ERROR");
    // Confirms that a new rule starts with the colour searched for; otherwise the checks around it
    // would prove nothing.
    EXPECT_EQ(dialog.Rules().back().BackColor, back);
    EXPECT_TRUE(hasBack(back));
    Child<QListWidget>(dialog, "IDC_RULE_LIST").item(0)->setCheckState(Qt::Unchecked);
    // Switching the rule off has to repaint the preview too, again without a save.
    EXPECT_FALSE(hasBack(back));
}

TEST_F(HighlightTest, ThePreviewIsDrawnInTheFontOfTheLogs)
{
    WriteChosenFont({ DefaultViewFont().Family, 22, 4 });
    // The zoom comes on top of the chosen size: 22 + 2 = 24 pixels, so a dialog that used the
    // stored font alone would show 22.
    CViewFont::Instance().ZoomBy(2);
    const dlgHighlighting dialog;
    EXPECT_EQ(dialog.m_renderer.FontInUse(), CViewFont::Instance().Current());
    EXPECT_EQ(dialog.m_renderer.FontInUse().PixelSize, 24);
}

} // namespace
