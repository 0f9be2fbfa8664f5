/*
 * Decides which lines of a log its filter shows, and keeps that answer up as lines arrive and drop
 * out. DecideLines cuts the undecided range into pieces, scans each piece by every rule and hands
 * the scans to CFilterLines::Add, which turns them into the lines that pass and, with context
 * lines, into rows. The lists hold ascending indexes into the store, so Drop has to follow the
 * store when it loses its oldest lines. Rows are derived from the passing lines: a change to those
 * ends by remaking the rows it can touch.
 */
#include "search/FilterLines.h"

#include "textstore/TextStore.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

void ForgetLinesFrom(std::vector<std::int32_t>& lines, std::int32_t from)
{
    lines.erase(std::lower_bound(lines.begin(), lines.end(), from), lines.end());
}

void AppendLines(std::vector<std::int32_t>& lines, std::vector<std::int32_t>&& more)
{
    // The lines in more must lie after those already held: appending alone keeps the list
    // ascending, which the binary searches need.
    if (lines.empty())
        lines = std::move(more);
    else
        lines.insert(lines.end(), more.begin(), more.end());
}

// The lines that any of the scans of the rules with action matched, ascending, once each.
std::vector<std::int32_t> MatchedByAny(const std::vector<LineScanResult>& scans,
    const std::vector<FilterAction>& actions, FilterAction action)
{
    std::vector<std::int32_t> lines;
    std::vector<std::int32_t> merged;
    for (std::size_t rule = 0; rule < scans.size(); ++rule) {
        if (actions[rule] != action)
            continue;
        merged.clear();
        // Both inputs ascend, and a line that two rules matched comes out once: {3, 7} and {7, 9}
        // give {3, 7, 9}.
        std::set_union(lines.begin(), lines.end(), scans[rule].Lines.begin(),
            scans[rule].Lines.end(), std::back_inserter(merged));
        lines.swap(merged);
    }
    return lines;
}

// The line after which a piece that starts at line first and holds about bytes of text ends.
std::int32_t PieceEnd(
    const CTextStore& store, std::int32_t first, std::int32_t end, std::size_t bytes)
{
    const std::int64_t limit
        = store.LineStart(first) + static_cast<std::int64_t>(std::max<std::size_t>(bytes, 1));
    // The search begins at first + 1, so a line longer than bytes still makes a piece of its own
    // and the loop in DecideLines moves on.
    return store.FirstLineStartingAfter(limit, first + 1, end);
}

} // namespace

CFilterLines::CFilterLines(
    const std::vector<RuleInForce>& rules, int contextLines, std::int32_t origin)
    : m_contextLines(std::max(contextLines, 0))
    , m_origin(origin)
    , m_decidedTo(origin)
    , m_rules(rules.size())
{
    m_actions.reserve(rules.size());
    for (const RuleInForce& rule : rules)
        m_actions.push_back(rule.Action);
}

void CFilterLines::Add(
    const CTextStore& store, std::vector<LineScanResult>& scans, std::int32_t end)
{
    const std::int32_t from = m_decidedTo;
    if (end <= from)
        return;
    // This has to read the scans before the loop below moves their lists out.
    AddPassing(scans, from, end);
    for (std::size_t rule = 0; rule < m_rules.size(); ++rule) {
        AppendLines(m_rules[rule].Matching, std::move(scans[rule].Lines));
        AppendLines(m_rules[rule].Skipped, std::move(scans[rule].Skipped));
    }
    m_decidedTo = end;
    m_lastLength = store.LineLength(end - 1);
    RowsFrom(std::max(m_origin, from - m_contextLines));
}

void CFilterLines::AddPassing(
    const std::vector<LineScanResult>& scans, std::int32_t from, std::int32_t end)
{
    const std::vector<std::int32_t> hidden = MatchedByAny(scans, m_actions, FilterAction::Hide);
    // With no show-only rule, the lines that pass are the gaps between the hidden ones: for [10,
    // 15) with 12 hidden, [10, 12) and [13, 15).
    if (std::find(m_actions.begin(), m_actions.end(), FilterAction::ShowOnly) == m_actions.end()) {
        std::int32_t next = from;
        for (const std::int32_t line : hidden) {
            m_passing.Add(next, line);
            next = line + 1;
        }
        m_passing.Add(next, end);
        return;
    }
    auto hide = hidden.begin();
    for (const std::int32_t line : MatchedByAny(scans, m_actions, FilterAction::ShowOnly)) {
        // Both lists ascend, so each search goes on from where the last one ended. A line that
        // rules of both kinds match stays hidden.
        hide = std::lower_bound(hide, hidden.end(), line);
        if (hide == hidden.end() || *hide != line)
            m_passing.Add(line, line + 1);
    }
}

void CFilterLines::Join(CFilterLines&& after)
{
    // An object that has decided nothing takes over all of after, including its actions and its
    // lists per rule.
    if (m_decidedTo == m_origin && after.m_origin == m_origin) {
        *this = std::move(after);
        return;
    }
    const std::int32_t from = m_decidedTo;
    // Both objects must come from the same rules in the same order, since their lists are paired
    // by index.
    for (std::size_t rule = 0; rule < m_rules.size(); ++rule) {
        AppendLines(m_rules[rule].Matching, std::move(after.m_rules[rule].Matching));
        AppendLines(m_rules[rule].Skipped, std::move(after.m_rules[rule].Skipped));
    }
    m_passing.Add(after.m_passing);
    m_decidedTo = after.m_decidedTo;
    m_lastLength = after.m_lastLength;
    RowsFrom(std::max(m_origin, from - m_contextLines));
}

void CFilterLines::ForgetFrom(std::int32_t line)
{
    line = std::clamp(line, m_origin, m_decidedTo);
    if (line == m_decidedTo)
        return;
    for (SRuleLines& rule : m_rules) {
        ForgetLinesFrom(rule.Matching, line);
        ForgetLinesFrom(rule.Skipped, line);
    }
    m_passing.TruncateFrom(line);
    m_decidedTo = line;
    // The line that is now last was not measured here, so its length counts as not known.
    m_lastLength = -1;
    RowsFrom(std::max(m_origin, line - m_contextLines));
}

std::int32_t CFilterLines::Drop(std::int64_t count)
{
    if (count <= 0)
        return 0;
    const std::int32_t rowsBefore = Rows().Count();
    const auto dropped = static_cast<std::int32_t>(std::min<std::int64_t>(count, m_decidedTo));
    for (SRuleLines& rule : m_rules) {
        DropScannedLines(rule.Matching, dropped);
        DropScannedLines(rule.Skipped, dropped);
    }
    m_passing.DropBelow(dropped);
    // Indexes fall by the dropped count but not below 0: dropping 30 lines from a decided [20, 50)
    // leaves [0, 20).
    m_origin = std::max(m_origin - dropped, 0);
    m_decidedTo -= dropped;
    if (m_decidedTo == 0)
        m_lastLength = -1;
    // Context rows of lines that went go too: only rows near the new top change.
    m_rows.Clear();
    RowsFrom(m_origin);
    return rowsBefore - Rows().Count();
}

void CFilterLines::RowsFrom(std::int32_t cut)
{
    if (m_contextLines == 0)
        return;
    m_rows.TruncateFrom(cut);
    // Starts at the first run whose trailing context reaches cut. With 2 context lines and cut at
    // 8, a run ending at 7 gives rows up to 9 and counts, while one ending at 6 stops short of row
    // 8.
    for (std::size_t run = m_passing.RunEndingAfter(cut - m_contextLines);
         run < m_passing.RunCount(); ++run) {
        const LineRun passing = m_passing.RunAt(run);
        // Rows before cut were kept and are not added again; context past m_decidedTo waits until
        // those lines are decided.
        m_rows.Add(std::max(passing.First - m_contextLines, cut),
            std::min(passing.End + m_contextLines, m_decidedTo));
    }
}

std::int64_t CFilterLines::MatchCount(std::size_t rule) const
{
    return static_cast<std::int64_t>(m_rules[rule].Matching.size());
}

std::int64_t CFilterLines::SkippedCount() const
{
    std::int64_t count = 0;
    for (const SRuleLines& rule : m_rules)
        count += static_cast<std::int64_t>(rule.Skipped.size());
    return count;
}

std::int32_t CFilterLines::FirstSkipped() const
{
    std::int32_t first = -1;
    for (const SRuleLines& rule : m_rules) {
        // Each list ascends, so its front is that rule's earliest skipped line.
        if (!rule.Skipped.empty() && (first < 0 || rule.Skipped.front() < first))
            first = rule.Skipped.front();
    }
    return first;
}

namespace {

// The lines of [from, to) a rule by time hides.
LineScanResult LinesHidden(
    const CTextStore& store, const RuleInForce& rule, std::int32_t from, std::int32_t to)
{
    LineScanResult hidden;
    hidden.ScannedTo = to;
    // The rule's bounds count from the start of the log, so they hold when lines drop out; here
    // they become indexes. With 90 lines dropped, a rule hiding [100, 150) hides indexes 10 to 19
    // of a piece [0, 20). Bounds that do not meet the piece give an empty loop.
    const std::int64_t first = std::max<std::int64_t>(from, rule.HiddenFrom - store.DroppedLines);
    const std::int64_t end = std::min<std::int64_t>(to, rule.HiddenTo - store.DroppedLines);
    for (std::int64_t line = first; line < end; ++line)
        hidden.Lines.push_back(static_cast<std::int32_t>(line));
    return hidden;
}

} // namespace

bool DecideLines(const CTextStore& store, const std::vector<RuleInForce>& rules, std::int32_t end,
    const LineScanControl& control, std::size_t segmentBytes, CFilterLines& lines)
{
    const std::int32_t first = lines.DecidedTo();
    end = std::min(end, store.LineCount);
    const std::int64_t total = LineTextBytes(store, first, end);
    std::int64_t done = 0;
    std::vector<LineScanResult> scans(rules.size());
    for (std::int32_t from = first; from < end;) {
        const std::int32_t to = PieceEnd(store, from, end, segmentBytes);
        const std::int64_t bytes = LineTextBytes(store, from, to);
        for (std::size_t rule = 0; rule < rules.size(); ++rule) {
            LineScanControl scan = control;
            if (control.Progress) {
                scan.Progress = [&, rule](int percent) {
                    // Each rule counts for an equal part of the piece: with 1000 bytes and 2
                    // rules, the second rule at 50 percent makes 1000 * 150 / 200 = 750 bytes
                    // done.
                    const std::int64_t ruleShare = bytes
                        * (static_cast<std::int64_t>(rule) * 100 + percent)
                        / static_cast<std::int64_t>(rules.size() * 100);
                    control.Progress(static_cast<int>((done + ruleShare) * 100 / total));
                };
            }
            scans[rule] = rules[rule].Matcher
                ? ScanLines(store, *rules[rule].Matcher, from, to, scan)
                : LinesHidden(store, rules[rule], from, to);
            // The scans of an unfinished piece are given up together, so lines holds whole pieces
            // only and DecidedTo() tells where a later call goes on.
            if (scans[rule].Status != LineScanStatus::Done)
                return false;
        }
        lines.Add(store, scans, to);
        done += bytes;
        from = to;
    }
    return true;
}
