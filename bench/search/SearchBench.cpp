// The line scan on a whole log, for the comparison with ripgrep in search_vs_ripgrep.sh.
//
//   search_bench --make-log PATH MIB     writes a service log of about MIB MiB
//   search_bench PATH KIND PATTERN [--threads N] [--runs N]
//                                        KIND is regex or literal (with case); loads PATH into
//                                        a store (not timed), then times ScanLines over every
//                                        line, best of the runs, and prints
//                                        "lines=... matching=... seconds=... threads=...";
//                                        then what a poll's 64 KiB cost at the end of the log
//                                        and in a store of their own
#include "textstore/LineScan.h"
#include "textstore/Matcher.h"
#include "textstore/TextStore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lines as services write them: a timestamp, a level (mostly INFO), a component, and a message;
// about one in a hundred is an ERROR, some of those about queues or slow queries, and slow
// queries also show up at WARN.
int MakeLog(const char* path, long mib)
{
    static constexpr std::array<const char*, 8> components { "http", "db-pool", "scheduler", "auth",
        "worker-07", "storage", "billing", "mailer" };
    static constexpr std::array<const char*, 12> infos { "request handled in %d ms",
        "GET /api/v2/orders/%d 200", "cache hit ratio %d%%", "session %d renewed",
        "connection %d returned to pool", "flushed %d records", "user %d logged in",
        "heartbeat seq=%d", "queue depth %d", "scheduled job %d started", "retrying in %d ms",
        "POST /api/v2/cart/%d 201" };
    static constexpr std::array<const char*, 8> errors { "message queue %d is full, dropping",
        "connection refused by upstream %d", "slow query took %d ms on orders",
        "timeout after %d ms waiting for lock", "consumer lag on queue %d exceeds limit",
        "null response from shard %d", "disk usage at %d%%", "failed to parse payload %d" };
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "cannot write %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    std::mt19937_64 random(20240611);
    const long long size = mib * 1024LL * 1024LL;
    long long written = 0;
    long long millis = 0;
    std::string block;
    char message[160];
    char line[256];
    while (written < size) {
        block.clear();
        while (block.size() < (1 << 20)) {
            millis += static_cast<long long>(random() % 40);
            const unsigned roll = static_cast<unsigned>(random() % 1000);
            const char* level = roll < 900 ? "INFO "
                : roll < 960               ? "DEBUG"
                : roll < 990               ? "WARN "
                                           : "ERROR";
            const int value = static_cast<int>(random() % 100000);
            if (roll >= 990) {
                std::snprintf(message, sizeof message, errors[random() % errors.size()], value);
            } else if (roll >= 985) {
                std::snprintf(message, sizeof message, "slow query: SELECT * FROM t%d", value);
            } else {
                std::snprintf(message, sizeof message, infos[random() % infos.size()], value);
            }
            const int n = std::snprintf(line, sizeof line,
                "2024-06-11T%02lld:%02lld:%02lld.%03lldZ %s [%s] %s thread=%u\n",
                millis / 3'600'000 % 24, millis / 60'000 % 60, millis / 1000 % 60, millis % 1000,
                level, components[random() % components.size()], message,
                static_cast<unsigned>(random() % 64));
            block.append(line, static_cast<std::size_t>(n));
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        written += static_cast<long long>(block.size());
    }
    return out ? 0 : 1;
}

// What matching a poll's new lines costs at the end of the whole log, against the same bytes in
// a store of their own: with ScanAppended the two should cost about the same.
void PrintAppendedCost(CTextStore& store, const std::string& text, const CMatcher& matcher)
{
    constexpr std::size_t POLL_BYTES = 64 * 1024;
    constexpr int RUNS = 50;
    const std::size_t cut = text.find('\n', std::min(POLL_BYTES, text.size()));
    if (cut == std::string::npos) {
        return;
    }
    const std::string_view poll(text.data(), cut + 1);
    double appended = 1e30;
    double alone = 1e30;
    std::vector<std::int32_t> matching;
    std::vector<std::int32_t> skipped;
    for (int run = 0; run < RUNS; ++run) {
        const std::int32_t linesBefore = store.LineCount;
        if (!store.Append(poll.data(), static_cast<std::int32_t>(poll.size()))) {
            return;
        }
        auto start = std::chrono::steady_clock::now();
        ScanAppended(store, matcher, linesBefore, matching, skipped);
        appended = std::min(appended,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

        CTextStore own;
        own.Append(poll.data(), static_cast<std::int32_t>(poll.size()));
        start = std::chrono::steady_clock::now();
        ScanLines(own, matcher, 0, own.LineCount);
        alone = std::min(
            alone, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf(
        "poll_bytes=%zu appended_seconds=%.7f alone_seconds=%.7f\n", poll.size(), appended, alone);
}

int Scan(const char* path, const std::string& kind, const std::string& pattern, unsigned threads,
    int runs)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    if (text.size() > static_cast<std::size_t>(CTextStore::MAX_TEXT_LENGTH)) {
        std::fprintf(stderr, "%s is larger than a store holds\n", path);
        return 1;
    }
    CTextStore store;
    if (!store.Append(text.data(), static_cast<std::int32_t>(text.size()))) {
        std::fprintf(stderr, "%s: out of memory\n", path);
        return 1;
    }
    const MatcherResult made
        = MakeMatcher(pattern, kind == "regex" ? PatternKind::Regex : PatternKind::Literal, true);
    if (!made.Matcher) {
        std::fprintf(stderr, "%s\n", made.Error.c_str());
        return 1;
    }
    LineScanControl control;
    control.Threads = threads;
    // The last line is empty when the file ends with its terminator; ripgrep counts none there.
    std::int32_t lines = store.LineCount;
    if (lines > 0 && store.LineLength(lines - 1) == 0) {
        --lines;
    }
    double best = 1e30;
    std::size_t matching = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const LineScanResult result = ScanLines(store, *made.Matcher, 0, lines, control);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (result.Status != LineScanStatus::Done) {
            std::fprintf(stderr, "scan did not finish\n");
            return 1;
        }
        best = std::min(best, seconds);
        matching = result.Lines.size();
    }
    std::printf("lines=%d matching=%zu seconds=%.4f threads=%u\n", lines, matching, best,
        threads != 0 ? threads : std::thread::hardware_concurrency());
    PrintAppendedCost(store, text, *made.Matcher);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make-log") == 0) {
        return MakeLog(argv[2], std::atol(argv[3]));
    }
    if (argc < 4) {
        std::fprintf(stderr,
            "usage: %s --make-log PATH MIB | PATH regex|literal PATTERN [--threads N] [--runs N]\n",
            argv[0]);
        return 2;
    }
    unsigned threads = 0;
    int runs = 5;
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--threads") == 0) {
            threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    return Scan(argv[1], argv[2], argv[3], threads, runs);
}
