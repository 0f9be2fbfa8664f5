/*
 * Shows one log in a widget, joining the document's store, the row map, the renderer and the
 * viewport. Scroll commands move the viewport, then ShowViewport carries the new position to the
 * bars, the follow state and m_topLogLine. A paint lays the viewport out again and gives the
 * renderer a fresh PaintInput. Three kinds of number are in use: an index into the store, a log
 * line (DroppedLines plus the index, steady when old text is dropped) and a row of the map. Layout
 * does nothing until a paint has measured the line height.
 */
#include "view/SkimtrailView.h"

#include "document/SizeText.h"
#include "document/SkimtrailDoc.h"
#include "find/FindCommand.h"
#include "render/CellLayout.h"
#include "render/LineNumbers.h"
#include "render/LinePainter.h"
#include "render/RowMap.h"
#include "resources/ResourceIds.h"
#include "settings/ColorNotice.h"
#include "settings/HighlightStore.h"
#include "settings/SettingsDlg.h"
#include "settings/SettingsKey.h"
#include "settings/StoredColors.h"
#include "settings/ViewFont.h"
#include "textstore/Matcher.h"
#include "textstore/TextStore.h"
#include "view/AgeCaption.h"
#include "view/MouseSelection.h"
#include "view/PaneCommands.h"
#include "view/PaneScrollBars.h"
#include "view/ReadProgress.h"
#include "view/RowPicking.h"
#include "view/SelectionCopy.h"
#include "view/Viewport.h"
#include "view/WrappedRows.h"

#include <QDateTime>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>
#include <vector>

// Renderer is declared before m_pointer, so the reference handed to it is to a finished object.
// The hooks capture this and reach m_viewport, which is built later, so they can be called only
// once construction is over.
CSkimtrailView::CSkimtrailView(CSkimtrailDoc* document, QWidget* parent)
    : QWidget(parent)
    , VertScrollBar(MakeScrollBar(Qt::Vertical, QStringLiteral("VertScrollBar"), this))
    , HorzScrollBar(MakeScrollBar(Qt::Horizontal, QStringLiteral("HorzScrollBar"), this))
    , m_pDocument(document)
    , m_commands(*this)
    , m_pointer(std::make_unique<CMouseSelection>(Renderer, document->Store,
          CMouseSelection::SHooks { [this] { return TextArea(); },
              [this](std::int64_t delta) { ScrollByLines(delta); }, [this] { Repaint(); },
              [this] {
                  // The null parent makes a selection above the limit fail silently, so selecting
                  // with the mouse brings up no message box.
                  CopySelection(m_pDocument->Store, Rows(), m_pDocument->FilePath,
                      QClipboard::Selection, nullptr);
              },
              [this] { UntagDoubleClickedLine(); } }))
    , m_viewport(
          [this] { return Pane(); }, [this](int textWidth) { return RowsAtWidth(textWidth); })
    , m_cursor(document->Store)
{
    // Every paint covers the whole client area, so erasing first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Right clicks reach mouseReleaseEvent, and no parent offers a menu of its own instead.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // A click gives the log the keys.
    setFocusPolicy(Qt::StrongFocus);
    // The line under the pointer is told as it moves, with no button held too.
    setMouseTracking(true);
    ReadColors();
    Renderer.UseFont(CViewFont::Instance().Current());
    const bool wrap
        = CSettingsKey::ReadDwordAt(HKEY_CURRENT_USER, SETTINGS_BASE_PATH, WORD_WRAP_VALUE, 0) != 0;
    // Set on the viewport directly: SetWordWrap of this class would also lay out, repaint and emit
    // WordWrapChanged.
    m_viewport.SetWordWrap(wrap);
    // The colours are the user's: a Save from any window recolours this one too.
    connect(
        &CColorNotice::Instance(), &CColorNotice::ColorsSaved, this, &CSkimtrailView::LoadColors);
    connect(&CViewFont::Instance(), &CViewFont::FontChanged, this, &CSkimtrailView::LoadFont);
    // The wheel with Ctrl held zooms every log rather than scrolling this one.
    installEventFilter(&CViewFont::Instance());
    // So are the highlight rules: every log paints with the ones saved last.
    connect(&CHighlightNotice::Instance(), &CHighlightNotice::RulesSaved, this,
        &CSkimtrailView::Repaint);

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
}

// The viewport gets the new map's dropped count before RowsChanged lays out, so that the layout
// compares with this map's count and not with the one the old map had.
void CSkimtrailView::SetRowMap(const CRowMap* rows)
{
    m_rows = rows;
    m_viewport.RowsReplaced(Rows().DroppedRows(m_pDocument->Store));
    RowsChanged();
}

const CRowMap& CSkimtrailView::Rows() const
{
    return m_rows != nullptr ? *m_rows : AllLinesMap();
}

// Replaces the mouse handler, and with it whatever state the old one held. The row is turned into
// a store line at the moment of the pick, so receivers of RowActivated need not know the map.
void CSkimtrailView::PickRows()
{
    m_pointer = std::make_unique<CRowPicking>(CRowPicking::SHooks {
        [this](int y) { return RowAtY(y); }, [this] { return Rows().RowCount(m_pDocument->Store); },
        [this] { return static_cast<std::int32_t>(FirstLineShown()); },
        [this] { setFocus(Qt::MouseFocusReason); },
        [this](std::int32_t row) {
            Q_EMIT RowActivated(Rows().LineOfRow(m_pDocument->Store, row));
        } });
}

void CSkimtrailView::RowsChanged()
{
    m_pointer->RowsChanged();
    KeepTopLine(m_topLogLine);
    if (isVisible())
        Repaint();
    Q_EMIT RowsShownChanged();
}

// logLine must be passed by value. Callers pass m_topLogLine, and UpdateScrollBars ends in
// ShowViewport, which overwrites that field before the line is looked up here.
void CSkimtrailView::KeepTopLine(std::int64_t logLine)
{
    // Read before the layout, so the decision rests on what the user saw. A following view stays
    // where the layout puts it.
    const bool following = IsFollowing();
    if (!UpdateScrollBars() || following || logLine < 0)
        return;
    const CTextStore& store = m_pDocument->Store;
    const std::int64_t line = logLine - store.DroppedLines;
    const std::int32_t count = Rows().RowCount(store);
    // A top line that was dropped: the layout moved the view with the rows that went.
    if (line < 0 || count <= 0)
        return;
    const std::int32_t row = Rows().RowAtOrAfter(store, static_cast<std::int32_t>(line));
    // RowAtOrAfter can give the row count when no row shows this line or a later one. With 50 rows
    // that 50 becomes 49, the last row.
    m_viewport.ShowRowAtTop(std::min(row, count - 1));
    ShowViewport();
}

void CSkimtrailView::TextChanged()
{
    // Text that started over may hold other bytes where the old lines were.
    if (m_pDocument->StartOverLines.size() != m_startOversSeen) {
        m_startOversSeen = m_pDocument->StartOverLines.size();
        Renderer.ForgetLineLayouts();
    }
    // Comes before the repaint, so that the paint is not given marks of lines that are gone. The
    // new lines themselves are laid out within that paint, by UpdateScrollBars.
    m_marks.ForgetDropped(m_pDocument->Store);
    Repaint();
}

// The view keeps a share of the matcher because MakePaintInput passes on a bare pointer. update()
// queues the paint, so several changes in a row can end in one.
void CSkimtrailView::SetHighlight(std::shared_ptr<const CMatcher> matcher)
{
    m_highlight = std::move(matcher);
    update();
}

void CSkimtrailView::ShowText(std::int32_t start, std::int32_t length)
{
    CTextStore& store = m_pDocument->Store;
    const std::int32_t line = store.LineIndexAt(start);
    if (line < 0)
        return;
    // A selection's extent is one less than its length: 5 bytes give 4, and a length of 0 gives 0
    // rather than -1. The line was looked up first, so a start outside the text leaves the old
    // selection alone.
    store.SetSelection(start, std::max(0, length - 1));
    m_cursor.Set(line);
    EnsureLineVisible(line);
    EnsureColumnVisible(line, static_cast<std::int32_t>(start - store.LineStart(line)));
    Repaint();
    Q_EMIT LinePointed(store.DroppedLines + line);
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
    // The gutter widens as the numbers grow, before the columns that fit beside it are counted.
    // It is measured here, not first at a paint: the widest line is measured from where the
    // text starts, so a gutter that changed after it would have every line measured again.
    Renderer.MeasureGutter(store, m_pDocument->StartOverLines);
    // Measured in cells, not bytes: tabs and wide characters make a line wider or narrower.
    const std::int64_t widestLine
        = m_viewport.IsWordWrap() ? 0 : m_widestLine.Measure(store, CellMetricsOf(Renderer));
    // The width is passed as 0 under word wrap, which also saves measuring the lines. What Layout
    // returns is the number of dropped lines to report, and 0 keeps the status bar quiet.
    const std::int64_t shownDropped
        = m_viewport.Layout({ Rows().RowCount(store), widestLine, Rows().DroppedRows(store) });
    if (shownDropped > 0)
        TellShownLinesDropped(shownDropped);
    ShowViewport();
    return true;
}

ViewportPane CSkimtrailView::Pane() const
{
    return { width(), height(), ScrollBarExtent(), Renderer.LineHeight, Renderer.CharWidth,
        Renderer.GutterWidth };
}

std::unique_ptr<const CRowMover> CSkimtrailView::RowsAtWidth(int textWidth) const
{
    return std::make_unique<CWrappedRows>(
        Renderer, m_pDocument->Store, Rows(), Renderer.WrapWidth(textWidth));
}

void CSkimtrailView::TellShownLinesDropped(std::int64_t dropped)
{
    const std::int64_t last = m_pDocument->Store.DroppedLines;
    Q_EMIT StatusMessage(QStringLiteral("Lines %1 to %2 were dropped %3")
                             .arg(GroupedNumber(last - dropped + 1), GroupedNumber(last),
                                 m_pDocument->DropReason()));
}

void CSkimtrailView::SetWordWrap(bool wrap)
{
    if (wrap == m_viewport.IsWordWrap())
        return;
    m_viewport.SetWordWrap(wrap);
    // Repaint does nothing while the widget is hidden, so the layout is run here as well.
    // Receivers of WordWrapChanged then find the bars and the follow state up to date, once the
    // font has been measured.
    UpdateScrollBars();
    Repaint();
    Q_EMIT WordWrapChanged(wrap);
}

// Call this after moving the viewport and before Repaint. The top line is kept as a log line, not
// an index, so that KeepTopLine can still find it after lines above it were dropped; -1 means no
// row shows.
void CSkimtrailView::ShowViewport()
{
    SyncBars();
    NotifyFollowState();
    const std::int32_t top = TopLine();
    m_topLogLine = top >= 0 ? m_pDocument->Store.DroppedLines + top : -1;
}

void CSkimtrailView::SyncBars()
{
    // Changing a bar emits valueChanged at once, which comes back into the two value handlers.
    // Without the flag they would take the bar's coarse position for a move: at 10 pixels per
    // position, pixel 1234 shows as 123 and would return as 1230.
    m_syncingBars = true;
    const int extent = ScrollBarExtent();
    const ScrollBarState vert = m_viewport.VertBar();
    const ScrollBarState horz = m_viewport.HorzBar();
    MirrorBar(*VertScrollBar, vert, QRect(width() - extent - 1, 0, extent + 1, vert.Length));
    MirrorBar(*HorzScrollBar, horz, QRect(0, height() - extent - 1, horz.Length, extent + 1));
    m_syncingBars = false;
}

void CSkimtrailView::EnsureLineVisible(std::int32_t line)
{
    m_viewport.EnsureRowVisible(Rows().RowAtOrAfter(m_pDocument->Store, line));
    ShowViewport();
}

void CSkimtrailView::EnsureColumnVisible(std::int32_t line, std::int32_t column)
{
    const CTextStore& store = m_pDocument->Store;
    if (line < 0 || line >= store.LineCount)
        return;
    if (m_viewport.IsWordWrap()) {
        // The row that holds the column, which in a long line may lie below the line's first.
        const std::int32_t entry = Rows().RowAtOrAfter(store, line);
        // For a hidden line RowAtOrAfter gives the next row shown, or the row count at the end. A
        // byte column of the hidden line means nothing in that other line, so the view stays put.
        if (entry >= Rows().RowCount(store) || Rows().LineOfRow(store, entry) != line)
            return;
        m_viewport.EnsureWrapRowVisible({ entry, column });
    } else if (m_viewport.HorzBar().Shown && Renderer.CharWidth != 0) {
        const auto* text = reinterpret_cast<const unsigned char*>(store.LineText(line).data());
        // Bytes and cells differ, so the x is measured through the line's text up to the column.
        // Without a horizontal bar there is nothing to scroll, and a zero CharWidth means the font
        // is not measured yet.
        m_viewport.EnsureXVisible(
            XOfByte(CellMetricsOf(Renderer), text, VisibleLength(store, line), column));
    }
    ShowViewport();
}

void CSkimtrailView::ScrollByLines(std::int64_t delta)
{
    m_viewport.ScrollByRows(delta);
    ShowViewport();
    Repaint();
}

void CSkimtrailView::ScrollByColumns(std::int64_t delta)
{
    m_viewport.ScrollByColumns(delta);
    ShowViewport();
    Repaint();
}

double CSkimtrailView::VertScale() const
{
    return m_viewport.VertBar().Scale;
}

bool CSkimtrailView::IsFollowing() const
{
    return m_viewport.IsFollowing();
}

void CSkimtrailView::FollowEnd()
{
    m_viewport.FollowEnd();
    ShowViewport();
    Repaint();
}

std::int64_t CSkimtrailView::FirstLineShown() const
{
    return m_viewport.FirstRow();
}

std::int32_t CSkimtrailView::TopLine() const
{
    const CTextStore& store = m_pDocument->Store;
    const std::int64_t row = FirstLineShown();
    // Also covers an empty map, where the first row 0 is not below the count 0. The comparison is
    // made in 64 bits, before the cast narrows the row.
    if (row >= Rows().RowCount(store))
        return -1;
    return Rows().LineOfRow(store, static_cast<std::int32_t>(row));
}

bool CSkimtrailView::IsLineShown(std::int32_t line) const
{
    return Rows().ShowsLine(m_pDocument->Store, line);
}

// Adding DroppedLines keeps the text of a held view steady: when 10 lines above it are dropped,
// the index falls by 10 and DroppedLines rises by 10. With no row shown, the viewport's first row
// stands in for the line.
QString CSkimtrailView::FollowStateText() const
{
    if (IsFollowing())
        return QStringLiteral("Following");
    const CTextStore& store = m_pDocument->Store;
    const std::int32_t top = TopLine();
    const std::int64_t line = top >= 0 ? top : FirstLineShown();
    return QStringLiteral("Held at line %1")
        .arg(ShownLineNumber(m_pDocument->StartOverLines, store.DroppedLines + line));
}

void CSkimtrailView::NotifyFollowState()
{
    QString state = FollowStateText();
    if (state == m_followState)
        return;
    // Stored before the signal, so a receiver that scrolls the view and comes back here is
    // compared with the new text. Comparing the text lets this be called after every move without
    // repeating the signal.
    m_followState = std::move(state);
    Q_EMIT FollowStateChanged(m_followState);
}

void CSkimtrailView::LoadColors()
{
    ReadColors();
    Repaint();
}

void CSkimtrailView::LoadFont()
{
    Renderer.UseFont(CViewFont::Instance().Current());
    KeepTopLine(m_topLogLine);
    Repaint();
}

void CSkimtrailView::ReadColors()
{
    CSettingsKey key;
    key.SetBasePath(SETTINGS_BASE_PATH);
    ReadStoredColors(key, Renderer);
    Renderer.ComputeFadeGradient();
}

// A result of 0 or more is the line of the hit, and column its byte in that line. FIND_TAGGED
// counts as nothing found when no line carries a tag afterwards, which can happen because
// SearchShown untags hidden lines. A stopped search shows no message and leaves the current line
// as it was.
void CSkimtrailView::OnFindRequest(const std::string& text, std::uint32_t flags)
{
    CTextStore& store = m_pDocument->Store;
    std::int32_t column = 0;
    const std::int32_t result = SearchShown(text, flags, &column);
    const bool nothingFound
        = result == FIND_NOT_FOUND || (result == FIND_TAGGED && store.CountMarked(MARK_TAG) < 1);
    if (nothingFound) {
        TellTextNotFound(this);
    } else if (result >= 0) {
        m_cursor.Set(result);
        EnsureLineVisible(result);
        EnsureColumnVisible(result, column);
    }
    Repaint();
    if (result >= 0)
        Q_EMIT LinePointed(store.DroppedLines + result);
}

std::int32_t CSkimtrailView::SearchShown(
    const std::string& text, std::uint32_t flags, std::int32_t* column)
{
    CTextStore& store = m_pDocument->Store;
    std::int32_t start = 0;
    std::int32_t extent = 0;
    // Kept because Search selects each hit, hidden ones too. If no shown hit turns up, or the
    // search is stopped, this selection is put back, so that the user is not left with one on a
    // line out of sight.
    store.GetSelection(&start, &extent);
    const CFindRulesMatcher matcher(text);
    std::int32_t result = store.Search(matcher, flags, column);
    // Tagging has done all its work in the one call, so there is no hit to step on from, and the
    // selection is not put back.
    if ((flags & FIND_TAG_ALL) != 0) {
        UntagHiddenLines();
        return result;
    }
    // Each search goes on from the hit before, which it selected; once past the first, only
    // in one direction, so that two hidden hits are never gone between back and forth.
    const std::uint32_t onward = (flags & FIND_FORWARD) != 0 ? flags & ~FIND_BACKWARD : flags;
    while (result >= 0 && !IsLineShown(result))
        result = store.Search(matcher, onward, column);
    if (result == FIND_NOT_FOUND || result == FIND_STOPPED)
        store.SetSelection(start, extent);
    return result;
}

void CSkimtrailView::UntagHiddenLines()
{
    CTextStore& store = m_pDocument->Store;
    // Equal counts mean that no line is hidden, which spares the walk over the whole store.
    if (Rows().RowCount(store) == store.LineCount)
        return;
    for (std::int32_t line = 0; line < store.LineCount; ++line) {
        // The toggle clears the tag only because the test above found it set; on an untagged line
        // it would add one.
        if ((store.LineMarks(line) & MARK_TAG) != 0 && !IsLineShown(line))
            store.ToggleMarks(line, MARK_TAG);
    }
}

// The dialog may outlive the view. QPointer turns null when the view is destroyed, and later
// requests then do nothing.
FindRequestHandler CSkimtrailView::FindHandler()
{
    return [view = QPointer<CSkimtrailView>(this)](const QByteArray& text, std::uint32_t flags) {
        if (CSkimtrailView* target = view.data())
            target->FindAndRemember(text.toStdString(), flags);
    };
}

void CSkimtrailView::FindAndRemember(std::string text, std::uint32_t flags)
{
    // Stored before searching, so that FindAgain repeats the text even when this search finds
    // nothing. Calling OnFindRequest directly does not change what is repeated.
    m_lastFindText = std::move(text);
    OnFindRequest(m_lastFindText, flags);
}

void CSkimtrailView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_pDocument->IsReading()) {
        PaintReadProgress(painter, *this, m_pDocument->ReadPercent(),
            ReadingText(m_pDocument->FilePath, m_pDocument->ReadPercent()));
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
    // isHidden tells whether the bar itself was hidden, whatever its parents' state. At width 800
    // and extent 16 with the vertical bar shown, right is 783: the text has x 0 to 782 and the bar
    // 783 to 799.
    const bool vertShown = !VertScrollBar->isHidden();
    const bool horzShown = !HorzScrollBar->isHidden();
    const int right = vertShown ? width() - extent - 1 : width();
    const int bottom = horzShown ? height() - extent - 1 : height();

    if (vertShown && horzShown)
        painter.fillRect(
            QRect(right + 1, bottom + 1, extent, extent), palette().color(QPalette::Button));
    // The area was taken before the bars are laid out: a bar that appears now covers it.
    UpdateScrollBars();
    // MakePaintInput must run after UpdateScrollBars, since it reads the top position that the
    // layout may just have moved.
    Renderer.Paint(painter, QRect(0, 0, right, bottom), m_pDocument->Store, MakePaintInput());
}

// The result borrows from the view and the document and is meant for one paint. Rows may be null,
// for every line, and FirstRowByte is set only under word wrap, where the view can start partway
// through a line.
PaintInput CSkimtrailView::MakePaintInput() const
{
    PaintInput input;
    input.Rows = m_rows;
    input.StartOverLines = m_pDocument->StartOverLines;
    input.NewSinceLine = m_newSinceLine;
    input.NewSinceNote = m_newSinceNote;
    input.Marks = m_marks.All();
    input.CurrentLine = m_cursor.LogLine();
    input.Highlight = m_highlight.get();
    input.Highlights = CHighlightNotice::Instance().Current();
    if (m_pDocument->Decoding().Codes == ColourCodes::Colours)
        input.TermColours = &m_pDocument->Colours();
    const ViewportTop top = m_viewport.Top();
    input.WordWrap = m_viewport.IsWordWrap();
    input.FirstLine = top.Line;
    input.FirstLineY = top.LineY;
    input.FirstColumn = top.Column;
    input.FirstColumnX = top.ColumnX;
    if (input.WordWrap)
        input.FirstRowByte = top.RowByte;
    return input;
}

void CSkimtrailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Laid out at once rather than at the next paint, so the bars match the new size. Before the
    // first paint this does nothing.
    UpdateScrollBars();
}

// When actionTriggered arrives, Qt has already moved sliderPosition but not yet value. A drag
// therefore reads sliderPosition; steps ignore it and use the viewport's own. ShowViewport then
// writes the resulting position back to the bar.
void CSkimtrailView::OnVertScrollAction(int action)
{
    // Qt applies its own step after this signal unless the position is set here, so it is.
    if (const std::optional<ScrollStep> step = StepOfAction(action))
        m_viewport.StepVert(*step);
    else if (action == QAbstractSlider::SliderMove)
        m_viewport.DragVertTo(VertScrollBar->sliderPosition());
    ShowViewport();
    Repaint();
}

void CSkimtrailView::OnHorzScrollAction(int action)
{
    if (const std::optional<ScrollStep> step = StepOfAction(action))
        m_viewport.StepHorz(*step);
    else if (action == QAbstractSlider::SliderMove)
        m_viewport.DragHorzTo(HorzScrollBar->sliderPosition());
    ShowViewport();
    Repaint();
}

// Changes that SyncBars makes arrive with m_syncingBars set and are passed over, so scroll actions
// are not applied twice. A value set from elsewhere goes to the viewport, which returns true when
// the bars have to be set again.
void CSkimtrailView::OnVertBarValueChanged(int value)
{
    // Someone else moved the bar: the view goes where the bar now points.
    if (m_syncingBars)
        return;
    if (m_viewport.TakeVertBarValue(value))
        SyncBars();
    NotifyFollowState();
}

void CSkimtrailView::OnHorzBarValueChanged(int value)
{
    if (!m_syncingBars)
        m_viewport.TakeHorzBarValue(value);
}

void CSkimtrailView::FindAgain(bool forward)
{
    if (m_lastFindText.empty()) {
        // The handler passes through FindAndRemember, so the text entered in the dialog is what
        // the next FindAgain uses.
        RunFindCommand(FindHandler());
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
    // Equal pixels show that the view has not moved since the last jump. The other two tests
    // reject a line that was dropped since or lies beyond the lines held.
    if (m_tagLineVertPixels == m_viewport.VertPixels() && m_tagLine >= store.DroppedLines
        && m_tagLine - store.DroppedLines < count)
        from = m_tagLine - store.DroppedLines;
    else
        from = forward ? TopLine() - 1 : TopLine();
    const std::int64_t step = forward ? 1 : -1;
    for (std::int64_t n = 1; n <= count; ++n) {
        // The remainder of a negative number is negative in C++, hence the added count. With 5
        // lines, going back from 0 gives -1 and then 4, and going forward from 4 gives 0. Since n
        // runs up to count, the starting line is tried last, so a lone tag is found again.
        const std::int64_t line = ((from + step * n) % count + count) % count;
        if (((store.LineMarks(static_cast<std::int32_t>(line)) & MARK_TAG) == 0
                && !m_marks.IsMarked(store.DroppedLines + line))
            || !IsLineShown(static_cast<std::int32_t>(line)))
            continue;
        m_cursor.Set(static_cast<std::int32_t>(line));
        EnsureLineVisible(static_cast<std::int32_t>(line));
        m_tagLine = store.DroppedLines + line;
        // Must be read after EnsureLineVisible, which may scroll; an earlier value would make the
        // next call start from the top line instead of this one.
        m_tagLineVertPixels = m_viewport.VertPixels();
        Repaint();
        return;
    }
    Q_EMIT StatusMessage(store.CountMarked(MARK_TAG) > 0 || !m_marks.All().empty()
            ? QStringLiteral("No tagged or marked line of %1 is shown").arg(m_pDocument->FilePath)
            : QStringLiteral("No line of %1 is tagged or marked").arg(m_pDocument->FilePath));
}

void CSkimtrailView::InsertMark()
{
    if (!m_marks.MarkLast(m_pDocument->Store, QDateTime::currentSecsSinceEpoch())) {
        Q_EMIT StatusMessage(QStringLiteral("%1 has no lines yet").arg(m_pDocument->FilePath));
        return;
    }
    Repaint();
}

void CSkimtrailView::RestoreMarks(std::vector<LineMark> marks)
{
    m_marks.Restore(std::move(marks), m_pDocument->Store);
    Repaint();
}

void CSkimtrailView::SetNewSinceRule(std::int64_t line, const QString& note)
{
    m_newSinceLine = line;
    m_newSinceNote = note;
    Repaint();
}

// Start is a log line counted from 0, First and Last are numbers from 1. With a start of 100, 150
// lines dropped and 200 held, First is 51 and Last 250. With only 50 dropped, the file's beginning
// is still held and First is 1.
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
    // The order of the tests matters: 0 is below held.First as well, and must be told as a number
    // that never existed, not as a line no longer held.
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
    m_cursor.Set(line);
    ShowRowAtTop(Rows().RowAtOrAfter(store, line));
}

// Must agree with the rectangle PaintLog paints in, because the mouse selection works in this one.
// It goes by the bars as last laid out.
QRect CSkimtrailView::TextArea() const
{
    const int extent = ScrollBarExtent();
    const int right = VertScrollBar->isHidden() ? width() : width() - extent - 1;
    const int bottom = HorzScrollBar->isHidden() ? height() : height() - extent - 1;
    return QRect(0, 0, right, bottom);
}

int CSkimtrailView::ScrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Paints before returning, unlike update(), so the viewport and the fields a paint reads must be
// settled before the call. It must not be called from within a paint, which would recurse.
void CSkimtrailView::Repaint()
{
    repaint();
}
