/*
 * Works out where a log's lines carry their timestamps and reads the stamps there. Detection
 * samples the log's head, fits each given format to the sample and keeps the layout of the best
 * fit; a format chosen by name goes through the same fit without competing. FindStamp and
 * StampText then apply the finished layout to one line at a time.
 */
#include "time/StampLayout.h"

#include "time/LineSource.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t SAMPLE_BYTES = 64 * 1024;
constexpr std::size_t MIN_SHARE_PERCENT = 30;

bool IsAlphanumeric(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// A stamp after a prefix starts at the line's start or after a byte that is no letter or digit.
bool MayStartAt(std::string_view line, std::size_t at)
{
    return at == 0 || !IsAlphanumeric(line[at - 1]);
}

// The first column where format reads a stamp, within the prefix search, and the stamp read
// there; npos when none.
std::size_t FirstStampColumn(const TimeFormat& format, std::string_view line, StampFields& fields)
{
    // The bound is 0 for an empty line, so no format is tried on it; a line-start format otherwise
    // gets column 0 alone.
    const std::size_t last = format.AtLineStartOnly ? std::min<std::size_t>(line.size(), 1)
                                                    : std::min(line.size(), PREFIX_SEARCH_BYTES);
    for (std::size_t at = 0; at < last; ++at) {
        if (MayStartAt(line, at) && format.Read(line.substr(at), fields))
            return at;
    }
    return std::string_view::npos;
}

// The lines detection looks at: those of the log's head that hold a digit.
std::vector<std::string_view> SampleLines(const CLineSource& lines)
{
    std::vector<std::string_view> sample;
    std::size_t bytes = 0;
    const std::int64_t count = std::min(lines.LineCount(), STAMP_SAMPLE_LINES);
    for (std::int64_t i = 0; i < count && bytes < SAMPLE_BYTES; ++i) {
        // The cut keeps one huge line within the budget: a first line of 70,000 bytes is cut to
        // 65,536, bytes becomes 65,537 with the line break, and the loop ends before the
        // subtraction could wrap.
        const std::string_view line = lines.Line(i).substr(0, SAMPLE_BYTES - bytes);
        bytes += line.size() + 1;
        // Lines without a digit still use up the line and byte limits, but stay out of the total
        // that the share is taken of.
        if (std::any_of(line.begin(), line.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            sample.push_back(line);
    }
    return sample;
}

// How the sample reads with one format.
struct FormatFit
{
    std::size_t Lines = 0; // sampled lines it reads a stamp in
    StampLayout Layout;
};

FormatFit Fit(const TimeFormat& format, const std::vector<std::string_view>& sample)
{
    FormatFit fit;
    fit.Layout.Format = &format;
    for (const std::string_view line : sample) {
        StampFields fields;
        const std::size_t column = FirstStampColumn(format, line, fields);
        if (column == std::string_view::npos)
            continue;
        // The first stamp found sets the column, and one that differs clears AtColumn for good:
        // columns 0, 0, 5 end as a layout without a fixed column.
        if (fit.Lines == 0)
            fit.Layout.Column = column;
        else if (column != fit.Layout.Column)
            fit.Layout.AtColumn = false;
        ++fit.Lines;
    }
    if (!fit.Layout.AtColumn)
        fit.Layout.Column = 0;
    return fit;
}

} // namespace

bool FindStamp(const StampLayout& layout, std::string_view line, StampFields& fields)
{
    // Format must be set here. The size check comes first because substr throws for a start past
    // the line's end.
    if (layout.AtColumn) {
        return layout.Column < line.size() && MayStartAt(line, layout.Column)
            && layout.Format->Read(line.substr(layout.Column), fields);
    }
    return FirstStampColumn(*layout.Format, line, fields) != std::string_view::npos;
}

std::string_view StampText(const StampLayout& layout, std::string_view line)
{
    StampFields fields;
    const std::size_t start = layout.AtColumn
        ? (FindStamp(layout, line, fields) ? layout.Column : std::string_view::npos)
        : FirstStampColumn(*layout.Format, line, fields);
    if (start == std::string_view::npos)
        return {};
    return line.substr(start, fields.Length);
}

std::optional<StampLayout> DetectStampLayout(
    const CLineSource& lines, std::span<const TimeFormat> formats)
{
    const std::vector<std::string_view> sample = SampleLines(lines);
    FormatFit best;
    for (const TimeFormat& format : formats) {
        const FormatFit fit = Fit(format, sample);
        if (fit.Lines > best.Lines)
            best = fit;
    }
    if (best.Lines == 0 || best.Lines * 100 < sample.size() * MIN_SHARE_PERCENT)
        return std::nullopt;
    return best.Layout;
}

std::optional<StampLayout> ResolveStampLayout(const CLineSource& lines, std::string_view choice)
{
    if (choice == NO_TIMESTAMPS)
        return std::nullopt;
    const TimeFormat* chosen = FindTimeFormat(choice);
    if (chosen == nullptr)
        return DetectStampLayout(lines);
    // No minimum share applies to a chosen format: one line it reads is enough to place it.
    const FormatFit fit = Fit(*chosen, SampleLines(lines));
    if (fit.Lines == 0)
        return StampLayout { chosen, false, 0 };
    return fit.Layout;
}
