#pragma once

#include "time/TimeFormats.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

class CLineSource;

// How the lines of one log carry their timestamps: the format, and where in a line it starts.
struct StampLayout
{
    const TimeFormat* Format = nullptr; // one of TimeFormats()
    // True: the stamp starts at byte Column of every line. False: it follows a prefix whose width
    // varies (a host, a level word, a bracket), and is the first one in a line's first
    // PREFIX_SEARCH_BYTES bytes that starts after a byte that is no letter or digit.
    bool AtColumn = true;
    std::size_t Column = 0;
};

// How far into a line a stamp after a prefix may start.
inline constexpr std::size_t PREFIX_SEARCH_BYTES = 64;

// How many of a log's first lines its layout is guessed from.
inline constexpr std::int64_t STAMP_SAMPLE_LINES = 100;

// The name of the per-log choice that a log has no timestamps.
inline constexpr std::string_view NO_TIMESTAMPS = "no timestamps";

// Reads the stamp of one line where the layout places it; false when the line has none.
bool FindStamp(const StampLayout& layout, std::string_view line, StampFields& fields);
// The text of the line's stamp as written; empty when the line has none.
std::string_view StampText(const StampLayout& layout, std::string_view line);

// The layout that fits most of a log's first lines (the first 100, at most 64 KiB), from the
// given formats (the whole table unless told): its format must read at least 30% of the sampled
// lines that hold a digit, so that stack traces and banners do not spoil the guess. Nothing when
// no format does; an even count goes to the format that comes first.
std::optional<StampLayout> DetectStampLayout(
    const CLineSource& lines, std::span<const TimeFormat> formats = TimeFormats());

// The layout of a log whose format was chosen by name: nothing for NO_TIMESTAMPS, the named
// format where the first lines place it (after a prefix when they do not show), and a guess
// for an empty name or one the table does not have.
std::optional<StampLayout> ResolveStampLayout(const CLineSource& lines, std::string_view choice);
