#pragma once

#include <QByteArray>

class CMainFrame;

// Where the main window was when the program last closed (its size, its position, whether it
// was maximised), and whether its log windows were maximised or tiled; kept in the per-user
// store under "Window Placement".
struct CWindowPlacement
{
    // As QWidget::saveGeometry gives it; empty for none kept.
    QByteArray FrameGeometry;
    bool LogsMaximized = false;
    bool LogsTiled = false;

    static CWindowPlacement Read();
    void Write() const;
    // The placement of frame as it is now.
    static CWindowPlacement Of(const CMainFrame& frame);
    // Gives frame its size and place, before it is shown.
    void PlaceFrame(CMainFrame& frame) const;
    // Arranges the log windows of frame as they were, once it shows them.
    void ArrangeLogs(CMainFrame& frame) const;
};
