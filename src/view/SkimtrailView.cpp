#include "view/SkimtrailView.h"

#include "document/SkimtrailDoc.h"
#include "find/FindRequest.h"
#include "resources/MenuTables.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsDlg.h"
#include "settings/SettingsKey.h"
#include "settings/StoredColors.h"
#include "textstore/TextStore.h"
#include "view/AgeCaption.h"
#include "view/ScrollRange.h"

#include <QCursor>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int TIMER_PERIOD_MS = 100;
constexpr int PAGE_LINES = 5;
// The "&Edit" popup of the log window's menu, which is also the context menu.
constexpr std::size_t EDIT_POPUP = 1;

// A message box sizes itself to its short text, so narrow that a window manager cuts its
// title; a spacer across its grid keeps room for the title and the title bar's buttons.
void KeepRoomForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int buttons = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + buttons;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

int ClampToRange(const QScrollBar* bar, std::int64_t position)
{
    return static_cast<int>(
        std::max<std::int64_t>(std::min<std::int64_t>(position, bar->maximum()), bar->minimum()));
}

// The position a bar's request asks for, with one line (or column) of `step` positions.
std::int64_t RequestedPosition(const QScrollBar* bar, int action, std::int64_t step)
{
    const std::int64_t position = bar->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return position - step;
    case QAbstractSlider::SliderSingleStepAdd:
        return position + step;
    case QAbstractSlider::SliderPageStepSub:
        return position - PAGE_LINES * step;
    case QAbstractSlider::SliderPageStepAdd:
        return position + PAGE_LINES * step;
    case QAbstractSlider::SliderMove:
        return bar->sliderPosition();
    case QAbstractSlider::SliderToMinimum:
        return 0;
    case QAbstractSlider::SliderToMaximum:
        return bar->maximum();
    default:
        return position;
    }
}

QScrollBar* MakeScrollBar(Qt::Orientation orientation, const QString& name, QWidget* parent)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    // Keys never scroll a log: all scrolling comes from the bars and the wheel.
    bar->setFocusPolicy(Qt::NoFocus);
    // A new bar counts as being at the bottom, so that a log that does not fit opens at its end.
    bar->setRange(0, 0);
    bar->hide();
    return bar;
}

} // namespace

CSkimtrailView::CSkimtrailView(CSkimtrailDoc* document, QWidget* parent)
    : QWidget(parent)
    , VertScrollBar(MakeScrollBar(Qt::Vertical, QStringLiteral("VertScrollBar"), this))
    , HorzScrollBar(MakeScrollBar(Qt::Horizontal, QStringLiteral("HorzScrollBar"), this))
    , m_pDocument(document)
    , m_clock([] { return std::time(nullptr); })
{
    // Every paint covers the whole client area, so erasing first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Right clicks reach mouseReleaseEvent, and no parent offers a menu of its own instead.
    setContextMenuPolicy(Qt::PreventContextMenu);
    ReadColors();
    RegisterCommands();

    const int extent = ScrollBarExtent();
    VertScrollBar->setGeometry(width() - extent, 0, extent, height());
    HorzScrollBar->setGeometry(0, height() - extent, width(), extent);
    connect(VertScrollBar, &QAbstractSlider::actionTriggered, this,
        &CSkimtrailView::OnVertScrollAction);
    connect(HorzScrollBar, &QAbstractSlider::actionTriggered, this,
        &CSkimtrailView::OnHorzScrollAction);
    VertScrollBar->installEventFilter(this);
    HorzScrollBar->installEventFilter(this);

    m_fadeTimer.start(TIMER_PERIOD_MS, this);
    m_pollTimer.start(TIMER_PERIOD_MS, this);
    connect(m_pDocument, &CSkimtrailDoc::FirstReadDone, this, [this] { Repaint(); });
    StartCaption();
}

CSkimtrailView::~CSkimtrailView()
{
    Renderer.ReleaseFont();
}

bool CSkimtrailView::UpdateScrollBars()
{
    if (Renderer.LineHeight == 0)
        return false;
    const CTextStore& store = m_pDocument->Store;
    const std::int64_t lineCount = store.LineCount;
    const std::int64_t longestLine = store.LongestLine;
    const int extent = ScrollBarExtent();

    int bottom = height();
    if (!HorzScrollBar->isHidden())
        bottom = bottom + 1 - extent;
    const std::int64_t visibleLines = bottom / Renderer.LineHeight;
    if (visibleLines < lineCount) {
        VertScrollBar->setGeometry(width() - extent - 1, 0, extent + 1, std::max(0, bottom - 1));
        VertScrollBar->show();
        const bool atBottom = VertScrollBar->value() == VertScrollBar->maximum();
        const ScaledScrollRange range
            = ScaleScrollRange((lineCount - visibleLines) * Renderer.LineHeight);
        VertScale = range.Scale;
        VertScrollBar->setSingleStep(Renderer.LineHeight);
        VertScrollBar->setPageStep(PAGE_LINES * Renderer.LineHeight);
        VertScrollBar->setRange(0, range.Maximum);
        if (atBottom)
            VertScrollBar->setValue(range.Maximum);
    } else {
        VertScrollBar->hide();
    }

    int right = width();
    if (!VertScrollBar->isHidden())
        right = right + 1 - extent;
    const std::int64_t visibleColumns = (right - Renderer.GutterWidth) / Renderer.CharWidth;
    if (visibleColumns < longestLine + 2) {
        HorzScrollBar->setGeometry(0, height() - extent - 1, std::max(0, right - 1), extent + 1);
        HorzScrollBar->show();
        const ScaledScrollRange range
            = ScaleScrollRange((longestLine + 2 - visibleColumns) * Renderer.CharWidth);
        HorzScale = range.Scale;
        HorzScrollBar->setSingleStep(Renderer.CharWidth);
        HorzScrollBar->setPageStep(PAGE_LINES * Renderer.CharWidth);
        HorzScrollBar->setRange(0, range.Maximum);
    } else {
        HorzScrollBar->hide();
    }
    return true;
}

void CSkimtrailView::EnsureLineVisible(std::int32_t line)
{
    if (VertScrollBar->isHidden())
        return;
    const double lineHeight = Renderer.LineHeight;
    const auto first = static_cast<std::int64_t>(VertScrollBar->value() * VertScale / lineHeight);
    const std::int64_t rows = height() / Renderer.LineHeight;
    if (line < first || line > first + rows)
        VertScrollBar->setValue(
            ClampVertPos(static_cast<std::int64_t>(line * lineHeight / VertScale)));
}

void CSkimtrailView::EnsureColumnVisible(std::int32_t column)
{
    if (HorzScrollBar->isHidden())
        return;
    const double charWidth = Renderer.CharWidth;
    const auto first = static_cast<std::int64_t>(HorzScrollBar->value() * HorzScale / charWidth);
    const std::int64_t columns = (width() - Renderer.GutterWidth) / Renderer.CharWidth;
    if (column < first || column > first + columns)
        HorzScrollBar->setValue(
            ClampHorzPos(static_cast<std::int64_t>(column * charWidth / HorzScale)));
}

int CSkimtrailView::ClampVertPos(std::int64_t position) const
{
    return ClampToRange(VertScrollBar, position);
}

int CSkimtrailView::ClampHorzPos(std::int64_t position) const
{
    return ClampToRange(HorzScrollBar, position);
}

void CSkimtrailView::LoadColors()
{
    ReadColors();
    Repaint();
}

void CSkimtrailView::ReadColors()
{
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    ReadStoredColors(key, Renderer);
    Renderer.ComputeFadeGradient();
}

void CSkimtrailView::OnFindRequest(const std::string& text, std::uint32_t flags)
{
    CTextStore& store = m_pDocument->Store;
    std::int32_t column = 0;
    const std::int32_t result = store.Search(text, flags, &column);
    const bool nothingFound
        = result == FIND_NOT_FOUND || (result == FIND_TAGGED && store.CountMarked(MARK_TAG) < 1);
    if (nothingFound) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Skimtrail"),
            QStringLiteral("Text not found"), QMessageBox::Ok, this);
        KeepRoomForTitle(box);
        box.exec();
    } else if (result >= 0) {
        EnsureLineVisible(result);
        EnsureColumnVisible(column);
    }
    Repaint();
}

void CSkimtrailView::SetCaptionNow()
{
    LastChange = m_clock();
    m_captionAge.reset();
    SetCaption(NowCaption(CaptionPathOfDocument()));
}

void CSkimtrailView::StartCaption()
{
    SetCaptionNow();
    // A file untouched for a while is that old when it opens, not new.
    const std::optional<std::time_t> modified = m_pDocument->ModifiedAtOpen;
    if (modified && *modified < LastChange) {
        LastChange = *modified;
        UpdateAgeCaption();
    }
}

void CSkimtrailView::UpdateAgeCaption()
{
    const auto elapsed = static_cast<long>(std::difftime(m_clock(), LastChange));
    const QString path = CaptionPathOfDocument();
    auto age = std::make_tuple(LastChange, elapsed, path);
    if (m_captionAge == age)
        return;
    m_captionAge = std::move(age);
    if (const std::optional<QString> caption = FormatAgeCaption(path, elapsed))
        SetCaption(*caption);
}

QString CSkimtrailView::CaptionPathOfDocument() const
{
    const CSkimtrailDoc& document = *m_pDocument;
    return CaptionPath(document.FilePath, document.Store.DroppedBytes > 0 ? document.CapBytes() : 0,
        document.IsFileGone());
}

void CSkimtrailView::SetCaption(const QString& caption)
{
    m_pDocument->SetTitle(caption);
    setWindowTitle(caption);
}

void CSkimtrailView::OnFadeTimer()
{
    if (m_pDocument->Store.TickFade())
        Repaint();
}

void CSkimtrailView::OnPollTimer()
{
    if (m_pDocument->IsReading()) {
        // Polling waits for the first read; meanwhile its progress moves.
        Repaint();
        UpdateAgeCaption();
    } else if (m_pDocument->ReadAppended()) {
        Repaint();
        SetCaptionNow();
    } else {
        UpdateAgeCaption();
    }
}

void CSkimtrailView::SetClock(std::function<std::time_t()> clock)
{
    m_clock = std::move(clock);
}

bool CSkimtrailView::event(QEvent* event)
{
    if (event->type() == WM_FIND_REQUEST) {
        const auto* request = static_cast<const CFindRequestEvent*>(event);
        OnFindRequest(request->Text().toStdString(), request->Flags());
    }
    return QWidget::event(event);
}

bool CSkimtrailView::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over a bar scrolls the view as it does anywhere else in it.
    const bool isBar = watched == VertScrollBar || watched == HorzScrollBar;
    if (isBar && event->type() == QEvent::Wheel) {
        ScrollByWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CSkimtrailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_pDocument->IsReading()) {
        PaintReadProgress(painter);
        return;
    }
    const bool measured = Renderer.LineHeight != 0;
    PaintLog(painter);
    // The first paint measures the font, and only the next one lays the bars out with it. That
    // next paint follows at once, so that what reaches the screen first is a long log at its
    // end, not its top for one frame.
    if (!measured && Renderer.LineHeight != 0)
        PaintLog(painter);
}

void CSkimtrailView::PaintLog(QPainter& painter)
{
    const int extent = ScrollBarExtent();
    const bool vertShown = !VertScrollBar->isHidden();
    const bool horzShown = !HorzScrollBar->isHidden();
    const int right = vertShown ? width() - extent - 1 : width();
    const int bottom = horzShown ? height() - extent - 1 : height();

    if (vertShown && horzShown)
        painter.fillRect(
            QRect(right + 1, bottom + 1, extent, extent), palette().color(QPalette::Button));
    // The area was taken before the bars are laid out: a bar that appears now covers it.
    UpdateScrollBars();
    m_pDocument->FindTarget = this;
    ComputeScrollFields();
    Renderer.Paint(painter, QRect(0, 0, right, bottom), m_pDocument->Store);
}

void CSkimtrailView::ComputeScrollFields()
{
    if (!VertScrollBar->isHidden()) {
        const double pixels = VertScrollBar->value() * VertScale;
        Renderer.FirstLine
            = static_cast<std::int32_t>(static_cast<std::int64_t>(pixels) / Renderer.LineHeight);
        Renderer.FirstLineY = static_cast<std::int32_t>(
            static_cast<double>(Renderer.FirstLine) * Renderer.LineHeight - pixels);
    } else {
        Renderer.FirstLine = 0;
        Renderer.FirstLineY = 0;
    }
    if (!HorzScrollBar->isHidden()) {
        const double pixels = HorzScrollBar->value() * HorzScale;
        Renderer.FirstColumn
            = static_cast<std::int32_t>(static_cast<std::int64_t>(pixels) / Renderer.CharWidth);
        Renderer.FirstColumnX = static_cast<std::int32_t>(
            static_cast<double>(Renderer.FirstColumn) * Renderer.CharWidth - pixels);
    } else {
        Renderer.FirstColumn = 0;
        Renderer.FirstColumnX = 0;
    }
}

void CSkimtrailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateScrollBars();
}

void CSkimtrailView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_fadeTimer.timerId()) {
        OnFadeTimer();
        return;
    }
    if (event->timerId() == m_pollTimer.timerId())
        OnPollTimer();
    QWidget::timerEvent(event);
}

void CSkimtrailView::OnVertScrollAction(int action)
{
    // Qt applies its own step after this signal unless the position is set here, so it is.
    VertScrollBar->setValue(
        ClampVertPos(RequestedPosition(VertScrollBar, action, Renderer.LineHeight)));
    Repaint();
}

void CSkimtrailView::OnHorzScrollAction(int action)
{
    HorzScrollBar->setValue(
        ClampHorzPos(RequestedPosition(HorzScrollBar, action, Renderer.CharWidth)));
    Repaint();
}

void CSkimtrailView::wheelEvent(QWheelEvent* event)
{
    ScrollByWheel(event->angleDelta().y());
    QWidget::wheelEvent(event);
}

void CSkimtrailView::ScrollByWheel(int delta)
{
    // A sideways wheel is not a vertical scroll.
    if (VertScrollBar->isHidden() || delta == 0)
        return;
    VertScrollBar->setValue(ClampVertPos(std::int64_t { VertScrollBar->value() } - delta));
    Repaint();
}

void CSkimtrailView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CTextStore& store = m_pDocument->Store;
    if (event->button() == Qt::LeftButton && Renderer.LineHeight != 0) {
        const int y = event->position().toPoint().y();
        const std::int32_t line
            = Renderer.FirstLine + (y - Renderer.FirstLineY) / Renderer.LineHeight;
        if (line >= 0 && line < store.LineCount) {
            store.ToggleMarks(line, MARK_TAG);
            Repaint();
        }
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CSkimtrailView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        ShowContextMenu();
    QWidget::mouseReleaseEvent(event);
}

void CSkimtrailView::ShowContextMenu()
{
    const std::vector<MenuPopupDef>& menuBar = MenuTable(IDR_LOGTYPE);
    if (menuBar.size() <= EDIT_POPUP)
        return;
    const CTextStore& store = m_pDocument->Store;
    std::int32_t selExtent = 0;
    store.GetSelection(nullptr, &selExtent);

    QMenu menu(this);
    for (const MenuItemDef& item : menuBar[EDIT_POPUP].Items) {
        if (item.Command == ID_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.Text));
        action->setData(item.Command);
        if (item.Command == ID_CLEAR_SELECTION && selExtent == 0)
            action->setEnabled(false);
        if (item.Command == ID_CLEAR_TAGS && store.CountMarked(MARK_TAG) == 0)
            action->setEnabled(false);
    }
    // Where the pointer is now, not where the button went up.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == nullptr)
        return;
    // Routed as from the menu bar: the view's own commands first, then the document's.
    const int command = chosen->data().toInt();
    if (!OnCommand(command))
        m_pDocument->OnCommand(command);
}

void CSkimtrailView::RegisterCommands()
{
    AddCommand(
        ID_CLEAR_TAGS, [this] { OnClearTags(); },
        [this](
            CommandState& state) { state.Enabled = m_pDocument->Store.CountMarked(MARK_TAG) > 0; });
    AddCommand(
        ID_CLEAR_SELECTION, [this] { OnClearSelection(); },
        [this](CommandState& state) {
            std::int32_t extent = 0;
            m_pDocument->Store.GetSelection(nullptr, &extent);
            state.Enabled = extent > 0;
        });
    AddCommand(ID_SETTINGS, [this] { OnSettings(); });
}

void CSkimtrailView::OnClearTags()
{
    m_pDocument->Store.ClearMarks(MARK_TAG);
    Repaint();
}

void CSkimtrailView::OnClearSelection()
{
    m_pDocument->Store.SetSelection(0, 0);
    Repaint();
}

void CSkimtrailView::OnSettings()
{
    // Without a parent, as the colours concern every log and not this one only.
    dlgSettings dialog;
    if (dialog.exec() == 1)
        LoadColors();
}

int CSkimtrailView::ScrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void CSkimtrailView::PaintReadProgress(QPainter& painter)
{
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const int percent = m_pDocument->ReadPercent();
    QStyleOptionProgressBar bar;
    bar.initFrom(this);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = percent;
    bar.textVisible = false;
    const int margin = fontMetrics().height();
    const int barHeight = fontMetrics().height() + margin / 2;
    bar.rect
        = QRect(margin, height() / 2 - barHeight, std::max(width() - 2 * margin, 1), barHeight);
    style()->drawControl(QStyle::CE_ProgressBar, &bar, &painter, this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect textRect(
        margin, height() / 2 + margin / 2, bar.rect.width(), fontMetrics().height() * 2);
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
        ReadingText(m_pDocument->FilePath, percent));
}

void CSkimtrailView::Repaint()
{
    repaint();
}
