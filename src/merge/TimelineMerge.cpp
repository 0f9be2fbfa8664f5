#include "merge/TimelineMerge.h"

#include "textstore/TextStore.h"
#include "time/LineSource.h"
#include "time/StampLayout.h"

#include <algorithm>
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

// Logs with more new lines than this have their stamps read on threads of their own.
constexpr std::int64_t LINES_APART = 100'000;

void AppendLine(std::string& text, std::string_view line)
{
    for (std::size_t at = line.find('\n'); at != std::string_view::npos; at = line.find('\n')) {
        text.append(line.substr(0, at));
        text.append("\u23CE");
        line.remove_prefix(at + 1);
    }
    text.append(line);
    text.push_back('\n');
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

std::size_t CTimelineMerge::BatchBytes(const Log& log, const Batch& batch)
{
    if (batch.Times.empty())
        return 0;
    const CTextStore& store = *log.Store;
    const std::int32_t last = batch.First + static_cast<std::int32_t>(batch.Times.size()) - 1;
    const std::int64_t end = store.LineStart(last) + store.LineLength(last);
    // Each line's own terminator makes room for the line feed that ends it in the merge.
    return static_cast<std::size_t>(end - store.LineStart(batch.First)) + batch.Times.size();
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

void CTimelineMerge::Take(TimeMicros arrivedAt, std::string& text, std::vector<LineOrigin>& origins)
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
    std::size_t bytes = 0;
    for (std::size_t log = 0; log < batches.size(); ++log)
        bytes += BatchBytes(m_logs[log], batches[log]);
    MergeBatches(batches, origins);
    CopyLines(std::span(origins).subspan(first), bytes, text);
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

void CTimelineMerge::CopyLines(
    std::span<const LineOrigin> lines, std::size_t bytes, std::string& text) const
{
    text.reserve(text.size() + bytes);
    for (std::size_t at = 0; at < lines.size();) {
        const CTextStore& store = *m_logs[lines[at].Log].Store;
        const auto first = static_cast<std::int32_t>(lines[at].Line - store.DroppedLines);
        if (!EndsInLineFeed(store, first)) {
            AppendLine(text, store.LineText(first));
            ++at;
            continue;
        }
        // A run of the log's lines, each ended by a line feed, is copied as it stands.
        std::int32_t last = first;
        for (++at; at < lines.size() && lines[at].Log == lines[at - 1].Log
             && lines[at].Line == lines[at - 1].Line + 1 && EndsInLineFeed(store, last + 1);
             ++at)
            ++last;
        const std::int64_t begin = store.LineStart(first);
        const std::int64_t end = store.LineStart(last) + store.LineLength(last) + 1;
        text.append(store.TextRange(begin, end - begin));
    }
}
