#pragma once

#include "document/TextIntake.h"
#include "source/FileWatch.h"
#include "source/Follower.h"
#include "source/LogSource.h"
#include "source/SourceRegistry.h"
#include "textstore/TextStore.h"

#include <QBasicTimer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFirstRead;

// How much text the bytes of one append become at most: PerByte bytes a byte, and what a piece
// before left unfinished.
struct SAppendGrowth
{
    std::int64_t PerByte = 1;
    std::int64_t Carried = 0;
};
class CLocalSource;
struct stat;

// One open log file: its path, how much of it has been read, and the text read so far.
// Reads only. Holds the file it reads open between polls, as `tail -F` does, so that what was
// written to it just before it was moved away or deleted is still read. Owns its store and the
// worker of a first read that runs in the background.
class CSkimtrailDoc : public QObject
{
    Q_OBJECT

public:
    explicit CSkimtrailDoc(QObject* parent = nullptr);
    ~CSkimtrailDoc() override;

    // Reads the whole file (its end, past the cap). False: not opened, and OpenError says
    // why, naming the file. A read that takes longer than BackgroundAfterMs goes on in the
    // background: IsReading() until FirstReadDone.
    bool OnOpenDocument(const QString& path);
    // The same for a path given as the system's own bytes, which need not be UTF-8.
    bool OnOpenNativePath(const QByteArray& nativePath);
    // Opens a log whose bytes a worker brings (another host, standard input, a .gz), under
    // the name shown. The same as a file's open otherwise: false with OpenError, or the
    // first read goes on in the background. Owns the feed; kind is the registry's.
    bool OpenFeed(
        std::unique_ptr<CSourceFeed> feed, const QString& shownName, const CSourceKind& kind);
    // Appends what the file gained since the last read, at most a bounded slice of it;
    // true when bytes arrived. Called again by whoever its signals reach while it runs, it
    // does nothing: the bytes it is appending would be appended twice. Documents do not share
    // what they read, so a read of one may run inside a read of another.
    bool ReadAppended();
    // True while a ReadAppended runs.
    bool IsReadingAppended() const { return m_readingAppended; }
    // The log says when it may have grown (MayHaveGrown), so that it need not be polled: a
    // local file whose changes inotify hears and that can be read now, or a feed. Otherwise
    // ReadAppended must be called every 100 ms.
    bool TellsGrowth() const;

    // A first read runs in the background; polling waits for it.
    bool IsReading() const { return m_firstRead != nullptr || m_feedFirstRead; }
    // Where the bytes come from: a local file, or a feed of the kind.
    const CSourceKind& Kind() const { return *m_kind; }
    // The feed that brings the bytes; none for a local file.
    const CSourceFeed* Feed() const { return m_feed.get(); }
    // Whether the source ended and can be read again from its start (a command run again).
    bool CanRestart() const;
    // Reads the ended source again, its text below a start-over; false when it cannot.
    bool Restart();
    // What the caption says of where the bytes come from: "(ended)", "(connection lost,
    // retrying)", a slow host, a file that cannot be read; empty while all is well.
    QString SourceNote() const;
    // Why the file at the path cannot be read now (the log was rotated to something that
    // cannot be), as a sentence that names it; empty while it reads.
    const QString& ReadProblem() const { return m_readProblem; }
    // How much of the first read has arrived, 0 to 100.
    int ReadPercent() const;
    // Stops a background read and frees what it read; the document stays empty.
    void CancelReading();
    // The budget of one log, in bytes: what its store may hold in memory (Store.HeldBytes()),
    // and the least text it holds before its oldest lines drop.
    std::int64_t CapBytes() const;
    // Why the oldest lines were dropped the last time, as the end of a sentence: "to stay
    // within the 2.0 GiB memory budget".
    QString DropReason() const;
    // The path names no file at the moment (deleted, or moved away and not yet replaced).
    bool IsFileGone() const;

    // How the log's bytes are read as text: its encoding and what becomes of its colour codes.
    // Set before the open, or later: a new encoding, or colour codes kept raw or no longer,
    // read a file again from its start (false with OpenError when it cannot be read now: the
    // text stays); a feed's next bytes are read the new way.
    const SLogDecoding& Decoding() const { return m_decoding; }
    bool SetDecoding(const SLogDecoding& decoding);
    // The colours the codes in the text gave it, by stored offset.
    const CTextColours& Colours() const { return m_intake.Colours(); }

    // The title that the child window and its tab show (the view keeps it current).
    const QString& GetTitle() const { return m_title; }
    // Emits TitleChanged only when the title really changes.
    void SetTitle(const QString& title);

    std::int64_t BytesRead = 0;
    QString FilePath;
    CTextStore Store;

    // Where the text of a new file begins after a truncation, rotation or rewrite made the
    // document start over: line numbers of the log (DroppedLines + index), oldest first.
    std::vector<std::int64_t> StartOverLines;

    // Why the last OnOpenDocument (or its background read) failed, as a sentence for a
    // message box.
    QString OpenError;
    // The path's own bytes, used for every system call; FilePath shows them, with U+FFFD
    // where they are not UTF-8.
    QByteArray NativePath;
    // The budget of one log, in MiB: what its store may hold in memory, text and index; 0, or
    // more than the store can hold, means the store's limit. Set by whoever opens the
    // document, before the open.
    std::uint32_t MaxLogMiB = 0;
    // The most lines of one log held; past them the oldest lines drop, as for the cap in
    // bytes. The store's own limit, but for a test that needs a small one.
    std::int32_t MaxLines = CTextStore::MAX_LINES;
    // A first read still running after this long goes on in the background.
    int BackgroundAfterMs = 500;
    // A file whose length reads 0 (/proc, some FUSE files) is read whole at most this often:
    // such files often change at every read, and would repeat themselves at every poll.
    int WholeReadEveryMs = 1000;
    // The file's modification time when it was opened, for the age in its caption.
    std::optional<std::time_t> ModifiedAtOpen;

Q_SIGNALS:
    void TitleChanged(const QString& title);
    // The store is about to change: whoever reads it on another thread stops now. Always
    // followed by LinesChanged, also when nothing arrived after all.
    void StoreChanging();
    // The store changed: lines [first, end) are new or grew. When DroppedLines grew, the
    // oldest lines went first and the indexes moved down by as many.
    void LinesChanged(std::int32_t first, std::int32_t end);
    // The file was truncated, rotated or rewritten, and reading started over; message says
    // so, for the status bar.
    void StartedOver(const QString& message);
    // ReadProblem changed: the file at the path cannot be read now, or (empty) can again.
    void ReadProblemChanged(const QString& problem);
    // A background first read ended: the text is in Store, or OpenError says why not.
    void FirstReadDone(bool succeeded);
    // Only part of the log could be read (a damaged archive); message says why, naming it.
    void ReadIncomplete(const QString& message);
    // The file, what its path names, or the feed changed: ReadAppended may find something.
    void MayHaveGrown();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Tells StoreChanging when made and LinesChanged when it goes, around one change.
    class CStoreChange;
    // Appends what the follower or the feed brings to the store, below the cap.
    class CStoreSink;

    bool Open(const QByteArray& nativePath, const QString& path);
    // Empty when the path names a regular file that can be read, else the sentence saying
    // why not; info gets what the path names.
    static QString CheckReadable(
        const QByteArray& nativePath, const QString& path, struct stat& info);
    // Takes what the first read brought into the store; false with OpenError set when it failed.
    bool FinishFirstRead();
    // One poll of a local file: reads on in the file held, and once the path names another
    // file or none, reads the held one to its end before it lets it go.
    bool FollowFile();
    // Opens the file that the path names now, described by info, to be read from here on.
    bool OpenNamedFile(const struct stat& info);
    // The file read from here on, or none: what changes it or its path is heard.
    void HoldFile(std::unique_ptr<CLocalSource> file);
    // Says why the file at the path cannot be read now, or (empty) that it can.
    void SetReadProblem(const QString& reason);
    // Reads what the file gained since the last read (or all of it, when it started over).
    bool ReadOn(CLocalSource& file);
    // Reading goes on at the start of a new file, below the old text; reason says why. The
    // one place that starts over: the old text's last line is ended and the rule placed
    // when the new file's first bytes arrive.
    void StartOver(const char* reason);
    // How many of n bytes can be appended now, after dropping the oldest text when the cap
    // or the most lines held would be passed.
    std::int64_t MakeRoom(std::int64_t n, const SAppendGrowth& growth = {});
    // Where line `line` of the store begins; the end of the text when there is no such line.
    std::int32_t LineStart(std::int64_t line) const;
    // Appends what the feed handed over; true when bytes arrived.
    bool TakeFromFeed();
    // Ends the old text's last line when the bytes about to be appended begin a new file;
    // false when the store cannot.
    bool EndOldTextForNewFile();
    // Puts the rule above the new file's first line once its first bytes were appended.
    void NoteNewFileStart(std::int32_t appended);
    // The feed's first read is over: its text is taken, and FirstReadDone told.
    bool FinishFeedFirstRead();
    // Reads the file again from its start, the old text gone; false with OpenError when it
    // cannot be read now, the old text kept.
    bool Reread();

    QString m_title;
    QString m_readProblem;
    // The file read, held open between polls; none before the first read is taken, and after
    // the file it was left the path and was read to its end.
    std::unique_ptr<CLocalSource> m_file;
    // Hears the changes of m_file and of what its path names.
    CFileWatch m_watch;
    // What is known of the file read so far: how far it was read, which file it is (another
    // one at the path means the log was rotated), whether it left the path.
    CFollower m_follower;
    std::unique_ptr<CFirstRead> m_firstRead;
    // Reading started over and the new file's first line is not in the store yet.
    bool m_startOverPending = false;

    const CSourceKind* m_kind = &LocalFileKind();
    std::unique_ptr<CSourceFeed> m_feed;
    // The feed's first read is on its way; the timer looks for its end.
    bool m_feedFirstRead = false;
    QBasicTimer m_feedTimer;
    bool m_incompleteTold = false;
    // The last drop kept the most lines held, not the cap in bytes.
    bool m_droppedForLines = false;
    bool m_readingAppended = false;
    SLogDecoding m_decoding;
    CTextIntake m_intake;
};
