#pragma once

#include "notify/DesktopNotices.h"
#include "notify/NoticeThrottle.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class CChildFrame;
class CMainFrame;
class QMdiSubWindow;
struct HighlightRule;

// Takes what the log windows of one main frame tell of their new lines to the user. An alert
// fills the log's tab with its rule's colour until the log is looked at (its window active in
// the active main window), asks for the main window's attention, and shows a desktop notice
// naming the log and the line, at most one per rule per 10 s, whose click brings the line up.
// A log's activity goes to its tab's sparkline. The frame is only pointed at and owns it.
class CAlertRelay : public QObject
{
    Q_OBJECT

public:
    explicit CAlertRelay(CMainFrame* frame);

    // Relays what the log window of child tells from now on; its tab has its sparkline.
    void Watch(CChildFrame* child);
    // Notices go here instead of the desktop (tests look at them).
    void ShowNoticesWith(std::function<void(const Notice&)> show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAlert(
        CChildFrame* child, const HighlightRule& rule, std::int64_t line, const QString& text);
    void ShowActivity(CChildFrame* child);
    // Activates the log window of child, its main window with it, and brings the line up.
    void BringUp(CChildFrame* child, std::int64_t line);
    // The active log window of the active main window has been looked at: its tab is plain.
    void LookedAt();
    bool IsLookedAt(const QMdiSubWindow* child) const;

    CMainFrame* m_frame;
    CDesktopNotices m_desktop;
    std::function<void(const Notice&)> m_show;
    CNoticeThrottle m_throttle;
};
