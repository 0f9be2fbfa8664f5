// Applying a new filter stack to a whole log, for the comparison with ripgrep in
// filters_vs_ripgrep.sh.
//
//   filter_stack_bench PATH hide|show-only literal|regex PATTERN [--runs N]
//       loads PATH into a store (not timed), then times SetRules with one rule until the
//       workers are done and the rows are made, best of the runs, and prints
//       "lines=... matching=... rows=... seconds=..."
#include "search/FilterStack.h"
#include "textstore/TextStore.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool Load(const char* path, CTextStore& store)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, qPrintable(file.errorString()));
        return false;
    }
    const qint64 size = file.size();
    char* room = size > 0 && size <= CTextStore::MAX_TEXT_LENGTH
        ? store.ReserveAppend(static_cast<std::int32_t>(size))
        : nullptr;
    if (room == nullptr || file.read(room, size) != size
        || !store.CommitAppend(static_cast<std::int32_t>(size))) {
        std::fprintf(stderr, "%s does not fit a store\n", path);
        return false;
    }
    return true;
}

int Apply(const CTextStore& store, const FilterRule& rule, int runs)
{
    double best = 1e30;
    // The longest the window's thread was held by the call that starts the work.
    double longestCall = 0;
    std::int64_t matching = 0;
    std::int32_t rows = 0;
    for (int run = 0; run < runs; ++run) {
        CFilterStack stack(store);
        const auto start = std::chrono::steady_clock::now();
        stack.SetRules({ { rule }, 0 });
        longestCall = std::max(longestCall,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        while (stack.IsWorking())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!stack.RuleError(0).isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(stack.RuleError(0)));
            return 1;
        }
        matching = stack.RuleLineCount(0);
        rows = stack.RowCount(store);
    }
    std::printf("lines=%d matching=%lld rows=%d seconds=%.4f call_ms=%.2f\n", store.LineCount,
        static_cast<long long>(matching), rows, best, longestCall * 1000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(
            stderr, "usage: %s PATH hide|show-only literal|regex PATTERN [--runs N]\n", argv[0]);
        return 2;
    }
    int runs = 5;
    if (argc == 7 && std::strcmp(argv[5], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[6]));
    CTextStore store;
    if (!Load(argv[1], store))
        return 1;
    const FilterRule rule {
        std::strcmp(argv[2], "hide") == 0 ? FilterAction::Hide : FilterAction::ShowOnly, argv[4],
        std::strcmp(argv[3], "regex") == 0 ? PatternKind::Regex : PatternKind::Literal, true, true
    };
    return Apply(store, rule, runs);
}
