#include "merge/TimelineMerge.h"

#include "textstore/TextStore.h"
#include "time/LineSource.h"
#include "time/StampLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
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

// Whether a complete line of the store is ended by a line feed: the store's lines then end so
// and hold none inside.
bool EndsInLineFeed(const CTextStore& store, std::int32_t line)
{
    const std::int64_t end = store.LineStart(line) + store.LineLength(line);
    return store.TextRange(end, 1) == "\n";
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
        for (std::int32_t line = batch.First; line < end; ++line) {
            if (const std::optional<TimeMicros> time = log.Reader->TimeOf(store.LineText(line)))
                log.Carried = *time + log.Offset;
            if (log.Carried)
                batch.Times[static_cast<std::size_t>(line - batch.First)] = *log.Carried;
        }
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

std::int64_t CTimelineMerge::Decide(TimeMicros arrivedAt, std::vector<LineOrigin>& origins)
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
    const std::size_t first = origins.size();
    MergeBatches(batches, origins);
    return MakeRuns(std::span(origins).subspan(first));
}

std::int64_t CTimelineMerge::WriteNext(char* room, std::int64_t n)
{
    std::int64_t written = 0;
    while (written < n && m_run < m_runs.size()) {
        const std::string_view text = TextOfRun(m_runs[m_run]);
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

void CTimelineMerge::Take(TimeMicros arrivedAt, std::string& text, std::vector<LineOrigin>& origins)
{
    const std::size_t end = text.size();
    const std::int64_t bytes = Decide(arrivedAt, origins);
    text.resize(end + static_cast<std::size_t>(bytes));
    WriteNext(text.data() + end, bytes);
}

void CTimelineMerge::MergeBatches(
    std::vector<Batch>& batches, std::vector<LineOrigin>& origins) const
{
    std::size_t lines = 0;
    for (const Batch& batch : batches)
        lines += batch.Times.size();
    origins.reserve(origins.size() + lines);
    for (std::size_t left = lines; left > 0; --left) {
        // The earliest head; the first log among equals.
        std::size_t earliest = batches.size();
        for (std::size_t log = 0; log < batches.size(); ++log) {
            const Batch& batch = batches[log];
            if (batch.Taken == batch.Times.size())
                continue;
            if (earliest == batches.size()
                || batch.Times[batch.Taken] < batches[earliest].Times[batches[earliest].Taken])
                earliest = log;
        }
        Batch& batch = batches[earliest];
        const std::int64_t line = batch.First + static_cast<std::int64_t>(batch.Taken++);
        origins.push_back(
            { static_cast<std::uint32_t>(earliest), m_logs[earliest].Store->DroppedLines + line });
    }
}

std::int64_t CTimelineMerge::MakeRuns(std::span<const LineOrigin> lines)
{
    m_runs.clear();
    m_run = 0;
    m_writtenOfRun = 0;
    std::int64_t bytes = 0;
    for (std::size_t at = 0; at < lines.size();) {
        const CTextStore& store = *m_logs[lines[at].Log].Store;
        Run run { lines[at].Log, static_cast<std::int32_t>(lines[at].Line - store.DroppedLines) };
        run.End = run.First + 1;
        run.AsTheyStand = EndsInLineFeed(store, run.First);
        // A run of the log's lines, each ended by a line feed, is copied as it stands.
        for (++at; run.AsTheyStand && at < lines.size() && lines[at].Log == run.Log
             && lines[at].Line == lines[at - 1].Line + 1 && EndsInLineFeed(store, run.End);
             ++at)
            ++run.End;
        bytes += RunBytes(run);
        m_runs.push_back(run);
    }
    return bytes;
}

std::int64_t CTimelineMerge::RunBytes(const Run& run) const
{
    const CTextStore& store = *m_logs[run.Log].Store;
    if (!run.AsTheyStand) {
        const std::string_view line = store.LineText(run.First);
        const auto feeds = static_cast<std::int64_t>(std::ranges::count(line, '\n'));
        return std::ssize(line) + feeds * (std::ssize(INNER_LINE_FEED) - 1) + 1;
    }
    const std::int32_t last = run.End - 1;
    const std::int64_t end = store.LineStart(last) + store.LineLength(last) + 1;
    return end - store.LineStart(run.First);
}

std::string_view CTimelineMerge::TextOfRun(const Run& run)
{
    const CTextStore& store = *m_logs[run.Log].Store;
    if (!run.AsTheyStand) {
        // Shown once, when its first byte is written.
        if (m_writtenOfRun == 0)
            ShowLine(store.LineText(run.First), m_shownLine);
        return m_shownLine;
    }
    const std::int64_t begin = store.LineStart(run.First);
    const std::int32_t last = run.End - 1;
    return store.TextRange(begin, store.LineStart(last) + store.LineLength(last) + 1 - begin);
}
