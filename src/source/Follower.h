#pragma once

#include "source/LogSource.h"
#include "source/RewriteProbe.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The most of a file whose length reads 0 that is read: such files are small.
inline constexpr std::int64_t WHOLE_FILE_LIMIT = std::int64_t { 4 } << 20;

// Reads a file whose length reads 0 from its start to its end, at most WHOLE_FILE_LIMIT bytes,
// into text; false with error and lost set on a failed read.
bool ReadWholeFile(CLogSource& file, std::string& text, std::string& error, bool& lost);

// Where the bytes a follower reads go: a document's store, or a feed's hand-over. Each piece
// is read straight into the room the sink gives for it.
class CAppendSink
{
public:
    virtual ~CAppendSink() = default;

    // Reading starts over at the beginning of the file; reason is "truncated", "rotated" or
    // "rewritten".
    virtual void StartOver(const char* reason) = 0;
    // Room for up to n bytes that begin at offset of the file read now; n may be lowered.
    // Null when nothing can be taken now. Every room given is answered by one Arrived.
    virtual char* Room(std::int64_t offset, std::int64_t& n) = 0;
    // got bytes are in the room (none, or -1 after a failed read: the room is given back);
    // false when they could not be taken.
    virtual bool Arrived(std::int64_t got) = 0;
};

// Hands n bytes that begin at offset to the sink, in as many rooms as it gives; true when any
// were taken.
bool HandOver(CAppendSink& sink, std::int64_t offset, const char* bytes, std::int64_t n);
// The same for n bytes that write(room, count) writes, the next count of them each time.
bool HandOver(CAppendSink& sink, std::int64_t offset, std::int64_t n,
    const std::function<void(char*, std::int64_t)>& write);

// How a follower reads its file.
struct FollowPace
{
    // The most read into one room.
    std::int64_t PieceBytes = INT64_MAX;
    // One piece per poll, so that a thread that also paints is never held up by a fast
    // writer; otherwise a poll reads to the end.
    bool OnePiecePerPoll = false;
    // A cheap source is checked for a rewrite in place on every poll; one whose every read
    // crosses a network only when the file grew or the way to it came back.
    bool ProbeWhenIdle = true;
    // An idle file whose change time did not move since the last look is looked at again only
    // this often: a change time that moves in coarse ticks may hide a rewrite within one.
    std::chrono::milliseconds IdleProbeEvery { 1000 };
    // Of a file not read yet, only its last bytes up to this many are read.
    std::int64_t KeepBytes = INT64_MAX;
};

// Follows one file of a source, poll by poll: reads only what it gained, and starts over at
// its beginning when it was truncated, rotated (another identity, or it left its path
// meanwhile) or rewritten in place (the probe's samples changed). A file whose length reads 0
// although it holds text (/proc) is read whole, at most once a period, and starts over only
// when its text changed. Owns what it knows of the file; the source belongs to the caller,
// who may hand it another one (the file now at the path).
class CFollower
{
public:
    enum class Outcome
    {
        Nothing, // asked and read, nothing new
        Arrived, // bytes went to the sink
        StatFailed, // the file could not be asked about; error and lost say why
        ReadFailed, // it could not be read; error and lost say why
    };

    explicit CFollower(FollowPace pace = {});

    // A first read took the file that identity names up to end; its last `length` bytes are
    // at lastBytes. sizeless: its length read 0 and it was read whole.
    void Resume(CLogSource& file, std::optional<SourceIdentity> identity, std::int64_t end,
        const char* lastBytes, std::int64_t length, bool sizeless);
    // Where the file read now has been read to.
    std::int64_t Offset() const { return m_offset; }
    // The file's length as the last poll saw it.
    std::int64_t Length() const { return m_length; }
    // The file was asked about once at least (or a first read took it).
    bool Opened() const { return m_opened; }
    // The file read so far, unknown before the first poll or Resume.
    const std::optional<SourceIdentity>& Identity() const { return m_identity; }
    // The file read so far left its path: whatever is read next is another file.
    void MarkGone() { m_gone = true; }
    bool Gone() const { return m_gone; }
    // The way to the file came back after it was lost, or the file was heard to change: the
    // next poll looks for a rewrite even when the file did not grow.
    void Recheck() { m_recheck = true; }
    // How often a file whose length reads 0 is read whole at most: such files often change
    // at every read, and would repeat themselves at every poll.
    void SetWholeReadEvery(std::chrono::milliseconds every) { m_wholeReadEvery = every; }

    // One poll of the file: what it gained, or all of it after a start-over, goes to the sink.
    Outcome Poll(CLogSource& file, CAppendSink& sink, std::string& error, bool& lost);

private:
    Outcome ReadWhole(CLogSource& file, const SourceStat& stat, CAppendSink& sink,
        std::string& error, bool& lost);
    Outcome ReadOn(CLogSource& file, const SourceStat& stat, CAppendSink& sink, std::string& error,
        bool& lost);
    // Why reading must start over at the file's beginning, or null when it reads on.
    const char* StartOverReason(CLogSource& file, const SourceStat& stat);
    // Whether an idle file is looked at for a rewrite in place on this poll.
    bool LookWhileIdle(const SourceStat& stat) const;
    bool IsAnotherFile(const SourceStat& stat) const;
    void StartOver(CAppendSink& sink, const char* reason);
    // The file is the one read from here on.
    void Known(const SourceStat& stat);

    FollowPace m_pace;
    std::int64_t m_offset = 0;
    std::int64_t m_length = 0;
    std::optional<SourceIdentity> m_identity;
    bool m_opened = false;
    bool m_gone = false;
    bool m_recheck = false;
    CRewriteProbe m_probe;
    // The change time the probe last looked at, and when.
    std::optional<std::int64_t> m_lookedAtChange;
    std::optional<std::chrono::steady_clock::time_point> m_lookedAt;
    // The text of a file whose length reads 0 as it was last read whole; none for a file
    // that tells its length.
    std::optional<std::string> m_wholeText;
    std::chrono::milliseconds m_wholeReadEvery { 1000 };
    std::optional<std::chrono::steady_clock::time_point> m_lastWholeRead;
};
