/*
 * Joins the signals of log windows to the tab bar, the main window and the desktop notices. Once
 * Watch has connected a child, its alerts run through OnAlert, whose notices pass the throttle
 * before m_show, and its changes of rate run through ShowActivity. The accent that an alert gives
 * a tab stays until LookedAt takes it off, which both the activation of a log window and that of
 * the main window lead to.
 */
#include "shell/AlertRelay.h"

#include "document/SizeText.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "mditabs/MDIClientHook.h"
#include "mditabs/MDITabBar.h"
#include "render/HighlightRules.h"
#include "render/LogRenderer.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>

#include <vector>

namespace {

// A COLORREF holds red in its lowest byte and blue in its third: 0x0080FF becomes red 255, green
// 128, blue 0.
QColor ColourOf(COLORREF colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
        static_cast<int>((colour >> 16) & 0xFF));
}

} // namespace

CAlertRelay::CAlertRelay(CMainFrame* frame)
    : QObject(frame)
    , m_frame(frame)
    , m_show([this](const Notice& notice) {
        m_desktop.Show(notice.Summary, notice.Body, notice.OnClick);
    })
    , m_throttle([this](const Notice& notice) { m_show(notice); })
{
    m_frame->installEventFilter(this);
    connect(m_frame->MDIClient(), &QMdiArea::subWindowActivated, this, &CAlertRelay::LookedAt);
}

void CAlertRelay::Watch(CChildFrame* child)
{
    CLogWindow* log = child->LogWindow();
    connect(&log->Alerts(), &CLineAlerts::Alerted, this,
        [this, child](const HighlightRule& rule, std::int64_t line, const QString& text) {
            OnAlert(child, rule, line, text);
        });
    connect(&log->Activity(), &CLineRate::Changed, this, [this, child] { ShowActivity(child); });
    // Fills the sparkline at once, without waiting for the first Changed.
    ShowActivity(child);
}

void CAlertRelay::ShowNoticesWith(std::function<void(const Notice&)> show)
{
    // The throttle reaches m_show through a lambda that reads it at each call, so the new function
    // takes effect without the throttle being told.
    m_show = std::move(show);
}

bool CAlertRelay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::WindowActivate)
        LookedAt();
    return QObject::eventFilter(watched, event);
}

void CAlertRelay::OnAlert(
    CChildFrame* child, const HighlightRule& rule, std::int64_t line, const QString& text)
{
    // Only the accent depends on whether the log is looked at; the notice below is offered either
    // way.
    if (!IsLookedAt(child) && m_frame->m_pHook->m_tabBar)
        m_frame->m_pHook->m_tabBar->SetTabAccent(child, ColourOf(rule.BackColor));
    QApplication::alert(m_frame);
    CLogWindow* log = child->LogWindow();
    // A notice may be clicked after its log was closed. The pointer is null by then and the click
    // does nothing.
    const QPointer<CChildFrame> target(child);
    // The key is the pattern alone, so the same pattern alerting in two logs shares one limit.
    m_throttle.Offer(QString::fromStdString(rule.Pattern),
        Notice { log->Document()->FilePath,
            tr("line %1: %2").arg(GroupedNumber(log->ShownNumber(line)), text),
            [this, target, line] {
                if (target)
                    BringUp(target, line);
            } });
}

void CAlertRelay::ShowActivity(CChildFrame* child)
{
    if (!m_frame->m_pHook->m_tabBar)
        return;
    const auto& shown = child->LogWindow()->Activity().Shown();
    m_frame->m_pHook->m_tabBar->SetTabActivity(
        child, std::vector<std::uint32_t>(shown.begin(), shown.end()));
    // New lines change the count in the tab's note as well.
    m_frame->m_pHook->m_tabBar->RefreshTab(child);
}

void CAlertRelay::BringUp(CChildFrame* child, std::int64_t line)
{
    if (m_frame->isMinimized())
        m_frame->showNormal();
    // The main window comes forward first, then the log's window inside it, and the line is shown
    // last.
    m_frame->raise();
    m_frame->activateWindow();
    m_frame->ActivateChild(child);
    child->LogWindow()->ShowLine(line);
}

void CAlertRelay::LookedAt()
{
    // Asks for the active window afresh, because this is reached from two events, and
    // activeSubWindow() may be null when no log is open.
    QMdiSubWindow* active = m_frame->MDIClient()->activeSubWindow();
    if (active && IsLookedAt(active) && m_frame->m_pHook->m_tabBar)
        m_frame->m_pHook->m_tabBar->SetTabAccent(active, QColor());
}

bool CAlertRelay::IsLookedAt(const QMdiSubWindow* child) const
{
    // Both halves are needed: a log window can remain the active one of its area while the user
    // works in another program.
    return m_frame->isActiveWindow() && m_frame->MDIClient()->activeSubWindow() == child;
}
