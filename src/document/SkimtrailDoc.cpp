#include "document/SkimtrailDoc.h"

#include "document/FileReading.h"
#include "document/FirstRead.h"
#include "document/HeldBudget.h"
#include "document/SizeText.h"
#include "source/LocalSource.h"
#include "source/LogSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// The most one poll reads: a fast writer is followed in slices that each take a few
// milliseconds, so that the window never freezes behind it.
constexpr std::int64_t MAX_POLL_SLICE = std::int64_t { 16 } << 20;

// A local file is read on the document's thread, one slice a poll; its reads are cheap, so it
// is looked at for a rewrite in place on every poll.
constexpr FollowPace LOCAL_PACE { .PieceBytes = MAX_POLL_SLICE, .OnePiecePerPoll = true };

// Holds a flag for the life of one read, so that every way out clears it.
class ReadingGuard
{
public:
    explicit ReadingGuard(bool& reading)
        : m_reading(reading)
    {
        m_reading = true;
    }
    ~ReadingGuard() { m_reading = false; }
    ReadingGuard(const ReadingGuard&) = delete;
    ReadingGuard& operator=(const ReadingGuard&) = delete;

private:
    bool& m_reading;
};

} // namespace

CSkimtrailDoc::CSkimtrailDoc(QObject* parent)
    : QObject(parent)
{
    connect(&m_watch, &CFileWatch::Changed, this, [this] {
        // A change heard may be a rewrite in place that left the length and the change time
        // as they were.
        m_follower.Recheck();
        Q_EMIT MayHaveGrown();
    });
}

CSkimtrailDoc::~CSkimtrailDoc() = default;

bool CSkimtrailDoc::OnOpenDocument(const QString& path)
{
    return Open(QFile::encodeName(path), path);
}

bool CSkimtrailDoc::OnOpenNativePath(const QByteArray& nativePath)
{
    return Open(nativePath, QFile::decodeName(nativePath));
}

bool CSkimtrailDoc::Open(const QByteArray& nativePath, const QString& path)
{
    CancelReading();
    m_feed.reset();
    m_kind = &LocalFileKind();
    struct stat info = {};
    OpenError = CheckReadable(nativePath, path, info);
    if (!OpenError.isEmpty())
        return false;
    FilePath = path;
    NativePath = nativePath;
    BytesRead = 0;
    ModifiedAtOpen = info.st_mtim.tv_sec;
    m_file.reset();
    m_watch.Stop();
    m_follower = CFollower(LOCAL_PACE);
    m_readProblem.clear();
    m_startOverPending = false;

    // The worker's end is announced through the event queue: the document takes the text on
    // its own thread, and a document closed meanwhile never hears of it.
    m_firstRead = std::make_unique<CFirstRead>(
        NativePath, FilePath, CapBytes(), MaxLines, m_decoding, [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_firstRead && m_firstRead->Finished()) {
                        const bool succeeded = FinishFirstRead();
                        Q_EMIT FirstReadDone(succeeded);
                    }
                },
                Qt::QueuedConnection);
        });
    if (m_firstRead->WaitFor(BackgroundAfterMs) && !FinishFirstRead()) {
        FilePath.clear();
        NativePath.clear();
        return false;
    }
    // The title a freshly opened document has until its view writes the caption. The shell
    // adds the path to the recent-file list once this returns true.
    SetTitle(QFileInfo(path).fileName());
    return true;
}

class CSkimtrailDoc::CStoreChange
{
public:
    explicit CStoreChange(CSkimtrailDoc& document)
        : m_document(document)
        , m_lines(document.Store.LineCount)
        , m_dropped(document.Store.DroppedLines)
    {
        Q_EMIT m_document.StoreChanging();
    }
    ~CStoreChange()
    {
        const CTextStore& store = m_document.Store;
        // The line that was last may have grown; the lines dropped moved the rest down.
        const std::int64_t first = m_lines - 1 - (store.DroppedLines - m_dropped);
        Q_EMIT m_document.LinesChanged(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(first, 0, store.LineCount)),
            store.LineCount);
    }
    CStoreChange(const CStoreChange&) = delete;
    CStoreChange& operator=(const CStoreChange&) = delete;

private:
    CSkimtrailDoc& m_document;
    std::int32_t m_lines;
    std::int64_t m_dropped;
};

class CSkimtrailDoc::CStoreSink : public CAppendSink
{
public:
    // What of a file's start is read aside for its mark: more than the longest mark.
    static constexpr std::int64_t MARK_PIECE = 64;

    // markApart: the room for a file's first bytes holds only MARK_PIECE of them, for a writer
    // that fills as many rooms as it is given.
    explicit CStoreSink(CSkimtrailDoc& document, bool markApart = false)
        : m_document(document)
        , m_markApart(markApart)
    {
    }

    void StartOver(const char* reason) override { m_document.StartOver(reason); }

    char* Room(std::int64_t offset, std::int64_t& n) override
    {
        // Making room, reserving and appending may each move the store's text.
        m_change.emplace(m_document);
        m_offset = offset;
        m_converting = m_document.m_intake.Converts();
        m_room = m_converting ? ConvertRoom(n) : StoreRoom(n);
        if (m_room == nullptr)
            m_change.reset();
        return m_room;
    }

    bool Arrived(std::int64_t got) override
    {
        m_appended = 0;
        const bool taken = got > 0 && (m_converting ? TakeConverted(got) : TakeStored(got));
        if (taken) {
            if (m_appended > 0)
                m_document.NoteNewFileStart(m_appended);
            m_document.BytesRead = m_offset + got;
        } else if (!m_converting) {
            m_document.Store.CancelAppend();
        }
        m_change.reset();
        return taken;
    }

private:
    // Read straight into the store's block: no copy of the bytes on their way in.
    char* StoreRoom(std::int64_t& n)
    {
        n = m_document.MakeRoom(n);
        return n < 1 || !m_document.EndOldTextForNewFile()
            ? nullptr
            : m_document.Store.ReserveAppend(static_cast<std::int32_t>(n));
    }

    // Bytes to decode are read aside, and room made for the most their text can take: three
    // bytes a byte, and a character left from the piece before. Of a file's start, when the
    // mark is read apart, only that piece: what follows a plain start needs no decoding and
    // goes straight into the store.
    char* ConvertRoom(std::int64_t& n)
    {
        if (m_markApart && m_document.m_intake.AtFileStart())
            n = std::min(n, MARK_PIECE);
        n = m_document.MakeRoom(n, { .PerByte = 3, .Carried = 4 });
        if (n < 1 || !m_document.EndOldTextForNewFile())
            return nullptr;
        m_bytes.resize(static_cast<std::size_t>(n));
        return m_bytes.data();
    }

    bool TakeStored(std::int64_t got)
    {
        CTextStore& store = m_document.Store;
        char* text = m_room;
        const auto n = static_cast<std::int32_t>(got);
        const std::int32_t kept
            = m_document.m_intake.FilterInPlace(text, n, store.DroppedBytes + store.TextSize());
        // The store expects the room it reserved beyond what is appended to be zero.
        std::memset(text + kept, 0, static_cast<std::size_t>(n - kept));
        if (kept == 0) {
            store.CancelAppend();
            return true;
        }
        m_appended = kept;
        return store.CommitAppend(kept);
    }

    bool TakeConverted(std::int64_t got)
    {
        CTextStore& store = m_document.Store;
        m_text.clear();
        m_document.m_intake.Take(
            m_bytes.data(), got, store.DroppedBytes + store.TextSize(), m_text);
        if (m_text.empty())
            return true;
        const auto n = static_cast<std::int32_t>(m_text.size());
        char* room = store.ReserveAppend(n);
        if (room == nullptr)
            return false;
        std::memcpy(room, m_text.data(), m_text.size());
        m_appended = n;
        return store.CommitAppend(n);
    }

    CSkimtrailDoc& m_document;
    const bool m_markApart;
    std::optional<CStoreChange> m_change;
    std::int64_t m_offset = 0;
    char* m_room = nullptr;
    // The piece goes through the intake's decoding rather than straight into the store.
    bool m_converting = false;
    std::int32_t m_appended = 0;
    std::string m_bytes;
    std::string m_text;
};

bool CSkimtrailDoc::FinishFirstRead()
{
    const std::unique_ptr<CFirstRead> read = std::move(m_firstRead);
    const CStoreChange change(*this);
    if (!read->TakeInto(Store)) {
        OpenError = read->Error;
        return false;
    }
    BytesRead = read->FileLength;
    m_intake = read->TakeIntake();
    HoldFile(CLocalSource::Adopt(read->TakeFile().Release()));
    // The follower knows the file by its own bytes, which the stored text need not be.
    m_follower.Resume(*m_file, SourceIdentity { read->Device, read->Inode }, BytesRead,
        read->LastBytes.data(), std::ssize(read->LastBytes), read->LengthUnknown);
    return true;
}

int CSkimtrailDoc::ReadPercent() const
{
    if (m_feedFirstRead)
        return std::max(m_feed->Percent(), 0);
    return m_firstRead ? m_firstRead->Percent() : 100;
}

void CSkimtrailDoc::CancelReading()
{
    m_firstRead.reset();
    if (m_feedFirstRead) {
        m_feedTimer.stop();
        m_feedFirstRead = false;
        m_feed.reset();
    }
}

bool CSkimtrailDoc::OpenFeed(
    std::unique_ptr<CSourceFeed> feed, const QString& shownName, const CSourceKind& kind)
{
    CancelReading();
    m_file.reset();
    m_watch.Stop();
    m_feed = std::move(feed);
    // Told on the worker's thread; heard on this one, unless the document went meanwhile.
    m_feed->SetOnChange([this] {
        QMetaObject::invokeMethod(this, &CSkimtrailDoc::MayHaveGrown, Qt::QueuedConnection);
    });
    m_kind = &kind;
    m_intake = CTextIntake(m_decoding);
    FilePath = shownName;
    NativePath.clear();
    BytesRead = 0;
    m_startOverPending = false;
    m_incompleteTold = false;
    m_feedFirstRead = true;
    // As for a file: a quick first read opens with its text, a slow one goes on behind a
    // progress bar. The worker may be waiting for a question to the user, which this thread
    // asks, so the wait is short and never longer.
    QElapsedTimer waited;
    waited.start();
    while (m_feed->State() == FeedState::Connecting && waited.elapsed() < BackgroundAfterMs)
        QThread::msleep(5);
    if (m_feed->State() != FeedState::Connecting && !FinishFeedFirstRead()) {
        m_feed.reset();
        FilePath.clear();
        return false;
    }
    if (m_feedFirstRead) {
        constexpr int FEED_CHECK_MS = 50;
        m_feedTimer.start(FEED_CHECK_MS, this);
    }
    SetTitle(shownName);
    return true;
}

bool CSkimtrailDoc::FinishFeedFirstRead()
{
    m_feedTimer.stop();
    m_feedFirstRead = false;
    TakeFromFeed();
    if (m_feed->State() == FeedState::Failed) {
        OpenError = QString::fromStdString(m_feed->Error());
        return false;
    }
    return true;
}

void CSkimtrailDoc::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_feedTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // What arrived is taken at once, so that a long first read never piles up in the feed;
    // the log shows it when the first read is over.
    TakeFromFeed();
    if (m_feed->State() == FeedState::Connecting)
        return;
    Q_EMIT FirstReadDone(FinishFeedFirstRead());
}

bool CSkimtrailDoc::IsFileGone() const
{
    return m_feed ? m_feed->Gone() : m_follower.Gone();
}

bool CSkimtrailDoc::CanRestart() const
{
    return m_feed && !m_feedFirstRead && m_kind->Restartable()
        && m_feed->State() == FeedState::Ended;
}

bool CSkimtrailDoc::Restart()
{
    return CanRestart() && m_feed->Restart();
}

QString CSkimtrailDoc::SourceNote() const
{
    if (!m_feed)
        return m_readProblem.isEmpty() ? QString()
                                       : QLatin1Char('(') + m_readProblem + QLatin1Char(')');
    if (m_feedFirstRead)
        return {};
    switch (m_feed->State()) {
    case FeedState::Retrying:
        return QStringLiteral("(connection lost, retrying)");
    case FeedState::Slow:
        return QStringLiteral("(the host answers slowly)");
    case FeedState::Ended:
        if (!m_feed->Error().empty())
            return QStringLiteral("(incomplete)");
        if (const std::string note = m_feed->EndedNote(); !note.empty())
            return QString::fromStdString(note);
        return m_kind->EndedNote();
    case FeedState::Connecting:
    case FeedState::Live:
    case FeedState::Failed:
        break;
    }
    return {};
}

bool CSkimtrailDoc::TakeFromFeed()
{
    std::vector<SourceAppend> appends;
    m_feed->TakeAppends(appends);
    // A feed's pieces are handed over whole: the rooms they need are asked for until they fit.
    CStoreSink sink(*this, true);
    bool arrived = m_feed->WriteInto(sink);
    for (const SourceAppend& append : appends) {
        if (append.StartOver)
            StartOver("rotated or rewritten");
        BytesRead = append.Offset;
        arrived = HandOver(sink, append.Offset, append.Bytes.data(), std::ssize(append.Bytes))
            || arrived;
    }
    // A feed that reads on may also have read a part of its log only in part (a damaged
    // rotation before the live file).
    const FeedState state = m_feed->State();
    const bool reads
        = state == FeedState::Ended || state == FeedState::Live || state == FeedState::Slow;
    if (!m_incompleteTold && reads && !m_feed->Error().empty()) {
        m_incompleteTold = true;
        // Told from the event queue: the end may come within the open, before anyone listens.
        const QString message = QString::fromStdString(m_feed->Error());
        QMetaObject::invokeMethod(
            this, [this, message] { Q_EMIT ReadIncomplete(message); }, Qt::QueuedConnection);
    }
    return arrived;
}

std::int64_t CSkimtrailDoc::CapBytes() const
{
    const std::int64_t cap = std::int64_t { MaxLogMiB } << 20;
    return cap == 0 || cap > CTextStore::MAX_TEXT_LENGTH ? CTextStore::MAX_TEXT_LENGTH : cap;
}

QString CSkimtrailDoc::DropReason() const
{
    return m_droppedForLines
        ? QStringLiteral("to stay within the cap of %1 lines").arg(GroupedNumber(MaxLines))
        : QStringLiteral("to stay within the %1 memory budget").arg(SizeText(CapBytes()));
}

QString CSkimtrailDoc::CheckReadable(
    const QByteArray& nativePath, const QString& path, struct stat& info)
{
    // The type is asked of the path before anything is opened: opening a device may already
    // do something to it.
    QString reason;
    if (::stat(nativePath.constData(), &info) != 0)
        reason = SystemReason(errno);
    else if (S_ISDIR(info.st_mode))
        reason = SystemReason(EISDIR);
    else if (!S_ISREG(info.st_mode))
        reason = QStringLiteral("Not a regular file");
    else if (const FileDescriptor file = OpenForReading(nativePath); !file.IsOpen())
        reason = SystemReason(errno);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Cannot open %1: %2.").arg(path, reason);
}

bool CSkimtrailDoc::ReadAppended()
{
    if (m_readingAppended || IsReading())
        return false;
    const ReadingGuard reading(m_readingAppended);
    if (m_feed)
        return TakeFromFeed();
    return FollowFile();
}

bool CSkimtrailDoc::FollowFile()
{
    struct stat info = {};
    const bool named = ::stat(NativePath.constData(), &info) == 0;
    const int namedError = named ? 0 : errno;
    const bool namesFileRead = named && m_follower.Identity()
        && *m_follower.Identity() == SourceIdentity { info.st_dev, info.st_ino };
    if (m_file && !namesFileRead) {
        // Moved away or deleted: what was written to it before that comes first.
        if (ReadOn(*m_file))
            return true;
        HoldFile(nullptr);
    }
    if (!m_file) {
        if (!named) {
            // Nothing at the path is the file gone, not a fault: "(deleted)" says so.
            if (namedError == ENOENT)
                m_follower.MarkGone();
            SetReadProblem(namedError == ENOENT ? QString() : SystemReason(namedError));
            return false;
        }
        if (!OpenNamedFile(info))
            return false;
    }
    return ReadOn(*m_file);
}

bool CSkimtrailDoc::OpenNamedFile(const struct stat& info)
{
    // The type is asked before the open: opening a device may already do something to it.
    if (!S_ISREG(info.st_mode)) {
        SetReadProblem(
            S_ISDIR(info.st_mode) ? SystemReason(EISDIR) : QStringLiteral("Not a regular file"));
        return false;
    }
    auto file = std::make_unique<CLocalSource>(NativePath);
    if (!file->IsOpen()) {
        SetReadProblem(SystemReason(file->OpenError()));
        return false;
    }
    SetReadProblem({});
    HoldFile(std::move(file));
    return true;
}

void CSkimtrailDoc::HoldFile(std::unique_ptr<CLocalSource> file)
{
    m_file = std::move(file);
    if (m_file)
        m_watch.Watch(NativePath, m_file->Descriptor());
    else
        m_watch.LetFileGo();
}

bool CSkimtrailDoc::TellsGrowth() const
{
    // A file that cannot be read now is polled until it can: what makes it readable again
    // (its mode, its directory's) is not among what is heard.
    return m_feed != nullptr || (m_readProblem.isEmpty() && m_watch.Hears());
}

void CSkimtrailDoc::SetReadProblem(const QString& reason)
{
    const QString problem
        = reason.isEmpty() ? QString() : QStringLiteral("Cannot read %1: %2").arg(FilePath, reason);
    if (problem == m_readProblem)
        return;
    m_readProblem = problem;
    Q_EMIT ReadProblemChanged(m_readProblem);
}

bool CSkimtrailDoc::ReadOn(CLocalSource& file)
{
    m_follower.SetWholeReadEvery(std::chrono::milliseconds(WholeReadEveryMs));
    CStoreSink sink(*this);
    std::string error;
    bool lost = false;
    return m_follower.Poll(file, sink, error, lost) == CFollower::Outcome::Arrived;
}

void CSkimtrailDoc::StartOver(const char* reason)
{
    BytesRead = 0;
    m_intake.StartFile();
    m_startOverPending = true;
    Q_EMIT StartedOver(QStringLiteral("%1 was %2; reading it from its start")
                           .arg(FilePath, QLatin1String(reason)));
}

std::int64_t CSkimtrailDoc::MakeRoom(std::int64_t n, const SAppendGrowth& growth)
{
    // The text the budget holds at what the store holds for its text now: the cap of this
    // append.
    const std::int64_t cap = TextWithinBudget(CapBytes(), Store.HeldBytes(), Store.TextSize());
    // A slice never takes more than half the cap, so that what was held before it stays
    // in sight with it.
    n = std::min(n, std::max<std::int64_t>((cap / 2 - growth.Carried) / growth.PerByte, 1));
    const auto textOf
        = [&growth](std::int64_t bytes) { return bytes * growth.PerByte + growth.Carried; };
    // Each byte may end a line; the first byte of an empty store also starts one.
    const auto lineRoom
        = [this] { return std::int64_t { MaxLines } - std::max(Store.LineCount, 1); };
    std::int64_t drop = 0;
    // Down to three quarters of the cap, or of the lines, at once: the oldest text moves once
    // for every quarter appended, so the cost per appended byte or line stays flat.
    if (Store.TextSize() + textOf(n) > cap)
        drop = Store.TextSize() + textOf(n) - cap / 4 * 3;
    if (n > lineRoom())
        drop = std::max<std::int64_t>(drop, LineStart(Store.LineCount - MaxLines / 4 * 3));
    if (drop > 0) {
        m_droppedForLines = Store.TextSize() + textOf(n) <= cap;
        Store.DropOldest(static_cast<std::int32_t>(std::min(drop, Store.TextSize())));
        m_intake.DropColoursBefore(Store.DroppedBytes);
    }
    return std::min({ n, (cap - Store.TextSize() - growth.Carried) / growth.PerByte, lineRoom() });
}

std::int32_t CSkimtrailDoc::LineStart(std::int64_t line) const
{
    if (line <= 0)
        return 0;
    return static_cast<std::int32_t>(line < Store.LineCount
            ? Store.LineStart(static_cast<std::int32_t>(line))
            : Store.TextSize());
}

bool CSkimtrailDoc::EndOldTextForNewFile()
{
    // The bytes of two files are never one line, whatever the old text ended in.
    return !m_startOverPending || Store.EndLastLine();
}

void CSkimtrailDoc::NoteNewFileStart(std::int32_t appended)
{
    if (!m_startOverPending)
        return;
    // The rule goes above the line that holds the new file's first byte.
    const std::int32_t first = Store.LineIndexAt(Store.TextSize() - appended);
    if (first >= 0)
        StartOverLines.push_back(Store.DroppedLines + first);
    m_startOverPending = false;
}

bool CSkimtrailDoc::SetDecoding(const SLogDecoding& decoding)
{
    const auto raw = [](const SLogDecoding& d) { return d.Codes == ColourCodes::Raw; };
    const bool textChanges
        = decoding.Encoding != m_decoding.Encoding || raw(decoding) != raw(m_decoding);
    m_decoding = decoding;
    if (!textChanges)
        return true;
    if (m_feed) {
        // A feed's bytes cannot be asked for again; its mark, if any, was read.
        m_intake = CTextIntake(m_decoding);
        m_intake.ReadMark(nullptr, 0);
        return true;
    }
    return NativePath.isEmpty() || Reread();
}

bool CSkimtrailDoc::Reread()
{
    struct stat info = {};
    OpenError = CheckReadable(NativePath, FilePath, info);
    if (!OpenError.isEmpty())
        return false;
    {
        // Told as the oldest lines dropped, so that whoever keeps something of the old text
        // lets it go.
        const CStoreChange change(*this);
        Store.DropOldest(static_cast<std::int32_t>(Store.TextSize()));
        StartOverLines.clear();
    }
    const QByteArray nativePath = NativePath;
    const QString path = FilePath;
    return Open(nativePath, path);
}

void CSkimtrailDoc::SetTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT TitleChanged(m_title);
}
