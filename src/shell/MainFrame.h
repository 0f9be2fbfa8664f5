#pragma once

#include "command/CommandHandlers.h"
#include "command/CommandMenuHost.h"
#include "logwindow/Lookout.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CAlertRelay;
class CChildArrangement;
class CChildFrame;
class CCommandActions;
class CFindAllPane;
class CFrameMenu;
class CLogWindow;
class CMDIClientHook;
class CRecentFileList;
class CSkimtrailView;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMimeData;
class QMenu;
class QStatusBar;
class QTimer;

// The main window: a document area of log windows with the tab bar, a status bar with the
// message pane and the lock-key indicators, the menu bar switched between the frame's menu
// and the log window's menu, the keys, and Find in All Logs docked below the logs. Owns the command
// actions that its menus, keys and the context menus of its logs are made of, and runs each command
// chosen from the first table that holds it: the log window's, its own, the application's. Owns the
// hook (which owns the tab bar), and as Qt children the status bar, the menus and the log windows;
// the application's commands and the recent-file list are only pointed at and must outlive it.
class CMainFrame : public QMainWindow, public CCommandMenuHost
{
    Q_OBJECT

public:
    // Tabs in several rows along the bottom edge that light up under the pointer.
    static constexpr std::uint32_t TAB_STYLE = 0x243;

    // application: the commands that belong to no window, may be null; recentFiles: the list
    // the File menu shows, may be null.
    explicit CMainFrame(const CCommandHandlers* application = nullptr,
        const CRecentFileList* recentFiles = nullptr);
    ~CMainFrame() override;

    QMdiArea* MDIClient() const { return m_pMDIClient; }
    // Takes the alerts and the activity of the log windows to their tabs and the desktop.
    CAlertRelay& Alerts() const { return *m_alerts; }
    // How the log windows are arranged in the document area.
    CChildArrangement& Arrangement() const { return *m_arrangement; }
    // The active log window, or null.
    CChildFrame* MDIGetActive() const;
    CSkimtrailView* GetActiveView() const;
    // Puts a new log window into the document area, gives it its tab and activates it.
    void AddChildFrame(CChildFrame* child);
    // Makes child the active log window, or, while activation is held, the one activated when
    // the hold ends.
    void ActivateChild(QMdiSubWindow* child);
    // While held, the log windows opened or chosen are not activated one after another: an
    // activation visits every open window, so that opening many logs one activation each would
    // cost the square of their number. Holds nest; the last one released activates the window
    // chosen last and lays out the tabs once.
    void HoldActivation();
    void ReleaseActivation();

    // The state of a command given in the active log window (or with none active); none when
    // nothing handles it.
    std::optional<CommandState> CommandStateOf(int id) const;
    // Runs a command from a menu or a key in the active log window; false when nothing ran it.
    bool ExecuteCommand(int id);
    // Fills one popup's dynamic items and the state of every item, as it opens.
    void UpdatePopup(QMenu* popup);
    void ExecContextMenu(const MenuPopupDef& popup, QWidget* from, const QPoint& pos) override;
    // The menu on the menu bar: IDR_LOGTYPE while a log window is active, else IDR_MAINFRAME.
    int CurrentMenuId() const { return m_nCurrentMenu; }

    // Shows text in the message pane at once; the idle text when text is empty. A message
    // gives way to the idle text at the next command or after MESSAGE_SHOWN_MS.
    void SetMessageText(const QString& text);
    static constexpr int MESSAGE_SHOWN_MS = 10000;

    // The local files a drag carries (text/uri-list), in its order; empty when it carries none.
    static QStringList DroppedFiles(const QMimeData* data);

    std::unique_ptr<CMDIClientHook> m_pHook;
    QStatusBar* m_wndStatusBar;

Q_SIGNALS:
    // Files were dropped on the window, to be opened as File > Open opens them. Sent once the
    // drop is over, so that a message about one of them does not hold up the drag's source.
    void FilesDropped(const QStringList& paths);
    // The window is about to close with its log windows still open.
    void Closing();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateStatusBar();
    // Find in All Logs: hidden until its command, at the bottom edge; it can be floated.
    void CreateFindAllDock();
    void BuildMenus();
    void BuildWindowKeys();
    void RegisterCommands();
    // The tables a command given inside from runs in: from's log window (the active one when
    // from is in none of this frame's), this frame's, the application's.
    CommandScope ScopeFrom(const QWidget* from) const;
    bool RunCommand(const CommandScope& scope, int id);
    // Between menus every action that a table holds is enabled, so that its key reaches it
    // whatever happened since a menu last showed: a log's selection and tags change with every
    // click, and telling its tags reads the whole log. A key's command is asked for its state
    // as it runs.
    void EnableHandledActions();
    // Gives a new log window its size and place in the document area.
    void PlaceNewChild(CChildFrame* child);

    void OnSettings();
    void OnFindInAllLogs();
    // Brings the log's window to the front, restored if it was minimised.
    void BringUpLog(const CLogWindow* log);
    void OnBarCheck();
    void OnFileClose();
    void OnFileCloseAll();
    void OnWindowCascade();
    void OnWindowTileHorz();
    void OnWindowArrange();
    void OnChildActivated();
    // Tells the lookout which log the user looks at now: the current one, while the program
    // is active and the frame is not minimised.
    void LookAtActiveLog();
    void OnUpdateFrameTitle();
    QString FrameCaption() const;
    void ShowMenu(int menuId);

    void FillRecentFiles(QMenu* popup, QAction* placeholder);
    void FillWindowList(QMenu* popup);
    void ClearDynamicItems(QMenu* popup);
    void UpdateIndicators();
    // Shows the active log's follow state, its filter's count and its messages, and only the
    // active log's.
    void FollowActiveView();
    void ShowFilterState(const QString& text);
    // Gives the active log window the keyboard focus.
    void FocusActiveLog();

    CCommandHandlers m_commands;
    const CCommandHandlers* m_pApplication;
    const CRecentFileList* m_pRecentFiles;
    CCommandActions* m_actions;
    QMdiArea* m_pMDIClient;
    CAlertRelay* m_alerts = nullptr;
    CChildArrangement* m_arrangement = nullptr;
    QLabel* m_pMessagePane = nullptr;
    // Runs while a message shows.
    QTimer* m_messageTimeout = nullptr;
    // Caps, Num and Scroll Lock, left to right.
    std::array<QLabel*, 3> m_pIndicators {};
    // "Following" or "Held at line N" for the active log; blank without one.
    QLabel* m_pFollowPane = nullptr;
    // "12,204 of 3,900,000 lines shown" while the active log is filtered; hidden otherwise.
    QLabel* m_filterPane = nullptr;
    QPointer<CSkimtrailView> m_pFollowedView;
    QMetaObject::Connection m_followStateConnection;
    QMetaObject::Connection m_filterStateConnection;
    QMetaObject::Connection m_statusMessageConnection;
    CFrameMenu* m_pMainMenu = nullptr;
    CFrameMenu* m_pLogMenu = nullptr;
    int m_nCurrentMenu = 0;
    // False until the first title update for a document; until then the caption keeps the
    // version set at creation.
    bool m_bTitleUpdated = false;
    // The recent files and window entries put into a popup when it last opened.
    QHash<QMenu*, QList<QAction*>> m_dynamicItems;
    // Log windows opened before the frame was first shown, to be placed when it is.
    QList<QPointer<CChildFrame>> m_pendingPlacements;
    int m_activationHolds = 0;
    CLookout m_lookout;
    // As the application last said it was: only an active program's log is looked at.
    Qt::ApplicationState m_applicationState;
    // The window to activate when the hold ends.
    QPointer<QMdiSubWindow> m_pendingActive;
    QDockWidget* m_findAllDock = nullptr;
    CFindAllPane* m_findAll = nullptr;
};
