/*
 * Brings the program up and opens logs, whether they are named on the command line, in a dialog,
 * by another start or by the last session. Paths go to the document template as the system's own
 * bytes, and OpenNativeDocument also puts those that opened into the recent files. Filters, marks
 * and timestamps belong to a log's window and view, so code that holds only a document first finds
 * its window through ChildOf. The commands are registered in the constructor, but InitInstance
 * must have made the frame before they run. Closing the frame saves the session and the window
 * placement together.
 */
#include "shell/SkimtrailApp.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "merge/MergeFeed.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "search/FilterStack.h"
#include "search/SearchArea.h"
#include "settings/ViewFont.h"
#include "shell/AboutDlg.h"
#include "shell/ChildFrame.h"
#include "shell/CommandLineInfo.h"
#include "shell/DocTemplate.h"
#include "shell/InstanceChannel.h"
#include "shell/LastSession.h"
#include "shell/LogFileDlg.h"
#include "shell/MainFrame.h"
#include "shell/MergeLogsDlg.h"
#include "shell/MergedWindow.h"
#include "shell/NativePath.h"
#include "shell/StopSignals.h"
#include "shell/WindowPlacement.h"
#include "source/OpenCommandDlg.h"
#include "source/OpenRemoteDlg.h"
#include "source/SourceKinds.h"
#include "source/SourceRegistry.h"
#include "view/SkimtrailView.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>

namespace {

// Holds the activation of the frame's log windows while several open together.
class HeldActivation
{
public:
    explicit HeldActivation(CMainFrame* frame)
        : m_pFrame(frame)
    {
        // Paired with the release in the destructor, so that an early return from the opening code
        // cannot leave the frame held.
        m_pFrame->HoldActivation();
    }
    ~HeldActivation() { m_pFrame->ReleaseActivation(); }
    HeldActivation(const HeldActivation&) = delete;
    HeldActivation& operator=(const HeldActivation&) = delete;

private:
    CMainFrame* m_pFrame;
};

// The frame's window that shows document; null when none does.
CChildFrame* ChildOf(const CMainFrame& frame, const CSkimtrailDoc* document)
{
    for (QMdiSubWindow* window : frame.MDIClient()->subWindowList()) {
        // The area's list is of plain sub-windows; one that is no log window gives null here and
        // is passed over.
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child && child->GetActiveDocument() == document)
            return child;
    }
    return nullptr;
}

// Gives an open document's log the filter's rules; no rule leaves its filter as it is, so
// that a log opened already keeps its own unless new rules are asked for.
void SetFilters(const CMainFrame& frame, const CSkimtrailDoc* document, const FilterRules& filters)
{
    // The rules are kept by the log window and not by the document, hence the search for the
    // window.
    CChildFrame* child = ChildOf(frame, document);
    if (child && !filters.Rules.empty())
        child->LogWindow()->Filters().SetRules(filters);
}

// Gives a reopened log the marks it had. While its first read runs the lines it holds are
// not known yet, so the marks wait for the read's end.
void RestoreMarks(CSkimtrailView& pane, const std::vector<LineMark>& marks)
{
    CSkimtrailDoc* document = pane.GetDocument();
    if (!document->IsReading()) {
        pane.RestoreMarks(marks);
        return;
    }
    // With the pane as context the connection ends when the pane is destroyed, so the captured
    // reference cannot outlive it. The marks are captured by value, as the session they come from
    // is gone by the time the read ends.
    QObject::connect(
        document, &CSkimtrailDoc::FirstReadDone, &pane,
        [&pane, marks](bool succeeded) {
            if (succeeded)
                pane.RestoreMarks(marks);
        },
        Qt::SingleShotConnection);
}

} // namespace

CSkimtrailApp::CSkimtrailApp()
{
    QCoreApplication::setApplicationName(LoadString(AFX_IDS_APP_TITLE));
    // Runs before the frame and the template exist. That works because the handlers capture this
    // and look the two up only when a command is carried out.
    RegisterCommands();
}

// Defined here because the header only declares the classes its smart pointers own; deleting them
// needs their full definitions.
CSkimtrailApp::~CSkimtrailApp() = default;

bool CSkimtrailApp::InitInstance(const CCommandLineInfo& commandLine)
{
    // The per-user store lives under the maker's name, beside the colour settings.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    m_recentFileList.ReadList();
    // The frame keeps working with these two members by pointer; they are declared before it in
    // the class and so are destroyed after it.
    m_pMainWnd = std::make_unique<CMainFrame>(&m_commands, &m_recentFileList);
    m_pDocTemplate = std::make_unique<CMultiDocTemplate>(m_pMainWnd.get());
    // Connected before the frame is shown, so that no drop or close can come before there is
    // someone to handle it.
    connect(m_pMainWnd.get(), &CMainFrame::FilesDropped, this, &CSkimtrailApp::OpenDocumentFiles);
    connect(m_pMainWnd.get(), &CMainFrame::Closing, this, &CSkimtrailApp::SaveSession);

    // One reading serves both steps: the frame gets its place before OpenStartingLogs shows it,
    // and the logs are arranged afterwards, when there are windows to arrange.
    const CWindowPlacement placement = CWindowPlacement::Read();
    placement.PlaceFrame(*m_pMainWnd);
    OpenStartingLogs(commandLine);
    placement.ArrangeLogs(*m_pMainWnd);
    return true;
}

void CSkimtrailApp::OpenStartingLogs(const CCommandLineInfo& commandLine)
{
    // The frame is shown inside the hold too: showing it shows every log window at once.
    const HeldActivation held(m_pMainWnd.get());
    // A file that does not open has been reported; the program goes on without it.
    if (commandLine.Kind == CCommandLineInfo::Request::Open) {
        // Collects only the files that opened, each with a time offset of 0 seconds, for the
        // merged view below.
        std::vector<MergeSource> merged;
        for (qsizetype index = 0; index < commandLine.Files.size(); ++index) {
            CSkimtrailDoc* document
                = m_pDocTemplate->OpenNativeFile(commandLine.NativeFiles.value(index));
            if (!document)
                continue;
            merged.push_back({ document, 0 });
            // The bytes as given are preferred for the recent files; where there are none at this
            // index, the shown name is encoded instead.
            m_recentFileList.Add(
                commandLine.NativeFiles.value(index, QFile::encodeName(commandLine.Files[index])));
            SetFilters(*m_pMainWnd, document, commandLine.Filters);
        }
        // The commands' output is opened without restarting and is not added to the logs to be
        // merged.
        for (const QString& command : commandLine.Commands)
            m_pDocTemplate->OpenCommand(command, false);
        // Counts what opened, not what was named: with two files of which one fails, the size is 1
        // and no merged view is made.
        if (commandLine.Merge && merged.size() >= 2)
            m_pDocTemplate->OpenMerge(merged);
        // Comes after the opening, since the search reaches only the windows that exist when it
        // starts.
        if (!commandLine.SearchPattern.isEmpty())
            SearchEveryLog(commandLine.SearchPattern);
    } else if (commandLine.Kind == CCommandLineInfo::Request::None) {
        // Only a start that asks for nothing brings the last session back. For any other kind of
        // request no log is opened here, and the frame is still shown.
        RestoreLastSession();
    }
    m_pMainWnd->show();
}

CSkimtrailDoc* CSkimtrailApp::OpenDocumentFile(const QString& path)
{
    // Encodes the name as the system stores file names, then shares the one path that also keeps
    // the recent files up to date.
    return OpenNativeDocument(QFile::encodeName(path));
}

CSkimtrailDoc* CSkimtrailApp::OpenNativeDocument(const QByteArray& nativePath)
{
    CSkimtrailDoc* document = m_pDocTemplate->OpenNativeFile(nativePath);
    // A path that failed leaves the list untouched; OnOpenRecentFile is the caller that also
    // removes it.
    if (document)
        m_recentFileList.Add(nativePath);
    return document;
}

void CSkimtrailApp::SearchEveryLog(const QString& pattern)
{
    for (QMdiSubWindow* window : m_pMainWnd->MDIClient()->subWindowList()) {
        if (auto* child = qobject_cast<CChildFrame*>(window))
            child->GetSearchArea()->StartSearch(pattern);
    }
}

void CSkimtrailApp::OpenDocumentFiles(const QStringList& paths)
{
    // Held over the whole loop rather than per file. A path that does not open does not stop the
    // ones after it.
    const HeldActivation held(m_pMainWnd.get());
    for (const QString& path : paths)
        OpenDocumentFile(path);
}

bool CSkimtrailApp::ListenForOtherStarts(const QString& serverName)
{
    // Stays local until listening has succeeded, so a failure destroys the channel and leaves the
    // member as it was.
    auto channel = std::make_unique<CInstanceChannel>();
    if (!channel->Listen(serverName))
        return false;
    connect(channel.get(), &CInstanceChannel::FilesArrived, this, &CSkimtrailApp::OnOtherStart);
    m_pInstanceChannel = std::move(channel);
    return true;
}

void CSkimtrailApp::OnOtherStart(const QList<QByteArray>& nativeFiles, const FilterRules& filters)
{
    // The channel can be set up apart from InitInstance, so a message may come while there is no
    // frame to open files in.
    if (!m_pMainWnd)
        return;
    // Clears only the minimised bit: a window that was both maximised and minimised comes back
    // maximised.
    m_pMainWnd->setWindowState(m_pMainWnd->windowState() & ~Qt::WindowMinimized);
    m_pMainWnd->show();
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
    const HeldActivation held(m_pMainWnd.get());
    for (const QByteArray& file : nativeFiles) {
        // When the other start brought no rules, SetFilters does nothing and a log that was open
        // already keeps its own filter.
        if (CSkimtrailDoc* document = OpenNativeDocument(file))
            SetFilters(*m_pMainWnd, document, filters);
    }
}

bool CSkimtrailApp::CloseOnStopSignals()
{
    // Kept only when it watches; otherwise it is destroyed on return and the signals keep their
    // default effect.
    auto watcher = std::make_unique<CStopSignals>();
    if (!watcher->IsWatching())
        return false;
    connect(watcher.get(), &CStopSignals::StopRequested, this, &CSkimtrailApp::OnStopSignal);
    m_stopSignals = std::move(watcher);
    return true;
}

void CSkimtrailApp::OnStopSignal()
{
    // The close saves the session; the quit also ends a dialog's loop that would hold it up.
    if (m_pMainWnd)
        m_pMainWnd->close();
    // Needed besides the close: it covers a signal that comes before the frame exists.
    QCoreApplication::quit();
}

void CSkimtrailApp::RestoreLastSession()
{
    // The session's lists run side by side: one index names the same log in all of them. The index
    // counts saved logs and not opened windows, so a log that fails to open does not shift the
    // others' marks or filters.
    const CLastSession session = CLastSession::Read();
    QStringList leftOut;
    CSkimtrailDoc* active = nullptr;
    for (qsizetype index = 0; index < session.NativeFiles.size(); ++index) {
        QString error;
        // Passing error collects the reason as text, to be shown once for all the logs at the end.
        CSkimtrailDoc* document
            = m_pDocTemplate->OpenNativeFile(session.NativeFiles[index], &error);
        if (!document) {
            leftOut.append(error);
            continue;
        }
        // A log read otherwise than as UTF-8 with its codes as colours is read again so.
        if (index < session.Decodings.size() && !document->SetDecoding(session.Decodings[index]))
            leftOut.append(document->OpenError);
        // Looked up after the decoding was set, as that may start a new read; RestoreMarks then
        // sees the read running and waits for it.
        CChildFrame* child = ChildOf(*m_pMainWnd, document);
        if (child && index < session.Marks.size())
            RestoreMarks(*child->GetActiveView(), session.Marks[index]);
        if (static_cast<std::size_t>(index) < session.Filters.size())
            SetFilters(*m_pMainWnd, document, session.Filters[static_cast<std::size_t>(index)]);
        if (child)
            child->LogWindow()->Times().SetChoice(session.Timestamps.value(index).toStdString());
        // If the log that was active does not open, active stays null and no window is chosen
        // below.
        if (index == session.Active)
            active = document;
    }
    if (CChildFrame* child = active ? ChildOf(*m_pMainWnd, active) : nullptr)
        m_pMainWnd->ActivateChild(child);
    if (!leftOut.isEmpty()) {
        m_pMainWnd->SetMessageText(QStringLiteral("Not reopened from the last session: %1")
                                       .arg(leftOut.join(QLatin1Char(' '))));
    }
}

void CSkimtrailApp::SaveSession() const
{
    CLastSession session;
    const CChildFrame* active = m_pMainWnd->MDIGetActive();
    // Creation order is the order in which the next start opens the logs again, so it carries over
    // from run to run.
    const QList<QMdiSubWindow*> windows
        = m_pMainWnd->MDIClient()->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows) {
        const auto* child = qobject_cast<CChildFrame*>(window);
        if (!child)
            continue;
        // Standard input cannot be read again at the next start.
        if (!child->GetActiveDocument()->Kind().Reopenable())
            continue;
        // Taken before this log is appended, so it is the log's index among the saved ones. With
        // standard input first, a file second and the active file third, Files holds one entry
        // here and Active becomes 1, not 2.
        if (child == active)
            session.Active = static_cast<int>(session.Files.size());
        const CSkimtrailDoc* document = child->GetActiveDocument();
        // From here on each list gets exactly one entry per saved log; leaving one out would shift
        // what RestoreLastSession reads for the logs after it.
        session.Files.append(document->FilePath);
        session.Marks.append(child->GetActiveView()->Marks().All());
        session.Decodings.append(document->Decoding());
        session.Filters.push_back(child->LogWindow()->Filters().Rules());
        session.Timestamps.append(QString::fromStdString(child->LogWindow()->Times().Choice()));
        // A file's own bytes open it again, even where its shown name cannot.
        session.NativeFiles.append(document->NativePath.isEmpty()
                ? QFile::encodeName(document->FilePath)
                : document->NativePath);
    }
    session.Write();
    CWindowPlacement::Of(*m_pMainWnd).Write();
}

void CSkimtrailApp::RegisterCommands()
{
    // The first function carries a command out; the second, where given, sets whether it can be
    // chosen at the moment.
    m_commands.Add(ID_APP_ABOUT, [this] { OnAppAbout(); });
    m_commands.Add(ID_FILE_OPEN, [this] { OnFileOpen(); });
    m_commands.Add(ID_FILE_OPEN_ROTATIONS, [this] { OnFileOpenRotations(); });
    m_commands.Add(ID_FILE_OPEN_REMOTE, [this] { OnFileOpenRemote(); });
    m_commands.Add(ID_FILE_OPEN_COMMAND, [this] { OnFileOpenCommand(); });
    m_commands.Add(
        ID_FILE_RELOAD, [this] { OnFileReload(); },
        [this](CommandState& state) {
            // Reload opens a log again by name, so it is off while the active window has none.
            state.Enabled = !m_pDocTemplate->OpenedName(m_pMainWnd->MDIGetActive()).isEmpty();
        });
    m_commands.Add(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    m_commands.Add(ID_APP_EXIT, [this] { m_pMainWnd->close(); });
    // The font is the user's: every log zooms at once.
    m_commands.Add(ID_VIEW_ZOOM_IN, [] { CViewFont::Instance().ZoomBy(1); });
    m_commands.Add(ID_VIEW_ZOOM_IN_UNSHIFTED, [] { CViewFont::Instance().ZoomBy(1); });
    m_commands.Add(ID_VIEW_ZOOM_OUT, [] { CViewFont::Instance().ZoomBy(-1); });
    m_commands.Add(ID_VIEW_ZOOM_RESET, [] { CViewFont::Instance().ResetZoom(); });
    m_commands.Add(ID_WINDOW_MERGE_LOGS, [this] { OnWindowMergeLogs(); });
    m_commands.Add(
        ID_SHOW_IN_OWN_LOG,
        [this] {
            // Null when the active window is no merged view. The returned text is empty on success
            // and otherwise goes to the status bar.
            if (const CMergedWindow* merged = CMergedWindow::Of(m_pMainWnd->MDIGetActive())) {
                if (const QString problem = merged->ShowInOwnLog(*m_pMainWnd); !problem.isEmpty())
                    m_pMainWnd->SetMessageText(problem);
            }
        },
        [this](CommandState& state) {
            const CMergedWindow* merged = CMergedWindow::Of(m_pMainWnd->MDIGetActive());
            state.Enabled = merged && merged->HasPointedLine();
        });
    // The entries take consecutive ids from ID_FILE_MRU_FILE1 on, which must stay free up to
    // MAX_FILES. With three recent files, the entries with index 0 to 2 are enabled and the rest
    // are not.
    for (int index = 0; index < CRecentFileList::MAX_FILES; ++index) {
        m_commands.Add(
            ID_FILE_MRU_FILE1 + index, [this, index] { OnOpenRecentFile(index); },
            [this, index](
                CommandState& state) { state.Enabled = index < m_recentFileList.GetSize(); });
    }
}

void CSkimtrailApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainWnd.get());
    dialog.exec();
}

QString CSkimtrailApp::OpenFolder() const
{
    // Candidates in order of preference: the active log goes in front of the recent files, and the
    // first one that leads to an existing folder wins.
    QList<QByteArray> names = m_recentFileList.NativeFiles();
    if (const CChildFrame* active = m_pMainWnd->MDIGetActive())
        names.prepend(m_pDocTemplate->OpenedName(active));
    for (const QByteArray& name : names) {
        // The source kind turns a name into the local path behind it; an empty path means there is
        // none, and the next name is tried.
        const QByteArray path = name.isEmpty() ? name : SourceKindOf(name).LocalPath(name);
        const QFileInfo info(QFile::decodeName(path));
        if (path.isEmpty())
            continue;
        // A journal may be a folder of files, which is where its dialog starts.
        if (info.isDir())
            return info.absoluteFilePath();
        // Asks for the folder and not the file: if /var/log/app.log was deleted, /var/log is still
        // a good place to start.
        if (info.dir().exists())
            return info.absolutePath();
    }
    return {};
}

QStringList CSkimtrailApp::AskLogPaths(const QString& title, QFileDialog::FileMode mode)
{
    CLogFileDialog dialog(m_pMainWnd.get(), title, OpenFolder());
    dialog.setFileMode(mode);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

void CSkimtrailApp::OnFileOpen()
{
    // Asked before the activation is held, so that the hold covers only the opening and not the
    // time the dialog is up.
    const QStringList paths = AskLogPaths(QStringLiteral("Open"), QFileDialog::ExistingFiles);
    // The dialog shows a name that is not UTF-8 with U+FFFD; its bytes are found again.
    const HeldActivation held(m_pMainWnd.get());
    for (const QString& path : paths)
        OpenNativeDocument(NativePathOf(path));
}

void CSkimtrailApp::OnFileOpenRotations()
{
    // A cancelled dialog gives an empty list, from which value(0) makes an empty path instead of
    // failing.
    const QString path
        = AskLogPaths(QStringLiteral("Open with Rotations"), QFileDialog::ExistingFile).value(0);
    // The name with its rotations is also what enters the recent files, so choosing it there opens
    // the rotations again.
    if (!path.isEmpty())
        OpenNativeDocument(WithRotationsName(NativePathOf(path)));
}

void CSkimtrailApp::OnFileReload()
{
    CChildFrame* active = m_pMainWnd->MDIGetActive();
    if (!active)
        return;
    // Copied before the reload, which reads the log into a window of its own; the old window's
    // rules are not relied on afterwards.
    const FilterRules filters = active->LogWindow()->Filters().Rules();
    if (const CSkimtrailDoc* reloaded = m_pDocTemplate->Reload(active))
        SetFilters(*m_pMainWnd, reloaded, filters);
}

void CSkimtrailApp::OnFileOpenRemote()
{
    dlgOpenRemote dialog(m_pMainWnd.get());
    // The target's text form is opened like a path, so a remote log enters the recent files too.
    if (dialog.exec() == QDialog::Accepted)
        OpenDocumentFile(dialog.Target().Display());
}

void CSkimtrailApp::OnFileOpenCommand()
{
    dlgOpenCommand dialog(m_pMainWnd.get());
    if (dialog.exec() == QDialog::Accepted)
        OpenCommand(dialog.Command(), dialog.RestartWhenEnded());
}

void CSkimtrailApp::OnWindowMergeLogs()
{
    std::vector<CSkimtrailDoc*> openLogs;
    for (QMdiSubWindow* window : m_pMainWnd->MDIClient()->subWindowList(QMdiArea::CreationOrder)) {
        const auto* child = qobject_cast<CChildFrame*>(window);
        // Merged views are not offered as sources for another merge.
        if (child && !CMergedWindow::Of(child))
            openLogs.push_back(child->GetActiveDocument());
    }
    dlgMergeLogs dialog(openLogs, m_pMainWnd.get());
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<MergeSource> sources;
    {
        // The block ends the hold before the merged view is opened below.
        const HeldActivation held(m_pMainWnd.get());
        for (const dlgMergeLogs::Choice& choice : dialog.Chosen()) {
            // A choice either points at an open log or, with a null Document, names a file that is
            // opened now and joins the recent files.
            CSkimtrailDoc* document
                = choice.Document ? choice.Document : OpenNativeDocument(choice.NativePath);
            if (document)
                sources.push_back({ document, choice.OffsetSeconds });
        }
    }
    // Choices that did not open are missing here. With fewer than two left there is nothing to
    // merge, but the logs just opened stay open.
    if (sources.size() >= 2)
        m_pDocTemplate->OpenMerge(sources);
}

CSkimtrailDoc* CSkimtrailApp::OpenCommand(const QString& command, bool autoRestart)
{
    // Goes straight to the template, so a command is not put into the recent files by this class.
    return m_pDocTemplate->OpenCommand(command, autoRestart);
}

void CSkimtrailApp::OnFilePrintSetup()
{
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>();
    // The dialog changes the printer it is given, which is why the same one is kept for the rest
    // of the run.
    QPageSetupDialog dialog(m_pPrinter.get(), m_pMainWnd.get());
    dialog.exec();
}

void CSkimtrailApp::OnOpenRecentFile(int index)
{
    // The entry is copied: opening the file reorders the list.
    const QByteArray path = m_recentFileList.NativeFiles().value(index);
    // Removed by its path and not by index, as the list may have changed meanwhile.
    if (!OpenNativeDocument(path))
        m_recentFileList.Remove(path);
}
