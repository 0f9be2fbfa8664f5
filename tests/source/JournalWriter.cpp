/*
 * Turns entries into the text of the journal's export format and pipes that text into
 * systemd-journal-remote, which writes the journal file. A caller asks first whether the program
 * can be run, then builds the text and hands it over with a path.
 */
#include "JournalWriter.h"

#include <QProcess>

#include <algorithm>
#include <unistd.h>

namespace {

constexpr const char* JOURNAL_REMOTE = "/lib/systemd/systemd-journal-remote";

bool IsOnePrintableLine(const std::string& value)
{
    // The cast matters where char is signed: the bytes of UTF-8 letters would be negative there,
    // count as below a space and send the value to the binary form.
    return std::none_of(value.begin(), value.end(),
        [](char c) { return static_cast<unsigned char>(c) < ' ' && c != '\t'; });
}

void AppendField(const std::string& name, const std::string& value, std::string& out)
{
    if (IsOnePrintableLine(value)) {
        out += name + '=' + value + '\n';
        return;
    }
    // The binary form is the name alone on its line, the length as eight bytes with the lowest
    // first, then the raw value. For "line one\nline two" the length is 17, so the byte 0x11 and
    // seven zeros.
    out += name + '\n';
    std::uint64_t length = value.size();
    for (int i = 0; i < 8; ++i, length >>= 8)
        out += static_cast<char>(length & 0xff);
    out += value + '\n';
}

} // namespace

bool CanWriteJournals()
{
    return access(JOURNAL_REMOTE, X_OK) == 0;
}

std::string ExportText(const std::vector<ExportEntry>& entries)
{
    std::string text;
    for (const ExportEntry& entry : entries) {
        text += "__REALTIME_TIMESTAMP=" + std::to_string(entry.RealtimeUs) + '\n';
        text += "__MONOTONIC_TIMESTAMP=" + std::to_string(entry.RealtimeUs % 1000000000) + '\n';
        text += "_BOOT_ID=0123456789abcdef0123456789abcdef\n";
        for (const auto& [name, value] : entry.Fields)
            AppendField(name, value, text);
        // An empty line ends an entry; without it the next one would run into it.
        text += '\n';
    }
    return text;
}

bool WriteJournal(const QString& path, const std::string& exportText, std::string& error)
{
    QProcess remote;
    remote.start(QString::fromLatin1(JOURNAL_REMOTE),
        { QStringLiteral("--output=") + path, QStringLiteral("-") });
    if (!remote.waitForStarted()) {
        error = remote.errorString().toStdString();
        return false;
    }
    remote.write(exportText.data(), static_cast<qint64>(exportText.size()));
    // The program reads until its input ends. Without this the wait below, which has no time
    // limit, would not return.
    remote.closeWriteChannel();
    if (!remote.waitForFinished(-1) || remote.exitStatus() != QProcess::NormalExit
        || remote.exitCode() != 0) {
        error = remote.readAllStandardError().toStdString();
        return false;
    }
    return true;
}
