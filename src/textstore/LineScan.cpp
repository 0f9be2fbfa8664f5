/*
 * Decides which lines of a store hold a match by cutting the range into runs of whole lines that
 * worker threads claim in order through an atomic counter. Each worker writes only the result slot
 * of the piece it claimed, and the slots are read after the threads are joined, so they need no
 * lock. A piece is searched as one subject where the matcher and the line terminator allow it,
 * otherwise line by line. The calling thread alone reports progress, and scans by itself when no
 * worker was started. Appended text is handled by rescanning from the last old line and splicing
 * the result onto the kept lists.
 */
#include "textstore/LineScan.h"

#include "textstore/TextStore.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Longest sleep of the caller between progress checks. A notification sent while it is not waiting
// is lost, so this also bounds that delay.
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(50);

bool IsCancelled(const std::atomic<bool>* cancel)
{
    // Relaxed order is enough because no other data is published through the flag.
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// One piece's outcome, written by the worker that took it.
struct PieceResult
{
    // Status starts as Done, so this flag is what tells an unclaimed piece from a finished one.
    bool Taken = false;
    LineScanStatus Status = LineScanStatus::Done;
    std::vector<std::int32_t> Lines;
    std::int32_t ScannedTo = 0;
    std::vector<std::int32_t> Skipped;
};

// Scans lines [first, end) of one piece.
class CPieceScanner
{
public:
    CPieceScanner(const CTextStore& store, const CMatcher& matcher, const std::atomic<bool>* cancel)
        : m_store(store)
        , m_matcher(matcher)
        , m_cancel(cancel)
        , m_asOne(matcher.SeesOnlyItsHit() && !EndsLinesWithCrAlone(store))
    {
    }

    void Scan(std::int32_t first, std::int32_t end, PieceResult& out) const
    {
        out.ScannedTo = first;
        if (m_asOne) {
            ScanAsOne(first, end, out);
        } else {
            ScanEachLine(first, end, out);
        }
    }

private:
    // After a CR, PCRE2's interpreter never starts a match at an LF, so a line after a lone-CR
    // terminator that begins with LF must be matched alone.
    static bool EndsLinesWithCrAlone(const CTextStore& store)
    {
        if (store.LineCount < 2) {
            return false;
        }
        const std::int64_t end = store.LineStart(0) + store.LineLength(0);
        return store.LineStart(1) - end == 1 && store.TextRange(end, 1) == "\r";
    }

    // Decides one line alone, with the engine's whole allowance for it.
    void ScanLine(std::int32_t line, PieceResult& out) const
    {
        MatchHit hit {};
        const MatchStatus status = m_matcher.Next(m_store.LineText(line), 0, hit);
        if (status == MatchStatus::Stopped) {
            out.Skipped.push_back(line);
        } else if (status == MatchStatus::Hit) {
            out.Lines.push_back(line);
        }
    }

    void ScanEachLine(std::int32_t first, std::int32_t end, PieceResult& out) const
    {
        for (std::int32_t line = first; line < end; ++line) {
            if (IsCancelled(m_cancel)) {
                out.Status = LineScanStatus::Cancelled;
                return;
            }
            ScanLine(line, out);
            out.ScannedTo = line + 1;
        }
    }

    // The whole piece as one subject: each hit names its line, and the search goes on at the
    // next line. A hit that runs past its line's end is checked on the line alone.
    void ScanAsOne(std::int32_t first, std::int32_t end, PieceResult& out) const
    {
        const std::int64_t base = m_store.LineStart(first);
        // The subject stops at the last line's text, leaving out its terminator. Hit positions are
        // relative to base.
        const std::string_view subject = m_store.TextRange(
            base, m_store.LineStart(end - 1) + m_store.LineLength(end - 1) - base);
        std::int32_t line = first;
        while (line < end) {
            if (IsCancelled(m_cancel)) {
                out.Status = LineScanStatus::Cancelled;
                return;
            }
            MatchHit hit {};
            const auto from = static_cast<std::size_t>(m_store.LineStart(line) - base);
            const MatchStatus status = m_matcher.Next(subject, from, hit);
            if (status == MatchStatus::NoHit) {
                break;
            }
            if (status == MatchStatus::Stopped) {
                // The limit counts over a whole call: give each line its own allowance.
                ScanEachLine(line, end, out);
                // ScanEachLine has set Status and ScannedTo itself; falling through would
                // overwrite the position of a cancelled scan with end.
                return;
            }
            const std::int64_t at = base + static_cast<std::int64_t>(hit.Start);
            // With lines starting at 100, 104 and 108, a hit at 105 gives the line at 108 as the
            // first one after it, so the holder is the line at 104.
            const std::int32_t holder = m_store.FirstLineStartingAfter(at, line + 1, end) - 1;
            const std::int64_t lineEnd = m_store.LineStart(holder) + m_store.LineLength(holder);
            // If the holder's text spans 104 to 107, a hit at 105 of length 2 ends at 107 and
            // counts. One of length 4 crosses the end, yet a shorter match may still fit, so the
            // line is tried alone. A hit starting past the end, as on the LF of a CR LF, lies in
            // no line's text and is passed over.
            if (at + static_cast<std::int64_t>(hit.Length) <= lineEnd) {
                out.Lines.push_back(holder);
            } else if (at <= lineEnd) {
                ScanLine(holder, out);
            }
            line = holder + 1;
            out.ScannedTo = line;
        }
        // Reached when no further hit exists or the last line is decided, so the lines left over
        // are known not to match.
        out.ScannedTo = end;
    }

    const CTextStore& m_store;
    const CMatcher& m_matcher;
    const std::atomic<bool>* m_cancel;
    bool m_asOne;
};

// Cuts [first, end) into pieces of about pieceBytes of text each; returns the piece bounds.
std::vector<std::int32_t> CutPieces(
    const CTextStore& store, std::int32_t first, std::int32_t end, std::size_t pieceBytes)
{
    std::vector<std::int32_t> bounds { first };
    // A piece size of 0 becomes 1, which yields pieces of a single non-empty line or a few empty
    // ones.
    const auto step = static_cast<std::int64_t>(std::max<std::size_t>(pieceBytes, 1));
    while (bounds.back() < end) {
        const std::int32_t from = bounds.back();
        // A piece never crosses the end of a compressed block: each reads one block.
        const std::int64_t start = store.LineStart(from);
        const std::int64_t limit = std::min(start + step, store.PieceEnd(start) - 1);
        bounds.push_back(store.FirstLineStartingAfter(limit, from + 1, end));
    }
    return bounds;
}

} // namespace

LineScanResult ScanLines(const CTextStore& store, const CMatcher& matcher, std::int32_t first,
    std::int32_t end, const LineScanControl& control)
{
    first = std::clamp(first, 0, store.LineCount);
    // An end below first collapses to an empty range, which returns Done at once.
    end = std::clamp(end, first, store.LineCount);
    LineScanResult result;
    result.ScannedTo = first;
    if (first == end) {
        return result;
    }
    const std::vector<std::int32_t> bounds = CutPieces(store, first, end, control.PieceBytes);
    const std::size_t pieceCount = bounds.size() - 1;
    // Sized once and never resized, so the references workers hold to their slots stay valid.
    std::vector<PieceResult> pieces(pieceCount);
    const std::int64_t totalBytes = LineTextBytes(store, first, end);

    std::atomic<std::size_t> nextPiece { 0 };
    std::atomic<std::int64_t> bytesDone { 0 };
    std::atomic<bool> stop { false };
    std::mutex mutex;
    std::condition_variable changed;
    unsigned running = 0; // workers on threads of their own, under mutex
    int reported = -1;
    const CPieceScanner scanner(store, matcher, control.Cancel);

    // Only ever called on the calling thread.
    auto report = [&] {
        // The divisor is at least 1, since LineTextBytes adds one byte to any non-empty range.
        const int percent = static_cast<int>(bytesDone.load() * 100 / totalBytes);
        if (control.Progress && percent != reported) {
            reported = percent;
            control.Progress(percent);
        }
    };
    auto work = [&](bool onCaller) {
        for (std::size_t piece; !stop.load(std::memory_order_relaxed)
             && (piece = nextPiece.fetch_add(1)) < pieceCount;) {
            PieceResult& out = pieces[piece];
            out.Taken = true;
            scanner.Scan(bounds[piece], bounds[piece + 1], out);
            if (out.Status != LineScanStatus::Done) {
                stop = true;
            }
            bytesDone += LineTextBytes(store, bounds[piece], bounds[piece + 1]);
            if (onCaller) {
                report();
            } else {
                changed.notify_one();
            }
        }
    };

    unsigned threads = control.Threads != 0 ? control.Threads : std::thread::hardware_concurrency();
    // hardware_concurrency may return 0, which the clamp raises to 1; more threads than pieces
    // would find nothing to do.
    threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, pieceCount));
    std::vector<std::thread> workers;
    // Reserving up front keeps emplace_back from reallocating while threads are already running.
    workers.reserve(threads);
    report();
    for (unsigned i = 0; threads > 1 && i < threads; ++i) {
        // Held until running is raised, so a worker that finishes at once cannot lower the count
        // before it was counted.
        const std::lock_guard lock(mutex);
        try {
            workers.emplace_back([&] {
                work(false);
                const std::lock_guard done(mutex);
                --running;
                changed.notify_one();
            });
            ++running;
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones started, or this one, do the work
        }
    }
    if (workers.empty()) {
        work(true);
    } else {
        std::unique_lock lock(mutex);
        while (running > 0) {
            changed.wait_for(lock, PROGRESS_PERIOD);
            // Released during the callback so that a slow one does not hold up workers that need
            // the mutex to sign off.
            lock.unlock();
            report();
            lock.lock();
        }
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    report();

    // Keep the pieces in order up to the first that did not finish.
    for (std::size_t piece = 0; piece < pieceCount; ++piece) {
        const PieceResult& out = pieces[piece];
        if (!out.Taken) {
            result.Status = LineScanStatus::Cancelled;
            break;
        }
        result.Lines.insert(result.Lines.end(), out.Lines.begin(), out.Lines.end());
        result.Skipped.insert(result.Skipped.end(), out.Skipped.begin(), out.Skipped.end());
        result.ScannedTo = out.ScannedTo;
        // Later pieces may be complete, but they are discarded: if piece 1 was cancelled and piece
        // 2 finished, ScannedTo stays inside piece 1 and no line beyond it is listed.
        if (out.Status != LineScanStatus::Done) {
            result.Status = out.Status;
            break;
        }
    }
    return result;
}

LineScanResult ScanAppended(const CTextStore& store, const CMatcher& matcher,
    std::int32_t linesBefore, std::vector<std::int32_t>& matching,
    std::vector<std::int32_t>& skipped, const LineScanControl& control)
{
    const std::int32_t first = std::max(0, linesBefore - 1);
    // With linesBefore 5, first is 4 and entries from 4 on are removed. The rescan returns only
    // indexes from 4 up, so appending them keeps the list ascending and free of duplicates.
    matching.erase(std::lower_bound(matching.begin(), matching.end(), first), matching.end());
    skipped.erase(std::lower_bound(skipped.begin(), skipped.end(), first), skipped.end());
    LineScanResult result = ScanLines(store, matcher, first, store.LineCount, control);
    matching.insert(matching.end(), result.Lines.begin(), result.Lines.end());
    skipped.insert(skipped.end(), result.Skipped.begin(), result.Skipped.end());
    return result;
}

std::ptrdiff_t DropScannedLines(std::vector<std::int32_t>& lines, std::int64_t dropped)
{
    // Dropping 3 from {1, 3, 7} removes the 1, leaves {0, 4} and returns 1. The list must be
    // ascending for the search to work.
    const auto gone = std::lower_bound(lines.begin(), lines.end(), dropped);
    const std::ptrdiff_t count = gone - lines.begin();
    lines.erase(lines.begin(), gone);
    for (std::int32_t& line : lines)
        line = static_cast<std::int32_t>(line - dropped);
    return count;
}

std::int64_t LineTextBytes(const CTextStore& store, std::int32_t first, std::int32_t end)
{
    if (first >= end)
        return 0;
    // The added byte stands for one terminator, so with LF endings the pieces add up to the whole:
    // "ab" and "cd" give 3 + 3 apart and 6 together.
    return store.LineStart(end - 1) + store.LineLength(end - 1) - store.LineStart(first) + 1;
}
