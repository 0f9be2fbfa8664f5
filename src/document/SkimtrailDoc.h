#pragma once

#include "command/CommandTarget.h"
#include "textstore/TextStore.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// True while a ReadAppended runs in any document, so that a read never starts inside another.
extern bool g_bReading;

// One open log file: its path, how much of it has been read, and the text read so far.
// Reads only; the file is opened and closed again on every poll. Owns its store; FindTarget
// only points at the view that paints it, and forgets it when the view goes away.
class QWidget;

class CSkimtrailDoc : public QObject, public CCmdTarget
{
    Q_OBJECT

public:
    // The document's commands that open dialogs (Find) are registered by the shell: the
    // document itself shows nothing.
    using CCmdTarget::AddCommand;

    explicit CSkimtrailDoc(QObject* parent = nullptr);

    // Reads the whole file. False: not opened, and OpenError says why, naming the file.
    bool OnOpenDocument(const QString& path);
    // Appends what the file gained since the last read; true when bytes arrived.
    bool ReadAppended();

    // The title that the child window and its tab show (the view keeps it current).
    const QString& GetTitle() const { return m_title; }
    // Emits TitleChanged only when the title really changes.
    void SetTitle(const QString& title);

    std::int32_t BytesRead = 0;
    QString FilePath;
    CTextStore Store;
    QPointer<QWidget> FindTarget;

    // Where the text of a new file begins after a truncation, rotation or rewrite made the
    // document start over: line numbers of the log (DroppedLines + index), oldest first.
    std::vector<std::int64_t> StartOverLines;

    // Why the last OnOpenDocument failed, as a sentence for a message box.
    QString OpenError;
    // The file grew past what the store can hold; reading stopped at the limit.
    bool SizeLimitReached = false;

Q_SIGNALS:
    void TitleChanged(const QString& title);
    // The store is about to change: whoever reads it on another thread stops now. Always
    // followed by LinesChanged, also when nothing arrived after all.
    void StoreChanging();
    // The store changed: lines [first, end) are new or grew. When DroppedLines grew, the
    // oldest lines went first and the indexes moved down by as many.
    void LinesChanged(std::int32_t first, std::int32_t end);

private:
    // Tells StoreChanging when made and LinesChanged when it goes, around one change.
    class CStoreChange;

    // Which file BytesRead counts the bytes of: another one at FilePath means the log was
    // rotated, and reading starts over at its beginning.
    struct FileIdentity
    {
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    // Empty when path names a regular file that can be read, else the sentence saying why not.
    static QString CheckReadable(const QString& path);
    // Reads from the open file fd, which is the file `identity` of `fileLength` bytes.
    bool AppendFrom(int fd, const FileIdentity& identity, std::int64_t fileLength);

    QString m_title;
    // Unknown until the first poll that opens the file.
    std::optional<FileIdentity> m_fileRead;
    // The file read so far vanished from the path: whatever appears there next is another
    // file, even if it happens to get the same inode number.
    bool m_fileGone = false;
};
