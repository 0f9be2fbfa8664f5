#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CAppendSink;

// What a source says a file is, so that a poll can tell another file at the same name (a
// rotation) from the same file grown. Sources without such an identity leave it empty.
struct SourceIdentity
{
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const SourceIdentity&) const = default;
};

struct SourceStat
{
    std::int64_t Length = 0;
    std::optional<SourceIdentity> Identity;
    // When the file's bytes or its entry last changed (nanoseconds, the later of its
    // modification and change times), where the source can tell.
    std::optional<std::int64_t> ChangedNs;
};

// The seam between a document and where its bytes come from: a file that reports its length
// and identity and gives bytes from an offset. Calls may block (a network file), so a
// document never makes them on the GUI thread; CFollowFeed makes them on its worker.
class CLogSource
{
public:
    virtual ~CLogSource() = default;

    // The file's length and identity; false with error set (naming the file) when it cannot
    // be asked. lost is set when the way to the file itself broke (a dropped connection), so
    // that asking again later may succeed.
    virtual bool Stat(SourceStat& stat, std::string& error, bool& lost) = 0;
    // Up to n bytes from offset into buffer; the count delivered, or -1 with error and lost
    // set as for Stat.
    virtual std::int64_t ReadAt(
        std::int64_t offset, char* buffer, std::int64_t n, std::string& error, bool& lost)
        = 0;
    // Makes the way to the file anew after it was lost; false with error set.
    virtual bool Reconnect(std::string& error) = 0;
    // Wakes a call that blocks in another thread, so that the worker can end soon.
    virtual void Abort() { }
    // What the user is told although the file reads: a part of it that could not be read,
    // naming that part and why; empty when all of it reads. Asked on the thread of Stat.
    virtual std::string Warning() const { return {}; }
};

// Where a feed stands, as the caption tells it.
enum class FeedState
{
    Connecting, // not read yet: connecting, or the first read is on its way
    Live, // read and followed
    Slow, // followed, but the source takes long to answer (or the last poll took long)
    Retrying, // the connection was lost; reconnecting
    Ended, // nothing more will come (end of input, an archive read whole)
    Failed, // it could not be opened at all; Error says why
};

// A piece of the log handed over whole from a worker to the document.
struct SourceAppend
{
    // Reading started over at the beginning of another file (rotated or rewritten); Bytes
    // are that file's first bytes.
    bool StartOver = false;
    // Where Bytes begin in the file read now.
    std::int64_t Offset = 0;
    std::string Bytes;
};

// One field of the entry a line was made of (a journal entry's), its value as the source holds it.
struct SourceField
{
    std::string Name;
    std::string Value;
};

// Bytes arriving from a worker, taken by the document on its poll without ever waiting.
// Workers put complete appends; the GUI thread takes them. Thread-safe.
class CSourceFeed
{
public:
    virtual ~CSourceFeed() = default;

    // Moves what arrived since the last call into appends; never blocks on the source.
    void TakeAppends(std::vector<SourceAppend>& appends);
    FeedState State() const;
    // Why it failed, or what was read of a damaged archive; empty when all is well.
    std::string Error() const;
    // How much of a first read has arrived, 0 to 100; -1 when it is not known.
    int Percent() const { return m_percent.load(); }
    // Bytes handed over so far (what BytesRead will be once all are taken).
    std::int64_t Delivered() const;
    // Whether the document keeps polling it: false once it ended for good.
    bool Grows() const;
    // The file read so far is no longer there (deleted, or moved away and not yet replaced).
    bool Gone() const { return m_gone.load(); }
    // What the caption says of a feed that ended without a fault, when the feed knows
    // better than its kind (a command's exit status); empty otherwise.
    std::string EndedNote() const;
    // Reads the source again from its start, below a start-over, after it ended; false for
    // a source that cannot, or has not ended.
    virtual bool Restart() { return false; }
    // The fields of the entry that line `line` (counted from the first line handed over) was
    // made of, looked up in the source when asked; false with why set for a source whose
    // lines have no fields kept apart, or a line whose entry it cannot find now.
    virtual bool LineFields(
        std::int64_t /*line*/, std::vector<SourceField>& /*fields*/, std::string& /*why*/) const
    {
        return false;
    }
    // Writes what waits straight into the rooms the sink gives, before the appends are taken;
    // true when bytes went in. Called on the document's thread; a feed that hands all it has
    // over as appends writes nothing.
    virtual bool WriteInto(CAppendSink& /*sink*/) { return false; }
    // Told, on the worker's thread, when appends or another state wait to be taken: once,
    // until TakeAppends takes them. It must not call the feed back.
    void SetOnChange(std::function<void()> onChange);

    // The most a worker hands over before the document took it: a fast writer waits.
    static constexpr std::int64_t MAX_PENDING_BYTES = std::int64_t { 64 } << 20;
    // A wait on the source longer than this counts as slow and the caption says so.
    static constexpr std::chrono::milliseconds SLOW_WAIT { 1000 };

protected:
    // Hands bytes over; offset: where they begin in the file, when not right after the last.
    void Put(std::string bytes, bool startOver = false, std::int64_t offset = -1);
    // Waits while more than MAX_PENDING_BYTES wait for the document; false when stopping()
    // said to end meanwhile.
    bool WaitForRoom(const std::function<bool()>& stopping) const;
    void SetState(FeedState state, const std::string& error = {});
    void SetEndedNote(std::string note);
    // Something waits that WriteInto writes: told as appends are.
    void TellWaiting();
    void SetPercent(int percent) { m_percent.store(percent); }
    void SetGone(bool gone) { m_gone.store(gone); }
    // The worker waits on its source from now: a live feed shows as slow once the wait
    // lasts longer than SLOW_WAIT, while the worker cannot say so itself.
    void StartWaiting();
    // The wait is over; how long it lasted.
    std::chrono::milliseconds StopWaiting();

private:
    // Marks a change to be told, under the lock; what is to be told, or nothing.
    std::function<void()> ChangeToTell();

    mutable std::mutex m_mutex;
    std::function<void()> m_onChange;
    bool m_changeTold = false;
    std::vector<SourceAppend> m_pending;
    std::int64_t m_pendingBytes = 0;
    FeedState m_state = FeedState::Connecting;
    std::string m_error;
    std::string m_endedNote;
    std::int64_t m_delivered = 0;
    std::optional<std::chrono::steady_clock::time_point> m_waitingSince;
    std::atomic<int> m_percent { -1 };
    std::atomic<bool> m_gone { false };
};
