#include "shell/MainFrame.h"

#include "command/CommandActions.h"
#include "document/SkimtrailDoc.h"
#include "logwindow/FindAllPane.h"
#include "logwindow/LogWindow.h"
#include "mditabs/MDIClientHook.h"
#include "mditabs/MDITabBar.h"
#include "resources/Icons.h"
#include "resources/MenuTables.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "search/FilterStack.h"
#include "settings/SettingsDlg.h"
#include "shell/AlertRelay.h"
#include "shell/ChildArrangement.h"
#include "shell/ChildFrame.h"
#include "shell/ChildPlacement.h"
#include "shell/FrameMenu.h"
#include "shell/LockKeys.h"
#include "shell/RecentFileList.h"
#include "shell/TabMenu.h"
#include "view/SkimtrailView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <utility>

namespace {

const QString g_initialCaption = QStringLiteral("Skimtrail V1.0.0.1");

// The frame's own title: the first field of string IDR_MAINFRAME.
QString FrameTitle()
{
    return LoadString(IDR_MAINFRAME).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

CMainFrame::CMainFrame(const CCommandHandlers* application, const CRecentFileList* recentFiles)
    : m_pHook(std::make_unique<CMDIClientHook>())
    , m_wndStatusBar(nullptr)
    , m_pApplication(application)
    , m_pRecentFiles(recentFiles)
    , m_actions(new CCommandActions(this))
    , m_pMDIClient(new QMdiArea(this))
    , m_applicationState(QGuiApplication::applicationState())
{
    setWindowIcon(ApplicationIcon());
    m_pMDIClient->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_pMDIClient);
    m_arrangement = new CChildArrangement(m_pMDIClient);
    CreateStatusBar();
    CreateFindAllDock();
    // Without tabs the frame works on: the document area then fills the space alone.
    m_pHook->Install(this, TAB_STYLE);
    m_alerts = new CAlertRelay(this);
    setWindowTitle(g_initialCaption);

    RegisterCommands();
    BuildMenus();
    BuildWindowKeys();
    // Files dropped anywhere but on a tab open; a tab takes its own drags.
    setAcceptDrops(true);
    connect(m_pMDIClient, &QMdiArea::subWindowActivated, this, &CMainFrame::OnChildActivated);
    connect(
        qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            m_applicationState = state;
            LookAtActiveLog();
        });
    if (CMDITabBar* bar = m_pHook->m_tabBar)
        bar->SetTabNote([](const QMdiSubWindow* window) {
            const auto* child = qobject_cast<const CChildFrame*>(window);
            return child ? child->LogWindow()->NewSince().TabNote() : QString();
        });
    if (CMDITabBar* bar = m_pHook->m_tabBar) {
        bar->SetTabLabel([](const QMdiSubWindow* window) {
            const auto* child = qobject_cast<const CChildFrame*>(window);
            return child ? child->LogWindow()->Caption().TabLabel() : QString();
        });
        connect(bar, &CMDITabBar::TabMenuRequested, this,
            [bar](QMdiSubWindow* window, const QPoint& at) { ShowTabMenu(*bar, window, at); });
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 3 / 4);
}

CMainFrame::~CMainFrame()
{
    // The windows inside go only after this class is gone; none may reach it on the way out,
    // nor the relay that asks it of their alerts and activations.
    delete m_alerts;
    const QList<QObject*> children = findChildren<QObject*>();
    for (const QObject* child : children)
        disconnect(child, nullptr, this, nullptr);
    qApp->removeEventFilter(this);
}

void CMainFrame::CreateStatusBar()
{
    m_wndStatusBar = new QStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("AFX_IDW_STATUS_BAR"));
    setStatusBar(m_wndStatusBar);

    m_pMessagePane = new QLabel(LoadString(AFX_IDS_IDLEMESSAGE), m_wndStatusBar);
    m_pMessagePane->setObjectName(QStringLiteral("ID_SEPARATOR"));
    m_wndStatusBar->addWidget(m_pMessagePane, 1);
    m_messageTimeout = new QTimer(this);
    m_messageTimeout->setObjectName(QStringLiteral("messageTimeout"));
    m_messageTimeout->setSingleShot(true);
    m_messageTimeout->setInterval(MESSAGE_SHOWN_MS);
    connect(m_messageTimeout, &QTimer::timeout, this, [this] { SetMessageText({}); });

    m_filterPane = new QLabel(m_wndStatusBar);
    m_filterPane->setObjectName(QStringLiteral("ID_INDICATOR_FILTER"));
    m_filterPane->setAlignment(Qt::AlignCenter);
    m_filterPane->hide();
    m_wndStatusBar->addPermanentWidget(m_filterPane);

    m_pFollowPane = new QLabel(m_wndStatusBar);
    m_pFollowPane->setObjectName(QStringLiteral("ID_INDICATOR_FOLLOW"));
    m_pFollowPane->setAlignment(Qt::AlignCenter);
    m_pFollowPane->setMinimumWidth(
        m_pFollowPane->fontMetrics().horizontalAdvance(QStringLiteral("Held at line 0000000")));
    m_wndStatusBar->addPermanentWidget(m_pFollowPane);

    const std::array<std::pair<int, const char*>, 3> indicators = { {
        { ID_INDICATOR_CAPS, "ID_INDICATOR_CAPS" },
        { ID_INDICATOR_NUM, "ID_INDICATOR_NUM" },
        { ID_INDICATOR_SCRL, "ID_INDICATOR_SCRL" },
    } };
    for (std::size_t index = 0; index < indicators.size(); ++index) {
        auto* pane = new QLabel(m_wndStatusBar);
        pane->setObjectName(QString::fromLatin1(indicators[index].second));
        pane->setAlignment(Qt::AlignCenter);
        // Each pane is as wide as its text, whether the key is on or off.
        const QString text = LoadString(indicators[index].first);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 2 * pane->margin() + 8);
        m_wndStatusBar->addPermanentWidget(pane);
        m_pIndicators[index] = pane;
    }
    if (CanQueryLockKeys()) {
        // The lock keys change with key strokes here or, while we were inactive, elsewhere.
        qApp->installEventFilter(this);
        UpdateIndicators();
    }
}

void CMainFrame::CreateFindAllDock()
{
    m_findAllDock = new QDockWidget(QStringLiteral("Find in All Logs"), this);
    m_findAllDock->setObjectName(QStringLiteral("FindAllDock"));
    m_findAll = new CFindAllPane(m_findAllDock);
    m_findAllDock->setWidget(m_findAll);
    addDockWidget(Qt::BottomDockWidgetArea, m_findAllDock);
    m_findAllDock->hide();
    connect(m_findAll, &CFindAllPane::LogChosen, this, &CMainFrame::BringUpLog);
    connect(m_findAll, &CFindAllPane::HideRequested, m_findAllDock, &QWidget::hide);
}

void CMainFrame::BuildMenus()
{
    connect(m_actions, &CCommandActions::Triggered, this, &CMainFrame::ExecuteCommand);
    m_pMainMenu = new CFrameMenu(IDR_MAINFRAME, *m_actions, this);
    m_pLogMenu = new CFrameMenu(IDR_LOGTYPE, *m_actions, this);
    for (CFrameMenu* menu : { m_pMainMenu, m_pLogMenu }) {
        connect(menu, &CFrameMenu::PopupAboutToShow, this, &CMainFrame::UpdatePopup);
        connect(menu, &CFrameMenu::PopupAboutToHide, this, [this] {
            SetMessageText({});
            EnableHandledActions();
        });
    }
    ShowMenu(IDR_MAINFRAME);
    EnableHandledActions();
}

void CMainFrame::BuildWindowKeys()
{
    m_actions->BindKeys(this);
    // The document area's own keys for the next and the previous log window, beside the
    // Ctrl+Tab that Qt gives it.
    const std::array<std::pair<QKeyCombination, void (QMdiArea::*)()>, 2> windowKeys = { {
        { Qt::CTRL | Qt::Key_F6, &QMdiArea::activateNextSubWindow },
        { Qt::CTRL | Qt::SHIFT | Qt::Key_F6, &QMdiArea::activatePreviousSubWindow },
    } };
    for (const auto& [key, activate] : windowKeys) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, m_pMDIClient, activate);
        addAction(action);
    }
}

void CMainFrame::RegisterCommands()
{
    const auto whileChildActive = [this](CommandState& state) { state.Enabled = MDIGetActive(); };
    m_commands.Add(ID_SETTINGS, [this] { OnSettings(); });
    m_commands.Add(ID_FIND_IN_ALL_LOGS, [this] { OnFindInAllLogs(); });
    m_commands.Add(
        ID_VIEW_STATUS_BAR, [this] { OnBarCheck(); },
        [this](CommandState& state) { state.Checked = !m_wndStatusBar->isHidden(); });
    m_commands.Add(
        ID_FILE_CLOSE, [this] { OnFileClose(); }, whileChildActive);
    m_commands.Add(
        ID_FILE_CLOSE_ALL, [this] { OnFileCloseAll(); },
        [this](CommandState& state) { state.Enabled = !m_pMDIClient->subWindowList().isEmpty(); });
    m_commands.Add(
        ID_WINDOW_CASCADE, [this] { OnWindowCascade(); }, whileChildActive);
    m_commands.Add(
        ID_WINDOW_TILE_HORZ, [this] { OnWindowTileHorz(); }, whileChildActive);
    m_commands.Add(
        ID_WINDOW_ARRANGE, [this] { OnWindowArrange(); }, whileChildActive);
}

CChildFrame* CMainFrame::MDIGetActive() const
{
    // The current window rather than the active one: it stays the same while a menu or a
    // dialog has the focus.
    return qobject_cast<CChildFrame*>(m_pMDIClient->currentSubWindow());
}

CSkimtrailView* CMainFrame::GetActiveView() const
{
    const CChildFrame* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

void CMainFrame::AddChildFrame(CChildFrame* child)
{
    m_pMDIClient->addSubWindow(child);
    m_findAll->AddLog(child->LogWindow());
    connect(child, &QWidget::windowTitleChanged, this, [this, child] {
        if (child == MDIGetActive())
            OnUpdateFrameTitle();
    });
    connect(child, &QObject::destroyed, this, &CMainFrame::OnChildActivated, Qt::QueuedConnection);
    // Placed where the document area has its size: at once, or when the frame is first shown.
    if (m_pMDIClient->isVisible())
        PlaceNewChild(child);
    else
        m_pendingPlacements.append(child);
    // Shown while activation is held, so that showing it activates nothing by itself.
    HoldActivation();
    child->show();
    // The tab comes at once rather than at the pass posted for the new window, so that logs
    // opened together get their tabs in the order they were opened.
    if (m_pHook->m_tabBar)
        m_pHook->m_tabBar->AddTab(child);
    m_alerts->Watch(child);
    ActivateChild(child);
    ReleaseActivation();
}

void CMainFrame::ActivateChild(QMdiSubWindow* child)
{
    if (m_activationHolds > 0) {
        m_pendingActive = child;
        return;
    }
    m_pMDIClient->setActiveSubWindow(child);
    OnChildActivated();
}

void CMainFrame::HoldActivation()
{
    // A disabled window cannot become active; neither showing nor choosing one activates it.
    if (m_activationHolds++ == 0)
        m_pMDIClient->setEnabled(false);
}

void CMainFrame::ReleaseActivation()
{
    if (--m_activationHolds > 0)
        return;
    m_pMDIClient->setEnabled(true);
    if (QMdiSubWindow* child = std::exchange(m_pendingActive, nullptr))
        ActivateChild(child);
    m_pHook->RecalcLayout();
}

void CMainFrame::PlaceNewChild(CChildFrame* child)
{
    const QList<QMdiSubWindow*> windows = m_pMDIClient->subWindowList(QMdiArea::CreationOrder);
    const qsizetype index = windows.indexOf(child);
    std::optional<QPoint> previous;
    if (index > 0) {
        const QMdiSubWindow* before = windows[index - 1];
        if (!before->isMaximized() && !before->isMinimized())
            previous = before->pos();
    }
    // One title bar down and right of the window opened before it.
    const int step = child->contentsMargins().top();
    child->setGeometry(CascadedChildGeometry(m_pMDIClient->viewport()->size(), step, previous));
}

CommandScope CMainFrame::ScopeFrom(const QWidget* from) const
{
    const CChildFrame* child = nullptr;
    for (const QWidget* widget = from; widget && !child; widget = widget->parentWidget())
        child = qobject_cast<const CChildFrame*>(widget);
    if (!child || child->mdiArea() != m_pMDIClient)
        child = MDIGetActive();
    if (!child)
        return { &m_commands, m_pApplication };
    return { &child->GetActiveView()->Commands(), &child->Commands(), &m_commands, m_pApplication };
}

std::optional<CommandState> CMainFrame::CommandStateOf(int id) const
{
    return CommandStateIn(ScopeFrom(nullptr), id);
}

bool CMainFrame::ExecuteCommand(int id)
{
    return RunCommand(ScopeFrom(nullptr), id);
}

bool CMainFrame::RunCommand(const CommandScope& scope, int id)
{
    // A message is about what came before; one the command itself gives stays.
    if (m_messageTimeout->isActive())
        SetMessageText({});
    return RunCommandIn(scope, id);
}

void CMainFrame::EnableHandledActions()
{
    const CommandScope scope = ScopeFrom(nullptr);
    m_actions->ShowStates([&scope](int id) -> std::optional<CommandState> {
        for (const CCommandHandlers* handlers : scope) {
            if (handlers && handlers->Handles(id))
                return CommandState {};
        }
        return std::nullopt;
    });
}

void CMainFrame::UpdatePopup(QMenu* popup)
{
    ClearDynamicItems(popup);
    const QList<QAction*> items = popup->actions();
    if (QAction* placeholder = m_actions->Action(ID_FILE_MRU_FILE1); items.contains(placeholder))
        FillRecentFiles(popup, placeholder);
    if (items.contains(m_actions->Action(ID_WINDOW_ARRANGE)))
        FillWindowList(popup);

    CCommandActions::ShowStates(popup, [this](int id) { return CommandStateOf(id); });
}

void CMainFrame::ExecContextMenu(const MenuPopupDef& popup, QWidget* from, const QPoint& pos)
{
    const QPointer<QWidget> asker = from;
    QMenu menu(from);
    m_actions->AddItems(&menu, popup);
    CCommandActions::ShowStates(
        &menu, [this, from](int id) { return CommandStateIn(ScopeFrom(from), id); });
    const QAction* chosen = nullptr;
    {
        // The choice runs in the log the menu was asked in, which need not be the active one.
        const QSignalBlocker inAskersLog(m_actions);
        chosen = menu.exec(pos);
    }
    EnableHandledActions();
    if (chosen && asker)
        RunCommand(ScopeFrom(asker), CommandOf(chosen));
}

void CMainFrame::FillRecentFiles(QMenu* popup, QAction* placeholder)
{
    const int count = m_pRecentFiles ? m_pRecentFiles->GetSize() : 0;
    // An empty list leaves the greyed placeholder in its place.
    placeholder->setVisible(count == 0);
    QList<QAction*>& items = m_dynamicItems[popup];
    for (int index = 0; index < count; ++index) {
        const int command = ID_FILE_MRU_FILE1 + index;
        QAction* item = MakeCommandAction(command, m_pRecentFiles->MenuText(index), popup);
        connect(item, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
        popup->insertAction(placeholder, item);
        items.append(item);
    }
}

void CMainFrame::FillWindowList(QMenu* popup)
{
    const QList<QMdiSubWindow*> windows = m_pMDIClient->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QList<QAction*>& items = m_dynamicItems[popup];
    items.append(popup->addSeparator());
    const QMdiSubWindow* active = MDIGetActive();
    for (int index = 0; index < windows.size(); ++index) {
        QPointer<QMdiSubWindow> window = windows[index];
        QString title = window->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString mnemonic = index < 9 ? QStringLiteral("&%1 ").arg(index + 1)
                                           : QStringLiteral("%1 ").arg(index + 1);
        QAction* item = popup->addAction(mnemonic + title);
        item->setStatusTip(LoadPrompt(AFX_IDS_MDICHILD));
        item->setCheckable(window == active);
        item->setChecked(window == active);
        connect(item, &QAction::triggered, this, [this, window] {
            if (window)
                m_pMDIClient->setActiveSubWindow(window);
        });
        items.append(item);
    }
}

void CMainFrame::ClearDynamicItems(QMenu* popup)
{
    const QList<QAction*> items = m_dynamicItems.take(popup);
    for (QAction* item : items) {
        popup->removeAction(item);
        delete item;
    }
}

void CMainFrame::SetMessageText(const QString& text)
{
    if (text.isEmpty())
        m_messageTimeout->stop();
    else
        m_messageTimeout->start();
    m_pMessagePane->setText(text.isEmpty() ? LoadString(AFX_IDS_IDLEMESSAGE) : text);
    // Shown before whatever long work follows it gets to run.
    m_pMessagePane->repaint();
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // While a menu is open the pane shows the highlighted item's prompt, which may be
        // empty; the idle text otherwise.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        m_pMessagePane->setText(
            QApplication::activePopupWidget() ? tip : LoadString(AFX_IDS_IDLEMESSAGE));
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    Q_EMIT Closing();
    QMainWindow::closeEvent(event);
}

QStringList CMainFrame::DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this, [this, files] { Q_EMIT FilesDropped(files); }, Qt::QueuedConnection);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The tabs take their rows first, so that the windows are placed in the room left to them.
    m_pHook->RecalcLayout();
    const QList<QPointer<CChildFrame>> pending = std::exchange(m_pendingPlacements, {});
    for (CChildFrame* child : pending) {
        if (child)
            PlaceNewChild(child);
    }
}

void CMainFrame::changeEvent(QEvent* event)
{
    // A maximised child window writes its own title into ours ("title - [child]"); the
    // caption keeps one form whatever the child's state.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != FrameCaption())
        setWindowTitle(FrameCaption());
    if (event->type() == QEvent::WindowStateChange)
        LookAtActiveLog();
    QMainWindow::changeEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ApplicationActivate:
        UpdateIndicators();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateIndicators()
{
    const LockKeyState keys = QueryLockKeys();
    const std::array<std::pair<bool, int>, 3> states = { {
        { keys.Caps, ID_INDICATOR_CAPS },
        { keys.Num, ID_INDICATOR_NUM },
        { keys.Scroll, ID_INDICATOR_SCRL },
    } };
    for (std::size_t index = 0; index < states.size(); ++index)
        m_pIndicators[index]->setText(
            states[index].first ? LoadString(states[index].second) : QString());
}

void CMainFrame::OnSettings()
{
    // A Save reaches every open log view through the colour notice.
    dlgSettings dialog(this);
    dialog.exec();
}

void CMainFrame::OnFindInAllLogs()
{
    m_findAllDock->show();
    m_findAllDock->raise();
    m_findAll->FocusPattern();
}

void CMainFrame::BringUpLog(const CLogWindow* log)
{
    const QList<QMdiSubWindow*> windows = m_pMDIClient->subWindowList();
    for (QMdiSubWindow* window : windows) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (!child || child->LogWindow() != log)
            continue;
        // Activating a window gives it the focus; the keys stay in the list they walk.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        if (child->isMinimized())
            child->showNormal();
        ActivateChild(child);
        if (focus && m_findAllDock->isAncestorOf(focus))
            focus->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void CMainFrame::OnBarCheck()
{
    m_wndStatusBar->setVisible(m_wndStatusBar->isHidden());
}

void CMainFrame::OnFileClose()
{
    if (CChildFrame* child = MDIGetActive())
        child->close();
}

void CMainFrame::OnFileCloseAll()
{
    // Closing one window may take others with it; each is looked at only while it exists.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : m_pMDIClient->subWindowList())
        windows.append(window);
    for (const QPointer<QMdiSubWindow>& window : windows) {
        if (window)
            window->close();
    }
}

void CMainFrame::OnWindowCascade()
{
    m_arrangement->Cascade();
}

void CMainFrame::OnWindowTileHorz()
{
    m_arrangement->Tile();
}

void CMainFrame::OnWindowArrange()
{
    m_arrangement->ArrangeIcons();
}

void CMainFrame::OnChildActivated()
{
    ShowMenu(MDIGetActive() ? IDR_LOGTYPE : IDR_MAINFRAME);
    EnableHandledActions();
    OnUpdateFrameTitle();
    FollowActiveView();
    FocusActiveLog();
    LookAtActiveLog();
}

void CMainFrame::LookAtActiveLog()
{
    // A frame minimised and restored may have no current window until the document area is
    // activated again; the one it made active last is the one in front of the user.
    const QList<QMdiSubWindow*> history
        = m_pMDIClient->subWindowList(QMdiArea::ActivationHistoryOrder);
    const CChildFrame* child = MDIGetActive();
    if (!child && !history.isEmpty())
        child = qobject_cast<const CChildFrame*>(history.last());
    const bool looking = m_applicationState == Qt::ApplicationActive && !isMinimized();
    m_lookout.Look(looking && child ? child->LogWindow() : nullptr);
}

void CMainFrame::FocusActiveLog()
{
    CChildFrame* child = MDIGetActive();
    if (!child || !child->widget())
        return;
    // A window activated keeps the focus inside it where it had one, such as its search text;
    // otherwise its view takes the keys. In a window not yet active this is where the focus
    // goes once it is.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && child->widget()->isAncestorOf(focus))
        return;
    QWidget* remembered = child->widget()->focusWidget();
    if (remembered && child->widget()->isAncestorOf(remembered))
        remembered->setFocus(Qt::OtherFocusReason);
    else
        child->GetActiveView()->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::FollowActiveView()
{
    CSkimtrailView* view = GetActiveView();
    if (view == m_pFollowedView)
        return;
    disconnect(m_followStateConnection);
    disconnect(m_filterStateConnection);
    disconnect(m_statusMessageConnection);
    m_pFollowedView = view;
    m_pFollowPane->setText(view ? view->FollowStateText() : QString());
    CChildFrame* child = MDIGetActive();
    CFilterStack* filters = child ? &child->LogWindow()->Filters() : nullptr;
    ShowFilterState(filters ? filters->StatusText() : QString());
    if (!view)
        return;
    if (filters)
        m_filterStateConnection
            = connect(filters, &CFilterStack::StatusChanged, this, &CMainFrame::ShowFilterState);
    m_followStateConnection
        = connect(view, &CSkimtrailView::FollowStateChanged, m_pFollowPane, &QLabel::setText);
    m_statusMessageConnection
        = connect(view, &CSkimtrailView::StatusMessage, this, &CMainFrame::SetMessageText);
}

void CMainFrame::ShowFilterState(const QString& text)
{
    m_filterPane->setText(text);
    m_filterPane->setVisible(!text.isEmpty());
}

void CMainFrame::OnUpdateFrameTitle()
{
    if (MDIGetActive())
        m_bTitleUpdated = true;
    if (m_bTitleUpdated)
        setWindowTitle(FrameCaption());
}

QString CMainFrame::FrameCaption() const
{
    const CChildFrame* child = MDIGetActive();
    if (!m_bTitleUpdated)
        return g_initialCaption;
    const QString title = FrameTitle();
    return child ? title + QStringLiteral(" - ") + child->GetActiveDocument()->GetTitle() : title;
}

void CMainFrame::ShowMenu(int menuId)
{
    if (menuId == m_nCurrentMenu)
        return;
    m_nCurrentMenu = menuId;
    QMenuBar* bar = menuBar();
    bar->clear();
    const CFrameMenu* menu = menuId == IDR_LOGTYPE ? m_pLogMenu : m_pMainMenu;
    for (QMenu* popup : menu->Popups())
        bar->addMenu(popup);
}
