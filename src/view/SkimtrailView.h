#pragma once

#include "command/CommandHandlers.h"
#include "find/FindRequest.h"
#include "render/CellLayout.h"
#include "render/LogRenderer.h"
#include "view/LineCursor.h"
#include "view/LineMarks.h"
#include "view/PaneCommands.h"
#include "view/Viewport.h"
#include "view/WrappedRows.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CPanePointer;
class CMatcher;
class CRowMap;
class CSkimtrailDoc;
class QPainter;
class QKeyEvent;
class QScrollBar;
class QWheelEvent;

// The client window of one log: paints the document's store through its own renderer, keeps
// two scroll bars of its own and follows the end of a growing file. Whoever reads the file
// tells it when the lines changed; it polls nothing.
// Where it is scrolled is its viewport's; the bars only mirror that, and feed it their moves.
// The mouse selects text until PickRows makes it pick rows.
// Owns its renderer and its scroll bars (as Qt children); the document is only pointed at and
// must outlive the view.
class CSkimtrailView : public QWidget
{
    Q_OBJECT

public:
    explicit CSkimtrailView(CSkimtrailDoc* document, QWidget* parent = nullptr);
    ~CSkimtrailView() override;

    // The rows the view shows; null: every line. The map must outlive the view.
    void SetRowMap(const CRowMap* rows);
    // From now on a click or Enter picks a row and asks for the line it shows (RowActivated),
    // and the mouse selects no text: for rows that are lines far apart in the log.
    void PickRows();
    const CRowMap& Rows() const;
    // The rows of the map changed: lays out again, keeps the top line in place (or the
    // nearest line shown after it, else before it) unless the view follows the end, and
    // repaints.
    void RowsChanged();
    // The document's lines changed: lays out again and repaints, forgetting how lines were
    // laid out when the log started over since.
    void TextChanged();
    // Draws every hit of matcher that shows on the match background; null: none.
    void SetHighlight(std::shared_ptr<const CMatcher> matcher);
    const CMatcher* Highlight() const { return m_highlight.get(); }
    // Selects length bytes of the store's text from start, brings them into view as the
    // current line and repaints.
    void ShowText(std::int32_t start, std::int32_t length);

    CSkimtrailDoc* GetDocument() const { return m_pDocument; }
    // The commands that act on this view and its log: copy, find, tags, follow, word wrap.
    const CCommandHandlers& Commands() const { return m_commands.Handlers(); }

    // Lays the viewport out for the rows and the window as they are now and mirrors it onto
    // both bars. False, doing nothing, until a paint has measured the line height.
    bool UpdateScrollBars();
    // Scroll so that a line (brought to the top) or a column can be seen; the caller repaints.
    void EnsureLineVisible(std::int32_t line);
    // The column is a byte of the line; it is found where the line's cells place it.
    void EnsureColumnVisible(std::int32_t line, std::int32_t column);
    // A column drawn in the gutter after the line numbers; null: none. The caller's, and it
    // must outlive the view or be taken back. The paint measures the gutter and lays the rows
    // out for it.
    void SetGutterColumn(CGutterColumn* column)
    {
        Renderer.Column = column;
        Repaint();
    }
    // Brings a row of the map to the top, as far as the rows below it let it, and repaints.
    void ShowRowAtTop(std::int32_t row)
    {
        m_viewport.ShowRowAtTop(row);
        ShowViewport();
        Repaint();
    }
    // Scrolls by whole lines (negative: toward the top) or columns, clamped, and repaints.
    void ScrollByLines(std::int64_t delta);
    void ScrollByColumns(std::int64_t delta);
    // The first row shown, whole or in part.
    std::int64_t FirstLineShown() const;
    // The line of the store on that row; -1 while no row shows.
    std::int32_t TopLine() const;
    // Whether a row of the map shows the line of the store.
    bool IsLineShown(std::int32_t line) const;
    // True while the view shows the end of the log and moves with it as it grows.
    bool IsFollowing() const;
    // Scrolls to the end and follows it again, and repaints.
    void FollowEnd();
    // Stays where it is as the log grows, until the user scrolls or follows the end again.
    void HoldView()
    {
        m_viewport.Hold();
        ShowViewport();
    }
    // "Following", or "Held at line N" with N the file's own number of the top line (from 1
    // again below a start-over).
    QString FollowStateText() const;
    // Brings the line with the file's own number into view at the top (after a start-over,
    // the current file's) and makes it the current line; a number outside the lines held goes
    // to the nearest one held, and StatusMessage says so.
    void GoToLine(std::int64_t number);
    // The current file's lines held: the log line it starts at and the first and last of
    // its own numbers held.
    struct HeldNumbers
    {
        std::int64_t Start;
        std::int64_t First;
        std::int64_t Last;
    };
    HeldNumbers CurrentFileNumbers() const;
    // The next (or previous) tagged or marked line after the one last gone to, wrapping around,
    // becomes the current line.
    void GoToTag(bool forward);
    // Draws a rule with the time under the last line, as Enter does in a terminal running
    // tail -f; the status bar says so when the log has no line yet.
    void InsertMark();
    const CLineMarks& Marks() const { return m_marks; }
    // Takes marks kept from before, those of the lines held, and repaints.
    void RestoreMarks(std::vector<LineMark> marks);
    // Draws the rule above the log line where the lines new since the user last looked begin,
    // with its note; it stays until the next call.
    void SetNewSinceRule(std::int64_t line, const QString& note);
    // Searches again for the last text the Find dialog sent here, as its Find First/Next
    // does; without one, opens the Find dialog.
    void FindAgain(bool forward);

    // Whether long lines wrap at the window's edge; a change keeps the top line in place.
    bool IsWordWrap() const { return m_viewport.IsWordWrap(); }
    void SetWordWrap(bool wrap);

    // Reads the eight colours from the settings, each keeping its current value when missing.
    void LoadColors();
    // Draws in the user's font at its zoom from now on, keeping the top line, and repaints.
    void LoadFont();
    // Where the Find dialog opened from this view sends its requests; it stops reaching the
    // view when the view goes away. The text of each is the one FindAgain searches for again.
    FindRequestHandler FindHandler();
    // Searches the store, tells the user when nothing was found, and brings a hit into sight
    // as the current line.
    void OnFindRequest(const std::string& text, std::uint32_t flags);

    // While the context menu is shown: the text its rules for lines like this are made of,
    // the selection inside one line or the word it was asked on; empty at other times.
    const std::string& TextLikeThis() const { return m_likeThis; }
    // While the context menu is shown: the line of the store it was asked on; -1 at other
    // times, or when it was asked below the last row.
    std::int32_t LineOfMenu() const { return m_menuLine; }

    // The line drawn on a band: the one last gone to, found or clicked; -1 for none.
    std::int32_t CurrentLine() const { return m_cursor.Line(); }

    // How many pixels one position of the vertical bar stands for.
    double VertScale() const;

    QScrollBar* VertScrollBar;
    QScrollBar* HorzScrollBar;
    CLogRenderer Renderer;

Q_SIGNALS:
    // A row was picked (see PickRows): the line of the store it shows.
    void RowActivated(std::int32_t line);
    // Word wrap was turned on or off.
    void WordWrapChanged(bool wrap);
    // FollowStateText changed.
    void FollowStateChanged(const QString& text);
    // A line for the status bar's message pane.
    void StatusMessage(const QString& text);
    // The rows the view shows were replaced or changed (SetRowMap, RowsChanged).
    void RowsShownChanged();
    // The user pointed at a line: clicked it, found text in it, or had text in it selected
    // (ShowText). The line is counted from the start of the log (DroppedLines + index), so it
    // stays put when old text is dropped.
    void LinePointed(std::int64_t line);
    // The pointer moved onto another line, counted as for LinePointed.
    void LineUnderPointer(std::int64_t line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ReadColors();
    void FindAndRemember(std::string text, std::uint32_t flags);
    // After a Tag All: the lines it tagged that the rows hide are untagged again, so that it
    // tags what is shown.
    void UntagHiddenLines();
    // The context menu, asked for at point.
    void ShowContextMenu(QPoint point);
    // The rectangle the text is painted in: the client area less the bars.
    QRect TextArea() const;

    void OnVertScrollAction(int action);
    void OnHorzScrollAction(int action);
    void OnVertBarValueChanged(int value);
    void OnHorzBarValueChanged(int value);
    void ScrollByWheel(const QWheelEvent& event);
    // Shift with a key that moves by rows: the current line moves by delta rows and the whole
    // lines from where it began are selected.
    void ExtendSelection(std::int64_t delta);
    // A third click selected a line: the double click before it tagged that line only by the way.
    void UntagDoubleClickedLine();
    // What the viewport is given: the window and the renderer's metrics as they are now, and
    // the rows wrapped at a width of the text area.
    ViewportPane Pane() const;
    std::unique_ptr<const CRowMover> RowsAtWidth(int textWidth) const;
    // After the viewport moved: the bars and the follow state show where it went.
    void ShowViewport();
    // Brings the log line last on the top row back to the top, or the nearest line shown.
    void KeepTopLine(std::int64_t logLine);
    // Searches as the Find dialog asks, passing over hits on lines no row shows.
    std::int32_t SearchShown(const std::string& text, std::uint32_t flags, std::int32_t* column);
    void SyncBars();
    void NotifyFollowState();
    // The row under y in the last paint, or -1; the line of the store it shows, or -1.
    std::int32_t RowAtY(int y);
    std::int32_t LineAtY(int y);
    // One paint of the whole view: lays the bars out, computes the scroll fields, paints.
    void PaintLog(QPainter& painter);
    // What the next paint shows, from the scroll position and what is laid over the text.
    PaintInput MakePaintInput() const;
    // The lines at the top of a held view were dropped, with `dropped` lines before them: the
    // status bar says which and why.
    void TellShownLinesDropped(std::int64_t dropped);
    // What shows in place of the text while the first read runs.
    int ScrollBarExtent() const;
    void Repaint();

    CSkimtrailDoc* m_pDocument;
    CPaneCommands m_commands;
    // What the mouse and Enter do: select text, or pick rows.
    std::unique_ptr<CPanePointer> m_pointer;
    const CRowMap* m_rows = nullptr;
    std::shared_ptr<const CMatcher> m_highlight;
    // How many times the document had started over when its lines last changed.
    std::size_t m_startOversSeen = 0;

    // Where the view is scrolled; the bars only mirror it.
    CViewport m_viewport;
    // The widest line in pixels, which sizes the horizontal range.
    CWidestLine m_widestLine;
    // Set while the view moves its bars itself, so that only others' moves are taken up.
    bool m_syncingBars = false;
    QString m_followState;
    // The log line (DroppedLines + index) on the top row when the view last moved; -1: none.
    std::int64_t m_topLogLine = -1;
    std::string m_likeThis;
    std::int32_t m_menuLine = -1;
    // The last text the Find dialog sent here.
    std::string m_lastFindText;
    // The tagged line (file's own numbering, less one) last gone to, valid while the view has
    // not been scrolled since.
    std::int64_t m_tagLine = -1;
    std::int64_t m_tagLineVertPixels = -1;
    CLineMarks m_marks;
    CLineCursor m_cursor;
    // The line the last double click tagged or untagged; -1: none.
    std::int32_t m_doubleClickedLine = -1;
    std::int64_t m_newSinceLine = -1;
    QString m_newSinceNote;
    // The log line under the pointer when it last moved; -1: none.
    std::int64_t m_lineUnderPointer = -1;
};
