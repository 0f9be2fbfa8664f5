#include "shell/SkimtrailApp.h"

#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "shell/AboutDlg.h"
#include "shell/CommandLineInfo.h"
#include "shell/DocTemplate.h"
#include "shell/MainFrame.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrinter>

CSkimtrailApp::CSkimtrailApp()
{
    QCoreApplication::setApplicationName(LoadString(AFX_IDS_APP_TITLE));
    RegisterCommands();
}

CSkimtrailApp::~CSkimtrailApp() = default;

bool CSkimtrailApp::InitInstance(const CCommandLineInfo& commandLine)
{
    // The per-user store lives under the maker's name, beside the colour settings.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    m_recentFileList.ReadList();
    m_pMainWnd = std::make_unique<CMainFrame>(this, &m_recentFileList);
    m_pDocTemplate = std::make_unique<CMultiDocTemplate>(m_pMainWnd.get());

    // A file that does not open has been reported; the program goes on without it.
    if (commandLine.Kind == CCommandLineInfo::Request::Open) {
        for (qsizetype index = 0; index < commandLine.Files.size(); ++index) {
            if (m_pDocTemplate->OpenNativeFile(commandLine.NativeFiles.value(index)))
                m_recentFileList.Add(commandLine.Files[index]);
        }
    }
    m_pMainWnd->show();
    return true;
}

CSkimtrailDoc* CSkimtrailApp::OpenDocumentFile(const QString& path)
{
    CSkimtrailDoc* document = m_pDocTemplate->OpenDocumentFile(path);
    if (document)
        m_recentFileList.Add(path);
    return document;
}

void CSkimtrailApp::RegisterCommands()
{
    AddCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    AddCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    AddCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    AddCommand(ID_APP_EXIT, [this] { m_pMainWnd->close(); });
    for (int index = 0; index < CRecentFileList::MAX_FILES; ++index) {
        AddCommand(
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

void CSkimtrailApp::OnFileOpen()
{
    // No filter: every kind of file can be a log.
    const QString path = QFileDialog::getOpenFileName(
        m_pMainWnd.get(), QStringLiteral("Open"), QString(), QStringLiteral("All Files (*)"));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CSkimtrailApp::OnFilePrintSetup()
{
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>();
    QPageSetupDialog dialog(m_pPrinter.get(), m_pMainWnd.get());
    dialog.exec();
}

void CSkimtrailApp::OnOpenRecentFile(int index)
{
    // The entry is copied: opening the file reorders the list.
    const QString path = m_recentFileList.Files().value(index);
    if (!OpenDocumentFile(path))
        m_recentFileList.Remove(path);
}
