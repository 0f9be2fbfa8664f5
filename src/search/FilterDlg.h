#pragma once

#include "search/FilterRules.h"

#include <QDialog>
#include <QTimer>

class CFilterStack;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The modal dialog in which the user edits one log's filter stack: its rules in their order
// (add, remove, move, enable, and each one's action, pattern, kind and case), how many context
// lines show around each line that passes, and the stacks saved under a name. Every change
// goes to the stack at once, so the log behind shows it while the dialog is open (a pattern
// being typed once the typing pauses); each rule shows how many lines it hides or keeps, or the
// engine's reason it is not applied. OK keeps what the stack has; Cancel gives it back the rules
// it had when the dialog opened. The stack is only pointed at and must outlive the dialog.
class dlgFilters : public QDialog
{
    Q_OBJECT

public:
    explicit dlgFilters(CFilterStack& stack, QWidget* parent = nullptr);
    ~dlgFilters() override;

    // The rules as edited so far.
    const FilterRules& Rules() const { return m_rules; }

    // How long typing in the pattern may pause before the stack takes it.
    static constexpr int PATTERN_PAUSE_MS = 300;

    // The columns of the rule table.
    enum Column
    {
        COLUMN_ACTION, // with the check box that enables the rule
        COLUMN_PATTERN,
        COLUMN_KIND,
        COLUMN_CASE,
        COLUMN_LINES, // the count, or the reason the rule is not applied
        COLUMN_COUNT
    };

    QTableWidget* m_tblRules;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
    QPushButton* m_btnMoveUp;
    QPushButton* m_btnMoveDown;
    QComboBox* m_action;
    QLineEdit* m_edPattern;
    QCheckBox* m_chkRegex;
    QCheckBox* m_chkMatchCase;
    QSpinBox* m_spContextLines;
    QComboBox* m_savedFilters;
    QPushButton* m_btnApplySaved;
    QPushButton* m_btnSaveAs;
    QLabel* m_stStatus;

protected:
    void reject() override;

private:
    void BuildControls();
    void ConnectControls();
    void FillTable();
    void FillRow(int row);
    // Each rule's count or error, and the stack's status, as the stack tells them now.
    void ShowCounts();
    void ShowRule(int row);
    void FillSaved();
    void UpdateStates();
    // Copies the editor's state into the selected rule; the stack takes it at once or, for
    // the pattern, after a pause.
    void TakeEdits(bool pause);
    void ApplyToStack();
    void OnAdd();
    void OnRemove();
    void OnMove(int by);
    void OnSaveAs();
    void OnApplySaved();
    int CurrentRule() const;

    CFilterStack& m_stack;
    const FilterRules m_rulesAtOpen;
    FilterRules m_rules;
    QTimer m_patternPause;
    // True while the controls are being filled from the rules, so their signals change nothing.
    bool m_bShowing = false;
};
