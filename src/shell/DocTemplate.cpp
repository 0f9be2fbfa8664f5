#include "shell/DocTemplate.h"

#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "settings/LogCap.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"
#include "shell/NativePath.h"
#include "source/FollowFeed.h"
#include "source/GuiPrompter.h"
#include "source/GzipFeed.h"
#include "source/SftpSource.h"
#include "source/StreamFeed.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMessageBox>

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// The busy cursor and a status message while a large file is read; both go when it ends.
class BusyReading
{
public:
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
    BusyReading(const BusyReading&) = delete;
    BusyReading& operator=(const BusyReading&) = delete;

private:
    CMainFrame* m_pFrame;
    bool m_bBusy;
};

QByteArray CanonicalOrAbsolute(const QByteArray& nativePath)
{
    char resolved[PATH_MAX];
    if (::realpath(nativePath.constData(), resolved) != nullptr)
        return QByteArray(resolved);
    return AbsoluteNativePath(nativePath);
}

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
    if (const SourceKind kind = SourceKindOf(QFile::decodeName(nativePath));
        kind != SourceKind::LocalFile)
        return OpenFeed(nativePath, kind, error);
    // The document keeps the full path, which its caption shows, however the file was named.
    const QByteArray fullPath = AbsoluteNativePath(nativePath);
    const QByteArray canonicalPath = CanonicalOrAbsolute(fullPath);
    if (CSkimtrailDoc* open = FindOpenDocument(canonicalPath))
        return open;

    auto document = std::make_unique<CSkimtrailDoc>();
    document->MaxLogMiB = ReadMaxLogMiB();
    bool opened = false;
    {
        const BusyReading busy(m_pMainFrame, QFile::decodeName(fullPath));
        opened = document->OnOpenNativePath(fullPath);
    }
    if (!opened) {
        Refuse(*document, error);
        return nullptr;
    }
    CChildFrame* child = Show(std::move(document));
    m_openLocalFiles.insert(canonicalPath, child);
    return child->GetActiveDocument();
}

CSkimtrailDoc* CMultiDocTemplate::OpenFeed(
    const QByteArray& nativePath, SourceKind kind, QString* error)
{
    const QString name = QFile::decodeName(nativePath);
    QString shown;
    std::optional<SshTarget> target;
    switch (kind) {
    case SourceKind::Remote:
        target = SshTarget::Parse(name);
        shown = target->Display();
        break;
    case SourceKind::StandardInput:
        shown = StandardInputName();
        break;
    case SourceKind::Gzip:
    case SourceKind::LocalFile:
        shown = QFile::decodeName(AbsoluteNativePath(nativePath));
        break;
    }
    if (CSkimtrailDoc* open = FindOpenFeed(shown))
        return open;

    auto document = std::make_unique<CSkimtrailDoc>();
    document->MaxLogMiB = ReadMaxLogMiB();
    std::unique_ptr<CSourceFeed> feed;
    if (target) {
        // One connection per host, shared by its logs; ~/.ssh as OpenSSH finds it. Of a large
        // file only the end that the log holds is fetched.
        const SshOptions options { {}, m_pPrompter, 10 };
        feed = std::make_unique<CFollowFeed>(
            std::make_unique<CSftpSource>(*target, CSshHost::Shared(*target, options)), 100,
            document->CapBytes());
    } else if (kind == SourceKind::StandardInput) {
        feed = std::make_unique<CStreamFeed>(STDIN_FILENO);
    } else {
        feed = std::make_unique<CGzipFeed>(AbsoluteNativePath(nativePath), shown.toStdString());
    }
    // An archive is as old as its file, not as its reading.
    if (kind == SourceKind::Gzip && QFileInfo::exists(shown))
        document->ModifiedAtOpen = QFileInfo(shown).lastModified().toSecsSinceEpoch();
    if (!document->OpenFeed(std::move(feed), shown, kind)) {
        Refuse(*document, error);
        return nullptr;
    }
    return Show(std::move(document))->GetActiveDocument();
}

void CMultiDocTemplate::Refuse(const CSkimtrailDoc& document, QString* error) const
{
    if (error)
        *error = document.OpenError;
    else
        QMessageBox::warning(m_pMainFrame, LoadString(AFX_IDS_APP_TITLE), document.OpenError);
}

CSkimtrailDoc* CMultiDocTemplate::FindOpenFeed(const QString& shownName) const
{
    const QList<QMdiSubWindow*> windows = m_pMainFrame->MDIClient()->subWindowList();
    for (QMdiSubWindow* window : windows) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (!child || child->GetActiveDocument()->Kind() == SourceKind::LocalFile
            || child->GetActiveDocument()->FilePath != shownName)
            continue;
        m_pMainFrame->ActivateChild(child);
        return child->GetActiveDocument();
    }
    return nullptr;
}

CChildFrame* CMultiDocTemplate::Show(std::unique_ptr<CSkimtrailDoc> document)
{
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
            if (!problem.isEmpty())
                frame->SetMessageText(problem);
        });
    // A first read that failed in the background leaves nothing to show: its window goes,
    // after the message that says why.
    QObject::connect(
        document, &CSkimtrailDoc::FirstReadDone, child, [frame, document, child](bool succeeded) {
            if (succeeded)
                return;
            const QString reason = document->OpenError;
            child->close();
            QMessageBox::warning(frame, LoadString(AFX_IDS_APP_TITLE), reason);
        });
    // The text that could be read stays; the box says why the rest could not.
    QObject::connect(document, &CSkimtrailDoc::ReadIncomplete, child, [frame](const QString& why) {
        QMessageBox::warning(frame, LoadString(AFX_IDS_APP_TITLE), why);
    });
}

CSkimtrailDoc* CMultiDocTemplate::FindOpenDocument(const QByteArray& canonicalPath) const
{
    CChildFrame* child = m_openLocalFiles.value(canonicalPath);
    if (!child)
        return nullptr;
    m_pMainFrame->ActivateChild(child);
    return child->GetActiveDocument();
}
