/*
 * Keeps the main window's place and the layout of its logs between runs. Of takes them from the
 * frame and Write stores them; at the next start Read loads them, PlaceFrame applies the geometry
 * and ArrangeLogs the layout.
 */
#include "shell/WindowPlacement.h"

#include "settings/UserSettings.h"
#include "shell/ChildArrangement.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"

#include <QMdiArea>

namespace {

const QString g_section = QStringLiteral("Window Placement");
const QString g_frameName = QStringLiteral("Frame");
const QString g_maximizedName = QStringLiteral("LogsMaximized");
const QString g_tiledName = QStringLiteral("LogsTiled");

} // namespace

CWindowPlacement CWindowPlacement::Read()
{
    QSettings store = OpenUserSettings();
    store.beginGroup(g_section);
    CWindowPlacement placement;
    placement.FrameGeometry = store.value(g_frameName).toByteArray();
    // With nothing stored, both flags are false and ArrangeLogs changes nothing.
    placement.LogsMaximized = store.value(g_maximizedName, false).toBool();
    placement.LogsTiled = store.value(g_tiledName, false).toBool();
    return placement;
}

void CWindowPlacement::Write() const
{
    QSettings store = OpenUserSettings();
    // Clears the whole section first, so that no value from an earlier run stays beside the new
    // ones.
    store.remove(g_section);
    store.beginGroup(g_section);
    store.setValue(g_frameName, FrameGeometry);
    store.setValue(g_maximizedName, LogsMaximized);
    store.setValue(g_tiledName, LogsTiled);
}

CWindowPlacement CWindowPlacement::Of(const CMainFrame& frame)
{
    CWindowPlacement placement;
    placement.FrameGeometry = frame.saveGeometry();
    const CChildFrame* active = frame.MDIGetActive();
    placement.LogsMaximized = active && active->isMaximized();
    // Maximised wins, so at most one of the two flags is set here.
    placement.LogsTiled = !placement.LogsMaximized && frame.Arrangement().IsTiled();
    return placement;
}

void CWindowPlacement::PlaceFrame(CMainFrame& frame) const
{
    // A placement that does not read, or lies off every screen, leaves the frame as it is.
    if (!FrameGeometry.isEmpty())
        frame.restoreGeometry(FrameGeometry);
}

void CWindowPlacement::ArrangeLogs(CMainFrame& frame) const
{
    // Without an active log window there is nothing to maximise, and the null pointer ends the
    // matter.
    if (LogsTiled)
        frame.Arrangement().Tile();
    else if (CChildFrame* active = LogsMaximized ? frame.MDIGetActive() : nullptr)
        active->showMaximized();
}
