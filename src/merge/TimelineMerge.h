#pragma once

#include "time/StampReader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CTextStore;

// Where a line of a merged view came from: the log (its place among the merged logs) and the
// line's own index there (DroppedLines + index). No default values, so that LineOrigins are
// made without a fill.
struct LineOrigin
{
    std::uint32_t Log;
    std::int64_t Line;
    bool operator==(const LineOrigin&) const = default;
};

// Makes the elements it is not given values for without any: a first merge lays out millions of
// origins at once, on several threads, and a fill before would cost as much as writing them.
template <class T> class CUnfilledAllocator : public std::allocator<T>
{
public:
    template <class U> struct rebind
    {
        using other = CUnfilledAllocator<U>;
    };

    CUnfilledAllocator() = default;
    template <class U>
    CUnfilledAllocator(const CUnfilledAllocator<U>& other) noexcept
        : std::allocator<T>(other)
    {
    }

    template <class U> void construct(U* at) { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args)
    {
        std::construct_at(at, std::forward<Args>(args)...);
    }
};

using LineOrigins = std::vector<LineOrigin, CUnfilledAllocator<LineOrigin>>;

// Merges the lines of several logs into one timeline. Each decision hands over the lines that
// were completed in any log since the last one (a log's open last line waits for its line break),
// ordered by time: a stamp plus the log's clock offset, a line without one taking the time of
// the stamped line before it in its log, or, at the head of a log, of the one after it. A log's
// own lines keep their order, and lines of equal times keep the order of the logs. Lines that
// no stamp dates take the time they arrived. Reads the stores, never changes them; each must
// outlive the merge or be dropped from it first.
class CTimelineMerge
{
public:
    // Adds a log whose stamps are offsetMicros behind the others' clock, read with reference
    // (the file's modification time) for stamps without a year; its lines join at the next
    // decision.
    void AddLog(const CTextStore* store, TimeMicros offsetMicros, TimeMicros reference);
    // No more lines are taken from the log; the ones taken stay.
    void DropLog(std::uint32_t log);

    // Decides which lines the writes after it hand over: those completed in any log since the
    // last decision, each ended by a line feed, where each came from appended to origins.
    // arrivedAt: the time of the lines no stamp dates. Returns the exact bytes they take. An
    // inner line feed (of a log with another terminator) is shown as "⏎" so that each line
    // stays one.
    std::int64_t Decide(TimeMicros arrivedAt, LineOrigins& origins);
    // Fills room with the next n bytes of the lines decided, or with all that is left of them
    // when fewer; how many it wrote. The stores must not change between the decision and its
    // last write.
    std::int64_t WriteNext(char* room, std::int64_t n);
    // Decides and writes at once, the lines appended to text.
    void Take(TimeMicros arrivedAt, std::string& text, LineOrigins& origins);

private:
    struct Log
    {
        const CTextStore* Store = nullptr; // null once dropped
        TimeMicros Offset = 0;
        TimeMicros Reference = 0;
        std::optional<CStampReader> Reader;
        // The first lines read showed no stamp the table knows: no more guesses are made.
        bool NoStamps = false;
        std::optional<TimeMicros> Carried; // the time of its last stamp taken, offset added
        std::int64_t Next = 0; // the first line not taken yet (DroppedLines + index)
    };
    // The lines of one log taken in this Take and the time of each.
    struct Batch
    {
        std::int32_t First = 0; // store index
        std::vector<TimeMicros> Times;
        std::size_t Taken = 0;
    };

    // Bytes of the merge in one piece: lines of one log, each ended by a line feed, copied as
    // they stand from offset From of its store; or line From of a log with another terminator,
    // shown with a line feed for its terminator and "⏎" for each one inside. Small: a first
    // merge makes millions.
    struct Run
    {
        std::uint32_t Log = 0;
        bool AsTheyStand = true;
        std::int32_t From = 0;
        std::int32_t Bytes = 0;
    };

    // How many complete lines of the log were not taken yet.
    static std::int64_t NewLineCount(const Log& log);
    Batch NewLines(Log& log, TimeMicros arrivedAt);
    // Lines of one log that come next in the merge: Count of them from store line First.
    struct Stretch
    {
        std::uint32_t Log = 0;
        std::int32_t First = 0;
        std::int32_t Count = 0;
    };

    // Appends the batches' lines to origins, and their runs to m_runs, in the order of their
    // times; the bytes they take.
    std::int64_t MergeBatches(std::vector<Batch>& batches, LineOrigins& origins);
    // The batches' lines in the order of their times.
    static std::vector<Stretch> Order(std::vector<Batch>& batches);
    // Lays the stretch's lines out: where each came from at origins, which moves past them, and
    // their runs appended to runs; the bytes they take.
    std::int64_t AddLines(
        const Stretch& stretch, LineOrigin*& origins, std::vector<Run>& runs) const;
    // Each of the store's lines [first, end) is ended by a line feed, so that they take the span
    // bytes from the first one's start as they stand.
    static bool EndedByLineFeeds(
        const CTextStore& store, std::int32_t first, std::int32_t end, std::int32_t span);
    // Copies the runs, bytes in all, to out.
    void CopyRuns(std::span<const Run> runs, std::int64_t bytes, char* out) const;
    // The bytes of a run; shown holds those of a line shown.
    std::string_view TextOfRun(const Run& run, std::string& shown) const;
    void GuessLayout(Log& log, std::int32_t first, std::int32_t end);

    // What the last decision hands over, and how much of it was written.
    std::vector<Run> m_runs;
    std::size_t m_run = 0;
    std::int64_t m_writtenOfRun = 0;
    // The line of a run written in part, as it is shown.
    std::string m_shownLine;
    std::vector<Log> m_logs;
};
