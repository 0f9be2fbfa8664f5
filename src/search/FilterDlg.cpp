/*
 * Lets the user edit the filter rules while the stack already applies them. The dialog works on
 * its own copy, m_rules: an edit changes that copy, redraws the table row and goes through
 * ApplyToStack, which hands the stack a version with unfinished rules turned off. The stack's
 * StatusChanged signal comes back to ShowCounts, which writes counts and errors into the rows.
 * Table rows and rules share their indexes, so a change to the list must refill the table before
 * anything reads it by row. m_bShowing marks changes the dialog makes to its own controls, so that
 * they are not taken for the user's.
 */
#include "search/FilterDlg.h"

#include "document/SizeText.h"
#include "search/FilterRulesText.h"
#include "search/FilterStack.h"
#include "settings/SavedFilters.h"
#include "time/TimeText.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The action combo box's items, in the order of their indexes.
constexpr int ACTION_HIDE = 0;
constexpr int ACTION_SHOW_ONLY = 1;

// Hide leaves the switch for the last return, which also gives a text for a value outside the
// enumeration.
QString ActionText(FilterAction action)
{
    switch (action) {
    case FilterAction::ShowOnly:
        return dlgFilters::tr("Show only");
    case FilterAction::HideBefore:
        return dlgFilters::tr("Hide before");
    case FilterAction::HideAfter:
        return dlgFilters::tr("Hide after");
    case FilterAction::Hide:
        break;
    }
    return dlgFilters::tr("Hide");
}

// The pattern as the table shows it: a rule by time shows its time on the local clock.
QString PatternText(const FilterRule& rule)
{
    bool read = false;
    const qlonglong time = QByteArray::fromStdString(rule.Pattern).toLongLong(&read);
    // Both conditions are needed: a Hide rule whose pattern is "404" reads as a number too but
    // must be shown as typed, and a rule by time whose pattern is no number is shown as it stands.
    if (IsTimeAction(rule.Action) && read)
        return QString::fromStdString(WallText(time, WallClock::Local));
    return QString::fromStdString(rule.Pattern);
}

// The order of the tests decides the text: a rule that is both off and without a pattern says
// "off". An enabled Hide rule with one matching line gives "hides 1 line", a ShowOnly rule with
// two gives "keeps 2 lines".
QString CountText(const FilterRule& rule, std::int64_t lines)
{
    if (!rule.Enabled)
        return dlgFilters::tr("off");
    if (rule.Pattern.empty())
        return dlgFilters::tr("no pattern yet");
    const QString verb
        = rule.Action == FilterAction::ShowOnly ? dlgFilters::tr("keeps") : dlgFilters::tr("hides");
    return QStringLiteral("%1 %2 %3")
        .arg(verb, GroupedNumber(lines),
            lines == 1 ? dlgFilters::tr("line") : dlgFilters::tr("lines"));
}

// The flags leave out Qt::ItemIsEditable, so a cell cannot be typed into; rules are changed in the
// editors below the table. The table owns the item once setItem has taken it.
QTableWidgetItem* MakeItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

// What the stack is given: a rule without a pattern yet would match every line, so it waits,
// disabled, in its place (which keeps the stack's counts at the dialog's indexes).
FilterRules RulesForStack(FilterRules rules)
{
    // Works on the by-value parameter, so the dialog's own rule stays enabled and takes effect as
    // soon as it gets a pattern.
    for (FilterRule& rule : rules.Rules) {
        if (rule.Pattern.empty())
            rule.Enabled = false;
    }
    return rules;
}

} // namespace

// Takes two copies of the stack's rules: one to edit and one for reject to put back. The controls
// are built before they are connected, so the first combo box item and the starting context lines
// set off no handler. Filling comes last, as it needs both the controls and the connection that
// lets a selected row show its rule.
dlgFilters::dlgFilters(CFilterStack& stack, QWidget* parent)
    : QDialog(parent)
    , m_stack(stack)
    , m_rulesAtOpen(stack.Rules())
    , m_rules(stack.Rules())
{
    setObjectName(QStringLiteral("IDD_FILTERS"));
    setWindowTitle(tr("Filters"));
    BuildControls();
    ConnectControls();
    m_patternPause.setSingleShot(true);
    m_patternPause.setInterval(PATTERN_PAUSE_MS);
    connect(&m_patternPause, &QTimer::timeout, this, &dlgFilters::ApplyToStack);
    FillTable();
    FillSaved();
    ShowRule(m_rules.Rules.empty() ? -1 : 0);
}

dlgFilters::~dlgFilters() = default;

void dlgFilters::BuildControls()
{
    m_tblRules = new QTableWidget(0, COLUMN_COUNT, this);
    m_tblRules->setObjectName(QStringLiteral("IDC_RULE_TABLE"));
    // The headings go by position and must keep the order of the COLUMN_ constants that FillRow
    // uses to place the cells.
    m_tblRules->setHorizontalHeaderLabels(
        { tr("Rule"), tr("Pattern"), tr("Regular expression"), tr("Match case"), tr("Lines") });
    m_tblRules->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblRules->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tblRules->verticalHeader()->hide();
    // Every column but the pattern's as wide as its heading or its widest cell, whole.
    m_tblRules->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tblRules->horizontalHeader()->setSectionResizeMode(COLUMN_PATTERN, QHeaderView::Stretch);
    m_btnAdd = new QPushButton(tr("&Add"), this);
    m_btnAdd->setObjectName(QStringLiteral("IDC_ADD"));
    m_btnRemove = new QPushButton(tr("&Remove"), this);
    m_btnRemove->setObjectName(QStringLiteral("IDC_REMOVE"));
    m_btnMoveUp = new QPushButton(tr("Move &Up"), this);
    m_btnMoveUp->setObjectName(QStringLiteral("IDC_MOVE_UP"));
    m_btnMoveDown = new QPushButton(tr("Move &Down"), this);
    m_btnMoveDown->setObjectName(QStringLiteral("IDC_MOVE_DOWN"));

    m_action = new QComboBox(this);
    m_action->setObjectName(QStringLiteral("IDC_ACTION"));
    // Inserted at the index of its constant, since ShowRule and TakeEdits tell the actions apart
    // by index and not by text.
    m_action->insertItem(ACTION_HIDE, tr("Hide lines matching"));
    m_action->insertItem(ACTION_SHOW_ONLY, tr("Show only lines matching"));
    m_edPattern = new QLineEdit(this);
    m_edPattern->setObjectName(QStringLiteral("IDC_PATTERN"));
    m_chkRegex = new QCheckBox(tr("Regular e&xpression"), this);
    m_chkRegex->setObjectName(QStringLiteral("IDC_REGEX"));
    m_chkMatchCase = new QCheckBox(tr("Match &case"), this);
    m_chkMatchCase->setObjectName(QStringLiteral("IDC_MATCH_CASE"));
    m_spContextLines = new QSpinBox(this);
    m_spContextLines->setObjectName(QStringLiteral("IDC_CONTEXT_LINES"));
    // The range comes before the value, because a spin box cuts a value to the range it has at
    // that moment.
    m_spContextLines->setRange(0, MAX_CONTEXT_LINES);
    m_spContextLines->setValue(m_rules.ContextLines);
    m_savedFilters = new QComboBox(this);
    m_savedFilters->setObjectName(QStringLiteral("IDC_SAVED"));
    m_btnApplySaved = new QPushButton(tr("A&pply Saved"), this);
    m_btnApplySaved->setObjectName(QStringLiteral("IDC_APPLY_SAVED"));
    m_btnSaveAs = new QPushButton(tr("Sa&ve As..."), this);
    m_btnSaveAs->setObjectName(QStringLiteral("IDC_SAVE_AS"));
    m_stStatus = new QLabel(this);
    m_stStatus->setObjectName(QStringLiteral("IDC_STATUS"));

    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button : { m_btnAdd, m_btnRemove, m_btnMoveUp, m_btnMoveDown })
        listButtons->addWidget(button);
    listButtons->addStretch();
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_tblRules, 1);
    listRow->addLayout(listButtons);

    auto* rule = new QGroupBox(tr("Rule"), this);
    auto* form = new QGridLayout(rule);
    m_edPattern->setPlaceholderText(tr("the text or pattern the lines hold"));
    form->addWidget(m_action, 0, 0);
    form->addWidget(m_edPattern, 0, 1, 1, 2);
    form->addWidget(m_chkRegex, 1, 1);
    form->addWidget(m_chkMatchCase, 1, 2);
    form->setColumnStretch(1, 1);

    auto* contextLabel = new QLabel(tr("Context &lines around each line shown:"), this);
    contextLabel->setBuddy(m_spContextLines);
    auto* contextRow = new QHBoxLayout;
    contextRow->addWidget(contextLabel);
    contextRow->addWidget(m_spContextLines);
    contextRow->addStretch();

    auto* savedLabel = new QLabel(tr("&Saved filters:"), this);
    savedLabel->setBuddy(m_savedFilters);
    auto* savedRow = new QHBoxLayout;
    savedRow->addWidget(savedLabel);
    savedRow->addWidget(m_savedFilters, 1);
    savedRow->addWidget(m_btnApplySaved);
    savedRow->addWidget(m_btnSaveAs);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    // OK has nothing of its own to apply, as edits reach the stack while the dialog is open; only
    // Cancel needs an override, to undo them.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &dlgFilters::reject);

    auto* rulesLabel = new QLabel(tr("Ru&les:"), this);
    rulesLabel->setBuddy(m_tblRules);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rulesLabel);
    layout->addLayout(listRow, 1);
    layout->addWidget(rule);
    layout->addLayout(contextRow);
    layout->addLayout(savedRow);
    layout->addWidget(m_stStatus);
    layout->addWidget(buttons);
    resize(720, 420);
}

void dlgFilters::ConnectControls()
{
    // The signal also carries the column and the previous cell; the lambda takes just the new row,
    // which is -1 when no cell is current.
    connect(
        m_tblRules, &QTableWidget::currentCellChanged, this, [this](int row) { ShowRule(row); });
    connect(m_tblRules, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also fires when the dialog itself fills or colours a cell. Those changes
        // come with m_bShowing set, and of the columns only the action's has a check box.
        if (m_bShowing || item->column() != COLUMN_ACTION)
            return;
        m_rules.Rules[static_cast<std::size_t>(item->row())].Enabled
            = item->checkState() == Qt::Checked;
        // FillRow puts a new item in this cell and the table deletes the old one, so item must not
        // be used after this call.
        FillRow(item->row());
        ApplyToStack();
    });
    connect(m_btnAdd, &QPushButton::clicked, this, &dlgFilters::OnAdd);
    connect(m_btnRemove, &QPushButton::clicked, this, &dlgFilters::OnRemove);
    connect(m_btnMoveUp, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_btnMoveDown, &QPushButton::clicked, this, [this] { OnMove(1); });
    // textEdited reports typing only, not setText, so showing another rule does not start the
    // pause.
    connect(m_edPattern, &QLineEdit::textEdited, this, [this] { TakeEdits(true); });
    // Enter or leaving the field ends the wait at once. Without a running pause there is nothing
    // new to apply.
    connect(m_edPattern, &QLineEdit::editingFinished, this, [this] {
        if (m_patternPause.isActive())
            ApplyToStack();
    });
    // Unlike textEdited, this signal and the check boxes' toggled also fire when ShowRule sets the
    // controls; TakeEdits ignores them while m_bShowing is set.
    connect(m_action, &QComboBox::currentIndexChanged, this, [this] { TakeEdits(false); });
    for (QCheckBox* box : { m_chkRegex, m_chkMatchCase })
        connect(box, &QAbstractButton::toggled, this, [this] { TakeEdits(false); });
    connect(m_spContextLines, &QSpinBox::valueChanged, this, [this](int lines) {
        if (m_bShowing)
            return;
        m_rules.ContextLines = lines;
        ApplyToStack();
    });
    connect(m_btnSaveAs, &QPushButton::clicked, this, &dlgFilters::OnSaveAs);
    connect(m_btnApplySaved, &QPushButton::clicked, this, &dlgFilters::OnApplySaved);
    connect(&m_stack, &CFilterStack::StatusChanged, this, &dlgFilters::ShowCounts);
}

// Checks the table's row against the rules, since the two differ for a moment when a rule has been
// erased or added and the table is not yet refilled. Gives -1 when no rule is selected.
int dlgFilters::CurrentRule() const
{
    const int row = m_tblRules->currentRow();
    return row >= 0 && row < static_cast<int>(m_rules.Rules.size()) ? row : -1;
}

void dlgFilters::FillTable()
{
    m_bShowing = true;
    // Removing rows can move the current cell and so run ShowRule in the middle of this method,
    // which clears m_bShowing; FillRow sets the flag again for itself.
    m_tblRules->setRowCount(static_cast<int>(m_rules.Rules.size()));
    for (int row = 0; row < m_tblRules->rowCount(); ++row)
        FillRow(row);
    m_bShowing = false;
    ShowCounts();
}

void dlgFilters::FillRow(int row)
{
    // Keeps the caller's value to put back at the end: FillTable calls this with the flag set,
    // TakeEdits with it clear.
    const bool showing = std::exchange(m_bShowing, true);
    const FilterRule& rule = m_rules.Rules[static_cast<std::size_t>(row)];
    QTableWidgetItem* action = MakeItem(ActionText(rule.Action));
    action->setFlags(action->flags() | Qt::ItemIsUserCheckable);
    action->setCheckState(rule.Enabled ? Qt::Checked : Qt::Unchecked);
    m_tblRules->setItem(row, COLUMN_ACTION, action);
    m_tblRules->setItem(row, COLUMN_PATTERN, MakeItem(PatternText(rule)));
    // A time is neither a pattern nor has a case.
    const bool byTime = IsTimeAction(rule.Action);
    m_tblRules->setItem(row, COLUMN_KIND,
        MakeItem(byTime                           ? QString()
                : rule.Kind == PatternKind::Regex ? tr("yes")
                                                  : tr("no")));
    m_tblRules->setItem(row, COLUMN_CASE,
        MakeItem(byTime          ? QString()
                : rule.MatchCase ? tr("yes")
                                 : tr("no")));
    // Made once and then kept, so the count of a row stays readable while its rule is redrawn;
    // ShowCounts is what changes its text.
    if (m_tblRules->item(row, COLUMN_LINES) == nullptr)
        m_tblRules->setItem(row, COLUMN_LINES, MakeItem(QString()));
    m_bShowing = showing;
}

void dlgFilters::ShowCounts()
{
    const bool showing = std::exchange(m_bShowing, true);
    // The stack's indexes are the dialog's only while it holds the dialog's rules.
    const bool current = m_stack.Rules() == RulesForStack(m_rules);
    // Indexes the rules by table row, so there may be no more rows than rules. The methods that
    // change the list therefore call FillTable before ApplyToStack.
    for (int row = 0; row < m_tblRules->rowCount(); ++row) {
        const FilterRule& rule = m_rules.Rules[static_cast<std::size_t>(row)];
        const QString error = current ? m_stack.RuleError(row) : QString();
        QTableWidgetItem* lines = m_tblRules->item(row, COLUMN_LINES);
        QTableWidgetItem* pattern = m_tblRules->item(row, COLUMN_PATTERN);
        if (!error.isEmpty()) {
            lines->setText(tr("not applied: %1").arg(error));
            lines->setForeground(Qt::red);
            pattern->setForeground(Qt::red);
        } else {
            lines->setText(current ? CountText(rule, m_stack.RuleLineCount(row)) : QString());
            // An empty value removes the colour set for an error, so the cell returns to the
            // palette's text colour rather than a fixed one.
            lines->setData(Qt::ForegroundRole, {});
            pattern->setData(Qt::ForegroundRole, {});
        }
        lines->setToolTip(error);
        pattern->setToolTip(error);
    }
    m_stStatus->setText(m_stack.StatusText());
    m_bShowing = showing;
}

// Selects the row and loads its rule into the editors. A row outside the rules, such as -1 for an
// empty list, shows the values of a default FilterRule, with the editors disabled by UpdateStates.
void dlgFilters::ShowRule(int row)
{
    m_bShowing = true;
    const bool valid = row >= 0 && row < static_cast<int>(m_rules.Rules.size());
    const FilterRule rule = valid ? m_rules.Rules[static_cast<std::size_t>(row)] : FilterRule {};
    // Selecting the cell emits currentCellChanged, which runs ShowRule for the same row and leaves
    // m_bShowing clear. By then the editors hold this rule, so the setters below change nothing
    // and emit no change.
    if (valid && m_tblRules->currentRow() != row)
        m_tblRules->setCurrentCell(row, COLUMN_ACTION);
    // The combo box has no item for the actions by time; they appear as Hide, in a box that
    // UpdateStates disables.
    m_action->setCurrentIndex(
        rule.Action == FilterAction::ShowOnly ? ACTION_SHOW_ONLY : ACTION_HIDE);
    m_edPattern->setText(PatternText(rule));
    m_chkRegex->setChecked(rule.Kind == PatternKind::Regex);
    m_chkMatchCase->setChecked(rule.MatchCase);
    m_bShowing = false;
    UpdateStates();
}

void dlgFilters::FillSaved()
{
    const QString chosen = m_savedFilters->currentText();
    m_savedFilters->clear();
    for (const SavedFilter& saved : ReadSavedFilters())
        m_savedFilters->addItem(saved.Name);
    // findText gives -1 when the earlier choice is gone, and max turns that into the first item.
    // On an empty list index 0 selects nothing.
    m_savedFilters->setCurrentIndex(std::max(0, m_savedFilters->findText(chosen)));
    UpdateStates();
}

void dlgFilters::UpdateStates()
{
    const int row = CurrentRule();
    const int count = static_cast<int>(m_rules.Rules.size());
    m_btnRemove->setEnabled(row >= 0);
    // With three rules, row 0 can only move down and row 2 only up, since 2 + 1 < 3 is false; with
    // row -1 both buttons are off.
    m_btnMoveUp->setEnabled(row > 0);
    m_btnMoveDown->setEnabled(row >= 0 && row + 1 < count);
    // A rule by time is made from a line's context menu: it is turned on or off, or removed.
    const bool editable
        = row >= 0 && !IsTimeAction(m_rules.Rules[static_cast<std::size_t>(row)].Action);
    for (QWidget* editor :
        std::initializer_list<QWidget*> { m_action, m_edPattern, m_chkRegex, m_chkMatchCase })
        editor->setEnabled(editable);
    m_btnApplySaved->setEnabled(m_savedFilters->count() > 0);
}

// Writes the editors' values into the selected rule. With pause set, as for typing, the stack gets
// them after the timer; otherwise at once.
void dlgFilters::TakeEdits(bool pause)
{
    const int row = CurrentRule();
    // A rule by time must not get past this line: its pattern field shows a clock time, and
    // writing that back would replace the number stored in the rule.
    if (m_bShowing || row < 0 || IsTimeAction(m_rules.Rules[static_cast<std::size_t>(row)].Action))
        return;
    FilterRule& rule = m_rules.Rules[static_cast<std::size_t>(row)];
    rule.Action = m_action->currentIndex() == ACTION_SHOW_ONLY ? FilterAction::ShowOnly
                                                               : FilterAction::Hide;
    rule.Pattern = m_edPattern->text().toStdString();
    rule.Kind = m_chkRegex->isChecked() ? PatternKind::Regex : PatternKind::Literal;
    rule.MatchCase = m_chkMatchCase->isChecked();
    FillRow(row);
    // Starting a running timer begins its interval again, so a quick run of keys leads to one
    // update, PATTERN_PAUSE_MS after the last.
    if (pause)
        m_patternPause.start();
    else
        ApplyToStack();
}

void dlgFilters::ApplyToStack()
{
    // This call hands over the waiting text as well, so the timer need not fire for it.
    m_patternPause.stop();
    const FilterRules rules = RulesForStack(m_rules);
    // Not every edit changes what the stack gets: ticking a rule that has no pattern leaves it
    // disabled there, and the stack is not given the same rules again.
    if (m_stack.Rules() != rules)
        m_stack.SetRules(rules);
    // Needed even when the stack was left alone, because the row may just have been redrawn with a
    // new pattern cell that lacks its error colour.
    ShowCounts();
}

void dlgFilters::OnAdd()
{
    m_rules.Rules.push_back(FilterRule {});
    FillTable();
    // The table must have its new row before this, as ShowRule can select only a cell that exists.
    // With three rules after the addition, row 2 is shown.
    ShowRule(static_cast<int>(m_rules.Rules.size()) - 1);
    m_edPattern->setFocus();
    ApplyToStack();
}

void dlgFilters::OnRemove()
{
    const int row = CurrentRule();
    if (row < 0)
        return;
    m_rules.Rules.erase(m_rules.Rules.begin() + row);
    FillTable();
    // Stays at the same index, now the following rule, or steps back to the last: removing row 2
    // of three gives min(2, 1) = 1. When the only rule goes, the result is -1 and no rule is
    // shown.
    ShowRule(std::min(row, static_cast<int>(m_rules.Rules.size()) - 1));
    ApplyToStack();
}

void dlgFilters::OnMove(int by)
{
    const int row = CurrentRule();
    // by is -1 or 1, so swapping two neighbours is the whole move. The test below rejects a step
    // past either end.
    const int to = row + by;
    if (row < 0 || to < 0 || to >= static_cast<int>(m_rules.Rules.size()))
        return;
    std::swap(
        m_rules.Rules[static_cast<std::size_t>(row)], m_rules.Rules[static_cast<std::size_t>(to)]);
    FillTable();
    ShowRule(to);
    ApplyToStack();
}

void dlgFilters::OnSaveAs()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Save Filters As"),
        tr("&Name of these filters:"), QLineEdit::Normal, m_savedFilters->currentText(), &ok)
                             .trimmed();
    // The name is already trimmed, so one of blanks alone counts as empty and saves nothing.
    if (!ok || name.isEmpty())
        return;
    // Saves the dialog's rules, not the stack's form of them, in which a rule without a pattern is
    // turned off.
    SaveFilter(name, FilterRulesToText(m_rules));
    m_savedFilters->setCurrentIndex(-1);
    FillSaved();
    // Looked up after the refill, since a new name is not in the combo box before it.
    m_savedFilters->setCurrentIndex(m_savedFilters->findText(name));
}

void dlgFilters::OnApplySaved()
{
    const QString name = m_savedFilters->currentText();
    // Reads the stored filters again and finds the chosen one by name; when the name is no longer
    // stored, nothing changes.
    for (const SavedFilter& saved : ReadSavedFilters()) {
        if (saved.Name != name)
            continue;
        const std::optional<FilterRules> rules = FilterRulesFromText(saved.Text);
        // Text that cannot be read leaves m_rules, the table and the stack as they were; only the
        // status line changes.
        if (!rules) {
            m_stStatus->setText(
                tr("The saved filters \"%1\" cannot be read: they were stored damaged").arg(name));
            return;
        }
        m_rules = *rules;
        // Without the flag, the spin box's handler would call ApplyToStack and so ShowCounts while
        // the table still has the rows of the old rules, which may be more than m_rules now has.
        m_bShowing = true;
        m_spContextLines->setValue(m_rules.ContextLines);
        m_bShowing = false;
        FillTable();
        ShowRule(m_rules.Rules.empty() ? -1 : 0);
        ApplyToStack();
        return;
    }
}

// Puts back the rules the stack had when the dialog opened. QDialog also calls this for Escape and
// for closing the window, so these undo the edits just as Cancel does.
void dlgFilters::reject()
{
    // Stopped first, so that a pattern still waiting is not applied on top of the restored rules.
    m_patternPause.stop();
    if (m_stack.Rules() != m_rulesAtOpen)
        m_stack.SetRules(m_rulesAtOpen);
    QDialog::reject();
}
