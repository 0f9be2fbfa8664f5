#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class CChildFrame;
class CMainFrame;
class CSkimtrailDoc;

// Opens a path as a log window: makes the document, reads the file, and on success the
// child frame with its view in the main frame's document area. Points at the main frame,
// which owns every window made here (and through them the documents).
class CMultiDocTemplate
{
public:
    // Files from this size on take long enough to read that the user is told to wait.
    static constexpr std::int64_t BUSY_FILE_SIZE = 64 * 1024 * 1024;

    explicit CMultiDocTemplate(CMainFrame* mainFrame);

    // The document of path: the one already open, activated, or a new one. Null when the
    // file cannot be opened, after a message box that says why; given error, no box is shown
    // and the reason is left there instead.
    CSkimtrailDoc* OpenDocumentFile(const QString& path, QString* error = nullptr);
    // The same for a path given as the system's own bytes, which need not be UTF-8.
    CSkimtrailDoc* OpenNativeFile(const QByteArray& nativePath, QString* error = nullptr);

private:
    CSkimtrailDoc* FindOpenDocument(const QByteArray& path) const;
    // The document's news for the user: a start-over in the status bar, a failed read.
    void ConnectDocument(CSkimtrailDoc* document, CChildFrame* child);

    CMainFrame* m_pMainFrame;
};
