#pragma once

#include <cstddef>
#include <string_view>

// What the lines of a log are, decided once per log from its first lines.
enum class LogKind
{
    Text,
    JsonLines, // one JSON object per line
    Logfmt, // key=value pairs
};

constexpr std::size_t LOG_KIND_SAMPLE_BYTES = 64 * 1024;
constexpr int LOG_KIND_SAMPLE_LINES = 100;

// The kind of a log from the start of its text; past LOG_KIND_SAMPLE_BYTES the text is not read.
// Of the first LOG_KIND_SAMPLE_LINES lines that are not blank, more than half must be JSON
// objects for JsonLines (so a banner or a stray line of text is allowed), or else more than half
// must look like logfmt for Logfmt; otherwise, and for a start without lines, the log is Text.
// Lines end at LF. A last line without one may be cut short, so it is left out unless it is the
// only line.
LogKind DetectLogKind(std::string_view head);
