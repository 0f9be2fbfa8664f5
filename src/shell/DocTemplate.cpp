/*
 * Turns a path or a command line into a log window, with one window for each distinct log. The
 * entry points for files and commands come down to OpenLog, which looks the log up in m_openLogs
 * by its kind and key, activates the window found there, or reads a new document and only on
 * success gives it a window. Reload and OpenMerge take their own way, but share the refusal and
 * window steps. A new document is held by a unique_ptr until Show passes it to its child frame, so
 * a failed open leaves no window behind.
 */
#include "shell/DocTemplate.h"

#include "document/SkimtrailDoc.h"
#include "merge/MergeFeed.h"
#include "merge/MergedLines.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "search/SearchArea.h"
#include "settings/LogCap.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"
#include "shell/MergedWindow.h"
#include "source/GuiPrompter.h"
#include "source/LocalPath.h"
#include "source/SourceKinds.h"
#include "source/SourceRegistry.h"
#include "view/SkimtrailView.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMessageBox>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The busy cursor and a status message while a large file is read; both go when it ends.
class BusyReading
{
public:
    // Whether to show the wait is decided once, here, so that the destructor undoes exactly what
    // was done even if the file grows meanwhile. The limit itself counts as large: a file of
    // 67108864 bytes is busy, one byte less is not. A file that does not exist has size 0 and
    // shows nothing.
    BusyReading(CMainFrame* frame, const QString& path)
        : m_pFrame(frame)
        , m_bBusy(QFileInfo(path).size() >= CMultiDocTemplate::BUSY_FILE_SIZE)
    {
        if (!m_bBusy)
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_pFrame->SetMessageText(
            QStringLiteral("Reading %1 ...").arg(QDir::toNativeSeparators(path)));
    }
    ~BusyReading()
    {
        if (!m_bBusy)
            return;
        QGuiApplication::restoreOverrideCursor();
        m_pFrame->SetMessageText({});
    }
    // A copy would restore the override cursor a second time, and Qt keeps those cursors as a
    // stack.
    BusyReading(const BusyReading&) = delete;
    BusyReading& operator=(const BusyReading&) = delete;

private:
    CMainFrame* m_pFrame;
    bool m_bBusy;
};

} // namespace

CMultiDocTemplate::CMultiDocTemplate(CMainFrame* mainFrame)
    : m_pMainFrame(mainFrame)
    , m_pPrompter(std::make_shared<CGuiPrompter>(mainFrame))
{
}

CMultiDocTemplate::~CMultiDocTemplate() = default;

CSkimtrailDoc* CMultiDocTemplate::OpenDocumentFile(const QString& path, QString* error)
{
    return OpenNativeFile(QFile::encodeName(path), error);
}

CSkimtrailDoc* CMultiDocTemplate::OpenNativeFile(const QByteArray& nativePath, QString* error)
{
    const CSourceKind& kind = SourceKindOf(nativePath);
    const OpenLogKey key { &kind, kind.SameLogKey(nativePath) };
    // Asked before OpenLog, which enters a new window under the same key; afterwards the two cases
    // would look alike. A log that was open already keeps the name it was first opened by.
    const bool wasOpen = m_openLogs.value(key) != nullptr;
    CSkimtrailDoc* document = OpenLog(
        key, [&](CSkimtrailDoc& opened) { return Open(opened, kind, nativePath); }, error);
    if (document && !wasOpen && kind.Reopenable())
        RememberName(m_openLogs.value(key), kind.KeptName(nativePath));
    return document;
}

void CMultiDocTemplate::RememberName(CChildFrame* child, const QByteArray& nativePath)
{
    m_openedNames.insert(child, nativePath);
    // The pointer serves only as a key here, since the frame is already being destroyed. Without
    // the removal, a later window at the same address could answer to the old name.
    QObject::connect(
        child, &QObject::destroyed, m_pMainFrame, [this, child] { m_openedNames.remove(child); });
}

QByteArray CMultiDocTemplate::OpenedName(const CChildFrame* child) const
{
    return m_openedNames.value(child);
}

CSkimtrailDoc* CMultiDocTemplate::Reload(CChildFrame* child)
{
    // A copy, because deleting child below removes its entry from m_openedNames.
    const QByteArray name = m_openedNames.value(child);
    if (name.isEmpty())
        return nullptr;
    const CSourceKind& kind = SourceKindOf(name);
    auto document = std::make_unique<CSkimtrailDoc>();
    document->MaxLogMiB = ReadMaxLogMiB();
    // The new document is read while the old window still stands, so a failure costs the user
    // nothing.
    if (!Open(*document, kind, name)) {
        Refuse(*document, nullptr);
        return nullptr;
    }
    // A window that refuses to close keeps its log, and the document just read is discarded.
    if (!child->close())
        return nullptr;
    // Gone at once, so that only the new window answers for the log from here on.
    delete child;
    CChildFrame* reloaded = Show(std::move(document));
    m_openLogs.insert({ &kind, kind.SameLogKey(name) }, reloaded);
    RememberName(reloaded, name);
    return reloaded->GetActiveDocument();
}

CSkimtrailDoc* CMultiDocTemplate::OpenCommand(
    const QString& command, bool autoRestart, QString* error)
{
    const CSourceKind& kind = CommandKind();
    const QByteArray name = command.toLocal8Bit();
    // When the command is open already, the callback does not run, so autoRestart then has no
    // effect on the existing log.
    return OpenLog(
        { &kind, kind.SameLogKey(name) },
        [&](CSkimtrailDoc& document) {
            return document.OpenFeed(CCommandKind::MakeCommandFeed(name, autoRestart,
                                         SourceNeeds { document.CapBytes(), m_pPrompter }),
                kind.ShownName(name), kind);
        },
        error);
}

CSkimtrailDoc* CMultiDocTemplate::OpenLog(
    const OpenLogKey& key, const std::function<bool(CSkimtrailDoc&)>& open, QString* error)
{
    if (CSkimtrailDoc* alreadyOpen = FindOpenDocument(key))
        return alreadyOpen;

    auto document = std::make_unique<CSkimtrailDoc>();
    // Set before open runs, as open passes the document's CapBytes() on to the feed it makes.
    document->MaxLogMiB = ReadMaxLogMiB();
    if (!open(*document)) {
        Refuse(*document, error);
        return nullptr;
    }
    CChildFrame* child = Show(std::move(document));
    m_openLogs.insert(key, child);
    return child->GetActiveDocument();
}

// A merged log is not entered in m_openLogs, so each call makes a new window, even for the same
// sources.
CSkimtrailDoc* CMultiDocTemplate::OpenMerge(const std::vector<MergeSource>& sources, QString* error)
{
    std::vector<std::string> names;
    // Guarded pointers in the order of sources, since a source's window may be closed while the
    // merged one stays.
    std::vector<QPointer<CSkimtrailDoc>> documents;
    for (const MergeSource& source : sources) {
        names.push_back(source.Document->FilePath.toStdString());
        documents.emplace_back(source.Document);
    }
    auto lines = std::make_shared<CMergedLines>(names);
    auto document = std::make_unique<CSkimtrailDoc>();
    document->MaxLogMiB = ReadMaxLogMiB();
    if (!document->OpenFeed(std::make_unique<CMergeFeed>(sources, lines),
            CMergeFeed::NameOf(sources), MergeKind())) {
        Refuse(*document, error);
        return nullptr;
    }
    const CSkimtrailDoc* merged = document.get();
    // Drops the origins of lines the store no longer holds, so that the two stay in step. The
    // connection holds a share of lines and ends with the document.
    QObject::connect(merged, &CSkimtrailDoc::LinesChanged, merged,
        [merged, lines] { lines->ForgetBefore(merged->Store.DroppedLines); });
    CChildFrame* child = Show(std::move(document));
    child->GetActiveView()->Renderer.ShowOrigins(lines);
    child->GetSearchArea()->FilteredView()->Renderer.ShowOrigins(lines);
    // Lines and documents are moved away here, so this has to follow the calls that share lines
    // with the two views.
    new CMergedWindow(child, std::move(lines), std::move(documents));
    return child->GetActiveDocument();
}

// A kind that makes no feed has its log read in place as a local file; otherwise the feed delivers
// the lines.
bool CMultiDocTemplate::Open(
    CSkimtrailDoc& document, const CSourceKind& kind, const QByteArray& nativePath)
{
    std::unique_ptr<CSourceFeed> feed
        = kind.MakeFeed(nativePath, SourceNeeds { document.CapBytes(), m_pPrompter });
    if (!feed) {
        // The document keeps the full path, which its caption shows, however the file was
        // named.
        const QByteArray fullPath = AbsoluteNativePath(nativePath);
        // Named, so that it lasts until the read in the return statement is done; a temporary
        // would end at once.
        const BusyReading busy(m_pMainFrame, QFile::decodeName(fullPath));
        return document.OnOpenNativePath(fullPath);
    }
    if (const std::optional<std::int64_t> modified = kind.ModifiedAt(nativePath))
        document.ModifiedAtOpen = *modified;
    return document.OpenFeed(std::move(feed), kind.ShownName(nativePath), kind);
}

// Takes the reason from the document, so callers must still hold it when they call this.
void CMultiDocTemplate::Refuse(const CSkimtrailDoc& document, QString* error) const
{
    if (error)
        *error = document.OpenError;
    else
        QMessageBox::warning(m_pMainFrame, LoadString(AFX_IDS_APP_TITLE), document.OpenError);
}

CChildFrame* CMultiDocTemplate::Show(std::unique_ptr<CSkimtrailDoc> document)
{
    // Kept before the move, which leaves the unique_ptr null.
    CSkimtrailDoc* opened = document.get();
    auto* child = new CChildFrame(std::move(document));
    ConnectDocument(opened, child);
    m_pMainFrame->AddChildFrame(child);
    return child;
}

void CMultiDocTemplate::ConnectDocument(CSkimtrailDoc* document, CChildFrame* child)
{
    CMainFrame* frame = m_pMainFrame;
    QObject::connect(document, &CSkimtrailDoc::StartedOver, frame, &CMainFrame::SetMessageText);
    QObject::connect(
        document, &CSkimtrailDoc::ReadProblemChanged, frame, [frame](const QString& problem) {
            // An empty problem leaves the current message standing.
            if (!problem.isEmpty())
                frame->SetMessageText(problem);
        });
    // A first read that failed in the background leaves nothing to show: its window goes,
    // after the message that says why.
    QObject::connect(
        document, &CSkimtrailDoc::FirstReadDone, child, [frame, document, child](bool succeeded) {
            if (succeeded)
                return;
            // Copied before the window closes, because the document belongs to that window.
            const QString reason = document->OpenError;
            child->close();
            QMessageBox::warning(frame, LoadString(AFX_IDS_APP_TITLE), reason);
        });
    // The text that could be read stays; the box says why the rest could not.
    QObject::connect(document, &CSkimtrailDoc::ReadIncomplete, child, [frame](const QString& why) {
        // With child as the connection's context, no box appears for a window that is gone.
        QMessageBox::warning(frame, LoadString(AFX_IDS_APP_TITLE), why);
    });
}

CSkimtrailDoc* CMultiDocTemplate::FindOpenDocument(const OpenLogKey& key) const
{
    // Null both for a log never opened and for one whose window has been destroyed, as the table
    // holds guarded pointers; a stale entry is simply overwritten at the next open.
    CChildFrame* child = m_openLogs.value(key);
    if (!child)
        return nullptr;
    m_pMainFrame->ActivateChild(child);
    return child->GetActiveDocument();
}
