#include "shell/ChildFrame.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "resources/Icons.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QRegion>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <utility>

namespace {

// The prompts of the system menu's items, by the texts Qt gives them.
const std::pair<const char*, int> g_systemMenuPrompts[] = {
    { "&Restore", AFX_IDS_SCRESTORE },
    { "&Move", AFX_IDS_SCMOVE },
    { "&Size", AFX_IDS_SCSIZE },
    { "Mi&nimize", AFX_IDS_SCMINIMIZE },
    { "Ma&ximize", AFX_IDS_SCMAXIMIZE },
    { "&Close", AFX_IDS_SCCLOSE },
};

} // namespace

CChildFrame::CChildFrame(std::unique_ptr<CSkimtrailDoc> document, QWidget* parent)
    : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(DocumentIcon());
    // Connected before the log window exists, because its view writes the first caption
    // while it is built.
    connect(document.get(), &CSkimtrailDoc::TitleChanged, this, &QWidget::setWindowTitle);
    setWindowTitle(document->GetTitle());
    m_logWindow = new CLogWindow(std::move(document), this);
    setWidget(m_logWindow);
    CompleteSystemMenu();
}

CChildFrame::~CChildFrame() = default;

CSkimtrailDoc* CChildFrame::GetActiveDocument() const
{
    return m_logWindow->Document();
}

CSkimtrailView* CChildFrame::GetActiveView() const
{
    return m_logWindow->LogPane();
}

CSearchArea* CChildFrame::GetSearchArea() const
{
    return m_logWindow->Search();
}

const CCommandHandlers& CChildFrame::Commands() const
{
    return m_logWindow->Commands();
}

bool CChildFrame::IsCaptionInSight() const
{
    if (!isVisible() || window()->isMinimized())
        return false;
    const QMdiArea* area = mdiArea();
    if (!area)
        return true;
    const QRect place = CaptionRect();
    QRegion bar(place.translated(pos()));
    bar &= area->viewport()->rect();
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = windows.indexOf(this) + 1; i > 0 && i < windows.size(); ++i) {
        if (!windows[i]->isHidden())
            bar -= windows[i]->geometry();
    }
    bar.translate(-pos());
    // The text stands in the middle of its place: what shows of the place holds the middle,
    // or else only a strip at an end, as cascaded windows leave, which may hold no text.
    if (bar.isEmpty() || bar.contains(place.center()))
        return !bar.isEmpty();
    return bar.intersects(CaptionTextRect(place));
}

QRect CChildFrame::CaptionTextRect(const QRect& place) const
{
    // Wide enough for the caption drawn before and for the one drawn now, in a bold font or
    // not: the title bar elides a caption too wide for its place.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    constexpr int BOLD_SLACK_PERCENT = 15;
    const int width = std::max(metrics.horizontalAdvance(m_drawnCaption),
                          metrics.horizontalAdvance(windowTitle()))
        * (100 + BOLD_SLACK_PERCENT) / 100;
    if (width >= place.width())
        return place;
    return QRect(place.center().x() - width / 2, place.top(), width, place.height());
}

QRect CChildFrame::CaptionRect() const
{
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.rect
        = QRect(0, 0, width(), style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this));
    option.titleBarFlags = windowFlags();
    option.titleBarState = static_cast<int>(windowState());
    option.subControls = QStyle::SC_All;
    return style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel, this);
}

bool CChildFrame::event(QEvent* event)
{
    // The title is kept, and the tab bar and the main window hear of it as ever; only the
    // drawing of it waits.
    if (event->type() == QEvent::WindowTitleChange && !IsCaptionInSight()) {
        m_titleBehind = true;
        return true;
    }
    if (event->type() == QEvent::Paint && m_titleBehind) {
        m_titleBehind = false;
        QEvent change(QEvent::WindowTitleChange);
        QMdiSubWindow::event(&change);
        m_drawnCaption = windowTitle();
    }
    if (event->type() == QEvent::WindowTitleChange)
        m_drawnCaption = windowTitle();
    return QMdiSubWindow::event(event);
}

void CChildFrame::CompleteSystemMenu()
{
    QMenu* menu = systemMenu();
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        for (const auto& [text, prompt] : g_systemMenuPrompts) {
            if (action->text() == QLatin1String(text))
                action->setStatusTip(LoadPrompt(prompt));
        }
    }
    menu->addSeparator();
    // The key itself belongs to the main frame; the item only names it.
    QAction* next = menu->addAction(QStringLiteral("Nex&t\tCtrl+F6"));
    next->setStatusTip(LoadPrompt(AFX_IDS_SCNEXTWINDOW));
    connect(next, &QAction::triggered, this, [this] {
        if (QMdiArea* area = mdiArea())
            area->activateNextSubWindow();
    });

    // A menu that no menu bar opened tells nobody what it highlights: its prompts go to the
    // frame's status bar here, and the idle text comes back once it has closed.
    connect(
        menu, &QMenu::hovered, this, [this](QAction* action) { ShowPrompt(action->statusTip()); });
    connect(
        menu, &QMenu::aboutToHide, this, [this] { ShowPrompt({}); }, Qt::QueuedConnection);
}

void CChildFrame::ShowPrompt(const QString& prompt)
{
    QStatusTipEvent tip(prompt);
    QCoreApplication::sendEvent(window(), &tip);
}
