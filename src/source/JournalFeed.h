#pragma once

#include "source/JournalCursors.h"
#include "source/LogSource.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

typedef struct sd_journal sd_journal;

// The systemd journal as a log: this machine's journal, or a journal file or a folder of
// them (as `journalctl --file` or `-D` reads them). A worker reads the entries, one line each
// (CJournalLineWriter), from the first or only the newest, then follows new ones as they are
// written. What libsystemd cannot read of a damaged file it leaves out, as journalctl does; a
// file or folder it cannot read on from ends the feed, which keeps what was read and says why.
// Each line's entry is found again by its cursor when its fields are asked for, through a
// journal opened for that on the asking thread, so only the cursors stay in memory.
class CJournalFeed : public CSourceFeed
{
public:
    // nativePath: a file's or folder's own bytes, empty for this machine's journal;
    // shownName: the journal in messages; newestBytes: read at first only the newest entries
    // whose lines fit in this many bytes, or, when not given, every entry from the first.
    CJournalFeed(
        QByteArray nativePath, std::string shownName, std::optional<std::int64_t> newestBytes);
    ~CJournalFeed() override;
    CJournalFeed(const CJournalFeed&) = delete;
    CJournalFeed& operator=(const CJournalFeed&) = delete;

    bool LineFields(
        std::int64_t line, std::vector<SourceField>& fields, std::string& why) const override;

private:
    class CReader;

    // When the first and the last entry of the journal were added, in microseconds since
    // 1970, so that a first read can tell how far it came.
    struct RealtimeSpan
    {
        std::uint64_t First = 0;
        std::uint64_t Last = 0;
        int PercentAt(std::int64_t us) const;
    };

    void Run();
    // Reads the entries up to the journal's end and hands their lines over, with progress
    // during a first read; false when the owner ends the feed meanwhile. error: negative when
    // the journal could not be read on.
    bool ReadToEnd(sd_journal* journal, CReader& reader, const RealtimeSpan* firstRead, int& error);
    int Open(sd_journal*& journal) const;
    // Waits until the journal may have changed, or the owner wakes the worker to end it.
    bool WaitForChange(sd_journal* journal, int changeFd) const;
    // Keeps the cursor of the entry the journal stands at, as the next line's.
    void KeepCursor(sd_journal* journal);
    // Stands the lookup journal at the entry of cursor; false with why set.
    bool SeekEntry(const std::string& cursor, std::string& why) const;

    const QByteArray m_nativePath;
    const std::string m_shownName;
    const std::optional<std::int64_t> m_newestBytes;
    std::atomic<bool> m_stop { false };
    // Written to by the owner to wake the worker when it must end.
    int m_wake[2] = { -1, -1 };
    std::thread m_worker;

    mutable std::mutex m_cursorsMutex;
    CJournalCursors m_cursors;
    // The journal that fields are looked up in, opened at the first lookup.
    mutable std::mutex m_lookupMutex;
    mutable std::unique_ptr<sd_journal, void (*)(sd_journal*)> m_lookup { nullptr, nullptr };
};
