// What scrolling a 3.9 M-line log costs, one line and one page at a time (the step and the
// repaint it makes), when its pane shows every third line through a map, against the same
// log showing every line.
#include "document/SkimtrailDoc.h"
#include "render/RowMap.h"
#include "support/WidgetBenchMain.h"
#include "view/SkimtrailView.h"

#include <QApplication>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int LOG_LINES = 3'900'000;

void FillStore(CTextStore& store, int lines)
{
    std::string text;
    // A line takes at most 68 bytes, with a seven-digit id, so the text never reallocates. The
    // whole comes to about 265 MB, well within the 32-bit length that Append is given.
    text.reserve(static_cast<std::size_t>(lines) * 70);
    for (int i = 0; i < lines; ++i)
        text += "2024-05-01T10:00:00.000Z INFO  [worker-3] request served id=" + std::to_string(i)
            + '\n';
    store.Append(text.data(), static_cast<std::int32_t>(text.size()));
}

// Every third line, as a filter that lets a third of the log through gives them.
class CEveryThirdLine final : public CRowMap
{
public:
    explicit CEveryThirdLine(std::int32_t lines)
    {
        for (std::int32_t line = 0; line < lines; line += 3)
            m_lines.push_back(line);
    }
    std::int32_t RowCount(const CTextStore&) const override
    {
        return static_cast<std::int32_t>(m_lines.size());
    }
    std::int32_t LineOfRow(const CTextStore&, std::int32_t row) const override
    {
        // Unchecked: the row must be at least 0 and below RowCount.
        return m_lines[static_cast<std::size_t>(row)];
    }
    std::int32_t RowAtOrAfter(const CTextStore&, std::int32_t line) const override
    {
        return static_cast<std::int32_t>(
            std::lower_bound(m_lines.begin(), m_lines.end(), line) - m_lines.begin());
    }
    std::int64_t DroppedRows(const CTextStore&) const override { return 0; }
    bool IsContextLine(const CTextStore&, std::int32_t line) const override
    {
        return line % 9 == 3;
    }

private:
    // Ascending, as the binary search in RowAtOrAfter needs.
    std::vector<std::int32_t> m_lines;
};

void Measure(benchmark::State& state, bool filtered, bool byPage)
{
    CSkimtrailDoc doc;
    FillStore(doc.Store, LOG_LINES);
    // Declared before the view, which is given its address, so that it outlives the view on the
    // early return too. It is built for the unfiltered runs as well, outside the timed loop.
    const CEveryThirdLine rows(LOG_LINES);
    CSkimtrailView view(&doc);
    if (filtered)
        view.SetRowMap(&rows);
    view.resize(800, 600);
    view.show();
    // The line height stays 0 until a paint has set it, and the page size below divides by it; ten
    // rounds bound the wait.
    for (int round = 0; round < 10 && view.Renderer.LineHeight == 0; ++round) {
        QApplication::processEvents();
        view.repaint();
    }
    view.repaint();
    if (view.Renderer.LineHeight == 0) {
        state.SkipWithError("the view never painted");
        return;
    }
    // Held in the middle, where a reader scrolls back and forth.
    view.GoToLine(LOG_LINES / 2);
    for (int tick = 0; tick < 100; ++tick)
        doc.Store.TickFade();
    // Whole lines that fit the height: 600 pixels at 20 a line would make 30. At least 1, or a
    // page step could be 0 and scroll nothing.
    const std::int64_t page = std::max<std::int64_t>(1, view.height() / view.Renderer.LineHeight);
    std::int64_t step = byPage ? page : 1;
    for (auto _ : state) {
        view.ScrollByLines(step);
        // Steps alternate down and up, so the view stays around the middle however many iterations
        // run and never meets an end of the log.
        step = -step;
    }
    view.SetRowMap(nullptr);
}

void AllLinesLine(benchmark::State& state)
{
    Measure(state, false, false);
}
void FilteredLine(benchmark::State& state)
{
    Measure(state, true, false);
}
void AllLinesPage(benchmark::State& state)
{
    Measure(state, false, true);
}
void FilteredPage(benchmark::State& state)
{
    Measure(state, true, true);
}

// Each runs for at least a second, so that many short steps are averaged.
BENCHMARK(AllLinesLine)->MinTime(1.0);
BENCHMARK(FilteredLine)->MinTime(1.0);
BENCHMARK(AllLinesPage)->MinTime(1.0);
BENCHMARK(FilteredPage)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    // Filtered first, then its unfiltered baseline with the same step; the names must match the
    // functions registered above.
    return RunWidgetBenchmarks(argc, argv,
        {
            { "one line of scrolling in 3.9 M lines, every third shown against all", "FilteredLine",
                "AllLinesLine" },
            { "one page of scrolling in 3.9 M lines, every third shown against all", "FilteredPage",
                "AllLinesPage" },
        });
}
