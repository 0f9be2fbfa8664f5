#pragma once

#include <QString>

#include <cstdint>

// What a status adds for the lines a pattern ran too long on: "1 line skipped: the pattern ran
// too long on it (line 7)", or for several the count and the first; whose names the pattern,
// e.g. "the pattern". Empty when count is 0.
QString SkippedLinesText(std::int64_t count, std::int64_t firstShownLine, const QString& whose);
