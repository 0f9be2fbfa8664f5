/*
 * Each poll takes the file's stat and then one of two ways: ReadOn reads from m_offset up to the
 * length reported, while ReadWhole takes a file of length 0 entirely and compares its text with
 * the last one. Both first settle whether this is still the file read before, and if not, reset
 * the position and the samples and tell the sink. Only then do they record the file's identity,
 * since that overwrites what the decision rests on.
 */
#include "source/Follower.h"

#include <algorithm>
#include <cstring>

bool ReadWholeFile(CLogSource& file, std::string& text, std::string& error, bool& lost)
{
    // Such files give their text in reads of any size; a page at a time keeps the buffer small.
    constexpr std::int64_t PIECE = 64 << 10;
    text.clear();
    while (std::ssize(text) < WHOLE_FILE_LIMIT) {
        const std::int64_t at = std::ssize(text);
        const std::int64_t want = std::min(PIECE, WHOLE_FILE_LIMIT - at);
        text.resize(static_cast<std::size_t>(at + want));
        const std::int64_t got = file.ReadAt(at, text.data() + at, want, error, lost);
        // Cut back to what came; a failed read returns a negative count and leaves the text read
        // before it.
        text.resize(static_cast<std::size_t>(at + std::max<std::int64_t>(got, 0)));
        if (got < 0)
            return false;
        // A short read, 0 included, counts as the end. Otherwise the loop stops at the limit,
        // after 64 full pieces, and still returns true.
        if (got < want)
            break;
    }
    return true;
}

bool HandOver(CAppendSink& sink, std::int64_t offset, const char* bytes, std::int64_t n)
{
    // The lambda keeps its own count between calls, so each room gets the bytes after those of the
    // last one.
    return HandOver(sink, offset, n,
        [bytes, done = std::int64_t { 0 }](char* room, std::int64_t count) mutable {
            std::memcpy(room, bytes + done, static_cast<std::size_t>(count));
            done += count;
        });
}

bool HandOver(CAppendSink& sink, std::int64_t offset, std::int64_t n,
    const std::function<void(char*, std::int64_t)>& write)
{
    std::int64_t done = 0;
    while (done < n) {
        // The sink may lower this: 10 bytes with rooms of at most 4 go over as 4, 4 and 2.
        std::int64_t room = n - done;
        char* into = sink.Room(offset + done, room);
        if (into == nullptr)
            break;
        write(into, room);
        if (room < 1 || !sink.Arrived(room))
            break;
        done += room;
    }
    // True for a partial hand-over as well; the caller is not told how much was taken.
    return done > 0;
}

CFollower::CFollower(FollowPace pace)
    : m_pace(pace)
{
}

void CFollower::Resume(CLogSource& file, std::optional<SourceIdentity> identity, std::int64_t end,
    const char* lastBytes, std::int64_t length, bool sizeless)
{
    m_opened = true;
    m_identity = identity;
    m_offset = end;
    m_length = end;
    m_probe.Clear();
    m_probe.Record(file, end, lastBytes, length);
    // The bytes given are kept as the whole text that ReadWhole compares with, so for such a file
    // length must cover everything up to end.
    if (sizeless)
        m_wholeText.emplace(lastBytes, static_cast<std::size_t>(length));
}

CFollower::Outcome CFollower::Poll(
    CLogSource& file, CAppendSink& sink, std::string& error, bool& lost)
{
    SourceStat stat;
    if (!file.Stat(stat, error, lost))
        return Outcome::StatFailed;
    // On the first poll only: with 1000 bytes and KeepBytes 300, reading begins at 700. A later
    // start-over reads from 0 whatever KeepBytes says.
    if (!m_opened && stat.Length > m_pace.KeepBytes)
        m_offset = stat.Length - m_pace.KeepBytes;
    m_opened = true;
    m_length = stat.Length;
    // An empty file is read whole as well, in case it is one that only says it is empty.
    if (stat.Length == 0 && (m_wholeText || m_offset == 0))
        return ReadWhole(file, stat, sink, error, lost);
    // A file read by its length that now reads 0 also comes here, so that ReadOn sees the
    // truncation.
    m_wholeText.reset();
    return ReadOn(file, stat, sink, error, lost);
}

CFollower::Outcome CFollower::ReadWhole(
    CLogSource& file, const SourceStat& stat, CAppendSink& sink, std::string& error, bool& lost)
{
    const auto now = std::chrono::steady_clock::now();
    if (IsAnotherFile(stat)) {
        // Forgotten, so that a new file with the very same text is still handed over. Another file
        // does not wait for the period either.
        m_wholeText.reset();
        StartOver(sink, "rotated");
    } else if (m_lastWholeRead && now - *m_lastWholeRead < m_wholeReadEvery)
        return Outcome::Nothing;
    // Noted before the read, so that a failed read also waits a period before the next try.
    m_lastWholeRead = now;
    Known(stat);
    std::string text;
    if (!ReadWholeFile(file, text, error, lost))
        return Outcome::ReadFailed;
    if (text.empty() || text == m_wholeText)
        return Outcome::Nothing;
    // The first text is a plain append; any later difference, even mere growth, hands over the
    // whole text again.
    if (m_wholeText)
        StartOver(sink, "rewritten");
    m_wholeText = text;
    if (!HandOver(sink, 0, text.data(), std::ssize(text)))
        return Outcome::Nothing;
    m_offset = std::ssize(text);
    return Outcome::Arrived;
}

CFollower::Outcome CFollower::ReadOn(
    CLogSource& file, const SourceStat& stat, CAppendSink& sink, std::string& error, bool& lost)
{
    if (const char* reason = StartOverReason(file, stat))
        StartOver(sink, reason);
    // Must follow StartOverReason, which compares the old identity and the gone mark.
    Known(stat);
    bool arrived = false;
    // Bytes written after the stat wait for the next poll.
    while (m_offset < stat.Length) {
        std::int64_t n = std::min(stat.Length - m_offset, m_pace.PieceBytes);
        char* room = sink.Room(m_offset, n);
        if (room == nullptr)
            break;
        const std::int64_t got = n < 1 ? 0 : file.ReadAt(m_offset, room, n, error, lost);
        // The samples are taken before the sink takes the room, which may move its bytes.
        if (got > 0)
            m_probe.Record(file, m_offset + got, room, got);
        // Called after a failed or empty read too, since the sink must get its room back. The
        // offset moves only past bytes it took.
        if (!sink.Arrived(got)) {
            if (got < 0)
                return Outcome::ReadFailed;
            break;
        }
        m_offset += got;
        arrived = true;
        if (m_pace.OnePiecePerPoll)
            break;
    }
    return arrived ? Outcome::Arrived : Outcome::Nothing;
}

const char* CFollower::StartOverReason(CLogSource& file, const SourceStat& stat)
{
    // Asked before the length, so that a shorter new file counts as rotated, not truncated.
    if (IsAnotherFile(stat))
        return "rotated";
    if (stat.Length < m_offset)
        return "truncated";
    // Written anew between two polls, to any length: what was read is no longer there.
    const bool look = stat.Length > m_offset || m_recheck || LookWhileIdle(stat);
    // One request buys one look; growth uses it up as well.
    m_recheck = false;
    if (!look)
        return nullptr;
    // Noted for LookWhileIdle, which skips further looks while this time stands still and the
    // period has not passed.
    m_lookedAtChange = stat.ChangedNs;
    m_lookedAt = std::chrono::steady_clock::now();
    return m_probe.StillHolds(file) ? nullptr : "rewritten";
}

bool CFollower::LookWhileIdle(const SourceStat& stat) const
{
    if (!m_pace.ProbeWhenIdle)
        return false;
    // A file whose change time stood still since the last look is still what was read, but
    // for a rewrite within one tick of that time, which the next period's look finds.
    return !stat.ChangedNs || stat.ChangedNs != m_lookedAtChange || !m_lookedAt
        || std::chrono::steady_clock::now() - *m_lookedAt >= m_pace.IdleProbeEvery;
}

bool CFollower::IsAnotherFile(const SourceStat& stat) const
{
    // An identity missing on either side proves nothing, so the file then counts as the same.
    return m_gone || (m_identity && stat.Identity && *m_identity != *stat.Identity);
}

void CFollower::StartOver(CAppendSink& sink, const char* reason)
{
    m_offset = 0;
    // The old samples would not match the new text and would cause another start-over.
    m_probe.Clear();
    sink.StartOver(reason);
}

void CFollower::Known(const SourceStat& stat)
{
    m_identity = stat.Identity;
    m_gone = false;
}
