#pragma once

#include <cstdint>
#include <vector>

// Lines [First, End) of a store, one after another.
struct LineRun
{
    std::int32_t First;
    std::int32_t End;
};

// An ascending set of a store's lines, kept as runs of consecutive lines, each with the count
// of lines in the runs before it: the k-th line and the place of a line cost O(log runs), and
// lines added past the last one cost only what they add.
class CLineRuns
{
public:
    std::int32_t Count() const;
    bool IsEmpty() const { return m_runs.empty(); }
    // The line at index (0 <= index < Count).
    std::int32_t LineAt(std::int32_t index) const;
    // The index of the first line at or after line; Count when there is none.
    std::int32_t IndexAtOrAfter(std::int32_t line) const;
    bool Contains(std::int32_t line) const;

    // Adds lines [first, end); first is at or after the first line of the last run, so they
    // may overlap or touch the last run.
    void Add(std::int32_t first, std::int32_t end);
    // Adds every run of other, which all lie at or after the first line of the last run.
    void Add(const CLineRuns& other);
    // Takes out the lines from line on.
    void TruncateFrom(std::int32_t line);
    // Takes out the lines below count and numbers the rest down by count, as a store that
    // dropped its oldest count lines.
    void DropBelow(std::int32_t count);
    void Clear() { m_runs.clear(); }

    std::size_t RunCount() const { return m_runs.size(); }
    LineRun RunAt(std::size_t run) const { return { m_runs[run].First, m_runs[run].End }; }
    // The first run that ends after line: the first that holds line or lies past it.
    std::size_t RunEndingAfter(std::int32_t line) const;

    bool operator==(const CLineRuns&) const = default;

private:
    struct SRun
    {
        std::int32_t First;
        std::int32_t End;
        std::int32_t Before; // lines in the runs before this one
        bool operator==(const SRun&) const = default;
    };

    // The last run that starts at or before line; end() when none does.
    std::vector<SRun>::const_iterator RunAtOrBefore(std::int32_t line) const;

    std::vector<SRun> m_runs;
};
