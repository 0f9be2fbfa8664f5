#pragma once

#include "source/LogSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fields of one journal entry that its line shows, as the journal holds them.
struct JournalEntryFields
{
    // When the entry was written, in microseconds since 1970.
    std::int64_t RealtimeUs = 0;
    std::string_view Host; // _HOSTNAME
    std::string_view Identifier; // SYSLOG_IDENTIFIER, else _COMM
    std::string_view Pid; // _PID, else SYSLOG_PID
    std::string_view Message; // MESSAGE, any bytes
    std::optional<int> Priority; // PRIORITY, 0 (emerg) to 7 (debug)
};

// Writes journal entries as lines the way `journalctl -o short` shows them,
// "Dec 25 10:00:47 web1 payments[4242] <err>: card declined", in local time, with the
// entry's priority by its syslog name before the colon, where the level of a line is read.
// A message stays one line: its inner line breaks show as "⏎". A message that is not
// printable text shows as "[12B blob data]", as the journal's own tools show it. Keeps the
// local time of the last minute it wrote, so that one writer serves one thread.
class CJournalLineWriter
{
public:
    // Appends the entry's line, with its line break, to out.
    void Append(const JournalEntryFields& entry, std::string& out);

private:
    void AppendStamp(std::int64_t seconds, std::string& out);

    // "Dec 25 10:00:", the local time of the minute that starts at m_minute seconds.
    std::int64_t m_minute = -1;
    std::string m_minuteText;
};

// A regular expression (PCRE2) that finds the lines CJournalLineWriter writes of the entries
// whose field `name` holds the value that entry gives it: the host, the name (SYSLOG_IDENTIFIER,
// else _COMM), the process (_PID, else SYSLOG_PID), the priority and the message, where the
// entry's line shows them. Empty for a field the line does not show, whose value no rule on
// the text can find.
std::string JournalFieldRulePattern(const std::vector<SourceField>& entry, std::string_view name);
