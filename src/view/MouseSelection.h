#pragma once

#include "view/PanePointer.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>

class CLogRenderer;
class CTextStore;
class QMouseEvent;

// Selecting a log's text with the mouse. The view forwards its left-button events here. A
// press and drag selects character by character (a character's bytes, its combining marks and
// a tab whole), a press and drag in the gutter whole lines with their line breaks, as does a
// triple click (and the drag after it) in the text; Ctrl+double click selects a word, Shift
// extends the selection from where it began, and a plain click clears it. While the pointer
// is above or below the text, a timer scrolls the view and the selection follows. The
// selection is the store's, both ends included. Hit testing reads the renderer's scroll fields
// of the last paint. The renderer and store are not owned and must outlive this.
class CMouseSelection : public QObject, public CPanePointer
{
public:
    struct SHooks
    {
        // The rectangle the text is painted in, in the view's coordinates.
        std::function<QRect()> TextArea;
        // Scrolls by whole lines (negative: toward the top) and repaints.
        std::function<void(std::int64_t)> ScrollByLines;
        std::function<void()> Repaint;
        // A drag ended with something selected.
        std::function<void()> Finished;
        // A triple click began: the double click before it was only on the way there.
        std::function<void()> TripleClicked;
    };

    CMouseSelection(
        const CLogRenderer& renderer, CTextStore& store, SHooks hooks, QObject* parent = nullptr);

    void Press(const QMouseEvent& event) override;
    void Move(const QMouseEvent& event) override;
    void Release(const QMouseEvent& event) override;
    // A double click ends a drag; with Ctrl it selects the word under the pointer and keeps
    // the line's tag as it was (true), else it clears the selection for the tag.
    bool DoubleClick(const QMouseEvent& event) override;
    std::int64_t OffsetAt(QPoint point) const override;

    // How often the view scrolls while the pointer is outside the text, and how far: one line
    // per tick and one more for each line height beyond the edge.
    static constexpr int AUTOSCROLL_MS = 50;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Offsets of the store: where a selection that starts at a point begins (Low) and where
    // one that ends there ends (High, included).
    struct SSpan
    {
        std::int64_t Low = 0;
        std::int64_t High = -1;
        bool operator==(const SSpan&) const = default;
    };

    SSpan SpanAt(QPoint point, bool wholeLines) const;
    // A span counted from the start of the log, which stays put when old text is dropped.
    SSpan Absolute(SSpan span) const;
    // The row under y: its line and bytes [Start, End); Below when y is past the last row.
    struct SRowAt
    {
        std::int32_t Line = 0;
        std::int32_t Start = 0;
        std::int32_t End = 0;
        bool Below = false;
    };
    SRowAt RowAtY(int y) const;
    void SelectTo(QPoint point);
    void SetSelection(std::int64_t first, std::int64_t last);
    void UpdateAutoscroll();
    // Whether a press at point is the third click of a triple click.
    bool IsThirdClick(QPoint point) const;
    void SelectWordAt(QPoint point);

    const CLogRenderer& m_renderer;
    CTextStore& m_store;
    SHooks m_hooks;
    QBasicTimer m_autoscroll;
    bool m_dragging = false;
    bool m_wholeLines = false;
    // A plain press in the text selects nothing until the pointer leaves its character.
    bool m_moved = false;
    bool m_hasAnchor = false;
    // Where the selection began, counted from the start of the log.
    SSpan m_anchor;
    QPoint m_pointer;
    // Since when and where the last double click was, for the click that may follow it.
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPoint;
    // What this last set (its start counted from the start of the log), so that Shift knows
    // whether the store's selection is still its own.
    std::int64_t m_setStart = -1;
    std::int64_t m_setExtent = -1;
};
