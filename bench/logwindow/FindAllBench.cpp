// What Find in All Logs costs with a million matching lines listed, against the same with a
// thousand: a page scrolled in its list, and a poll that brings a hundred new matching lines.
// Both should follow what is shown or what arrived, not what is listed.
#include "document/SkimtrailDoc.h"
#include "logwindow/FindAllModel.h"
#include "logwindow/FindAllPane.h"
#include "logwindow/LogWindow.h"
#include "search/SearchBar.h"
#include "support/OffscreenEnvironment.h"
#include "support/RatioReporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One log whose every line matches, listed in a shown pane.
class CListedLog
{
public:
    explicit CListedLog(int lines)
        : m_path(m_dir.filePath(QStringLiteral("app.log")))
    {
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += "2024-05-01T10:00:00Z ERROR request failed id=" + QByteArray::number(i) + '\n';
        Write(text, QIODevice::WriteOnly);
        auto document = std::make_unique<CSkimtrailDoc>();
        m_ok = document->OnOpenDocument(m_path);
        m_window = std::make_unique<CLogWindow>(std::move(document));
        m_pane.resize(900, 400);
        m_pane.show();
        m_pane.AddLog(m_window.get());
        m_pane.Bar()->SetPattern(QStringLiteral("ERROR"));
        m_pane.Bar()->FlushPattern();
        QElapsedTimer waited;
        waited.start();
        while (m_pane.Model()->IsSearching() && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        m_ok = m_ok && m_pane.Model()->rowCount() == lines + 1;
    }

    bool IsReady() const { return m_ok; }

    void ScrollPage()
    {
        QScrollBar* bar = m_pane.Results()->verticalScrollBar();
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        m_pane.Results()->viewport()->repaint();
    }

    void PollHundredLines()
    {
        QByteArray text;
        for (int i = 0; i < 100; ++i)
            text += "2024-05-01T10:00:01Z ERROR request failed again\n";
        Write(text, QIODevice::Append);
        m_window->Document()->ReadAppended();
        m_pane.Results()->viewport()->repaint();
    }

private:
    void Write(const QByteArray& text, QIODevice::OpenMode mode)
    {
        QFile file(m_path);
        m_ok = file.open(mode) && file.write(text) == text.size();
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<CLogWindow> m_window;
    CFindAllPane m_pane;
    bool m_ok = false;
};

// Made in main, as the widgets must go before the application.
CListedLog* g_thousand = nullptr;
CListedLog* g_million = nullptr;

void Run(benchmark::State& state, void (CListedLog::*step)())
{
    CListedLog& log = state.range(0) == 1000 ? *g_thousand : *g_million;
    if (!log.IsReady()) {
        state.SkipWithError("the log was not listed");
        return;
    }
    for (auto _ : state)
        (log.*step)();
}

void ScrollAThousand(benchmark::State& state)
{
    Run(state, &CListedLog::ScrollPage);
}
void ScrollAMillion(benchmark::State& state)
{
    Run(state, &CListedLog::ScrollPage);
}
void PollAThousand(benchmark::State& state)
{
    Run(state, &CListedLog::PollHundredLines);
}
void PollAMillion(benchmark::State& state)
{
    Run(state, &CListedLog::PollHundredLines);
}

BENCHMARK(ScrollAThousand)->Arg(1000)->MinTime(1.0);
BENCHMARK(ScrollAMillion)->Arg(1000000)->MinTime(1.0);
// A bounded number of polls, so that the smaller list stays small.
BENCHMARK(PollAThousand)->Arg(1000)->Iterations(200);
BENCHMARK(PollAMillion)->Arg(1000000)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    const OffscreenEnvironment environment;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CListedLog thousand(1000);
    CListedLog million(1000000);
    g_thousand = &thousand;
    g_million = &million;
    return RunAndPrintRatios({
        { "a page scrolled in a million listed lines against a thousand", "ScrollAMillion",
            "ScrollAThousand" },
        { "a poll of 100 lines with a million listed against a thousand", "PollAMillion",
            "PollAThousand" },
    });
}
