#pragma once

#include <QObject>
#include <QPointer>

class QMdiArea;
class QWidget;

// How the log windows of a document area are arranged: cascaded, tiled (which the area keeps
// as it changes size) or each where the user put it, and the minimised ones in rows along the
// bottom edge. When the area shrinks, a window left partly outside it moves back in and, if it
// must, shrinks to fit, for the area has no scroll bars to reach it. Installed on the area,
// which it belongs to.
class CChildArrangement : public QObject
{
    Q_OBJECT

public:
    explicit CChildArrangement(QMdiArea* area);

    // From the back of the stack to the front, each window one title bar down and right of
    // the one behind it and as large as a new window, so that the active one ends in front.
    void Cascade();
    // One window above another; from four windows on, in as many columns as the square root
    // of their number, the last columns taking the windows left over. Kept so while the
    // user arranges no other way.
    void Tile();
    void ArrangeIcons();
    bool IsTiled() const { return m_tiled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowResize();

    QMdiArea* m_area;
    QPointer<QWidget> m_viewport;
    bool m_tiled = false;
    // A tiling underway: the windows it moves are not the user's moves.
    bool m_tiling = false;
};
