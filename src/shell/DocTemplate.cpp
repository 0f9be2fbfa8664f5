#include "shell/DocTemplate.h"

#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "settings/SettingsKey.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"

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

// The most of one log that is held, in MiB, from the settings key of the colours.
constexpr std::uint32_t DEFAULT_MAX_LOG_MIB = 2048;

// A path made absolute and cleaned, keeping its own bytes: Latin-1 maps each byte to one
// character and back, so that cleaning never touches bytes that are not UTF-8.
QByteArray AbsoluteNativePath(const QByteArray& nativePath)
{
    QByteArray path = nativePath;
    if (!path.startsWith('/')) {
        char directory[PATH_MAX];
        if (::getcwd(directory, sizeof(directory)) != nullptr)
            path = QByteArray(directory) + '/' + path;
    }
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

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
{
}

CSkimtrailDoc* CMultiDocTemplate::OpenDocumentFile(const QString& path, QString* error)
{
    return OpenNativeFile(QFile::encodeName(path), error);
}

CSkimtrailDoc* CMultiDocTemplate::OpenNativeFile(const QByteArray& nativePath, QString* error)
{
    // The document keeps the full path, which its caption shows, however the file was named.
    const QByteArray fullPath = AbsoluteNativePath(nativePath);
    if (CSkimtrailDoc* open = FindOpenDocument(fullPath))
        return open;

    auto document = std::make_unique<CSkimtrailDoc>();
    document->MaxLogMiB = CSettingsKey::ReadDwordAt(
        HKEY_CURRENT_USER, SETTINGS_BASE_PATH, "MaxLogMiB", DEFAULT_MAX_LOG_MIB);
    bool opened = false;
    {
        const BusyReading busy(m_pMainFrame, QFile::decodeName(fullPath));
        opened = document->OnOpenNativePath(fullPath);
    }
    if (!opened) {
        if (error)
            *error = document->OpenError;
        else
            QMessageBox::warning(m_pMainFrame, LoadString(AFX_IDS_APP_TITLE), document->OpenError);
        return nullptr;
    }
    CSkimtrailDoc* result = document.get();
    auto* child = new CChildFrame(std::move(document));
    ConnectDocument(result, child);
    m_pMainFrame->AddChildFrame(child);
    return result;
}

void CMultiDocTemplate::ConnectDocument(CSkimtrailDoc* document, CChildFrame* child)
{
    CMainFrame* frame = m_pMainFrame;
    QObject::connect(document, &CSkimtrailDoc::StartedOver, frame, &CMainFrame::SetMessageText);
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
}

CSkimtrailDoc* CMultiDocTemplate::FindOpenDocument(const QByteArray& path) const
{
    const QByteArray wanted = CanonicalOrAbsolute(path);
    const QList<QMdiSubWindow*> windows = m_pMainFrame->MDIClient()->subWindowList();
    for (QMdiSubWindow* window : windows) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (!child || CanonicalOrAbsolute(child->GetActiveDocument()->NativePath) != wanted)
            continue;
        m_pMainFrame->MDIClient()->setActiveSubWindow(child);
        return child->GetActiveDocument();
    }
    return nullptr;
}
