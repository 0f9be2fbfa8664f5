#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// How serious a line says it is, from least to most.
enum class LineLevel : std::uint8_t
{
    None, // the line names no level
    Debug, // DEBUG, TRACE, VERBOSE
    Info, // INFO, INFORMATION, NOTICE
    Warning, // WARN, WARNING
    Error, // ERROR, ERR, FATAL, CRITICAL, CRIT, ALERT, EMERG, PANIC, SEVERE
};

// A level word counts only if it starts within this many bytes of the line: past a timestamp,
// a host and a program name, but not deep in a message.
constexpr std::size_t LEVEL_HEADER_BYTES = 96;
// A level field (level=, "level":) counts only within this many bytes of the line.
constexpr std::size_t LEVEL_FIELD_BYTES = 512;

// The level a line names, without configuration. It is meant for the paint path: one pass over
// at most LEVEL_FIELD_BYTES, no allocation. The first of these found, left to right, wins:
// - a syslog priority at the very start, "<3>" (the severity is the priority modulo 8);
// - in a line that starts with '{', the value of a key level, lvl, severity, loglevel or
//   log.level (any case, at any depth), a name or a number; nothing else of a JSON line counts;
// - in other lines, outside double quotes: a pair level=, lvl=, severity= or loglevel= whose
//   value is a name or a number; and, starting within LEVEL_HEADER_BYTES, a level name as a
//   whole word, written in capitals ("ERROR", "WRN") or set off by brackets, a colon, a bar or
//   a tab ("[error]", "<warn>", "core:error]", "Warning:", "\tinfo\t"). "ERRORS", "error_count",
//   "errors=0", "status=error", "/var/log/error" and a lower-case "error" in prose are no level;
// - single letters only where the format is plain: glog's "E1225 10:00:47" at the start,
//   Android's "E/Tag:" or "E/Tag(", and logcat's "1234  1234 E Tag:" after two numbers.
LineLevel LevelOfLine(std::string_view line);

// The level that a field's value names: a name above in any case ("warning", "Information",
// "DBG"), a syslog severity 0 to 7, or a bunyan or pino level 10, 20, ... 60.
LineLevel LevelOfValue(std::string_view value);
