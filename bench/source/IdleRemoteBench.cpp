// What twenty idle remote logs on one host cost this program (CPU time of the whole process,
// its workers included, per second of following), against twenty idle local logs: polled
// every 100 ms, as a log is where inotify would not hear its changes, and at rest, woken by
// inotify. The host is an OpenSSH server of the benchmark's own on loopback.
#include "SshServer.h"
#include "document/SkimtrailDoc.h"
#include "source/FollowFeed.h"
#include "source/SftpSource.h"
#include "support/RatioReporter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int LOGS = 20;
constexpr int POLL_MS = 100;
// How far apart the polls of a quiet remote log grow, as the program asks them.
constexpr int QUIET_POLL_MS = 1600;
// Each iteration follows the logs for this long.
constexpr int FOLLOW_MS = 2000;

CSshServer* g_server = nullptr;
std::string g_localDir;

double ProcessCpuSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string LogText()
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "2024-05-01T10:00:00.000Z INFO  [worker-3] request served id=" + std::to_string(i)
            + '\n';
    return text;
}

// Runs poll every POLL_MS for FOLLOW_MS and reports the CPU time spent meanwhile as the
// iteration's time, scaled to one second of following.
template <class Poll> void Follow(benchmark::State& state, Poll poll)
{
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(FOLLOW_MS);
        while (std::chrono::steady_clock::now() < end) {
            poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
        }
        state.SetIterationTime((ProcessCpuSeconds() - cpuBefore) * 1000.0 / FOLLOW_MS);
    }
}

// The twenty local logs, open; empty when one does not open.
std::vector<std::unique_ptr<CSkimtrailDoc>> OpenLocalLogs()
{
    std::vector<std::unique_ptr<CSkimtrailDoc>> docs;
    for (int i = 0; i < LOGS; ++i) {
        docs.push_back(std::make_unique<CSkimtrailDoc>());
        const std::string path = g_localDir + "/local" + std::to_string(i) + ".log";
        if (!docs.back()->OnOpenDocument(QString::fromStdString(path)))
            return {};
    }
    return docs;
}

void TwentyLocalLogs(benchmark::State& state)
{
    const std::vector<std::unique_ptr<CSkimtrailDoc>> docs = OpenLocalLogs();
    if (docs.empty()) {
        state.SkipWithError("a local log does not open");
        return;
    }
    Follow(state, [&] {
        for (auto& doc : docs)
            benchmark::DoNotOptimize(doc->ReadAppended());
    });
}

// Each log is read when it says it may have grown, as its follow clock reads it; the event
// loop waits meanwhile.
void TwentyLocalLogsAtRest(benchmark::State& state)
{
    const std::vector<std::unique_ptr<CSkimtrailDoc>> docs = OpenLocalLogs();
    if (docs.empty() || !docs.front()->TellsGrowth()) {
        state.SkipWithError("a local log does not open, or inotify does not hear its changes");
        return;
    }
    for (const auto& doc : docs) {
        CSkimtrailDoc* document = doc.get();
        QObject::connect(document, &CSkimtrailDoc::MayHaveGrown, document,
            [document] { benchmark::DoNotOptimize(document->ReadAppended()); });
    }
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(FOLLOW_MS, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime((ProcessCpuSeconds() - cpuBefore) * 1000.0 / FOLLOW_MS);
    }
}

void TwentyRemoteLogs(benchmark::State& state)
{
    SshOptions options { g_server->ClientDir(), nullptr, 10 };
    std::vector<std::unique_ptr<CFollowFeed>> feeds;
    for (int i = 0; i < LOGS; ++i) {
        const SshTarget target { CSshServer::UserName(), "127.0.0.1", g_server->Port(),
            g_server->Root() + "/remote" + std::to_string(i) + ".log" };
        feeds.push_back(std::make_unique<CFollowFeed>(
            std::make_unique<CSftpSource>(target, CSshHost::Shared(target, options)), POLL_MS,
            INT64_MAX, QUIET_POLL_MS));
    }
    // Wait until every log was read whole, so that only idle polls are measured.
    std::vector<SourceAppend> appends;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (auto& feed : feeds) {
        while (feed->State() != FeedState::Live) {
            if (feed->State() == FeedState::Failed || std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError(("a remote log does not open: " + feed->Error()).c_str());
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    Follow(state, [&] {
        for (auto& feed : feeds) {
            appends.clear();
            feed->TakeAppends(appends);
            benchmark::DoNotOptimize(appends.size());
        }
    });
}

BENCHMARK(TwentyLocalLogs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(TwentyLocalLogsAtRest)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(TwentyRemoteLogs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    CSshServer server;
    std::string why;
    if (!server.Start(why) || !server.TrustHostKey(why)) {
        std::fprintf(stderr, "the benchmark's own sshd cannot start: %s\n", why.c_str());
        return 1;
    }
    g_server = &server;
    QTemporaryDir local;
    g_localDir = local.path().toStdString();
    const std::string text = LogText();
    for (int i = 0; i < LOGS; ++i) {
        std::ofstream(g_localDir + "/local" + std::to_string(i) + ".log") << text;
        std::ofstream(server.Root() + "/remote" + std::to_string(i) + ".log") << text;
    }

    return RunAndPrintRatios({
        { "CPU time of twenty idle remote logs on one host against twenty local ones polled",
            "TwentyRemoteLogs", "TwentyLocalLogs" },
        { "CPU time of twenty idle local logs at rest against the same polled",
            "TwentyLocalLogsAtRest", "TwentyLocalLogs" },
    });
}
