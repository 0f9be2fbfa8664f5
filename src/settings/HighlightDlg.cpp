/*
 * Edits a working copy of the highlight rules, read from the store when the dialog is made. The
 * list's rows match m_rules index for index, and the current row picks the rule shown in the
 * editor fields. A change of row runs through ShowRule, which fills the fields; an edit runs back
 * through TakeEdits, which copies the fields into the rule and renews the preview. Filling the
 * fields sends signals just as the user does, so m_bShowing and signal blockers keep the two
 * directions apart. Nothing reaches the store before OnSave.
 */
#include "settings/HighlightDlg.h"

#include "settings/HighlightStore.h"
#include "settings/SettingsKey.h"
#include "settings/StoredColors.h"
#include "settings/ViewFont.h"
#include "textstore/Matcher.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>
#include <string_view>

namespace {

// A few lines of the kinds people colour: levels, a request id, a user.
constexpr std::string_view SAMPLE_TEXT = "INFO  service started\n"
                                         "WARN  request id=42 slow\n"
                                         "ERROR disk full on /var\n"
                                         "INFO  user alice logged in\n"
                                         "DEBUG cache hit\n";

// A COLORREF holds red in its lowest byte, so this is red 255, green 255, blue 153: a light
// yellow.
constexpr COLORREF NEW_RULE_BACK = 0x0099FFFF;

QString ListText(const HighlightRule& rule)
{
    const QString pattern = QString::fromStdString(rule.Pattern);
    return pattern.isEmpty() ? dlgHighlighting::tr("(empty)") : pattern;
}

} // namespace

dlgHighlighting::dlgHighlighting(QWidget* parent)
    : QDialog(parent)
    , m_rules(ReadHighlightRules())
{
    setWindowTitle(tr("Highlighting"));
    setObjectName(QStringLiteral("IDD_HIGHLIGHTING"));
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    ReadStoredColors(key, m_renderer);
    // The gradient is worked out from the text colours, so they have to be read first.
    m_renderer.ComputeFadeGradient();
    m_renderer.UseFont(CViewFont::Instance().Current());
    m_sampleStore.Append(SAMPLE_TEXT.data(), static_cast<std::int32_t>(SAMPLE_TEXT.size()));
    // The sample is settled text, not text that has just arrived.
    for (int slot = 0; slot < static_cast<int>(std::size(m_sampleStore.FadeSlots)); ++slot) {
        if (m_sampleStore.FadeSlots[slot])
            m_sampleStore.SetFadeCountdown(slot, 0);
    }
    BuildControls();
    FillList();
    // FillList keeps the row it finds, and a new list has none (-1), so the first rule is picked
    // here; the signal this sends fills the editor through ShowRule.
    m_lbRules->setCurrentRow(m_rules.empty() ? -1 : 0);
    UpdatePreview();
}

dlgHighlighting::~dlgHighlighting()
{
    m_renderer.ReleaseFont();
}

void dlgHighlighting::BuildControls()
{
    m_lbRules = new QListWidget(this);
    m_lbRules->setObjectName(QStringLiteral("IDC_RULE_LIST"));
    m_btnAdd = new QPushButton(tr("&Add"), this);
    m_btnAdd->setObjectName(QStringLiteral("IDC_ADD"));
    m_btnRemove = new QPushButton(tr("&Remove"), this);
    m_btnRemove->setObjectName(QStringLiteral("IDC_REMOVE"));
    m_btnMoveUp = new QPushButton(tr("Move &Up"), this);
    m_btnMoveUp->setObjectName(QStringLiteral("IDC_MOVE_UP"));
    m_btnMoveDown = new QPushButton(tr("Move &Down"), this);
    m_btnMoveDown->setObjectName(QStringLiteral("IDC_MOVE_DOWN"));

    m_edPattern = new QLineEdit(this);
    m_edPattern->setObjectName(QStringLiteral("IDC_PATTERN"));
    m_stPatternError = new QLabel(this);
    m_stPatternError->setObjectName(QStringLiteral("IDC_PATTERN_ERROR"));
    m_stPatternError->setWordWrap(true);
    m_chkRegex = new QCheckBox(tr("Regular e&xpression"), this);
    m_chkRegex->setObjectName(QStringLiteral("IDC_REGEX"));
    m_chkMatchCase = new QCheckBox(tr("Match &case"), this);
    m_chkMatchCase->setObjectName(QStringLiteral("IDC_MATCH_CASE"));
    m_rbWholeLine = new QRadioButton(tr("&Whole line"), this);
    m_rbWholeLine->setObjectName(QStringLiteral("IDC_WHOLE_LINE"));
    m_rbMatchesOnly = new QRadioButton(tr("Matches &only"), this);
    m_rbMatchesOnly->setObjectName(QStringLiteral("IDC_MATCHES_ONLY"));
    m_cbTextColor.setObjectName(QStringLiteral("IDC_TEXT_COLOR"));
    m_cbBackColor.setObjectName(QStringLiteral("IDC_BACK_COLOR"));
    m_chkAlert = new QCheckBox(tr("Alert w&hen a new line matches"), this);
    m_chkAlert->setObjectName(QStringLiteral("IDC_ALERT"));
    m_cbTextColor.FillPalette();
    m_cbBackColor.FillPalette();
    m_preview.setObjectName(QStringLiteral("IDC_PREVIEW"));
    m_preview.m_pStore = &m_sampleStore;
    m_preview.m_pRenderer = &m_renderer;
    m_preview.setMinimumSize(360, 90);
    m_btnSave = new QPushButton(tr("&Save"), this);
    m_btnSave->setObjectName(QStringLiteral("IDC_SAVE"));
    m_btnSave->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));

    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button : { m_btnAdd, m_btnRemove, m_btnMoveUp, m_btnMoveDown })
        listButtons->addWidget(button);
    listButtons->addStretch();
    auto* rulesLabel = new QLabel(tr("Ru&les:"), this);
    rulesLabel->setBuddy(m_lbRules);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(rulesLabel);
    listColumn->addWidget(m_lbRules, 1);
    auto* listRow = new QHBoxLayout;
    listRow->addLayout(listColumn, 1);
    listRow->addLayout(listButtons);

    auto* rule = new QGroupBox(tr("Rule"), this);
    auto* form = new QGridLayout(rule);
    auto* patternLabel = new QLabel(tr("&Pattern:"), rule);
    patternLabel->setBuddy(m_edPattern);
    form->addWidget(patternLabel, 0, 0);
    form->addWidget(m_edPattern, 0, 1, 1, 3);
    form->addWidget(m_stPatternError, 1, 1, 1, 3);
    form->addWidget(m_chkRegex, 2, 1);
    form->addWidget(m_chkMatchCase, 2, 2);
    form->addWidget(m_rbWholeLine, 3, 1);
    form->addWidget(m_rbMatchesOnly, 3, 2);
    auto* textColorLabel = new QLabel(tr("&Text Color:"), rule);
    textColorLabel->setBuddy(&m_cbTextColor);
    form->addWidget(textColorLabel, 4, 0);
    // The colour boxes and the preview are members, yet the layouts make them children of a
    // widget. This works because members are destroyed before the QDialog base deletes its
    // children, and a widget being destroyed leaves its parent.
    form->addWidget(&m_cbTextColor, 4, 1);
    auto* backColorLabel = new QLabel(tr("&Back Ground Color:"), rule);
    backColorLabel->setBuddy(&m_cbBackColor);
    form->addWidget(backColorLabel, 4, 2);
    form->addWidget(&m_cbBackColor, 4, 3);
    form->addWidget(m_chkAlert, 5, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(listRow);
    layout->addWidget(rule);
    layout->addWidget(&m_preview, 1);
    layout->addLayout(buttons);

    // The colour boxes are members made before the rest, so Qt's own chain would put them
    // last; the keyboard goes through the fields as they are laid out.
    QWidget* const chain[] = { m_lbRules, m_btnAdd, m_btnRemove, m_btnMoveUp, m_btnMoveDown,
        m_edPattern, m_chkRegex, m_chkMatchCase, m_rbWholeLine, m_rbMatchesOnly, &m_cbTextColor,
        &m_cbBackColor, m_chkAlert, m_btnSave, cancel };
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // Connected only now, so that filling the palettes above does not reach TakeEdits.
    connect(m_lbRules, &QListWidget::currentRowChanged, this, &dlgHighlighting::ShowRule);
    // Sent for a change of an item's text as well as of its check box; FillList and TakeEdits
    // block the list's signals while they change items, which leaves the user's ticks. The row
    // comes from the item, since the ticked rule need not be the current one.
    connect(m_lbRules, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = m_lbRules->row(item);
        if (m_bShowing || row < 0 || row >= static_cast<int>(m_rules.size()))
            return;
        m_rules[static_cast<std::size_t>(row)].Enabled = item->checkState() == Qt::Checked;
        UpdatePreview();
    });
    connect(m_btnAdd, &QPushButton::clicked, this, &dlgHighlighting::OnAdd);
    connect(m_btnRemove, &QPushButton::clicked, this, &dlgHighlighting::OnRemove);
    connect(m_btnMoveUp, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_btnMoveDown, &QPushButton::clicked, this, [this] { OnMove(1); });
    // Unlike textChanged, textEdited is sent for the user's typing but not for the setText in
    // ShowRule.
    connect(m_edPattern, &QLineEdit::textEdited, this, &dlgHighlighting::TakeEdits);
    // Choosing one radio button also toggles the other, so TakeEdits runs twice; it reads all the
    // fields each time, and the second run changes nothing.
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*> {
             m_chkRegex, m_chkMatchCase, m_rbWholeLine, m_rbMatchesOnly, m_chkAlert })
        connect(box, &QAbstractButton::toggled, this, &dlgHighlighting::TakeEdits);
    for (CColorCombo* combo : { &m_cbTextColor, &m_cbBackColor })
        connect(combo, &QComboBox::currentIndexChanged, this, &dlgHighlighting::TakeEdits);
    connect(m_btnSave, &QPushButton::clicked, this, &dlgHighlighting::OnSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds the rows from m_rules and keeps the current row number, held to the last rule: after
// the removal of index 4 out of five rules it is min(4, 3) = 3. With no rules left it is -1, no
// row.
void dlgHighlighting::FillList()
{
    const int current = m_lbRules->currentRow();
    {
        // Items being made report changes that are none of the user's.
        const QSignalBlocker blocker(m_lbRules);
        m_lbRules->clear();
        for (const HighlightRule& rule : m_rules) {
            auto* item = new QListWidgetItem(ListText(rule), m_lbRules);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(rule.Enabled ? Qt::Checked : Qt::Unchecked);
        }
        m_lbRules->setCurrentRow(std::min(current, static_cast<int>(m_rules.size()) - 1));
    }
    // The blocker held back currentRowChanged too, so the editor is filled by a direct call,
    // needed even when the row number stays, as another rule may now be behind it.
    ShowRule(m_lbRules->currentRow());
}

void dlgHighlighting::ShowRule(int row)
{
    m_bShowing = true;
    const bool valid = row >= 0 && row < static_cast<int>(m_rules.size());
    const HighlightRule rule = valid ? m_rules[static_cast<std::size_t>(row)] : HighlightRule {};
    m_edPattern->setText(QString::fromStdString(rule.Pattern));
    m_chkRegex->setChecked(rule.Regex);
    m_chkMatchCase->setChecked(rule.MatchCase);
    m_rbWholeLine->setChecked(rule.WholeLine);
    m_rbMatchesOnly->setChecked(!rule.WholeLine);
    m_cbTextColor.SelectColor(rule.TextColor);
    m_cbBackColor.SelectColor(rule.BackColor);
    m_chkAlert->setChecked(rule.Alert);
    m_stPatternError->setText(PatternError(rule));
    m_bShowing = false;
    UpdateStates();
}

void dlgHighlighting::TakeEdits()
{
    const int row = m_lbRules->currentRow();
    // ShowRule sets the fields one after another; until it is done they mix the previous rule with
    // the new one, and copying them would spoil the new one.
    if (m_bShowing || row < 0 || row >= static_cast<int>(m_rules.size()))
        return;
    HighlightRule& rule = m_rules[static_cast<std::size_t>(row)];
    rule.Pattern = m_edPattern->text().toStdString();
    rule.Regex = m_chkRegex->isChecked();
    rule.MatchCase = m_chkMatchCase->isChecked();
    rule.WholeLine = m_rbWholeLine->isChecked();
    rule.Alert = m_chkAlert->isChecked();
    // No selection means the rule's colour is not in the palette; the rule then keeps that colour
    // when another of its fields is edited.
    if (m_cbTextColor.currentIndex() >= 0)
        rule.TextColor = m_cbTextColor.GetCurrentColor();
    if (m_cbBackColor.currentIndex() >= 0)
        rule.BackColor = m_cbBackColor.GetCurrentColor();
    {
        const QSignalBlocker blocker(m_lbRules);
        m_lbRules->item(row)->setText(ListText(rule));
    }
    m_stPatternError->setText(PatternError(rule));
    UpdatePreview();
}

// ShowRule ends with this call, so the states follow each change of row and each rebuilt list.
// With three rules, row 0 can only move down and row 2 only up.
void dlgHighlighting::UpdateStates()
{
    const int row = m_lbRules->currentRow();
    const int count = static_cast<int>(m_rules.size());
    const bool valid = row >= 0 && row < count;
    m_btnRemove->setEnabled(valid);
    m_btnMoveUp->setEnabled(valid && row > 0);
    m_btnMoveDown->setEnabled(valid && row + 1 < count);
    for (QWidget* editor :
        std::initializer_list<QWidget*> { m_edPattern, m_chkRegex, m_chkMatchCase, m_rbWholeLine,
            m_rbMatchesOnly, &m_cbTextColor, &m_cbBackColor, m_chkAlert })
        editor->setEnabled(valid);
}

// The pane takes its rules as a shared const object, so each change to m_rules needs a new one
// made from the whole list.
void dlgHighlighting::UpdatePreview()
{
    m_preview.SetHighlights(std::make_shared<const CHighlightRules>(m_rules));
    m_preview.update();
}

void dlgHighlighting::OnAdd()
{
    HighlightRule rule;
    rule.BackColor = NEW_RULE_BACK;
    m_rules.push_back(rule);
    FillList();
    // FillList has put back the earlier row; moving to the last one shows the new rule in the
    // editor.
    m_lbRules->setCurrentRow(static_cast<int>(m_rules.size()) - 1);
    // Must follow the change of row: in a list that was empty the field is disabled until ShowRule
    // runs, and a disabled widget takes no focus.
    m_edPattern->setFocus();
    UpdatePreview();
}

void dlgHighlighting::OnRemove()
{
    const int row = m_lbRules->currentRow();
    if (row < 0 || row >= static_cast<int>(m_rules.size()))
        return;
    // The list widget still has the removed row when FillList asks for the current one, so the
    // selection passes to the rule that followed, or to the new last one.
    m_rules.erase(m_rules.begin() + row);
    FillList();
    UpdatePreview();
}

void dlgHighlighting::OnMove(int by)
{
    const int row = m_lbRules->currentRow();
    const int to = row + by;
    const int count = static_cast<int>(m_rules.size());
    if (row < 0 || row >= count || to < 0 || to >= count)
        return;
    std::swap(m_rules[static_cast<std::size_t>(row)], m_rules[static_cast<std::size_t>(to)]);
    FillList();
    // FillList kept the old row number, where the other rule of the swap now is; the selection
    // goes along with the moved rule.
    m_lbRules->setCurrentRow(to);
    UpdatePreview();
}

// Stops at the first enabled rule whose pattern cannot be used, selects it and leaves the dialog
// open with nothing written. A disabled rule may keep such a pattern and is saved with it.
void dlgHighlighting::OnSave()
{
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        const QString error = PatternError(m_rules[i]);
        if (error.isEmpty() || !m_rules[i].Enabled)
            continue;
        m_lbRules->setCurrentRow(static_cast<int>(i));
        // The pattern and the error go into one arg call: in two, a pattern that holds "%3" would
        // have the error text put inside it.
        QMessageBox::warning(this, tr("Skimtrail"),
            tr("Rule %1 (\"%2\") cannot be used:\n%3.")
                .arg(i + 1)
                .arg(QString::fromStdString(m_rules[i].Pattern), error));
        return;
    }
    CHighlightNotice::Instance().Save(m_rules);
    accept();
}

// Builds a matcher with the rule's own kind and case setting just to learn whether it can be made,
// then drops it. An empty pattern is turned down before that, for plain text and expressions
// alike.
QString dlgHighlighting::PatternError(const HighlightRule& rule)
{
    if (rule.Pattern.empty())
        return tr("The pattern is empty");
    const MatcherResult made = MakeMatcher(
        rule.Pattern, rule.Regex ? PatternKind::Regex : PatternKind::Literal, rule.MatchCase);
    return made.Matcher ? QString() : QString::fromStdString(made.Error);
}
