#include "settings/SettingsDlg.h"

#include "settings/ColorContrast.h"
#include "settings/ColorNotice.h"
#include "settings/ColumnTimes.h"
#include "settings/LogCap.h"
#include "settings/StoredColors.h"
#include "settings/ViewFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>

#include <initializer_list>
#include <string_view>

namespace {

// The sample log: a tagged line, a plain one, a tab, a selection, an empty line, new text that
// has just begun to fade, and a line of each level that has a colour.
constexpr std::string_view SAMPLE_TEXT = "Tagged Line\nNormal Line\n\tTab\n--Selected Text--\n\n";
constexpr std::string_view SAMPLE_NEW_TEXT = "New Text";
constexpr std::string_view SAMPLE_LEVEL_TEXT = "\nERROR Line\nWARN Line\nDEBUG Line";
constexpr int SAMPLE_TEXT_SLOT = 0;
constexpr int SAMPLE_NEW_TEXT_SLOT = 1;
constexpr int SAMPLE_LEVEL_TEXT_SLOT = 2;
constexpr std::int32_t FADE_SETTLED = 0;
constexpr std::int32_t FADE_JUST_ARRIVED = 99;
// "Selected Text" inside "--Selected Text--": offsets 31 through 43.
constexpr std::int32_t SAMPLE_SEL_START = 31;
constexpr std::int32_t SAMPLE_SEL_EXTENT = 12;

// The group whose first row is the switch that colours lines by their level.
constexpr const char* LEVELS_GROUP = "Levels";

// One colour box: where it sits, what it is called and the renderer colour it edits.
struct ColorBox
{
    CColorCombo dlgSettings::*Combo;
    COLORREF CLogRenderer::*Field;
    // The fade gradient runs from the text colour to the new-text colour.
    bool FeedsGradient;
    const char* Symbol;
    const char* Group;
    const char* Label;
};

// In layout order, which is also the order of filling and of the tab key.
const ColorBox COLOR_BOXES[] = {
    { &dlgSettings::m_cbTextColor, &CLogRenderer::TextColor, true, "IDC_TEXT_COLOR", "Text",
        "Text Color:" },
    { &dlgSettings::m_cbNewTextColor, &CLogRenderer::NewTextColor, true, "IDC_NEW_TEXT_COLOR",
        "Text", "New Text Color:" },
    { &dlgSettings::m_cbTextBackColor, &CLogRenderer::TextBackColor, false, "IDC_TEXT_BACK_COLOR",
        "Text", "Back Ground Color:" },
    { &dlgSettings::m_cbLineColor, &CLogRenderer::LineColor, false, "IDC_LINE_COLOR",
        "Line Numbers", "Text Color:" },
    { &dlgSettings::m_cbLineBackColor, &CLogRenderer::LineBackColor, false, "IDC_LINE_BACK_COLOR",
        "Line Numbers", "Back Ground Color:" },
    { &dlgSettings::m_cbSelColor, &CLogRenderer::SelColor, false, "IDC_SEL_COLOR", "Selection",
        "Text Color:" },
    { &dlgSettings::m_cbSelBackColor, &CLogRenderer::SelBackColor, false, "IDC_SEL_BACK_COLOR",
        "Selection", "Back Ground Color:" },
    { &dlgSettings::m_cbTagColor, &CLogRenderer::TagColor, false, "IDC_TAG_COLOR", "Tag Symbol",
        "Text Color:" },
    { &dlgSettings::m_errorColorBox, &CLogRenderer::ErrorColor, false, "IDC_ERROR_COLOR",
        LEVELS_GROUP, "Error Color:" },
    { &dlgSettings::m_warningColorBox, &CLogRenderer::WarningColor, false, "IDC_WARNING_COLOR",
        LEVELS_GROUP, "Warning Color:" },
    { &dlgSettings::m_debugColorBox, &CLogRenderer::DebugColor, false, "IDC_DEBUG_COLOR",
        LEVELS_GROUP, "Debug Color:" },
};

// Sizes of the dialog's layout in dialog units, turned into pixels of the dialog's font: a
// horizontal unit is a quarter of the average letter width, a vertical one an eighth of the
// font's height.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        m_baseX = (letters / 26 + 1) / 2;
        m_baseY = metrics.height();
    }
    int X(int units) const { return units * m_baseX / 4; }
    int Y(int units) const { return units * m_baseY / 8; }

private:
    int m_baseX = 0;
    int m_baseY = 0;
};

bool AppendSample(CTextStore& store, std::string_view text)
{
    return store.Append(text.data(), static_cast<std::int32_t>(text.size()));
}

} // namespace

CPreviewPane::CPreviewPane(QWidget* parent)
    : QWidget(parent)
{
}

void CPreviewPane::paintEvent(QPaintEvent*)
{
    if (m_pRenderer == nullptr || m_pStore == nullptr)
        return;
    QPainter painter(this);
    m_pRenderer->Paint(painter, rect(), *m_pStore, m_input);
}

dlgSettings::dlgSettings(QWidget* parent)
    : QDialog(parent)
{
    m_settingsKey.SetBasePath(SETTINGS_BASE_PATH);
    OnInitDialog(BuildControls());
}

dlgSettings::~dlgSettings()
{
    m_renderer.ReleaseFont();
}

void dlgSettings::reject()
{
    done(IDCANCEL);
}

void dlgSettings::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        StayAboveActiveWindow();
    QDialog::showEvent(event);
}

// Opened without a parent, the dialog belongs to the window the user is in, as its parent
// would; otherwise some window managers stack it under that window. The window is not made
// the dialog's parent, so it never owns the dialog.
void dlgSettings::StayAboveActiveWindow()
{
    QWidget* opener = QApplication::activeWindow();
    if (parentWidget() != nullptr || opener == nullptr || opener == this)
        return;
    winId();
    windowHandle()->setTransientParent(opener->windowHandle());
}

QPushButton* dlgSettings::BuildControls()
{
    setObjectName(QStringLiteral("IDD_SETTINGS"));
    setWindowTitle(QStringLiteral("Skimtrail Settings"));
    const DialogUnits units(font());
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The colours on the left; the font, the cap and what they look like on the right, so
    // that the dialog fits the height of a small screen.
    auto* columns = new QHBoxLayout;
    auto* colors = new QVBoxLayout;
    auto* looks = new QVBoxLayout;
    columns->addLayout(colors);
    columns->addLayout(looks);
    layout->addLayout(columns);
    AddColorGroups(*colors, units.X(60), units.X(114));
    colors->addStretch();
    AddFontGroup(*looks, units.X(60), units.X(114));
    AddLogCap(*looks, units.X(114));
    AddPreview(*looks, QSize(units.X(192), units.Y(75)));
    m_contrastWarning.setParent(this);
    m_contrastWarning.setObjectName(QStringLiteral("IDC_CONTRAST_WARNING"));
    m_contrastWarning.setWordWrap(true);
    m_contrastWarning.hide();
    looks->addWidget(&m_contrastWarning);
    looks->addStretch();

    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("IDC_SAVE"));
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("IDC_SETTINGS_CANCEL"));
    auto* buttons = new QHBoxLayout;
    buttons->addSpacing(units.X(20));
    for (QPushButton* button : { save, cancel }) {
        button->setMinimumSize(units.X(50), units.Y(14));
        buttons->addWidget(button);
        buttons->addSpacing(units.X(48));
    }
    buttons->addStretch();
    // On a row of its own, apart from Save and Cancel, which the dialog's width is made for.
    auto* reset = new QPushButton(QStringLiteral("Reset to &Defaults"), this);
    reset->setObjectName(QStringLiteral("IDC_RESET_DEFAULTS"));
    reset->setAutoDefault(false);
    layout->addWidget(reset, 0, Qt::AlignRight);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &dlgSettings::OnBnClickedSave);
    connect(cancel, &QPushButton::clicked, this, &dlgSettings::OnBnClickedCancel);
    connect(reset, &QPushButton::clicked, this, &dlgSettings::OnResetDefaults);

    setTabOrder(save, cancel);
    QWidget* previous = cancel;
    for (const ColorBox& box : COLOR_BOXES) {
        setTabOrder(previous, &(this->*box.Combo));
        previous = &(this->*box.Combo);
    }
    // The level switch comes before the level colours it governs.
    setTabOrder(&m_cbTagColor, &m_chkColorLevels);
    setTabOrder(&m_chkColorLevels, &m_errorColorBox);
    for (QWidget* next : std::initializer_list<QWidget*> {
             &m_fontFamilyBox, &m_fontSizeBox, &m_tabWidthBox, &m_spinMaxLogMiB, reset }) {
        setTabOrder(previous, next);
        previous = next;
    }
    return save;
}

void dlgSettings::AddColorGroups(QBoxLayout& layout, int labelWidth, int comboWidth)
{
    QGroupBox* group = nullptr;
    QGridLayout* rows = nullptr;
    int row = 0;
    for (const ColorBox& box : COLOR_BOXES) {
        if (group == nullptr || group->title() != QLatin1String(box.Group)) {
            group = new QGroupBox(QString::fromLatin1(box.Group), this);
            rows = new QGridLayout(group);
            rows->setColumnMinimumWidth(0, labelWidth);
            layout.addWidget(group);
            row = 0;
            if (std::string_view(box.Group) == LEVELS_GROUP)
                AddLevelSwitch(*group, *rows, row++);
        }
        CColorCombo& combo = this->*box.Combo;
        combo.setObjectName(QLatin1String(box.Symbol));
        combo.setFixedWidth(comboWidth);
        auto* label = new QLabel(QString::fromLatin1(box.Label), group);
        label->setBuddy(&combo);
        rows->addWidget(label, row, 0);
        rows->addWidget(&combo, row++, 1);
        connect(&combo, &QComboBox::activated, this,
            [this, &box] { OnColorSelected(this->*box.Combo, box.Field, box.FeedsGradient); });
    }
    m_cbTextColor.setSorted(true);
}

void dlgSettings::AddLevelSwitch(QGroupBox& group, QGridLayout& rows, int row)
{
    m_chkColorLevels.setParent(&group);
    m_chkColorLevels.setObjectName(QStringLiteral("IDC_COLOR_LEVELS"));
    m_chkColorLevels.setText(QStringLiteral("Colour lines by their level"));
    rows.addWidget(&m_chkColorLevels, row, 0, 1, 2);
    connect(&m_chkColorLevels, &QCheckBox::toggled, this, [this](bool on) {
        m_renderer.ColorLevels = on;
        ShowContrast();
        m_preview.repaint();
    });
}

void dlgSettings::AddFontGroup(QBoxLayout& layout, int labelWidth, int comboWidth)
{
    auto* group = new QGroupBox(QStringLiteral("Font"), this);
    auto* rows = new QGridLayout(group);
    rows->setColumnMinimumWidth(0, labelWidth);
    m_fontFamilyBox.setObjectName(QStringLiteral("IDC_FONT_FAMILY"));
    // A log's columns line up only in a font whose letters are all as wide.
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (QFontDatabase::isFixedPitch(family))
            m_fontFamilyBox.addItem(family);
    }
    m_fontSizeBox.setObjectName(QStringLiteral("IDC_FONT_SIZE"));
    m_fontSizeBox.setRange(LEAST_FONT_PIXELS, MOST_FONT_PIXELS);
    m_fontSizeBox.setSuffix(QStringLiteral(" px"));
    m_tabWidthBox.setObjectName(QStringLiteral("IDC_TAB_WIDTH"));
    for (const int cells : { 4, 8 })
        m_tabWidthBox.addItem(QString::number(cells), cells);
    const struct
    {
        const char* Label;
        QWidget* Box;
    } boxes[] = { { "Font:", &m_fontFamilyBox }, { "Size:", &m_fontSizeBox },
        { "Tab Width:", &m_tabWidthBox } };
    int row = 0;
    for (const auto& box : boxes) {
        box.Box->setParent(group);
        box.Box->setFixedWidth(comboWidth);
        auto* label = new QLabel(QString::fromLatin1(box.Label), group);
        label->setBuddy(box.Box);
        rows->addWidget(label, row, 0);
        rows->addWidget(box.Box, row++, 1);
    }
    layout.addWidget(group);
    connect(&m_fontFamilyBox, &QComboBox::activated, this, &dlgSettings::OnFontEdited);
    connect(&m_fontSizeBox, &QSpinBox::valueChanged, this, &dlgSettings::OnFontEdited);
    connect(&m_tabWidthBox, &QComboBox::activated, this, &dlgSettings::OnFontEdited);
}

void dlgSettings::ShowFont(const SDisplayFont& font)
{
    // A family the system knows by another name (Courier New drawn as its look-alike) shows as
    // the one drawn; one the list lacks is added, so that Save keeps it.
    int index = m_fontFamilyBox.findText(font.Family, Qt::MatchFixedString);
    if (index < 0)
        index = m_fontFamilyBox.findText(QFontInfo(QFont(font.Family)).family());
    if (index < 0) {
        m_fontFamilyBox.insertItem(0, font.Family);
        index = 0;
    }
    m_fontFamilyBox.setCurrentIndex(index);
    const QSignalBlocker quiet(m_fontSizeBox);
    m_fontSizeBox.setValue(font.PixelSize);
    m_tabWidthBox.setCurrentIndex(m_tabWidthBox.findData(font.TabSize));
}

SDisplayFont dlgSettings::EditedFont() const
{
    return { m_fontFamilyBox.currentText(), m_fontSizeBox.value(),
        m_tabWidthBox.currentData().toInt() };
}

void dlgSettings::OnFontEdited()
{
    m_renderer.UseFont(EditedFont());
    m_preview.repaint();
}

void dlgSettings::ShowContrast()
{
    const QStringList warnings = ContrastWarnings(m_renderer);
    m_contrastWarning.setText(warnings.join(QLatin1Char('\n')));
    m_contrastWarning.setVisible(!warnings.isEmpty());
}

void dlgSettings::AddLogCap(QBoxLayout& layout, int labelWidth)
{
    auto* group = new QGroupBox(QStringLiteral("Logs"), this);
    auto* rows = new QGridLayout(group);
    m_spinMaxLogMiB.setParent(group);
    m_spinMaxLogMiB.setObjectName(QStringLiteral("IDC_MAX_LOG_MIB"));
    // The box itself holds a number typed past either end to that end.
    m_spinMaxLogMiB.setRange(static_cast<int>(LEAST_LOG_MIB), static_cast<int>(MOST_LOG_MIB));
    auto* label = new QLabel(
        QStringLiteral("Most of one log held (%1 to %2 MiB):").arg(LEAST_LOG_MIB).arg(MOST_LOG_MIB),
        group);
    label->setMinimumWidth(labelWidth);
    label->setBuddy(&m_spinMaxLogMiB);
    m_maxLogNote.setParent(group);
    m_maxLogNote.setObjectName(QStringLiteral("IDC_MAX_LOG_NOTE"));
    m_maxLogNote.setWordWrap(true);
    m_maxLogNote.hide();
    rows->addWidget(label, 0, 0);
    rows->addWidget(&m_spinMaxLogMiB, 0, 1);
    rows->addWidget(&m_maxLogNote, 1, 0, 1, 2);
    m_columnTimes.setParent(group);
    m_columnTimes.setObjectName(QStringLiteral("IDC_COLUMN_TIMES"));
    m_columnTimes.addItems({ QStringLiteral("As the log writes them"),
        QStringLiteral("In local time"), QStringLiteral("In UTC") });
    auto* timesLabel = new QLabel(QStringLiteral("Times in the time column:"), group);
    timesLabel->setBuddy(&m_columnTimes);
    rows->addWidget(timesLabel, 2, 0);
    rows->addWidget(&m_columnTimes, 2, 1);
    layout.addWidget(group);
}

void dlgSettings::ShowStoredLogCap()
{
    const std::uint32_t stored = ReadMaxLogMiB();
    const bool held = IsHeldLogMiB(stored);
    m_spinMaxLogMiB.setValue(static_cast<int>(held ? stored : MOST_LOG_MIB));
    // A number no log can hold is not passed over in silence: logs hold the most instead.
    m_maxLogNote.setVisible(!held);
    if (!held)
        m_maxLogNote.setText(
            QStringLiteral("The stored %1 MiB is outside %2 to %3 MiB: a log holds %3 MiB.")
                .arg(stored)
                .arg(LEAST_LOG_MIB)
                .arg(MOST_LOG_MIB));
}

void dlgSettings::AddPreview(QBoxLayout& layout, QSize size)
{
    // The pane paints its whole rectangle, so its border is drawn around it, not in it.
    auto* border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* borderLayout = new QVBoxLayout(border);
    const int frame = border->frameWidth();
    borderLayout->setContentsMargins(frame, frame, frame, frame);
    m_preview.setObjectName(QStringLiteral("IDC_PREVIEW"));
    // As wide as the groups above it, as in the dialog's design.
    m_preview.setMinimumWidth(size.width());
    m_preview.setFixedHeight(size.height());
    borderLayout->addWidget(&m_preview);
    layout.addWidget(border);
}

void dlgSettings::OnInitDialog(QPushButton* save)
{
    for (const ColorBox& box : COLOR_BOXES)
        (this->*box.Combo).FillPalette();
    ReadStoredColors(m_settingsKey, m_renderer);
    ShowStoredLogCap();
    // The size shown is the one the logs are drawn at now, zoomed or not.
    ShowFont(CViewFont::Instance().Current());
    m_renderer.UseFont(EditedFont());
    m_columnTimes.setCurrentIndex(static_cast<int>(ReadColumnTimes()));

    AppendSample(m_sampleStore, SAMPLE_TEXT);
    m_sampleStore.SetFadeCountdown(SAMPLE_TEXT_SLOT, FADE_SETTLED);
    AppendSample(m_sampleStore, SAMPLE_NEW_TEXT);
    m_sampleStore.SetFadeCountdown(SAMPLE_NEW_TEXT_SLOT, FADE_JUST_ARRIVED);
    AppendSample(m_sampleStore, SAMPLE_LEVEL_TEXT);
    m_sampleStore.SetFadeCountdown(SAMPLE_LEVEL_TEXT_SLOT, FADE_SETTLED);
    m_sampleStore.SetSelection(SAMPLE_SEL_START, SAMPLE_SEL_EXTENT);
    m_sampleStore.SetMarks(0, MARK_TAG);

    // The preview never scrolls.
    m_preview.m_pStore = &m_sampleStore;
    m_preview.m_pRenderer = &m_renderer;
    m_renderer.ComputeFadeGradient();

    ShowColors();
    ShowContrast();
    m_preview.repaint();
    save->setFocus();
}

void dlgSettings::ShowColors()
{
    // A colour outside the palette leaves its box without a selection.
    for (const ColorBox& box : COLOR_BOXES)
        (this->*box.Combo).SelectColor(m_renderer.*box.Field);
    m_chkColorLevels.setChecked(m_renderer.ColorLevels);
}

void dlgSettings::OnResetDefaults()
{
    const CLogRenderer firstRun;
    for (const ColorBox& box : COLOR_BOXES)
        m_renderer.*box.Field = firstRun.*box.Field;
    m_renderer.ColorLevels = firstRun.ColorLevels;
    m_renderer.ComputeFadeGradient();
    ShowColors();
    ShowFont(DefaultViewFont());
    m_renderer.UseFont(EditedFont());
    m_spinMaxLogMiB.setValue(static_cast<int>(MOST_LOG_MIB));
    m_maxLogNote.hide();
    ShowContrast();
    m_preview.repaint();
}

void dlgSettings::OnColorSelected(
    const CColorCombo& combo, COLORREF CLogRenderer::*field, bool feedsGradient)
{
    m_renderer.*field = combo.GetCurrentColor();
    if (feedsGradient)
        m_renderer.ComputeFadeGradient();
    ShowContrast();
    m_preview.repaint();
}

void dlgSettings::OnBnClickedSave()
{
    WriteStoredColors(m_settingsKey, m_renderer);
    WriteMaxLogMiB(static_cast<std::uint32_t>(m_spinMaxLogMiB.value()));
    WriteChosenFont(EditedFont());
    WriteColumnTimes(static_cast<ColumnTimes>(m_columnTimes.currentIndex()));
    CColorNotice::Instance().AnnounceSaved();
    CViewFont::Instance().AnnounceChosen();
    done(Accepted);
}

void dlgSettings::OnBnClickedCancel()
{
    done(Rejected);
}
