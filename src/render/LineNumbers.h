#pragma once

#include <cstdint>
#include <span>

// The numbers lines show, as the file they came from numbers them: a log that started over
// (truncated, rotated, rewritten) counts its new file's lines from 1 again. A log line is
// DroppedLines + index; startOvers are the log lines that began a new file, oldest first.

// The number that the log line shows.
std::int64_t ShownLineNumber(std::span<const std::int64_t> startOvers, std::int64_t logLine);
// The log line of the current file's first line: the last start-over, or 0.
std::int64_t CurrentFileStart(std::span<const std::int64_t> startOvers);
// The largest number any of the log lines [first, end) shows; 0 when there are none.
std::int64_t LargestShownNumber(
    std::span<const std::int64_t> startOvers, std::int64_t first, std::int64_t end);
