#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Real journal files for tests, written by the journal's own systemd-journal-remote from
// entries in the journal's export format, since test machines run no journal daemon.

// One entry: when it was written, in microseconds since 1970, and its fields in order.
struct ExportEntry
{
    std::int64_t RealtimeUs = 0;
    std::vector<std::pair<std::string, std::string>> Fields;
};

// Whether systemd-journal-remote is there to write journal files.
bool CanWriteJournals();
// The entries in the export format; values that are not one printable line go in its
// binary form.
std::string ExportText(const std::vector<ExportEntry>& entries);
// Adds the entries to the journal file at path, making it when it is not there; false, with
// error set, when systemd-journal-remote failed.
bool WriteJournal(const QString& path, const std::string& exportText, std::string& error);
