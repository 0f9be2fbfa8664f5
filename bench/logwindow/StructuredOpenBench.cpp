// Opening a 1 GiB JSON-lines log in a log window, against a plain log of the same size, lines
// and records: each is read through the document's read path, shown in a window whose
// lines take their level's colour (the default), its kind detected by the Line Details pane,
// and painted once. JSON lines cost no more than their bytes: the kind is found once per log
// and a level is read only for the lines painted.
#include "document/SkimtrailDoc.h"
#include "logwindow/LineDetailsPane.h"
#include "logwindow/LogWindow.h"
#include "resources/ResourceIds.h"
#include "support/WidgetBenchMain.h"
#include "view/SkimtrailView.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr std::int64_t LOG_BYTES = std::int64_t { 1 } << 30;

const char* const LEVELS[] = { "info", "debug", "warn", "error", "trace" };
const char* const MESSAGES[] = { "request served", "cache miss for key", "connection accepted",
    "retrying upstream call", "flushed log segment" };

// One record as a JSON object; as a plain line, the same bytes with the JSON's braces, quotes
// and commas made spaces, so that both logs have as many lines of the same lengths.
int WriteRecord(char* line, std::size_t room, std::uint32_t i, bool json)
{
    const int length = std::snprintf(line, room,
        R"({"ts":"2024-05-01T%02u:%02u:%02u.%03uZ","level":"%s","thread":"worker-%u",)"
        R"("msg":"%s","took_ms":%u})"
        "\n",
        (i / 3600000) % 24, (i / 60000) % 60, (i / 1000) % 60, i % 1000, LEVELS[i % 5], i % 16,
        MESSAGES[(i * 7) % 5], i % 997);
    if (!json)
        std::replace_if(
            line, line + length,
            [](char c) { return c == '{' || c == '}' || c == '"' || c == ','; }, ' ');
    return length;
}

// The two logs, made once for the run.
class Logs
{
public:
    Logs()
        : m_plain(Make("plain.log", false))
        , m_json(Make("app.json.log", true))
    {
    }
    const QString& Plain() const { return m_plain; }
    const QString& Json() const { return m_json; }

private:
    QString Make(const char* name, bool json)
    {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        char line[256];
        std::int64_t written = 0;
        for (std::uint32_t i = 0; written < LOG_BYTES; ++i) {
            const int length = WriteRecord(line, sizeof line, i, json);
            const std::int64_t kept = std::min<std::int64_t>(length, LOG_BYTES - written);
            file.write(line, kept);
            written += kept;
        }
        return path;
    }

    QTemporaryDir m_folder;
    QString m_plain;
    QString m_json;
};

const Logs& TheLogs()
{
    static const Logs logs;
    return logs;
}

// Opens path in a shown log window with its Line Details pane, and paints it; the error, or
// none.
const char* OpenInWindow(const QString& path, LogKind kind)
{
    auto document = std::make_unique<CSkimtrailDoc>();
    document->BackgroundAfterMs = 600000;
    if (!document->OnOpenDocument(path) || document->BytesRead < LOG_BYTES)
        return "open failed";
    CLogWindow window(std::move(document));
    window.resize(1200, 800);
    window.show();
    window.Commands().Run(ID_VIEW_LINE_DETAILS);
    if (window.Details()->Kind() != kind)
        return "the log's kind was not found";
    window.LogPane()->repaint();
    benchmark::DoNotOptimize(window.Document()->Store.LineCount);
    return nullptr;
}

void OpenInWindow(benchmark::State& state, const QString& path, LogKind kind)
{
    // Once untimed, so that neither log pays for the memory the process first asks for.
    if (const char* error = OpenInWindow(path, kind)) {
        state.SkipWithError(error);
        return;
    }
    for (auto _ : state) {
        if (const char* error = OpenInWindow(path, kind)) {
            state.SkipWithError(error);
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * LOG_BYTES);
}

void OpenPlainLog(benchmark::State& state)
{
    OpenInWindow(state, TheLogs().Plain(), LogKind::Text);
}

void OpenJsonLog(benchmark::State& state)
{
    OpenInWindow(state, TheLogs().Json(), LogKind::JsonLines);
}

BENCHMARK(OpenPlainLog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenJsonLog)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv,
        { { "a JSON-lines log opened against a plain one of the same size", "OpenJsonLog",
            "OpenPlainLog" } });
}
