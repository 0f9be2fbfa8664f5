#include "shell/DocTemplate.h"

#include "document/SkimtrailDoc.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMessageBox>

#include <memory>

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

QString CanonicalOrAbsolute(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

CMultiDocTemplate::CMultiDocTemplate(CMainFrame* mainFrame)
    : m_pMainFrame(mainFrame)
{
}

CSkimtrailDoc* CMultiDocTemplate::OpenDocumentFile(const QString& path, QString* error)
{
    // The document keeps the full path, which its caption shows, however the file was named.
    const QString fullPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (CSkimtrailDoc* open = FindOpenDocument(fullPath))
        return open;

    auto document = std::make_unique<CSkimtrailDoc>();
    bool opened = false;
    {
        const BusyReading busy(m_pMainFrame, fullPath);
        opened = document->OnOpenDocument(fullPath);
    }
    if (!opened) {
        if (error)
            *error = document->OpenError;
        else
            QMessageBox::warning(m_pMainFrame, LoadString(AFX_IDS_APP_TITLE), document->OpenError);
        return nullptr;
    }
    CSkimtrailDoc* result = document.get();
    m_pMainFrame->AddChildFrame(new CChildFrame(std::move(document)));
    return result;
}

CSkimtrailDoc* CMultiDocTemplate::FindOpenDocument(const QString& path) const
{
    const QString wanted = CanonicalOrAbsolute(path);
    const QList<QMdiSubWindow*> windows = m_pMainFrame->MDIClient()->subWindowList();
    for (QMdiSubWindow* window : windows) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (!child || CanonicalOrAbsolute(child->GetActiveDocument()->FilePath) != wanted)
            continue;
        m_pMainFrame->MDIClient()->setActiveSubWindow(child);
        return child->GetActiveDocument();
    }
    return nullptr;
}
