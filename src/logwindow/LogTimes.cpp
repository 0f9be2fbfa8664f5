/*
 * Gives the lines of one log their times, from stamps in the text or from the moment of arrival.
 * Changes of the store enter through OnLinesChanged, which notes arrivals, discards cached times
 * that no longer hold and repeats the guess of the layout while the sample is small. A new guess
 * or choice goes through ApplyChoice, which sets the layout and has MakeTimes build the reader for
 * it. Callers pass indexes into the store, while arrivals and start-overs count from the start of
 * the log, so DroppedLines is added or taken away between the two.
 */
#include "logwindow/LogTimes.h"

#include "document/SkimtrailDoc.h"
#include "source/SourceRegistry.h"

#include <QDateTime>

#include <algorithm>

// The store's lines from one of them on, as the time functions read them.
class CLogTimes::CStoreLines final : public CLineSource
{
public:
    CStoreLines(const CTextStore& store, std::int32_t first)
        : m_store(store)
        , m_first(first)
    {
    }

    // Read from the store at each call, so one object follows the log as it grows; the floor of 0
    // covers a store that holds fewer lines than m_first.
    std::int64_t LineCount() const override { return std::max(0, m_store.LineCount - m_first); }
    std::string_view Line(std::int64_t index) const override
    {
        return m_store.LineText(m_first + static_cast<std::int32_t>(index));
    }

private:
    const CTextStore& m_store;
    std::int32_t m_first;
};

namespace {

TimeMicros Now()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

} // namespace

CLogTimes::CLogTimes(CSkimtrailDoc* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_lines(std::make_unique<CStoreLines>(document->Store, 0))
    // A file, or an archive, holds lines written long before they are read.
    , m_stream(&document->Kind() != &LocalFileKind()
          && !document->Kind().ModifiedAt(document->NativePath))
{
    connect(m_document, &CSkimtrailDoc::LinesChanged, this, &CLogTimes::OnLinesChanged);
    connect(m_document, &CSkimtrailDoc::FirstReadDone, this,
        [this] { OnLinesChanged(0, m_document->Store.LineCount); });
    // Takes in the lines the document already held before the signals were connected.
    OnLinesChanged(0, m_document->Store.LineCount);
}

CLogTimes::~CLogTimes() = default;

void CLogTimes::SetChoice(const std::string& choice)
{
    if (choice == m_choice)
        return;
    m_choice = choice;
    ApplyChoice();
}

bool CLogTimes::ByArrival() const
{
    return m_stream && !m_layout;
}

std::optional<TimeMicros> CLogTimes::TimeOfLine(std::int32_t line)
{
    if (m_times)
        return m_times->TimeOfLine(line);
    if (ByArrival())
        return m_arrivals.TimeOf(m_document->Store.DroppedLines + line);
    return std::nullopt;
}

std::optional<std::int32_t> CLogTimes::FirstLineAtOrAfter(TimeMicros time)
{
    std::optional<std::int64_t> found;
    if (m_times)
        found = m_times->FirstLineAtOrAfter(time);
    else if (ByArrival()) {
        // The arrivals answer with a line of the log: 1,250 becomes index 250 after 1,000 dropped,
        // and a line already dropped becomes 0, the oldest held.
        found = m_arrivals.FirstLineAtOrAfter(time);
        if (found)
            *found = std::max<std::int64_t>(*found - m_document->Store.DroppedLines, 0);
    }
    if (!found)
        return std::nullopt;
    return static_cast<std::int32_t>(*found);
}

std::optional<TimeMicros> CLogTimes::LastTime()
{
    // A stream's line after its last line break has no time until its text arrives.
    const CTextStore& store = m_document->Store;
    // Looks at two lines at most, 9 and then 8 of ten; in an empty store the loop does not run.
    for (std::int32_t line = store.LineCount - 1; line >= 0 && line >= store.LineCount - 2;
         --line) {
        if (const std::optional<TimeMicros> time = TimeOfLine(line))
            return time;
    }
    return std::nullopt;
}

void CLogTimes::OnLinesChanged(std::int32_t first, std::int32_t end)
{
    const CTextStore& store = m_document->Store;
    if (m_stream) {
        // The empty line after the last line break has not arrived yet: its text, when it
        // does, comes later.
        const bool lastArrived
            = store.LineCount > 0 && !store.LineText(store.LineCount - 1).empty();
        m_arrivals.DropBefore(store.DroppedLines);
        // With 100 lines dropped and 5 held, 105 lines have arrived, or 104 while the last is
        // still empty.
        m_arrivals.Note(store.DroppedLines + store.LineCount - (lastArrived ? 0 : 1), Now());
    }
    // A drop shifts the indexes of the lines that stay, so the times are made anew; otherwise only
    // those from the first changed line on are forgotten.
    if (m_times && store.DroppedLines != m_droppedSeen)
        MakeTimes();
    else if (m_times && first < end)
        m_times->ForgetFrom(first);
    GuessAgainWhileFew();
}

void CLogTimes::GuessAgainWhileFew()
{
    const CStoreLines current(m_document->Store, CurrentFileStart());
    const std::int64_t fileStart = m_document->Store.DroppedLines + CurrentFileStart();
    // A start-over moves this number, and so does a drop that cuts into the current file; either
    // way the sample is counted afresh.
    if (fileStart != m_guessedFileStart) {
        m_guessedFileStart = fileStart;
        m_guessedFrom = 0;
    }
    const std::int64_t count = current.LineCount();
    // Nothing to do once a full sample was used, or when no line came since the last guess.
    if (m_guessedFrom >= STAMP_SAMPLE_LINES || count <= m_guessedFrom)
        return;
    m_guessedFrom = std::min(count, STAMP_SAMPLE_LINES);
    const std::optional<StampLayout> guess = DetectStampLayout(current);
    // Two guesses are the same when both found nothing or all three parts agree; stopping then
    // spares a rebuild of the times and a signal.
    const bool same = guess.has_value() == m_guess.has_value()
        && (!guess
            || (guess->Format == m_guess->Format && guess->AtColumn == m_guess->AtColumn
                && guess->Column == m_guess->Column));
    if (same)
        return;
    m_guess = guess;
    ApplyChoice();
}

void CLogTimes::ApplyChoice()
{
    const CStoreLines current(m_document->Store, CurrentFileStart());
    // A choice is resolved against the current file's lines, not those from before a start-over.
    m_layout = m_choice.empty() ? m_guess : ResolveStampLayout(current, m_choice);
    // The times are made before the signal, so that a receiver asking at once gets those of the
    // new layout.
    MakeTimes();
    Q_EMIT LayoutChanged();
}

void CLogTimes::MakeTimes()
{
    // Without a layout m_times stays null, and TimeOfLine turns to the arrivals or gives nothing.
    m_times.reset();
    m_droppedSeen = m_document->Store.DroppedLines;
    if (!m_layout)
        return;
    // A syslog stamp's year is the one of the file's time.
    const std::optional<std::time_t> modified = m_document->ModifiedAtOpen;
    const TimeMicros reference = modified ? *modified * TimeMicros { 1'000'000 } : Now();
    m_times = std::make_unique<CLineTimes>(*m_lines, CStampReader(*m_layout, reference));
}

std::int32_t CLogTimes::CurrentFileStart() const
{
    const CTextStore& store = m_document->Store;
    if (m_document->StartOverLines.empty())
        return 0;
    const std::int64_t start = m_document->StartOverLines.back() - store.DroppedLines;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(start, 0, store.LineCount));
}
