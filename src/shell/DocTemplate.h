#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CChildFrame;
class CMainFrame;
class CSkimtrailDoc;
class CGuiPrompter;
class CSourceKind;
struct MergeSource;

// Opens a path as a log window: makes the document, reads the file, and on success the
// child frame with its view in the main frame's document area. Points at the main frame,
// which owns every window made here (and through them the documents).
class CMultiDocTemplate
{
public:
    // Files from this size on take long enough to read that the user is told to wait.
    static constexpr std::int64_t BUSY_FILE_SIZE = 64 * 1024 * 1024;

    explicit CMultiDocTemplate(CMainFrame* mainFrame);
    ~CMultiDocTemplate();

    // The document of path: the one already open, activated, or a new one. Null when the
    // file cannot be opened, after a message box that says why; given error, no box is shown
    // and the reason is left there instead.
    CSkimtrailDoc* OpenDocumentFile(const QString& path, QString* error = nullptr);
    // The same for a path given as the system's own bytes, which need not be UTF-8.
    CSkimtrailDoc* OpenNativeFile(const QByteArray& nativePath, QString* error = nullptr);
    // The output of a command line, run through the shell, as a log of its own (the same
    // command already open is activated); autoRestart: run it again by itself when it ends.
    CSkimtrailDoc* OpenCommand(const QString& command, bool autoRestart, QString* error = nullptr);
    // The name the log of child was opened by, where a name opens it anew (not a command,
    // not standard input); empty otherwise.
    QByteArray OpenedName(const CChildFrame* child) const;
    // Reads the log of child anew from its start, by the name it was opened by, in a window
    // that takes child's place; child stays when the log does not open now, after a message box
    // that says why. The new document, or null.
    CSkimtrailDoc* Reload(CChildFrame* child);

    // One log whose lines are those of the sources in the order of their times, in a window
    // that shows each line's log and brings a line up in its own log's window. Null when it
    // cannot be opened, told as OpenNativeFile tells it.
    CSkimtrailDoc* OpenMerge(const std::vector<MergeSource>& sources, QString* error = nullptr);

private:
    // A log of one kind, by what is equal for all the names of one log.
    using OpenLogKey = QPair<const CSourceKind*, QByteArray>;

    // The open log of key, activated.
    CSkimtrailDoc* FindOpenDocument(const OpenLogKey& key) const;
    // The open log of key, or a new document that open reads and that then gets its window;
    // null when open fails, told as OpenNativeFile tells it.
    CSkimtrailDoc* OpenLog(
        const OpenLogKey& key, const std::function<bool(CSkimtrailDoc&)>& open, QString* error);
    // Reads the log of nativePath into document, in place or through the worker its kind
    // makes; false when it cannot be opened.
    bool Open(CSkimtrailDoc& document, const CSourceKind& kind, const QByteArray& nativePath);
    // Tells why document did not open, in error or a message box.
    void Refuse(const CSkimtrailDoc& document, QString* error) const;
    // Keeps the name child's log was opened by, for as long as child is there.
    void RememberName(CChildFrame* child, const QByteArray& nativePath);
    // Gives an opened document its window.
    CChildFrame* Show(std::unique_ptr<CSkimtrailDoc> document);
    // The document's news for the user: a start-over in the status bar, a failed read.
    void ConnectDocument(CSkimtrailDoc* document, CChildFrame* child);

    CMainFrame* m_pMainFrame;
    // Asks the questions of every SSH connection, in dialogs over the main frame.
    std::shared_ptr<CGuiPrompter> m_pPrompter;
    // The window of each log open, so that a log opened again is found without asking after
    // every open log (for a local file, without resolving every open log's path).
    QHash<OpenLogKey, QPointer<CChildFrame>> m_openLogs;
    // The name each window's log was opened by, where a name opens it again.
    QHash<const CChildFrame*, QByteArray> m_openedNames;
};
