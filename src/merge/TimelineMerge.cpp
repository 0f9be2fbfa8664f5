#include "merge/TimelineMerge.h"

#include "textstore/TextStore.h"
#include "time/LineSource.h"
#include "time/StampLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <string_view>
#include <thread>

namespace {

constexpr TimeMicros NO_TIME = std::numeric_limits<TimeMicros>::min();
// A log that shows no stamp in this many lines is taken to have none.
constexpr std::int32_t GUESS_LINES = 100;

// Lines [first, end) of a store, as the layout guess reads them.
class CStoreLines final : public CLineSource
{
public:
    CStoreLines(const CTextStore& store, std::int32_t first, std::int32_t end)
        : m_store(store)
        , m_first(first)
        , m_count(end - first)
    {
    }

    std::int64_t LineCount() const override { return m_count; }
    std::string_view Line(std::int64_t index) const override
    {
        return m_store.LineText(static_cast<std::int32_t>(m_first + index));
    }

private:
    const CTextStore& m_store;
    std::int32_t m_first;
    std::int32_t m_count;
};

constexpr std::string_view INNER_LINE_FEED = "\u23CE";

// Logs with more new lines than this have their stamps read on threads of their own.
constexpr std::int64_t LINES_APART = 100'000;
// Copies of more bytes than this are made on several threads.
constexpr std::int64_t BYTES_APART = std::int64_t { 16 } << 20;

// A line not ended by a line feed as the merge shows it: each line feed inside as "⏎", and one
// at its end.
void ShowLine(std::string_view line, std::string& shown)
{
    shown.clear();
    for (std::size_t at = line.find('\n'); at != std::string_view::npos; at = line.find('\n')) {
        shown.append(line.substr(0, at));
        shown.append(INNER_LINE_FEED);
        line.remove_prefix(at + 1);
    }
    shown.append(line);
    shown.push_back('\n');
}

} // namespace

void CTimelineMerge::AddLog(const CTextStore* store, TimeMicros offsetMicros, TimeMicros reference)
{
    Log log;
    log.Store = store;
    log.Offset = offsetMicros;
    log.Reference = reference;
    m_logs.push_back(std::move(log));
}

void CTimelineMerge::DropLog(std::uint32_t log)
{
    if (log < m_logs.size())
        m_logs[log].Store = nullptr;
}

void CTimelineMerge::GuessLayout(Log& log, std::int32_t first, std::int32_t end)
{
    if (log.Reader || log.NoStamps || end <= first)
        return;
    if (const std::optional<StampLayout> layout
        = DetectStampLayout(CStoreLines(*log.Store, first, end)))
        log.Reader.emplace(*layout, log.Reference);
    else if (end - first >= GUESS_LINES)
        log.NoStamps = true;
}

std::int64_t CTimelineMerge::NewLineCount(const Log& log)
{
    if (!log.Store)
        return 0;
    const CTextStore& store = *log.Store;
    const std::int64_t complete = store.DroppedLines + std::max(0, store.LineCount - 1);
    return std::max<std::int64_t>(0, complete - std::max(log.Next, store.DroppedLines));
}

CTimelineMerge::Batch CTimelineMerge::NewLines(Log& log, TimeMicros arrivedAt)
{
    Batch batch;
    if (!log.Store)
        return batch;
    const CTextStore& store = *log.Store;
    // The open last line is not complete; a store that was emptied and refilled starts again.
    const std::int64_t held = store.DroppedLines;
    const std::int64_t complete = held + std::max(0, store.LineCount - 1);
    if (log.Next > complete)
        log.Next = held;
    const std::int64_t first = std::max(log.Next, held);
    if (first >= complete)
        return batch;
    batch.First = static_cast<std::int32_t>(first - held);
    const auto end = static_cast<std::int32_t>(complete - held);
    GuessLayout(log, batch.First, end);
    batch.Times.resize(static_cast<std::size_t>(end - batch.First), NO_TIME);
    if (log.Reader) {
        // The carried time is kept here while the lines are read: the logs lie side by side, and
        // a write to one's would stall the thread that reads the next's stamps.
        std::optional<TimeMicros> carried = log.Carried;
        const TimeMicros offset = log.Offset;
        for (std::int32_t line = batch.First; line < end; ++line) {
            if (const std::optional<TimeMicros> time = log.Reader->TimeOf(store.LineText(line)))
                carried = *time + offset;
            if (carried)
                batch.Times[static_cast<std::size_t>(line - batch.First)] = *carried;
        }
        log.Carried = carried;
    }
    TimeMicros following = arrivedAt;
    for (auto time = batch.Times.rbegin(); time != batch.Times.rend(); ++time) {
        if (*time == NO_TIME)
            *time = following;
        else
            following = *time;
    }
    log.Next = complete;
    return batch;
}

std::int64_t CTimelineMerge::Decide(TimeMicros arrivedAt, LineOrigins& origins)
{
    // Each log's stamps are read on a thread of its own when there are many (a first read).
    std::vector<Batch> batches(m_logs.size());
    {
        std::vector<std::jthread> readers;
        for (std::size_t log = 0; log < m_logs.size(); ++log) {
            const auto read = [&, log] { batches[log] = NewLines(m_logs[log], arrivedAt); };
            if (NewLineCount(m_logs[log]) >= LINES_APART)
                readers.emplace_back(read);
            else
                read();
        }
    }
    m_runs.clear();
    m_run = 0;
    m_writtenOfRun = 0;
    return MergeBatches(batches, origins);
}

std::int64_t CTimelineMerge::WriteNext(char* room, std::int64_t n)
{
    std::int64_t written = 0;
    while (written < n && m_run < m_runs.size()) {
        // The whole runs that fit are copied at once; one that does not is written in part, its
        // rest into the next room.
        std::size_t end = m_run;
        std::int64_t whole = 0;
        for (;
             m_writtenOfRun == 0 && end < m_runs.size() && written + whole + m_runs[end].Bytes <= n;
             ++end)
            whole += m_runs[end].Bytes;
        if (end > m_run) {
            CopyRuns(std::span(m_runs).subspan(m_run, end - m_run), whole, room + written);
            written += whole;
            m_run = end;
            continue;
        }
        const std::string_view text = TextOfRun(m_runs[m_run], m_shownLine);
        const std::int64_t part = std::min(n - written, std::ssize(text) - m_writtenOfRun);
        std::memcpy(room + written, text.data() + m_writtenOfRun, static_cast<std::size_t>(part));
        written += part;
        m_writtenOfRun += part;
        if (m_writtenOfRun == std::ssize(text)) {
            ++m_run;
            m_writtenOfRun = 0;
        }
    }
    return written;
}

void CTimelineMerge::CopyRuns(std::span<const Run> runs, std::int64_t bytes, char* out) const
{
    // Many bytes are copied by threads of their own, each a part of about the same size: the
    // fresh memory they go to costs as much as the copy.
    const auto parts = static_cast<std::int64_t>(std::clamp<std::int64_t>(
        bytes / BYTES_APART, 1, std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::jthread> copiers;
    std::size_t first = 0;
    std::int64_t at = 0;
    for (std::int64_t part = 1; part <= parts; ++part) {
        std::size_t end = first;
        std::int64_t partBytes = 0;
        for (const std::int64_t until = bytes * part / parts - at;
             end < runs.size() && (partBytes < until || part == parts); ++end)
            partBytes += runs[end].Bytes;
        const auto copy = [this, part = runs.subspan(first, end - first), into = out + at] {
            std::string shown;
            char* next = into;
            for (const Run& run : part) {
                const std::string_view text = TextOfRun(run, shown);
                std::memcpy(next, text.data(), text.size());
                next += text.size();
            }
        };
        if (part < parts)
            copiers.emplace_back(copy);
        else
            copy();
        first = end;
        at += partBytes;
    }
}

void CTimelineMerge::Take(TimeMicros arrivedAt, std::string& text, LineOrigins& origins)
{
    const std::size_t end = text.size();
    const std::int64_t bytes = Decide(arrivedAt, origins);
    text.resize(end + static_cast<std::size_t>(bytes));
    WriteNext(text.data() + end, bytes);
}

std::int64_t CTimelineMerge::MergeBatches(std::vector<Batch>& batches, LineOrigins& origins)
{
    const std::vector<Stretch> stretches = Order(batches);
    std::size_t lines = 0;
    for (const Stretch& stretch : stretches)
        lines += static_cast<std::size_t>(stretch.Count);
    const std::size_t taken = origins.size();
    origins.resize(taken + lines);
    LineOrigin* const out = origins.data() + taken;
    // Many lines are laid out by threads of their own, each a part of about as many lines.
    const auto parts = static_cast<std::size_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(lines) / LINES_APART, 1,
            std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::vector<Run>> runs(parts);
    std::vector<std::int64_t> bytes(parts);
    {
        std::vector<std::jthread> layers;
        std::size_t first = 0;
        std::size_t line = 0;
        for (std::size_t part = 0; part < parts; ++part) {
            std::size_t end = first;
            std::size_t partLines = 0;
            for (const std::size_t until = lines * (part + 1) / parts - line;
                 end < stretches.size() && (partLines < until || part + 1 == parts); ++end)
                partLines += static_cast<std::size_t>(stretches[end].Count);
            const auto lay = [&, part, first, end, into = out + line] {
                // A run a stretch, but for the lines of a log with another terminator.
                runs[part].reserve(end - first);
                LineOrigin* next = into;
                for (std::size_t at = first; at < end; ++at)
                    bytes[part] += AddLines(stretches[at], next, runs[part]);
            };
            if (part + 1 < parts)
                layers.emplace_back(lay);
            else
                lay();
            first = end;
            line += partLines;
        }
    }
    // Stretches that follow each other are of two logs: the parts' runs never join.
    if (parts == 1) {
        m_runs = std::move(runs[0]);
    } else {
        std::size_t count = 0;
        for (const std::vector<Run>& part : runs)
            count += part.size();
        m_runs.reserve(count);
        for (const std::vector<Run>& part : runs)
            m_runs.insert(m_runs.end(), part.begin(), part.end());
    }
    return std::accumulate(bytes.begin(), bytes.end(), std::int64_t { 0 });
}

std::vector<CTimelineMerge::Stretch> CTimelineMerge::Order(std::vector<Batch>& batches)
{
    std::vector<Stretch> stretches;
    const auto headOf
        = [&batches](std::size_t log) { return batches[log].Times[batches[log].Taken]; };
    while (true) {
        // The earliest head, the first log among equals; and the one that comes after it.
        std::size_t earliest = batches.size();
        std::size_t next = batches.size();
        for (std::size_t log = 0; log < batches.size(); ++log) {
            if (batches[log].Taken == batches[log].Times.size())
                continue;
            if (earliest == batches.size() || headOf(log) < headOf(earliest)) {
                next = earliest;
                earliest = log;
            } else if (next == batches.size() || headOf(log) < headOf(next)) {
                next = log;
            }
        }
        if (earliest == batches.size())
            break;
        // Its lines go on until the next log's head, which comes first at its own time when
        // that log comes first among the logs.
        Batch& batch = batches[earliest];
        const std::size_t from = batch.Taken;
        const bool last = next == batches.size();
        const TimeMicros until = last ? 0 : headOf(next);
        for (++batch.Taken; batch.Taken < batch.Times.size()
             && (last || batch.Times[batch.Taken] < until
                 || (batch.Times[batch.Taken] == until && earliest < next));
             ++batch.Taken) { }
        stretches.push_back(
            { static_cast<std::uint32_t>(earliest), batch.First + static_cast<std::int32_t>(from),
                static_cast<std::int32_t>(batch.Taken - from) });
    }
    return stretches;
}

std::int64_t CTimelineMerge::AddLines(
    const Stretch& stretch, LineOrigin*& origins, std::vector<Run>& runs) const
{
    const CTextStore& store = *m_logs[stretch.Log].Store;
    const std::int32_t end = stretch.First + stretch.Count;
    for (std::int32_t line = stretch.First; line < end; ++line)
        *origins++ = { stretch.Log, store.DroppedLines + line };
    // A store's offsets and lengths are below MAX_TEXT_LENGTH.
    const auto from = static_cast<std::int32_t>(store.LineStart(stretch.First));
    const auto span = static_cast<std::int32_t>(store.LineStart(end) - from);
    if (EndedByLineFeeds(store, stretch.First, end, span)) {
        runs.push_back({ .Log = stretch.Log, .From = from, .Bytes = span });
        return span;
    }
    std::int64_t bytes = 0;
    for (std::int32_t line = stretch.First; line < end; ++line) {
        const auto start = static_cast<std::int32_t>(store.LineStart(line));
        const std::int32_t length = store.LineLength(line) + 1;
        Run* run = line == stretch.First ? nullptr : &runs.back();
        if (store.TextRange(start + length - 1, 1) == "\n") {
            // Lines of the log that follow each other in its text are copied as one piece.
            if (run && run->AsTheyStand && run->From + run->Bytes == start)
                run->Bytes += length;
            else
                runs.push_back({ .Log = stretch.Log, .From = start, .Bytes = length });
            bytes += length;
            continue;
        }
        const std::string_view text = store.LineText(line);
        const auto feeds = static_cast<std::int32_t>(std::ranges::count(text, '\n'));
        const auto shown = static_cast<std::int32_t>(
            std::ssize(text) + feeds * (std::ssize(INNER_LINE_FEED) - 1) + 1);
        runs.push_back({ .Log = stretch.Log, .AsTheyStand = false, .From = line, .Bytes = shown });
        bytes += shown;
    }
    return bytes;
}

bool CTimelineMerge::EndedByLineFeeds(
    const CTextStore& store, std::int32_t first, std::int32_t end, std::int32_t span)
{
    const textstore::Terminator& terminator = store.LineTerminator();
    if (terminator.Length != 1 || terminator.Bytes[0] != '\n')
        return false;
    // Told from the line index alone: the lines' text is not read to lay them out.
    std::int64_t ended = 0;
    for (std::int32_t line = first; line < end; ++line)
        ended += store.LineLength(line) + 1;
    return ended == span;
}

std::string_view CTimelineMerge::TextOfRun(const Run& run, std::string& shown) const
{
    const CTextStore& store = *m_logs[run.Log].Store;
    if (run.AsTheyStand)
        return store.TextRange(run.From, run.Bytes);
    ShowLine(store.LineText(run.From), shown);
    return shown;
}
