#pragma once

#include "render/LogRenderer.h"
#include "settings/ColorCombo.h"
#include "settings/SettingsKey.h"
#include "textstore/TextStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include <memory>
#include <utility>

class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QShowEvent;

// Shows a store through a renderer, as a log view would, from its top. Points to both, owns
// neither; shares the highlight rules it colours by.
class CPreviewPane : public QWidget
{
    Q_OBJECT

public:
    explicit CPreviewPane(QWidget* parent = nullptr);

    // Colours the sample by rules from the next paint on.
    void SetHighlights(std::shared_ptr<const CHighlightRules> rules)
    {
        m_input.Highlights = std::move(rules);
    }

    const CTextStore* m_pStore = nullptr;
    CLogRenderer* m_pRenderer = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintInput m_input;
};

// The modal dialog in which the user picks the display colours and whether lines take the colour
// of their level, the font of the logs, with a preview of a small sample log painted in them, and
// the most of one log held. It warns of a text colour too close to its background to read, and
// Reset to Defaults puts back what a first run shows. Owns its boxes, sample, renderer, preview
// and settings key; the store is written only by Save. Ends with 1 after Save, 0 after Cancel and
// IDCANCEL after Escape or the close box; only 1 asks the opener to load the colours again.
class dlgSettings : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDCANCEL = 2;

    explicit dlgSettings(QWidget* parent = nullptr);
    ~dlgSettings() override;

    // Escape and the close box end the dialog here.
    void reject() override;

    CColorCombo m_cbTextColor;
    CColorCombo m_cbNewTextColor;
    CColorCombo m_cbTextBackColor;
    CColorCombo m_cbLineColor;
    CColorCombo m_cbLineBackColor;
    CColorCombo m_cbSelColor;
    CColorCombo m_cbSelBackColor;
    CColorCombo m_cbTagColor;
    QCheckBox m_chkColorLevels;
    CColorCombo m_errorColorBox;
    CColorCombo m_warningColorBox;
    CColorCombo m_debugColorBox;
    // The fixed-pitch families of the system, the size in pixels and the cells of a tab.
    QComboBox m_fontFamilyBox;
    QSpinBox m_fontSizeBox;
    QComboBox m_tabWidthBox;
    CTextStore m_sampleStore;
    CLogRenderer m_renderer;
    CPreviewPane m_preview;
    CSettingsKey m_settingsKey;
    // The most of one log held, in MiB; new logs hold that much. The note says when the number
    // stored lies beyond what a log can hold.
    QSpinBox m_spinMaxLogMiB;
    QLabel m_maxLogNote;
    // One line for each text colour too close to its background; hidden while there is none.
    QLabel m_contrastWarning;
    // How the time column writes times, in the order of ColumnTimes.
    QComboBox m_columnTimes;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void StayAboveActiveWindow();
    // Lays out the groups, boxes, preview and buttons; gives back the Save button.
    QPushButton* BuildControls();
    void AddColorGroups(QBoxLayout& layout, int labelWidth, int comboWidth);
    void AddPreview(QBoxLayout& layout, QSize size);
    void AddLevelSwitch(QGroupBox& group, QGridLayout& rows, int row);
    void AddFontGroup(QBoxLayout& layout, int labelWidth, int comboWidth);
    void AddLogCap(QBoxLayout& layout, int labelWidth);
    void ShowStoredLogCap();
    // Fills the boxes, loads the colours, builds the sample and puts the focus on Save; runs
    // once, as the dialog is built.
    void OnInitDialog(QPushButton* save);
    void OnColorSelected(
        const CColorCombo& combo, COLORREF CLogRenderer::*field, bool feedsGradient);
    // The boxes show the renderer's colours and level switch, or a font.
    void ShowColors();
    void ShowFont(const SDisplayFont& font);
    SDisplayFont EditedFont() const;
    void OnFontEdited();
    void ShowContrast();
    // Everything back to what a first run shows; nothing is written until Save.
    void OnResetDefaults();
    void OnBnClickedSave();
    void OnBnClickedCancel();
};
