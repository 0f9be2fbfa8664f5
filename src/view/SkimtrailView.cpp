#include "view/SkimtrailView.h"

#include "command/CommandMenu.h"
#include "command/CommandRouter.h"
#include "document/SizeText.h"
#include "document/SkimtrailDoc.h"
#include "find/FindRequest.h"
#include "render/CellLayout.h"
#include "render/LineNumbers.h"
#include "render/LinePainter.h"
#include "render/RowMap.h"
#include "resources/MenuTables.h"
#include "resources/ResourceIds.h"
#include "settings/ColorNotice.h"
#include "settings/HighlightDlg.h"
#include "settings/HighlightStore.h"
#include "settings/SettingsDlg.h"
#include "settings/SettingsKey.h"
#include "settings/StoredColors.h"
#include "textstore/TextStore.h"
#include "view/AgeCaption.h"
#include "view/MouseSelection.h"
#include "view/ScrollRange.h"
#include "view/SelectionCopy.h"
#include "view/WrappedRows.h"

#include <QCursor>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int TIMER_PERIOD_MS = 100;
constexpr int PAGE_LINES = 5;
// The value that remembers whether new windows wrap long lines.
constexpr const char* WORD_WRAP_VALUE = "WordWrap";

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

// The pixel position a bar's request asks for, from the view's own position `pixels`, with
// one line (or column) of `step` pixels. Null: the request moves nothing.
std::optional<std::int64_t> RequestedPixels(const QScrollBar* bar, int action, std::int64_t pixels,
    std::int64_t maxPixels, std::int64_t step, ScaledScrollRange range)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return pixels - step;
    case QAbstractSlider::SliderSingleStepAdd:
        return pixels + step;
    case QAbstractSlider::SliderPageStepSub:
        return pixels - PAGE_LINES * step;
    case QAbstractSlider::SliderPageStepAdd:
        return pixels + PAGE_LINES * step;
    case QAbstractSlider::SliderMove:
        return PixelsOfBarPosition(bar->sliderPosition(), maxPixels, range);
    case QAbstractSlider::SliderToMinimum:
        return 0;
    case QAbstractSlider::SliderToMaximum:
        return maxPixels;
    default:
        return std::nullopt;
    }
}

QScrollBar* MakeScrollBar(Qt::Orientation orientation, const QString& name, QWidget* parent)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    // The keys go to the log, never to a bar.
    bar->setFocusPolicy(Qt::NoFocus);
    // Empty until the first layout gives it the view's range.
    bar->setRange(0, 0);
    bar->hide();
    return bar;
}

} // namespace

CSkimtrailView::CSkimtrailView(CSkimtrailDoc* document, QWidget* parent, Role role)
    : QWidget(parent)
    , VertScrollBar(MakeScrollBar(Qt::Vertical, QStringLiteral("VertScrollBar"), this))
    , HorzScrollBar(MakeScrollBar(Qt::Horizontal, QStringLiteral("HorzScrollBar"), this))
    , m_pDocument(document)
    , m_pMouseSelection(new CMouseSelection(Renderer, document->Store,
          { [this] { return TextArea(); }, [this](std::int64_t delta) { ScrollByLines(delta); },
              [this] { Repaint(); },
              [this] {
                  CopySelection(
                      m_pDocument->Store, m_pDocument->FilePath, QClipboard::Selection, nullptr);
              } },
          this))
    , m_role(role)
    , m_clock([] { return std::time(nullptr); })
{
    // Every paint covers the whole client area, so erasing first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Right clicks reach mouseReleaseEvent, and no parent offers a menu of its own instead.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // A click gives the log the keys.
    setFocusPolicy(Qt::StrongFocus);
    ReadColors();
    m_wordWrap
        = CSettingsKey::ReadDwordAt(HKEY_CURRENT_USER, SETTINGS_BASE_PATH, WORD_WRAP_VALUE, 0) != 0;
    // The colours are the user's: a Save from any window recolours this one too.
    connect(
        &CColorNotice::Instance(), &CColorNotice::ColorsSaved, this, &CSkimtrailView::LoadColors);
    // So are the highlight rules: every log paints with the ones saved last.
    connect(&CHighlightNotice::Instance(), &CHighlightNotice::RulesSaved, this,
        &CSkimtrailView::Repaint);
    RegisterCommands();

    const int extent = ScrollBarExtent();
    VertScrollBar->setGeometry(width() - extent, 0, extent, height());
    HorzScrollBar->setGeometry(0, height() - extent, width(), extent);
    connect(VertScrollBar, &QAbstractSlider::actionTriggered, this,
        &CSkimtrailView::OnVertScrollAction);
    connect(HorzScrollBar, &QAbstractSlider::actionTriggered, this,
        &CSkimtrailView::OnHorzScrollAction);
    connect(VertScrollBar, &QAbstractSlider::valueChanged, this,
        &CSkimtrailView::OnVertBarValueChanged);
    connect(HorzScrollBar, &QAbstractSlider::valueChanged, this,
        &CSkimtrailView::OnHorzBarValueChanged);
    VertScrollBar->installEventFilter(this);
    HorzScrollBar->installEventFilter(this);

    // One view of a log polls its file, fades its new text and writes its caption.
    if (m_role == Role::Log) {
        m_fadeTimer.start(TIMER_PERIOD_MS, this);
        m_pollTimer.start(TIMER_PERIOD_MS, this);
        connect(m_pDocument, &CSkimtrailDoc::FirstReadDone, this, [this] {
            Repaint();
            UpdateAgeCaption();
        });
        StartCaption();
    }
}

void CSkimtrailView::SetRowMap(const CRowMap* rows)
{
    m_rows = rows;
    m_droppedLinesSeen = Rows().DroppedRows(m_pDocument->Store);
    RowsChanged();
}

const CRowMap& CSkimtrailView::Rows() const
{
    return m_rows != nullptr ? *m_rows : AllLinesMap();
}

void CSkimtrailView::RowsChanged()
{
    m_activeRow = -1;
    if (isVisible())
        Repaint();
}

void CSkimtrailView::SetHighlight(std::shared_ptr<const CMatcher> matcher)
{
    m_highlight = std::move(matcher);
    update();
}

void CSkimtrailView::ShowText(std::int32_t start, std::int32_t length)
{
    CTextStore& store = m_pDocument->Store;
    const LineEntry* entry = store.LineAt(start);
    if (entry == nullptr)
        return;
    store.SetSelection(start, std::max(0, length - 1));
    const auto line = static_cast<std::int32_t>(entry - store.Lines);
    EnsureLineVisible(line);
    EnsureColumnVisible(line, start - entry->Offset);
    Repaint();
}

CSkimtrailView::~CSkimtrailView()
{
    Renderer.ReleaseFont();
}

bool CSkimtrailView::UpdateScrollBars()
{
    if (Renderer.LineHeight == 0)
        return false;
    if (m_wordWrap)
        return UpdateWrappedBars();
    const CTextStore& store = m_pDocument->Store;
    const std::int64_t lineCount = Rows().RowCount(store);
    // Measured in cells, not bytes: tabs and wide characters make a line wider or narrower.
    const std::int64_t widestLine = m_widestLine.Measure(store, CellMetricsOf(Renderer));
    const int extent = ScrollBarExtent();

    // A view at the end stays there; a held one keeps showing the same text, also when the
    // store drops its oldest lines from under it.
    const bool atBottom = IsFollowing();
    const std::int64_t droppedRows = Rows().DroppedRows(store);
    const std::int64_t dropped = droppedRows - m_droppedLinesSeen;
    m_droppedLinesSeen = droppedRows;
    if (!atBottom && dropped > 0) {
        if (m_vertPixels < dropped * Renderer.LineHeight)
            TellShownLinesDropped(dropped);
        m_vertPixels = std::max<std::int64_t>(0, m_vertPixels - dropped * Renderer.LineHeight);
    }

    int bottom = height();
    if (!HorzScrollBar->isHidden())
        bottom = bottom + 1 - extent;
    const std::int64_t visibleLines = bottom / Renderer.LineHeight;
    if (visibleLines < lineCount) {
        VertScrollBar->setGeometry(width() - extent - 1, 0, extent + 1, std::max(0, bottom - 1));
        VertScrollBar->show();
        m_vertMaxPixels = (lineCount - visibleLines) * Renderer.LineHeight;
        m_vertPixels = atBottom ? m_vertMaxPixels : std::min(m_vertPixels, m_vertMaxPixels);
        m_vertRange = ScaleScrollRange(m_vertMaxPixels);
        VertScale = m_vertRange.Scale;
    } else {
        VertScrollBar->hide();
    }

    int right = width();
    if (!VertScrollBar->isHidden())
        right = right + 1 - extent;
    const std::int64_t visibleWidth
        = (right - Renderer.GutterWidth) / Renderer.CharWidth * std::int64_t { Renderer.CharWidth };
    const std::int64_t neededWidth = widestLine + 2 * std::int64_t { Renderer.CharWidth };
    if (visibleWidth < neededWidth) {
        HorzScrollBar->setGeometry(0, height() - extent - 1, std::max(0, right - 1), extent + 1);
        HorzScrollBar->show();
        m_horzMaxPixels = neededWidth - visibleWidth;
        m_horzPixels = std::min(m_horzPixels, m_horzMaxPixels);
        m_horzRange = ScaleScrollRange(m_horzMaxPixels);
        HorzScale = m_horzRange.Scale;
    } else {
        HorzScrollBar->hide();
    }
    SyncBars();
    NotifyFollowState();
    return true;
}

bool CSkimtrailView::UpdateWrappedBars()
{
    const CTextStore& store = m_pDocument->Store;
    const int extent = ScrollBarExtent();
    const bool atBottom = IsFollowing();
    const std::int64_t droppedRows = Rows().DroppedRows(store);
    const std::int64_t dropped = droppedRows - m_droppedLinesSeen;
    m_droppedLinesSeen = droppedRows;
    if (!atBottom && dropped > 0) {
        const std::int64_t line = m_wrapTop.Line - dropped;
        if (line < 0)
            TellShownLinesDropped(dropped);
        m_wrapTop
            = line >= 0 ? WrapRow { static_cast<std::int32_t>(line), m_wrapTop.Byte } : WrapRow {};
    }

    // Lines wrap, so nothing is ever wider than the text area.
    HorzScrollBar->hide();
    m_horzPixels = 0;
    const std::int64_t visible = std::max<std::int64_t>(1, height() / Renderer.LineHeight);
    const bool needed = Rows().RowCount(store) > visible || !WrappedRows().FitsIn(visible);
    if (!needed) {
        VertScrollBar->hide();
        m_wrapTop = {};
        m_wrapBottom = {};
        m_vertPixels = 0;
        m_vertMaxPixels = 0;
        NotifyFollowState();
        return true;
    }
    VertScrollBar->setGeometry(width() - extent - 1, 0, extent + 1, std::max(0, height() - 1));
    VertScrollBar->show();
    // Only the rows near the top and the end are laid out: the bar counts lines, and is at
    // its maximum only while the view shows the end.
    const CWrappedRows rows = WrappedRows();
    m_wrapBottom = rows.Bottom(visible);
    m_vertMaxPixels = std::int64_t { m_wrapBottom.Line } * Renderer.LineHeight + 1;
    m_vertRange = ScaleScrollRange(m_vertMaxPixels);
    VertScale = m_vertRange.Scale;
    // A resize keeps the top line, on the row that now holds the top row's first byte.
    SetWrapTop(atBottom ? m_wrapBottom : rows.Snap(m_wrapTop));
    return true;
}

void CSkimtrailView::TellShownLinesDropped(std::int64_t dropped)
{
    // The rows of a filtered view are not the log's lines: its log view tells.
    if (m_role != Role::Log)
        return;
    const std::int64_t last = m_pDocument->Store.DroppedLines;
    Q_EMIT StatusMessage(QStringLiteral("Lines %1 to %2 were dropped %3")
                             .arg(GroupedNumber(last - dropped + 1), GroupedNumber(last),
                                 m_pDocument->DropReason()));
}

CWrappedRows CSkimtrailView::WrappedRows()
{
    const int extent = ScrollBarExtent();
    const int right = VertScrollBar->isHidden() ? width() : width() - extent - 1;
    return CWrappedRows(Renderer, m_pDocument->Store, Rows(), Renderer.WrapWidth(right));
}

void CSkimtrailView::SetWrapTop(WrapRow top)
{
    m_wrapTop = std::min(top, m_wrapBottom);
    m_vertPixels = m_wrapTop >= m_wrapBottom
        ? m_vertMaxPixels
        : std::int64_t { m_wrapTop.Line } * Renderer.LineHeight;
    SyncBars();
    NotifyFollowState();
}

void CSkimtrailView::SetWordWrap(bool wrap)
{
    if (wrap == m_wordWrap)
        return;
    const auto top = static_cast<std::int32_t>(FirstLineShown());
    const bool following = IsFollowing();
    m_wordWrap = wrap;
    if (wrap) {
        m_wrapTop = { top, 0 };
        m_wrapBottom = following ? m_wrapTop : WrapRow { top + 1, 0 };
    } else {
        m_vertPixels = std::int64_t { top } * Renderer.LineHeight;
        m_vertMaxPixels = following ? m_vertPixels : m_vertPixels + 1;
        m_horzPixels = 0;
    }
    UpdateScrollBars();
    Repaint();
    Q_EMIT WordWrapChanged(wrap);
}

void CSkimtrailView::SyncBars()
{
    m_syncingBars = true;
    if (!VertScrollBar->isHidden()) {
        VertScrollBar->setSingleStep(
            std::max(1, static_cast<int>(Renderer.LineHeight / VertScale)));
        VertScrollBar->setPageStep(
            std::max(1, static_cast<int>(PAGE_LINES * Renderer.LineHeight / VertScale)));
        VertScrollBar->setRange(0, m_vertRange.Maximum);
        VertScrollBar->setValue(BarPositionOf(m_vertPixels, m_vertMaxPixels, m_vertRange));
    }
    if (!HorzScrollBar->isHidden()) {
        HorzScrollBar->setSingleStep(std::max(1, static_cast<int>(Renderer.CharWidth / HorzScale)));
        HorzScrollBar->setPageStep(
            std::max(1, static_cast<int>(PAGE_LINES * Renderer.CharWidth / HorzScale)));
        HorzScrollBar->setRange(0, m_horzRange.Maximum);
        HorzScrollBar->setValue(BarPositionOf(m_horzPixels, m_horzMaxPixels, m_horzRange));
    }
    m_syncingBars = false;
}

void CSkimtrailView::EnsureLineVisible(std::int32_t line)
{
    if (VertScrollBar->isHidden() || Renderer.LineHeight == 0)
        return;
    const std::int64_t row = Rows().RowAtOrAfter(m_pDocument->Store, line);
    if (m_wordWrap) {
        const CWrappedRows rows = WrappedRows();
        const std::int32_t last = rows.LineBelow(m_wrapTop, VisibleRows() - 1);
        if (row < m_wrapTop.Line || (last >= 0 && row > last))
            SetWrapTop(rows.Snap({ static_cast<std::int32_t>(row), 0 }));
        return;
    }
    const std::int64_t first = m_vertPixels / Renderer.LineHeight;
    const std::int64_t rows = height() / Renderer.LineHeight;
    if (row < first || row > first + rows)
        SetVertPixels(row * Renderer.LineHeight);
}

void CSkimtrailView::EnsureColumnVisible(std::int32_t line, std::int32_t column)
{
    const CTextStore& store = m_pDocument->Store;
    if (m_wordWrap) {
        // The row that holds the column, which in a long line may lie below the line's first.
        if (VertScrollBar->isHidden() || line < 0 || line >= store.LineCount)
            return;
        const std::int32_t entry = Rows().RowAtOrAfter(store, line);
        if (entry >= Rows().RowCount(store) || Rows().LineOfRow(store, entry) != line)
            return;
        const CWrappedRows rows = WrappedRows();
        const WrapRow target = rows.Snap({ entry, column });
        const WrapRow last = rows.Move(m_wrapTop, VisibleRows() - 1);
        if (target < m_wrapTop || last < target)
            SetWrapTop(target);
        return;
    }
    if (HorzScrollBar->isHidden() || Renderer.CharWidth == 0 || line < 0 || line >= store.LineCount)
        return;
    const auto* text
        = reinterpret_cast<const unsigned char*>(store.Text + store.Lines[line].Offset);
    const std::int64_t x
        = XOfByte(CellMetricsOf(Renderer), text, VisibleLength(store, line), column);
    const std::int64_t first = m_horzPixels;
    const std::int64_t shown = (width() - Renderer.GutterWidth) / Renderer.CharWidth
        * std::int64_t { Renderer.CharWidth };
    if (x < first || x > first + shown)
        SetHorzPixels(x);
}

int CSkimtrailView::ClampVertPos(std::int64_t position) const
{
    return ClampToRange(VertScrollBar, position);
}

int CSkimtrailView::ClampHorzPos(std::int64_t position) const
{
    return ClampToRange(HorzScrollBar, position);
}

void CSkimtrailView::SetVertPixels(std::int64_t pixels)
{
    if (VertScrollBar->isHidden())
        return;
    if (m_wordWrap) {
        const std::int64_t line = std::max<std::int64_t>(0, pixels) / Renderer.LineHeight;
        SetWrapTop(pixels >= m_vertMaxPixels
                ? m_wrapBottom
                : WrapRow {
                    static_cast<std::int32_t>(std::min<std::int64_t>(line, INT32_MAX)), 0 });
        return;
    }
    m_vertPixels = std::clamp<std::int64_t>(pixels, 0, m_vertMaxPixels);
    SyncBars();
    NotifyFollowState();
}

void CSkimtrailView::SetHorzPixels(std::int64_t pixels)
{
    if (HorzScrollBar->isHidden())
        return;
    m_horzPixels = std::clamp<std::int64_t>(pixels, 0, m_horzMaxPixels);
    SyncBars();
}

void CSkimtrailView::ScrollByLines(std::int64_t delta)
{
    if (m_wordWrap) {
        // Rows, not lines: a long line is read a row at a time, and holds more rows than the
        // log may have lines. The move stops at the first and last rows by itself; the clamp
        // only keeps a wild delta from overflowing.
        constexpr std::int64_t MOST_ROWS = std::numeric_limits<std::int32_t>::max();
        if (!VertScrollBar->isHidden())
            SetWrapTop(WrappedRows().Move(m_wrapTop, std::clamp(delta, -MOST_ROWS, MOST_ROWS)));
        Repaint();
        return;
    }
    // No move can be longer than the log, so a wild delta cannot overflow.
    const std::int64_t lines = std::int64_t { Rows().RowCount(m_pDocument->Store) } + 1;
    delta = std::clamp(delta, -lines, lines);
    SetVertPixels(m_vertPixels + delta * Renderer.LineHeight);
    Repaint();
}

void CSkimtrailView::ScrollByColumns(std::int64_t delta)
{
    // No move can be longer than the range, so a wild delta cannot overflow.
    const std::int64_t columns = m_horzMaxPixels / std::max(1, Renderer.CharWidth) + 1;
    delta = std::clamp(delta, -columns, columns);
    SetHorzPixels(m_horzPixels + delta * Renderer.CharWidth);
    Repaint();
}

bool CSkimtrailView::IsFollowing() const
{
    if (m_wordWrap)
        return m_wrapTop >= m_wrapBottom;
    return m_vertPixels >= m_vertMaxPixels;
}

void CSkimtrailView::FollowEnd()
{
    SetVertPixels(m_vertMaxPixels);
    Repaint();
}

std::int64_t CSkimtrailView::FirstLineShown() const
{
    if (VertScrollBar->isHidden() || Renderer.LineHeight == 0)
        return 0;
    if (m_wordWrap)
        return m_wrapTop.Line;
    return m_vertPixels / Renderer.LineHeight;
}

QString CSkimtrailView::FollowStateText() const
{
    if (IsFollowing())
        return QStringLiteral("Following");
    const CTextStore& store = m_pDocument->Store;
    const std::int64_t row = FirstLineShown();
    const std::int64_t line = row < Rows().RowCount(store)
        ? Rows().LineOfRow(store, static_cast<std::int32_t>(row))
        : row;
    return QStringLiteral("Held at line %1")
        .arg(ShownLineNumber(m_pDocument->StartOverLines, store.DroppedLines + line));
}

void CSkimtrailView::NotifyFollowState()
{
    QString state = FollowStateText();
    if (state == m_followState)
        return;
    m_followState = std::move(state);
    Q_EMIT FollowStateChanged(m_followState);
}

std::int64_t CSkimtrailView::VisibleRows() const
{
    if (Renderer.LineHeight == 0)
        return 0;
    int bottom = height();
    if (!HorzScrollBar->isHidden())
        bottom = bottom + 1 - ScrollBarExtent();
    return std::max(0, bottom) / Renderer.LineHeight;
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
        EnsureColumnVisible(result, column);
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
    const QString path = CaptionPath(document.FilePath,
        document.Store.DroppedBytes > 0 ? document.Store.TextLength : 0, document.IsFileGone());
    const QString note = document.SourceNote();
    return note.isEmpty() ? path : path + QLatin1Char(' ') + note;
}

void CSkimtrailView::SetCaption(const QString& caption)
{
    m_pDocument->SetTitle(caption);
    setWindowTitle(caption);
}

void CSkimtrailView::OnFadeTimer()
{
    if (m_pDocument->Store.TickFade()) {
        Repaint();
        Q_EMIT FadeTicked();
    }
}

void CSkimtrailView::OnPollTimer()
{
    if (m_pDocument->IsReading()) {
        // Polling waits for the first read; meanwhile its progress moves.
        Repaint();
        UpdateAgeCaption();
    } else if (m_pDocument->ReadAppended()) {
        // Text that started over may hold other bytes where the old lines were.
        if (m_pDocument->StartOverLines.size() != m_startOversSeen) {
            m_startOversSeen = m_pDocument->StartOverLines.size();
            Renderer.ForgetLineLayouts();
        }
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
        m_lastFindText = request->Text().toStdString();
        OnFindRequest(m_lastFindText, request->Flags());
    }
    return QWidget::event(event);
}

bool CSkimtrailView::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over a bar scrolls the view as it does anywhere else in it.
    const bool isBar = watched == VertScrollBar || watched == HorzScrollBar;
    if (isBar && event->type() == QEvent::Wheel) {
        ScrollByWheel(*static_cast<QWheelEvent*>(event));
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
    // The gutter widens as the numbers grow, before the columns that fit beside it are counted.
    Renderer.MeasureGutter(m_pDocument->Store, m_pDocument->StartOverLines);
    // The area was taken before the bars are laid out: a bar that appears now covers it.
    UpdateScrollBars();
    if (m_role == Role::Log)
        m_pDocument->FindTarget = this;
    Renderer.Paint(painter, QRect(0, 0, right, bottom), m_pDocument->Store, MakePaintInput());
}

PaintInput CSkimtrailView::MakePaintInput() const
{
    PaintInput input;
    input.Rows = m_rows;
    input.StartOverLines = m_pDocument->StartOverLines;
    input.Highlight = m_highlight.get();
    input.Highlights = CHighlightNotice::Instance().Current();
    input.WordWrap = m_wordWrap;
    if (m_wordWrap) {
        input.FirstLine = m_wrapTop.Line;
        input.FirstRowByte = m_wrapTop.Byte;
        return input;
    }
    if (!VertScrollBar->isHidden()) {
        const std::int64_t first = m_vertPixels / Renderer.LineHeight;
        input.FirstLine = static_cast<std::int32_t>(first);
        input.FirstLineY = static_cast<std::int32_t>(first * Renderer.LineHeight - m_vertPixels);
    }
    if (!HorzScrollBar->isHidden()) {
        const std::int64_t first = m_horzPixels / Renderer.CharWidth;
        input.FirstColumn = static_cast<std::int32_t>(first);
        input.FirstColumnX = static_cast<std::int32_t>(first * Renderer.CharWidth - m_horzPixels);
    }
    return input;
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
    // With wrap the steps are rows; the thumb and the ends go through the bar's lines.
    const std::int64_t rowStep = action == QAbstractSlider::SliderSingleStepAdd ? 1
        : action == QAbstractSlider::SliderSingleStepSub                        ? -1
        : action == QAbstractSlider::SliderPageStepAdd                          ? PAGE_LINES
        : action == QAbstractSlider::SliderPageStepSub                          ? -PAGE_LINES
                                                                                : 0;
    if (m_wordWrap && rowStep != 0) {
        SetWrapTop(WrappedRows().Move(m_wrapTop, rowStep));
        Repaint();
        return;
    }
    // Qt applies its own step after this signal unless the position is set here, so it is.
    if (const auto pixels = RequestedPixels(
            VertScrollBar, action, m_vertPixels, m_vertMaxPixels, Renderer.LineHeight, m_vertRange))
        SetVertPixels(*pixels);
    else
        SyncBars();
    Repaint();
}

void CSkimtrailView::OnHorzScrollAction(int action)
{
    if (const auto pixels = RequestedPixels(
            HorzScrollBar, action, m_horzPixels, m_horzMaxPixels, Renderer.CharWidth, m_horzRange))
        SetHorzPixels(*pixels);
    else
        SyncBars();
    Repaint();
}

void CSkimtrailView::OnVertBarValueChanged(int value)
{
    // Someone else moved the bar: the view goes where the bar now points.
    if (m_syncingBars || VertScrollBar->isHidden())
        return;
    if (m_wordWrap) {
        SetVertPixels(PixelsOfBarPosition(value, m_vertMaxPixels, m_vertRange));
        return;
    }
    m_vertPixels = PixelsOfBarPosition(value, m_vertMaxPixels, m_vertRange);
    NotifyFollowState();
}

void CSkimtrailView::OnHorzBarValueChanged(int value)
{
    if (m_syncingBars || HorzScrollBar->isHidden())
        return;
    m_horzPixels = PixelsOfBarPosition(value, m_horzMaxPixels, m_horzRange);
}

void CSkimtrailView::wheelEvent(QWheelEvent* event)
{
    ScrollByWheel(*event);
    QWidget::wheelEvent(event);
}

void CSkimtrailView::ScrollByWheel(const QWheelEvent& event)
{
    // A notch moves 120 pixels, as a bar position of an unscaled range; toward the top (or
    // the left) when positive. Shift turns the wheel sideways.
    const QPoint delta = event.angleDelta();
    const bool shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    const int sideways = delta.x() != 0 ? delta.x() : (shift ? delta.y() : 0);
    const int down = shift ? 0 : delta.y();
    const bool vertical = down != 0 && !VertScrollBar->isHidden();
    const bool horizontal = sideways != 0 && !HorzScrollBar->isHidden();
    if (!vertical && !horizontal)
        return;
    if (vertical && m_wordWrap) {
        // A notch moves as many rows as its pixels hold, at least one.
        const std::int64_t rows = -down / Renderer.LineHeight;
        SetWrapTop(WrappedRows().Move(m_wrapTop, rows != 0 ? rows : (down > 0 ? -1 : 1)));
    } else if (vertical) {
        SetVertPixels(m_vertPixels - down);
    }
    if (horizontal)
        SetHorzPixels(m_horzPixels - sideways);
    Repaint();
}

void CSkimtrailView::keyPressEvent(QKeyEvent* event)
{
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_role == Role::Filtered && enter) {
        const CTextStore& store = m_pDocument->Store;
        const std::int32_t rowCount = Rows().RowCount(store);
        const std::int32_t row = m_activeRow >= 0 && m_activeRow < rowCount
            ? m_activeRow
            : static_cast<std::int32_t>(FirstLineShown());
        if (row < rowCount) {
            m_activeRow = row;
            Q_EMIT RowActivated(Rows().LineOfRow(store, row));
        }
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        ScrollByLines(-1);
        break;
    case Qt::Key_Down:
        ScrollByLines(1);
        break;
    case Qt::Key_PageUp:
        ScrollByLines(-std::max<std::int64_t>(1, VisibleRows()));
        break;
    case Qt::Key_PageDown:
        ScrollByLines(std::max<std::int64_t>(1, VisibleRows()));
        break;
    case Qt::Key_Left:
        ScrollByColumns(-1);
        break;
    case Qt::Key_Right:
        ScrollByColumns(1);
        break;
    case Qt::Key_Home:
        if (control)
            SetVertPixels(0);
        else
            SetHorzPixels(0);
        Repaint();
        break;
    case Qt::Key_End:
        if (control)
            SetVertPixels(m_vertMaxPixels);
        else
            SetHorzPixels(m_horzMaxPixels);
        Repaint();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

std::int32_t CSkimtrailView::RowAtY(int y)
{
    const PaintInput& painted = Renderer.LastInput();
    if (Renderer.LineHeight == 0 || y < painted.FirstLineY)
        return -1;
    if (m_wordWrap)
        return WrappedRows().LineBelow(m_wrapTop, y / Renderer.LineHeight);
    const std::int64_t row
        = painted.FirstLine + (std::int64_t { y } - painted.FirstLineY) / Renderer.LineHeight;
    return row < Rows().RowCount(m_pDocument->Store) ? static_cast<std::int32_t>(row) : -1;
}

void CSkimtrailView::mousePressEvent(QMouseEvent* event)
{
    // The rows of a filtered view are lines far apart in the log: a click picks one, and
    // selecting across them would mean nothing.
    if (m_role == Role::Filtered) {
        setFocus(Qt::MouseFocusReason);
        if (event->button() == Qt::LeftButton) {
            m_activeRow = RowAtY(event->position().toPoint().y());
            if (m_activeRow >= 0)
                Q_EMIT RowActivated(Rows().LineOfRow(m_pDocument->Store, m_activeRow));
        }
        QWidget::mousePressEvent(event);
        return;
    }
    m_pMouseSelection->Press(*event);
    QWidget::mousePressEvent(event);
}

void CSkimtrailView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_role == Role::Log)
        m_pMouseSelection->Move(*event);
    QWidget::mouseMoveEvent(event);
}

void CSkimtrailView::mouseDoubleClickEvent(QMouseEvent* event)
{
    CTextStore& store = m_pDocument->Store;
    if (event->button() == Qt::LeftButton && Renderer.LineHeight != 0) {
        if (m_role == Role::Log)
            m_pMouseSelection->DoubleClick();
        const std::int32_t row = RowAtY(event->position().toPoint().y());
        if (row >= 0)
            store.ToggleMarks(Rows().LineOfRow(store, row), MARK_TAG);
        Repaint();
        // Qt's own handling would take it for a press again and select anew.
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CSkimtrailView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_role == Role::Log)
        m_pMouseSelection->Release(*event);
    if (event->button() == Qt::RightButton)
        ShowContextMenu();
    QWidget::mouseReleaseEvent(event);
}

void CSkimtrailView::ShowContextMenu()
{
    const std::vector<MenuPopupDef>& menuBar = MenuTable(IDR_LOGTYPE);
    if (menuBar.size() <= EDIT_POPUP)
        return;
    // The route of this view, as the menu bar has it; alone, only the view and its document.
    const CCommandRouter* router = FindCommandRouter(this);
    const CommandRoute route
        = router ? router->GetCommandRouteFrom(this) : CommandRoute { this, m_pDocument };

    QMenu menu(this);
    AddCommandItems(&menu, menuBar[EDIT_POPUP]);
    UpdateCommandStates(&menu, route);
    // Where the pointer is now, not where the button went up.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == nullptr)
        return;
    // The route is asked again: the menu's run may have changed it.
    const int command = CommandOf(chosen);
    RouteCommand(
        router ? router->GetCommandRouteFrom(this) : CommandRoute { this, m_pDocument }, command);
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
    AddCommand(
        ID_VIEW_WORD_WRAP,
        [this] {
            SetWordWrap(!m_wordWrap);
            // The last choice is the one new windows start with.
            CSettingsKey::WriteDwordAt(
                HKEY_CURRENT_USER, SETTINGS_BASE_PATH, WORD_WRAP_VALUE, m_wordWrap ? 1 : 0);
        },
        [this](CommandState& state) { state.Checked = m_wordWrap; });
    AddCommand(ID_HIGHLIGHTING, [] {
        // Without a parent, as the rules concern every log; a Save reaches every view.
        dlgHighlighting dialog;
        dialog.exec();
    });
    AddCommand(
        ID_EDIT_COPY, [this] { OnCopy(); },
        [this](CommandState& state) {
            std::int32_t extent = 0;
            m_pDocument->Store.GetSelection(nullptr, &extent);
            state.Enabled = extent > 0;
        });
    AddCommand(
        ID_EDIT_SELECT_ALL, [this] { OnSelectAll(); },
        [this](CommandState& state) { state.Enabled = m_pDocument->Store.TextLength > 1; });

    const auto anyTag = [this](CommandState& state) {
        state.Enabled = m_pDocument->Store.CountMarked(MARK_TAG) > 0;
    };
    AddCommand(
        ID_NEXT_TAG, [this] { GoToTag(true); }, anyTag);
    AddCommand(
        ID_PREV_TAG, [this] { GoToTag(false); }, anyTag);
    AddCommand(ID_FIND_NEXT, [this] { FindAgain(true); });
    AddCommand(ID_FIND_PREVIOUS, [this] { FindAgain(false); });
    AddCommand(
        ID_GOTO_LINE, [this] { OnGoToLine(); },
        [this](CommandState& state) { state.Enabled = m_pDocument->Store.LineCount > 0; });
    AddCommand(
        ID_FOLLOW_END, [this] { FollowEnd(); },
        [this](CommandState& state) { state.Checked = IsFollowing(); });
}

void CSkimtrailView::FindAgain(bool forward)
{
    if (m_lastFindText.empty()) {
        m_pDocument->FindTarget = this;
        m_pDocument->OnCommand(ID_FIND);
        return;
    }
    OnFindRequest(m_lastFindText, FIND_NEXT | (forward ? FIND_FORWARD : FIND_BACKWARD));
}

void CSkimtrailView::GoToTag(bool forward)
{
    const CTextStore& store = m_pDocument->Store;
    const std::int64_t count = store.LineCount;
    if (count <= 0)
        return;
    // From the tag last gone to while the view stayed there, else from the top line shown
    // (which a forward search takes as its first candidate).
    std::int64_t from = 0;
    if (m_tagLineVertPixels == m_vertPixels && m_tagLine >= store.DroppedLines
        && m_tagLine - store.DroppedLines < count)
        from = m_tagLine - store.DroppedLines;
    else
        from = forward ? FirstLineShown() - 1 : FirstLineShown();
    const std::int64_t step = forward ? 1 : -1;
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::int64_t line = ((from + step * n) % count + count) % count;
        if ((store.Lines[line].Marks & MARK_TAG) == 0)
            continue;
        EnsureLineVisible(static_cast<std::int32_t>(line));
        m_tagLine = store.DroppedLines + line;
        m_tagLineVertPixels = m_vertPixels;
        Repaint();
        return;
    }
    Q_EMIT StatusMessage(QStringLiteral("No line of %1 is tagged").arg(m_pDocument->FilePath));
}

CSkimtrailView::HeldNumbers CSkimtrailView::CurrentFileNumbers() const
{
    const CTextStore& store = m_pDocument->Store;
    const std::int64_t start = CurrentFileStart(m_pDocument->StartOverLines);
    return { start, std::max(start, store.DroppedLines) - start + 1,
        store.DroppedLines + store.LineCount - start };
}

void CSkimtrailView::GoToLine(std::int64_t number)
{
    const CTextStore& store = m_pDocument->Store;
    if (store.LineCount <= 0) {
        Q_EMIT StatusMessage(QStringLiteral("%1 has no lines yet").arg(m_pDocument->FilePath));
        return;
    }
    // The numbers are the current file's, as grep -n gives them after a start-over.
    const HeldNumbers held = CurrentFileNumbers();
    const std::int64_t shown = std::clamp(number, held.First, held.Last);
    if (number > held.Last)
        Q_EMIT StatusMessage(QStringLiteral("Line %1 is past the end; showing the last line, %2")
                                 .arg(number)
                                 .arg(held.Last));
    else if (number < 1)
        Q_EMIT StatusMessage(
            QStringLiteral("There is no line %1: lines are numbered from 1").arg(number));
    else if (number < held.First)
        Q_EMIT StatusMessage(
            QStringLiteral("Line %1 is no longer held; showing the first line held, %2")
                .arg(number)
                .arg(held.First));
    const auto line = static_cast<std::int32_t>(held.Start + shown - 1 - store.DroppedLines);
    const std::int64_t row = Rows().RowAtOrAfter(store, line);
    SetVertPixels(row * Renderer.LineHeight);
    Repaint();
}

void CSkimtrailView::OnGoToLine()
{
    const CTextStore& store = m_pDocument->Store;
    const HeldNumbers held = CurrentFileNumbers();
    // The top line's number when it is one of the current file's, else that file's first.
    const std::int64_t top = store.DroppedLines + FirstLineShown() - held.Start + 1;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("IDD_GOTO_LINE"));
    dialog.setWindowTitle(QStringLiteral("Go to Line"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(QStringLiteral("Line number (%1 - %2):").arg(held.First).arg(held.Last));
    dialog.setTextValue(QString::number(std::max(top, held.First)));
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{1,18}")), edit));
        edit->selectAll();
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool valid = false;
    const qlonglong number = dialog.textValue().toLongLong(&valid);
    if (valid)
        GoToLine(number);
}

void CSkimtrailView::OnCopy()
{
    CopySelection(m_pDocument->Store, m_pDocument->FilePath, QClipboard::Clipboard, this);
}

void CSkimtrailView::OnSelectAll()
{
    CTextStore& store = m_pDocument->Store;
    store.SetSelection(0, std::max(0, store.TextLength - 1));
    Repaint();
}

QRect CSkimtrailView::TextArea() const
{
    const int extent = ScrollBarExtent();
    const int right = VertScrollBar->isHidden() ? width() : width() - extent - 1;
    const int bottom = HorzScrollBar->isHidden() ? height() : height() - extent - 1;
    return QRect(0, 0, right, bottom);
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
    // Without a parent, as the colours concern every log and not this one only. A Save
    // reaches this view, like every other, through the colour notice.
    dlgSettings dialog;
    dialog.exec();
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
    bar.state |= QStyle::State_Horizontal;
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
