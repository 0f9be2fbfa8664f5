#pragma once

#include "textstore/Matcher.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CTextStore;

// Which lines of a store hold a hit of a matcher, found on worker threads in pieces.
//
// How a GUI caller uses it: run ScanLines on a std::thread of its own (never the GUI thread),
// with a Cancel flag it owns and a Progress callback that posts the percentage to the GUI
// thread (for Qt, QMetaObject::invokeMethod with Qt::QueuedConnection). When the scan returns,
// post the result back the same way. To stop it, because the pattern changed or the window
// closes, set Cancel and join the thread: each worker looks at the flag between pieces and
// between lines, so this takes about one piece's time (well under a millisecond for a literal
// or an ordinary regex; the engine's match limit bounds the rest).
//
// The store is read where it lies and is not locked: nothing may change it while a scan runs.
// A poll that wants to append therefore sets Cancel, joins, appends, and starts the scan again
// from the result's ScannedTo (every line before it is already decided), then goes on with
// ScanAppended for what the poll brought. Dropping the oldest text renumbers the lines: subtract
// the lines dropped from the indexes kept (matching and skipped) and drop those below 0.
//
// A line on which the engine gives up (its match limit) counts as not matching: it is listed
// in Skipped and the scan goes on, so that one runaway line never hides the lines after it.

enum class LineScanStatus
{
    Done, // every line of the range was scanned
    Cancelled, // Cancel was seen; the lines before ScannedTo are decided
};

// How a caller steers a scan: when to stop, where progress goes, how the work is split.
struct LineScanControl
{
    const std::atomic<bool>* Cancel = nullptr; // may be null; read, never written
    // Whole percent of the range's bytes scanned, called on the thread that runs ScanLines,
    // only when the figure changes. May be empty.
    std::function<void(int percent)> Progress;
    unsigned Threads = 0; // workers; 0: one per core
    std::size_t PieceBytes = 1 << 20; // text per piece handed to a worker
};

// What a scan decided, and why it ended.
struct LineScanResult
{
    LineScanStatus Status = LineScanStatus::Done;
    std::vector<std::int32_t> Lines; // indexes of the lines with a hit, ascending, < ScannedTo
    std::int32_t ScannedTo = 0; // every line from the first of the range up to here is decided
    // Lines the engine gave up on, ascending, < ScannedTo: none of them is in Lines.
    std::vector<std::int32_t> Skipped;
};

// The lines in [first, end) (clamped to the store's lines) that hold a hit lying wholly inside
// the line's text, terminator excluded. Blocks until done or cancelled.
LineScanResult ScanLines(const CTextStore& store, const CMatcher& matcher, std::int32_t first,
    std::int32_t end, const LineScanControl& control = {});

// After a poll appended to a store that had linesBefore lines when matching was last brought up
// to date: rescans the line that was last (it may have grown) and the new ones, and updates
// matching and skipped (ascending indexes) to match. The cost follows the appended bytes, not
// the store.
LineScanResult ScanAppended(const CTextStore& store, const CMatcher& matcher,
    std::int32_t linesBefore, std::vector<std::int32_t>& matching,
    std::vector<std::int32_t>& skipped, const LineScanControl& control = {});

// Takes the lines below dropped out of lines (ascending indexes) and numbers the rest down by
// dropped, as the store did when it dropped its oldest lines; returns how many went.
std::ptrdiff_t DropScannedLines(std::vector<std::int32_t>& lines, std::int64_t dropped);
