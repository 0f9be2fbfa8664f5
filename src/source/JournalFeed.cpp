/*
 * Turns journal entries into text lines on a worker thread and looks single entries up again on
 * the asking thread. Run opens the journal, picks where to start, then alternates between
 * ReadToEnd, which formats entries through CReader and hands over pieces of text, and
 * WaitForChange, which sleeps until there may be more. The worker stores one cursor per line under
 * m_cursorsMutex; LineFields takes that cursor and seeks it in a second journal handle guarded by
 * m_lookupMutex. The destructor sets m_stop, writes to the wake pipe and joins the worker before
 * it closes the pipe.
 */
#include "source/JournalFeed.h"

#include "source/JournalLine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <systemd/sd-journal.h>
#include <time.h>
#include <unistd.h>

namespace {

// Text handed over in one piece.
constexpr std::size_t PIECE_BYTES = 4 << 20;
// How many entries pass between two updates of a first read's progress.
constexpr int ENTRIES_PER_PROGRESS = 4096;
// How often a journal that cannot tell of its changes (no inotify left) is looked at.
constexpr int UNWATCHED_LOOK_MS = 1000;

// Takes a positive errno value; libsystemd returns it negated, so callers pass -error.
std::string Reason(int error)
{
    switch (error) {
    case EBADMSG:
        return "it is damaged, or not a journal file";
    case ENODATA:
        return "it is truncated or damaged";
    case EPROTONOSUPPORT:
        return "it is written in a journal format that this system cannot read";
    default:
        return std::strerror(error);
    }
}

// The whole text must be a number: "12x", an empty text and a value too large for 64 bits all give
// -1, which callers treat as not given.
std::int64_t NumberOf(const std::string& text)
{
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? number : -1;
}

// How long the journal asks to be waited for before it is looked at again, in milliseconds;
// -1: until it tells of a change.
int TimeoutMs(sd_journal* journal)
{
    std::uint64_t until = 0;
    if (sd_journal_get_timeout(journal, &until) < 0 || until == UINT64_MAX)
        return -1;
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1000000
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    // The division cuts, so 1 is added to keep from waking too early: 2500 us left gives 3 ms. The
    // cap of a minute also keeps the value within an int.
    return until <= nowUs
        ? 0
        : static_cast<int>(std::min<std::uint64_t>((until - nowUs) / 1000 + 1, 60000));
}

} // namespace

int CJournalFeed::RealtimeSpan::PercentAt(std::int64_t us) const
{
    // Without a span to measure against, as when both ends are 0, the progress is unknown and the
    // division below would be by zero.
    if (Last <= First)
        return -1;
    const auto done = static_cast<std::uint64_t>(
        std::max<std::int64_t>(us - static_cast<std::int64_t>(First), 0));
    // Held at 99, because Run reports 100 itself once the first read is over. With First 1000 and
    // Last 5000, an entry at 2000 gives 1000 * 100 / 4000 = 25.
    return static_cast<int>(std::min<std::uint64_t>(done * 100 / (Last - First), 99));
}

// Reads the entry the journal stands at into its line.
class CJournalFeed::CReader
{
public:
    explicit CReader(sd_journal* journal)
        : m_journal(journal)
    {
    }

    // Appends the entry's line to out; false when it has none: an entry that cannot be read,
    // or has no message, as journalctl shows none.
    bool AppendEntry(std::string& out)
    {
        std::uint64_t realtime = 0;
        if (sd_journal_get_realtime_usec(m_journal, &realtime) < 0 || !ReadFields())
            return false;
        // Set only for an entry whose fields could be read, so after a failed one RealtimeUs still
        // tells the time of the entry before.
        m_realtimeUs = static_cast<std::int64_t>(realtime);
        // As journalctl: the time the entry's writer gave, where it gave one.
        const std::int64_t sourceUs = NumberOf(m_sourceRealtime);
        const std::int64_t priority = NumberOf(m_priority);
        JournalEntryFields fields;
        fields.RealtimeUs = sourceUs > 0 ? sourceUs : m_realtimeUs;
        fields.Host = m_host;
        fields.Identifier = m_identifier.empty() ? m_comm : m_identifier;
        fields.Pid = m_pid.empty() ? m_syslogPid : m_pid;
        fields.Message = m_message;
        if (priority >= 0)
            fields.Priority = static_cast<int>(priority);
        m_writer.Append(fields, out);
        return true;
    }

    // When the last entry read was added to the journal, in microseconds since 1970.
    std::int64_t RealtimeUs() const { return m_realtimeUs; }

    // Stands before the newest entries whose lines fit in capBytes, so that the next entry
    // is the first of them.
    void SeekNewest(std::int64_t capBytes)
    {
        // Walks back from the tail and formats each entry just to measure its line. When the cap
        // is passed, the journal stands at the entry that no longer fits, so the next step forward
        // reaches the first that does. With lines of 40 bytes and a cap of 100, the third from the
        // end brings 120 and reading starts at the second from the end.
        sd_journal_seek_tail(m_journal);
        std::int64_t bytes = 0;
        std::string line;
        while (sd_journal_previous(m_journal) > 0) {
            line.clear();
            AppendEntry(line);
            bytes += std::ssize(line);
            if (bytes > capBytes)
                return;
        }
        // Everything fitted, so the next step forward must give the very first entry.
        sd_journal_seek_head(m_journal);
    }

private:
    // The fields are copied: what the journal hands out lasts only until its next call.
    bool ReadFields()
    {
        // One reader serves all entries, so a field that this entry lacks must not keep the value
        // of the one before.
        for (std::string* field : { &m_host, &m_identifier, &m_comm, &m_pid, &m_syslogPid,
                 &m_message, &m_priority, &m_sourceRealtime })
            field->clear();
        m_hasMessage = false;
        sd_journal_restart_data(m_journal);
        const void* data = nullptr;
        std::size_t length = 0;
        int read = 0;
        while ((read = sd_journal_enumerate_available_data(m_journal, &data, &length)) > 0) {
            const std::string_view field(static_cast<const char*>(data), length);
            const std::size_t equals = field.find('=');
            if (equals == std::string_view::npos)
                continue;
            const std::string_view name = field.substr(0, equals);
            m_hasMessage = m_hasMessage || name == "MESSAGE";
            // A field given more than once keeps its last value, which is also the one ValueOf
            // picks when a rule is made from the entry.
            if (std::string* kept = Kept(name))
                kept->assign(field.substr(equals + 1));
        }
        // 0 means that the fields came to their end; a negative result means that reading broke
        // off, and the entry is then left out rather than shown in part.
        return read == 0 && m_hasMessage;
    }

    std::string* Kept(std::string_view name)
    {
        if (name == "MESSAGE")
            return &m_message;
        if (name == "PRIORITY")
            return &m_priority;
        if (name == "_HOSTNAME")
            return &m_host;
        if (name == "SYSLOG_IDENTIFIER")
            return &m_identifier;
        if (name == "_COMM")
            return &m_comm;
        if (name == "_PID")
            return &m_pid;
        if (name == "SYSLOG_PID")
            return &m_syslogPid;
        if (name == "_SOURCE_REALTIME_TIMESTAMP")
            return &m_sourceRealtime;
        return nullptr;
    }

    sd_journal* const m_journal;
    CJournalLineWriter m_writer;
    std::string m_host;
    std::string m_identifier;
    std::string m_comm;
    std::string m_pid;
    std::string m_syslogPid;
    std::string m_message;
    std::string m_priority;
    std::string m_sourceRealtime;
    // Kept apart from m_message, since an entry with an empty MESSAGE still gets a line while one
    // without the field gets none.
    bool m_hasMessage = false;
    std::int64_t m_realtimeUs = 0;
};

CJournalFeed::CJournalFeed(
    QByteArray nativePath, std::string shownName, std::optional<std::int64_t> newestBytes)
    : m_nativePath(std::move(nativePath))
    , m_shownName(std::move(shownName))
    , m_newestBytes(newestBytes)
{
    // Without the pipe the worker could not be woken to end, so it is not started; the destructor
    // then finds nothing to join.
    if (pipe2(m_wake, O_CLOEXEC) != 0) {
        SetState(
            FeedState::Failed, "Cannot open " + m_shownName + ": " + std::strerror(errno) + ".");
        return;
    }
    SetPercent(0);
    // Started in the body, when the members declared after m_worker, which the worker uses, are
    // built too.
    m_worker = std::thread([this] { Run(); });
}

CJournalFeed::~CJournalFeed()
{
    if (m_worker.joinable()) {
        // Set before the byte is written, so that a worker woken by it already sees the flag.
        m_stop = true;
        const char stop = 1;
        while (write(m_wake[1], &stop, 1) < 0 && errno == EINTR) { }
        // The worker polls the pipe, so the descriptors may be closed only after it has ended.
        m_worker.join();
    }
    for (int fd : m_wake) {
        if (fd >= 0)
            close(fd);
    }
}

// Returns a negative errno value on failure, as libsystemd does, also where stat is what failed.
// Used by the worker and by lookups, each for a handle of its own.
int CJournalFeed::Open(sd_journal*& journal) const
{
    if (m_nativePath.isEmpty())
        return sd_journal_open(&journal, SD_JOURNAL_LOCAL_ONLY);
    struct stat info = {};
    if (stat(m_nativePath.constData(), &info) != 0)
        return -errno;
    if (S_ISDIR(info.st_mode))
        return sd_journal_open_directory(&journal, m_nativePath.constData(), 0);
    const char* files[] = { m_nativePath.constData(), nullptr };
    return sd_journal_open_files(&journal, files, 0);
}

void CJournalFeed::Run()
{
    sd_journal* opened = nullptr;
    if (const int error = Open(opened); error < 0) {
        SetState(FeedState::Failed, "Cannot open " + m_shownName + ": " + Reason(-error) + ".");
        return;
    }
    const std::unique_ptr<sd_journal, decltype(&sd_journal_close)> journal(
        opened, sd_journal_close);
    // Messages are read whole, however long.
    sd_journal_set_data_threshold(opened, 0);
    // Asked for before the first read, so that entries written during that read are noticed as
    // changes afterwards. It is negative when the journal cannot be watched.
    const int changeFd = sd_journal_get_fd(opened);
    CReader reader(opened);
    if (m_newestBytes)
        reader.SeekNewest(*m_newestBytes);
    else
        sd_journal_seek_head(opened);

    RealtimeSpan span;
    sd_journal_get_cutoff_realtime_usec(opened, &span.First, &span.Last);
    // Holds a value during the first read only; later rounds pass null to ReadToEnd and report no
    // progress.
    std::optional<RealtimeSpan> firstRead = span;
    while (true) {
        int error = 0;
        if (!ReadToEnd(opened, reader, firstRead ? &*firstRead : nullptr, error))
            return;
        // This machine's journal is the daemon's to mend: following it goes on.
        if (error < 0 && !m_nativePath.isEmpty()) {
            SetPercent(100);
            SetState(FeedState::Ended,
                "Only part of " + m_shownName + " could be read: " + Reason(-error) + ".");
            return;
        }
        if (firstRead) {
            firstRead.reset();
            SetPercent(100);
            SetState(FeedState::Live);
        }
        if (!WaitForChange(opened, changeFd))
            return;
    }
}

bool CJournalFeed::ReadToEnd(
    sd_journal* journal, CReader& reader, const RealtimeSpan* firstRead, int& error)
{
    std::string piece;
    int entries = 0;
    // The result stays in error for Run: 0 at the journal's end, negative when it could not be
    // read on.
    while (!m_stop && (error = sd_journal_next(journal)) > 0) {
        // Line numbers index the cursors, so a cursor is added exactly when a line was. It is
        // added before the piece is handed over, so a line that can be seen can also be looked up.
        if (reader.AppendEntry(piece))
            KeepCursor(journal);
        // Entries without a line count as well. The time used is when the journal took the entry
        // in, the same clock as the span, not the time its writer gave.
        if (firstRead && ++entries % ENTRIES_PER_PROGRESS == 0)
            SetPercent(firstRead->PercentAt(reader.RealtimeUs()));
        if (piece.size() >= PIECE_BYTES) {
            Put(std::move(piece));
            // A string that was moved from may hold anything until it is cleared.
            piece.clear();
            if (!WaitForRoom([this] { return m_stop.load(); }))
                return false;
        }
    }
    // Lines read before a stop or an error are handed over too, as their cursors are already kept.
    Put(std::move(piece));
    return !m_stop;
}

bool CJournalFeed::WaitForChange(sd_journal* journal, int changeFd) const
{
    while (true) {
        // When changeFd is negative only the first of the two is polled, and the wait ends after
        // UNWATCHED_LOOK_MS to look again.
        pollfd fds[2] = { { m_wake[0], POLLIN, 0 }, { changeFd, POLLIN, 0 } };
        const int got = poll(
            fds, changeFd >= 0 ? 2 : 1, changeFd >= 0 ? TimeoutMs(journal) : UNWATCHED_LOOK_MS);
        if (got < 0 && errno == EINTR)
            continue;
        // Looked at first, so that a stop wins over a change. A timeout falls through and counts
        // as a possible change.
        if (fds[0].revents != 0)
            return false;
        // What changed is taken in, so that the next entries can be read.
        if (changeFd >= 0)
            sd_journal_process(journal);
        return true;
    }
}

void CJournalFeed::KeepCursor(sd_journal* journal)
{
    char* cursor = nullptr;
    // An entry read a moment ago has a cursor; were it to have none, its line has no fields.
    const bool known = sd_journal_get_cursor(journal, &cursor) >= 0;
    // LineFields reads the cursors from other threads while the worker adds to them.
    const std::lock_guard lock(m_cursorsMutex);
    m_cursors.Add(known ? cursor : "");
    std::free(cursor);
}

bool CJournalFeed::SeekEntry(const std::string& cursor, std::string& why) const
{
    const auto atEntry = [&] {
        // Seeking settles only near the cursor when its entry is gone, and stepping then lands on
        // a neighbour. The test tells the two apart, so no other entry's fields are shown.
        return sd_journal_seek_cursor(m_lookup.get(), cursor.c_str()) >= 0
            && sd_journal_next(m_lookup.get()) > 0
            && sd_journal_test_cursor(m_lookup.get(), cursor.c_str()) > 0;
    };
    if (m_lookup && atEntry())
        return true;
    // Opened anew, it also holds the journal files written since it was opened.
    sd_journal* opened = nullptr;
    if (const int error = Open(opened); error < 0) {
        why = "Cannot open " + m_shownName + ": " + Reason(-error) + ".";
        return false;
    }
    // Closes the handle of an earlier lookup, if there was one.
    m_lookup = { opened, [](sd_journal* journal) { sd_journal_close(journal); } };
    sd_journal_set_data_threshold(opened, 0);
    if (atEntry())
        return true;
    why = "Its entry is no longer in " + m_shownName + ".";
    return false;
}

bool CJournalFeed::LineFields(
    std::int64_t line, std::vector<SourceField>& fields, std::string& why) const
{
    std::optional<std::string> cursor;
    {
        // Held just to copy the cursor, so that a slow lookup does not keep the worker from adding
        // new ones.
        const std::lock_guard lock(m_cursorsMutex);
        cursor = m_cursors.At(line);
    }
    if (!cursor || cursor->empty()) {
        why = "The journal gave no way to find its entry again.";
        return false;
    }
    // Held until the fields are copied: the lookup handle has a single position, and a second
    // lookup would move it meanwhile.
    const std::lock_guard lock(m_lookupMutex);
    if (!SeekEntry(*cursor, why))
        return false;
    // Cleared only once the entry is found, so a failed lookup leaves the caller's fields as they
    // were.
    fields.clear();
    sd_journal_restart_data(m_lookup.get());
    const void* data = nullptr;
    std::size_t length = 0;
    while (sd_journal_enumerate_available_data(m_lookup.get(), &data, &length) > 0) {
        const std::string_view field(static_cast<const char*>(data), length);
        const std::size_t equals = field.find('=');
        // Unlike in CReader, every field is kept, repeated names included, in the order the
        // journal gives them.
        if (equals != std::string_view::npos)
            fields.push_back(
                { std::string(field.substr(0, equals)), std::string(field.substr(equals + 1)) });
    }
    return true;
}
