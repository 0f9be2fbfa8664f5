#pragma once

#include "view/ScrollRange.h"
#include "view/WrappedRows.h"

#include <cstdint>
#include <functional>
#include <memory>

// The pane a viewport scrolls, as its owner measures it now: the client area with the bars in
// it, how thick a bar is, and the metrics of the text. Nothing can be laid out while
// LineHeight is 0 (the font is not measured yet).
struct ViewportPane
{
    int Width = 0;
    int Height = 0;
    int BarExtent = 0;
    std::int32_t LineHeight = 0;
    std::int32_t CharWidth = 0;
    std::int32_t GutterWidth = 0;
};

// What a layout fits the pane to: the rows shown, the widest line in pixels (not used with
// word wrap) and how many rows the shown rows have lost from their front so far.
struct ViewportContent
{
    std::int64_t Rows = 0;
    std::int64_t WidestLine = 0;
    std::int64_t DroppedRows = 0;
};

// One scroll bar as the viewport wants it: shown or not, how long it is along its edge, and
// its range, position and steps in (possibly scaled) bar positions.
struct ScrollBarState
{
    bool Shown = false;
    int Length = 0;
    std::int32_t Maximum = 0;
    std::int32_t Value = 0;
    int SingleStep = 1;
    int PageStep = 1;
    double Scale = 1.0;
};

// Where painting starts: the first row and how far it sits above the top, the first column
// and how far it sits left of the text's edge, and with word wrap the top row's first byte.
struct ViewportTop
{
    std::int32_t Line = 0;
    std::int32_t LineY = 0;
    std::int32_t Column = 0;
    std::int32_t ColumnX = 0;
    std::int32_t RowByte = 0;
};

// The moves a scroll bar's arrows, trough and ends ask for.
enum class ScrollStep
{
    LineBack,
    LineForward,
    PageBack,
    PageForward,
    ToStart,
    ToEnd,
};

// Where one pane of rows is scrolled, with no widget: the position in pixels from the top of
// the first row held and from column 0 (the truth, so that every row of any log can be
// reached one at a time), following the end, clamping, a held view's answer to rows dropped
// from the front, the bars' scaled ranges and steps, and with word wrap the top row. The
// owner asks for the pane's measures and, with wrap, for the rows at a text width through
// the two functions it gives; both must stay callable for the viewport's life.
class CViewport
{
public:
    using PaneSource = std::function<ViewportPane()>;
    // The rows at the width of the text area (the pane less the vertical bar).
    using RowsAtWidth = std::function<std::unique_ptr<const CRowMover>(int textWidth)>;

    CViewport(PaneSource pane, RowsAtWidth rowsAt);

    // Fits the bars to the content and the pane as it is now: a following view stays at the
    // end, a held one keeps its first row, also when rows were dropped from its front. Returns
    // how many rows were dropped when the top row shown went with them, else 0. Does nothing
    // until the font is measured.
    std::int64_t Layout(const ViewportContent& content);
    // The rows shown are another set, which has dropped this many from its front.
    void RowsReplaced(std::int64_t droppedRows);

    bool IsWordWrap() const { return m_wordWrap; }
    // A change keeps the top row and whether the view follows; the caller lays out again.
    void SetWordWrap(bool wrap);

    bool IsFollowing() const;
    // Stops following at the end: the view stays where it is as rows arrive, until it moves
    // or follows the end again.
    void Hold();
    // The first row shown (0 while everything fits).
    std::int64_t FirstRow() const;
    // Whole rows that fit above the horizontal bar.
    std::int64_t PageRows() const;
    ViewportTop Top() const;
    ScrollBarState VertBar() const;
    ScrollBarState HorzBar() const;
    // The position in pixels, which changes exactly when the view scrolls.
    std::int64_t VertPixels() const { return m_vert.pixels; }
    // With word wrap, the row of the map shown rows below the top one; -1 past the last.
    std::int32_t LineBelowTop(std::int64_t rows) const;

    // Moves by rows (with wrap, wrapped rows) or columns, clamped at both ends.
    void ScrollByRows(std::int64_t delta);
    void ScrollByColumns(std::int64_t delta);
    void ToTop();
    void FollowEnd();
    void ToFirstColumn();
    void ToLastColumn();
    // Brings a row to the top.
    void ShowRowAtTop(std::int64_t row);
    // Scrolls so that a row can be seen (to the top when it could not), or with wrap a row's
    // byte, or an x position of the text.
    void EnsureRowVisible(std::int64_t row);
    void EnsureWrapRowVisible(WrapRow row);
    void EnsureXVisible(std::int64_t x);
    // A wheel's turn in pixels (positive: toward the top or the left). False: nothing moves.
    bool Wheel(int down, int sideways);
    // What a bar's arrows, trough and ends ask for, and a drag of its thumb to a position.
    void StepVert(ScrollStep step);
    void StepHorz(ScrollStep step);
    void DragVertTo(std::int64_t position);
    void DragHorzTo(std::int64_t position);
    // Someone else set a bar's value: the view goes where it points. True when the vertical
    // bar must be set again, as a wrapped view goes to the row the value falls in.
    bool TakeVertBarValue(int value);
    void TakeHorzBarValue(int value);

private:
    // One direction of scrolling as the last layout left it.
    struct Axis
    {
        bool shown = false;
        int length = 0;
        std::int64_t pixels = 0;
        std::int64_t maxPixels = 0;
        ScaledScrollRange range { 0, 1.0 };
    };

    std::int64_t LayOutLines(const ViewportPane& pane, const ViewportContent& content);
    std::int64_t LayOutWrapped(const ViewportPane& pane, const ViewportContent& content);
    // Rows dropped since the last layout, moving a held view with them; returns as Layout.
    std::int64_t TakeDroppedRows(const ViewportPane& pane, std::int64_t droppedRows);
    std::unique_ptr<const CRowMover> Rows() const;
    bool ShowsEnd() const;
    // A move of the top row, which ends a hold; a layout places it without ending one.
    void SetWrapTop(WrapRow top);
    void PlaceWrapTop(WrapRow top);
    void SetVertPixels(std::int64_t pixels);
    void SetHorzPixels(std::int64_t pixels);
    static ScrollBarState BarOf(const Axis& axis, std::int32_t step);

    PaneSource m_pane;
    RowsAtWidth m_rowsAt;
    // A new view is at its end (both 0), so that a log that does not fit opens there.
    Axis m_vert;
    Axis m_horz;
    std::int64_t m_rowCount = 0;
    std::int64_t m_droppedRowsSeen = 0;
    // With word wrap, the top row and the top row at the end of the last layout; the vertical
    // pixels then mirror them for the bar, in lines.
    bool m_wordWrap = false;
    WrapRow m_wrapTop;
    WrapRow m_wrapBottom;
    // Held at the end: the next layout keeps the first row even though the end shows.
    bool m_holding = false;
};
