// How long a journal of a million entries takes to open as a log (every entry read and handed
// over as its line, until the feed follows the journal's end), against
// `journalctl -D FOLDER -o short >/dev/null` on the same journal in the same run. The journal
// is written for the run by systemd-journal-remote, which rotates its file as it grows, so
// the million entries are a folder of files.
#include "JournalWriter.h"
#include "source/JournalFeed.h"
#include "support/RatioReporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int ENTRIES = 1000000;
// Entries written by one run of systemd-journal-remote, so that the export text stays small.
constexpr int ENTRIES_PER_WRITE = 100000;

QString g_folder;
QString g_journal;

std::vector<ExportEntry> Entries(int from, int count)
{
    std::vector<ExportEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = from; i < from + count; ++i) {
        entries.push_back(ExportEntry { 1703498447000000 + std::int64_t { i } * 1000,
            { { "_HOSTNAME", "web1" }, { "SYSLOG_IDENTIFIER", "payments" },
                { "_PID", std::to_string(4000 + i % 50) }, { "PRIORITY", std::to_string(i % 8) },
                { "MESSAGE",
                    "request " + std::to_string(i) + " served in " + std::to_string(i % 977)
                        + " ms for customer " + std::to_string(i * 7919 % 100003) } } });
    }
    return entries;
}

void BM_JournalctlShort(benchmark::State& state)
{
    const std::string folder = QFile::encodeName(g_folder).toStdString();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = { "journalctl", "-D", folder.c_str(), "-o", "short", nullptr };
        pid_t child = 0;
        if (posix_spawnp(&child, "journalctl", &actions, nullptr, const_cast<char**>(argv), environ)
            != 0) {
            state.SkipWithError("journalctl cannot be started");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
}

void BM_JournalFeedOpens(benchmark::State& state)
{
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        CJournalFeed feed(QFile::encodeName(g_folder), "journal", std::nullopt);
        std::vector<SourceAppend> appends;
        while (true) {
            const bool read = feed.State() != FeedState::Connecting;
            feed.TakeAppends(appends);
            for (const SourceAppend& append : appends)
                lines += std::count(append.Bytes.begin(), append.Bytes.end(), '\n');
            appends.clear();
            if (read)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (lines != ENTRIES)
        state.SkipWithError("the journal did not give a million lines");
}

BENCHMARK(BM_JournalctlShort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_JournalFeedOpens)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!CanWriteJournals()) {
        std::fprintf(stderr, "systemd-journal-remote is not installed\n");
        return 1;
    }
    QTemporaryDir folder;
    g_folder = folder.path();
    g_journal = folder.filePath(QStringLiteral("million.journal"));
    for (int from = 0; from < ENTRIES; from += ENTRIES_PER_WRITE) {
        std::string error;
        if (!WriteJournal(g_journal, ExportText(Entries(from, ENTRIES_PER_WRITE)), error)) {
            std::fprintf(stderr, "cannot write the journal: %s\n", error.c_str());
            return 1;
        }
    }
    return RunAndPrintRatios(
        { { "a million journal entries open", "BM_JournalFeedOpens", "BM_JournalctlShort" } });
}
