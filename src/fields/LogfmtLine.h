#pragma once

#include "fields/FieldTree.h"

#include <cstdint>
#include <string_view>

// How a line reads as logfmt: its key=value pairs and the bare words between them.
struct LogfmtShape
{
    std::int32_t Pairs = 0;
    std::int32_t BareWords = 0;
    bool WellKnownKey = false; // a pair for the time, the level or the message (ts=, level=, msg=)
};

// Counts the pairs and words of a line without keeping them; no allocation.
LogfmtShape MeasureLogfmt(std::string_view line);

// Whether a line is mostly pairs: more pairs than bare words (a timestamp in front is allowed),
// and at least two pairs of which one is well known, or at least three. "user=anna logged in"
// is text with a pair in it.
bool LooksLikeLogfmt(const LogfmtShape& shape);

// Reads the pairs of a logfmt line into tree (cleared first): a root object holding one string
// field per pair, in the line's order, duplicates kept. A value may be bare (up to the next white
// space) or quoted, where \" \\ \n \r \t are decoded and any other backslash is kept; a quote
// left open runs to the end of the line. Bare words are not fields: they stay in the line's text.
// Gives TooLarge past the limits of FieldTree.h, Parsed otherwise, even when no pair is found.
FieldsStatus ParseLogfmtLine(std::string_view line, CFieldTree& tree);
