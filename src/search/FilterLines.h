#pragma once

#include "search/FilterRules.h"
#include "textstore/LineRuns.h"
#include "textstore/LineScan.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CTextStore;

// An enabled rule whose pattern is valid: what matches it and what it does with those lines.
// A rule by time has no matcher: it hides the lines [HiddenFrom, HiddenTo), counted from the
// start of the log (DroppedLines + index), which the log's times placed it at.
struct RuleInForce
{
    std::shared_ptr<const CMatcher> Matcher;
    FilterAction Action;
    std::int64_t HiddenFrom = 0;
    std::int64_t HiddenTo = 0;
};

// What the rules in force decided about lines [Origin(), DecidedTo()) of a store: the lines
// each rule matched and those its pattern ran too long on, the lines that pass, and the rows
// (those and the context lines around them, as far as decided). Lines are added at the end
// only, in pieces, so a poll costs what it brought. Plain data without Qt: a worker fills one
// while the GUI thread reads another.
class CFilterLines
{
public:
    // Nothing decided, by no rule.
    CFilterLines() = default;
    CFilterLines(const std::vector<RuleInForce>& rules, int contextLines, std::int32_t origin = 0);

    std::int32_t Origin() const { return m_origin; }
    std::int32_t DecidedTo() const { return m_decidedTo; }
    // The length of line DecidedTo() - 1 when it was decided; -1: none or not known.
    std::int32_t LastLength() const { return m_lastLength; }

    // Adds lines [DecidedTo(), end): scans holds each rule's scan of them, in the rules' order.
    void Add(const CTextStore& store, std::vector<LineScanResult>& scans, std::int32_t end);
    // Adds what after decided; it goes on where this ends (after.Origin() == DecidedTo()).
    void Join(CFilterLines&& after);
    // Forgets what was decided from line on, to decide it again.
    void ForgetFrom(std::int32_t line);
    // As the store that dropped its oldest count lines; returns how many rows went.
    std::int32_t Drop(std::int64_t count);

    const CLineRuns& Passing() const { return m_passing; }
    // Without context lines the rows are the lines that pass, kept once.
    const CLineRuns& Rows() const { return m_contextLines == 0 ? m_passing : m_rows; }
    // How many lines rule (an index into the rules in force) matched.
    std::int64_t MatchCount(std::size_t rule) const;
    // The lines a pattern ran too long on, all rules together, and the first of them (-1: none).
    std::int64_t SkippedCount() const;
    std::int32_t FirstSkipped() const;

private:
    // The lines one rule matched and ran too long on, ascending.
    struct SRuleLines
    {
        std::vector<std::int32_t> Matching;
        std::vector<std::int32_t> Skipped;
    };

    void AddPassing(const std::vector<LineScanResult>& scans, std::int32_t from, std::int32_t end);
    // Makes the rows from line cut on anew from the lines that pass.
    void RowsFrom(std::int32_t cut);

    std::vector<FilterAction> m_actions;
    int m_contextLines = 0;
    std::int32_t m_origin = 0;
    std::int32_t m_decidedTo = 0;
    std::int32_t m_lastLength = -1;
    std::vector<SRuleLines> m_rules;
    CLineRuns m_passing;
    CLineRuns m_rows;
};

// Decides lines [lines.DecidedTo(), end) of store by every rule (one ScanLines each, on every
// core as control says) in pieces of about segmentBytes of text, adding each piece to lines as
// it is done, so that a cancel loses at most one piece; false when cancelled. control.Progress
// hears the whole percent of the range done.
bool DecideLines(const CTextStore& store, const std::vector<RuleInForce>& rules, std::int32_t end,
    const LineScanControl& control, std::size_t segmentBytes, CFilterLines& lines);
