#pragma once

#include "render/HighlightRules.h"
#include "render/LogRenderer.h"
#include "settings/ColorCombo.h"
#include "settings/SettingsDlg.h"
#include "textstore/TextStore.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The modal dialog in which the user keeps the ordered list of highlight rules: add, remove,
// move, enable and edit each, with a preview of a sample log painted by the log renderer under
// the rules as edited. The store is written only by Save, which every open log then repaints
// with. Owns its controls, the rules being edited, the sample and its renderer.
class dlgHighlighting : public QDialog
{
    Q_OBJECT

public:
    explicit dlgHighlighting(QWidget* parent = nullptr);
    ~dlgHighlighting() override;

    // The rules as edited so far, in their order.
    const std::vector<HighlightRule>& Rules() const { return m_rules; }

    QListWidget* m_lbRules;
    QPushButton* m_btnAdd;
    QPushButton* m_btnRemove;
    QPushButton* m_btnMoveUp;
    QPushButton* m_btnMoveDown;
    QLineEdit* m_edPattern;
    QLabel* m_stPatternError;
    QCheckBox* m_chkRegex;
    QCheckBox* m_chkMatchCase;
    QRadioButton* m_rbWholeLine;
    QRadioButton* m_rbMatchesOnly;
    CColorCombo m_cbTextColor;
    CColorCombo m_cbBackColor;
    QCheckBox* m_chkAlert;
    QPushButton* m_btnSave;
    CTextStore m_sampleStore;
    CLogRenderer m_renderer;
    CPreviewPane m_preview;

private:
    void BuildControls();
    void FillList();
    void ShowRule(int row);
    // Copies the editor's state into the selected rule and everything that shows it.
    void TakeEdits();
    void UpdateStates();
    void UpdatePreview();
    void OnAdd();
    void OnRemove();
    void OnMove(int by);
    void OnSave();
    // The reason a rule's pattern cannot be used; empty when it can.
    static QString PatternError(const HighlightRule& rule);

    std::vector<HighlightRule> m_rules;
    // True while the editor is being filled from a rule, so its signals change nothing.
    bool m_bShowing = false;
};
