#pragma once

#include "command/CommandHandlers.h"
#include "search/FilterRules.h"
#include "shell/RecentFileList.h"

#include <QFileDialog>
#include <QObject>

#include <memory>

struct CCommandLineInfo;
class CInstanceChannel;
class CMainFrame;
class CMultiDocTemplate;
class CSkimtrailDoc;
class CStopSignals;
class QPrinter;

// The application: starts the program (InitInstance) and handles the commands that belong
// to no window: About, File Open, the recent files, Print Setup and Exit. Owns the main
// frame, the document template, the recent-file list and the printer settings. One per run,
// made after the QApplication.
class CSkimtrailApp : public QObject
{
    Q_OBJECT

public:
    CSkimtrailApp();
    ~CSkimtrailApp() override;

    // Loads the recent files, makes the template and the main frame, opens the files the
    // command line names (when it asks for nothing else) or, when it names none, the logs
    // of the last session, and shows the main window.
    bool InitInstance(const CCommandLineInfo& commandLine);

    // Opens path through the template and, when it opened, puts it first in the recent
    // files. Null when it did not open (the user has been told why).
    CSkimtrailDoc* OpenDocumentFile(const QString& path);
    // The same for a path as the system's own bytes, which need not be UTF-8.
    CSkimtrailDoc* OpenNativeDocument(const QByteArray& nativePath);
    // The output of a command line as a log (see CMultiDocTemplate::OpenCommand).
    CSkimtrailDoc* OpenCommand(const QString& command, bool autoRestart);
    // Opens each path in turn as File > Open does; the last one that opens is active.
    void OpenDocumentFiles(const QStringList& paths);

    // Takes the files of later starts at serverName: opens them as File > Open would and
    // brings the main window to the front. False when it cannot listen there (another
    // program does); this one then runs on alone.
    bool ListenForOtherStarts(const QString& serverName);

    // From now on SIGTERM, SIGHUP and SIGINT close the program as closing its main window
    // does: the session is saved and its socket taken away. False when they cannot be caught.
    bool CloseOnStopSignals();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    const CRecentFileList& GetRecentFileList() const { return m_recentFileList; }

private:
    // Opens what the command line names, or the last session's logs, and shows the frame.
    void OpenStartingLogs(const CCommandLineInfo& commandLine);
    // Reopens the logs of the last session; those that no longer open are named in the
    // status bar rather than in a message box each.
    void RestoreLastSession();
    void SaveSession() const;
    // Shows the search bar of every log window with pattern searched.
    void SearchEveryLog(const QString& pattern);
    void RegisterCommands();
    void OnAppAbout();
    // The folder the open dialogs start in: the active log's, else the last one opened's.
    QString OpenFolder() const;
    // The paths picked in an open dialog titled title; none when it was cancelled.
    QStringList AskLogPaths(const QString& title, QFileDialog::FileMode mode);
    void OnFileOpen();
    // File > Open with Rotations...: a log and its older rotations, picked in a file dialog.
    void OnFileOpenRotations();
    // File > Reload: the active log read anew from its start, in a window of its own, with
    // its filter and without its tags and marks.
    void OnFileReload();
    // File > Open Remote...: a log on another host, named in a dialog.
    void OnFileOpenRemote();
    // File > Open Command...: a command line whose output is followed, named in a dialog.
    void OnFileOpenCommand();
    // Window > Merge Logs...: one view of the logs chosen in a dialog, in the order of their
    // times.
    void OnWindowMergeLogs();
    void OnFilePrintSetup();
    void OnOpenRecentFile(int index);
    void OnOtherStart(const QList<QByteArray>& nativeFiles, const FilterRules& filters);
    void OnStopSignal();

    CCommandHandlers m_commands;
    CRecentFileList m_recentFileList;
    std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
    // After the template, so that the windows go before the template they were made by.
    std::unique_ptr<CMainFrame> m_pMainWnd;
    // Made the first time Print Setup runs, and kept for the next.
    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<CInstanceChannel> m_pInstanceChannel;
    std::unique_ptr<CStopSignals> m_stopSignals;
};
