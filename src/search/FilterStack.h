#pragma once

#include "render/RowMap.h"
#include "search/BackgroundScan.h"
#include "search/FilterLines.h"
#include "search/FilterRules.h"
#include "textstore/LineScan.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class CTextStore;

// The lines of one store that a log's filter rules let through, kept right while the log grows,
// starts over or drops its oldest lines, and the rows of the log pane: the lines that pass and
// the context lines around them, ascending, each shown with its own number. A line passes when
// it matches no enabled Hide rule and, if any ShowOnly rule is enabled, at least one of those.
// With no rule in force every line is a row. A big store is matched, and its rows made, on
// worker threads; the GUI thread never waits for them except to stop them. Until they are
// done the rows stay those of the rules before.
//
// Nothing may change the store while a worker reads it: whoever changes the store calls
// BeforeStoreChange first and AfterStoreChange once done (the document's StoreChanging and
// LinesChanged signals). Only points at the store, which must outlive the stack.
class CFilterStack : public QObject, public CRowMap
{
    Q_OBJECT

public:
    explicit CFilterStack(const CTextStore& store, QObject* parent = nullptr);
    ~CFilterStack() override;
    CFilterStack(const CFilterStack&) = delete;
    CFilterStack& operator=(const CFilterStack&) = delete;

    // The document's start-overs (log line numbers, oldest first); null: none. Must outlive
    // the stack.
    void SetStartOverLines(const std::vector<std::int64_t>* startOverLines);

    // Where the log's times place a time: the first line at or after it, counted from the
    // start of the log (DroppedLines + index); nothing when no line is. Rules by time are
    // placed by it when set, and are not applied without it.
    using TimeLookup = std::function<std::optional<std::int64_t>(std::int64_t micros)>;
    void SetTimeLookup(TimeLookup lookup) { m_timeLookup = std::move(lookup); }

    // Starts filtering by new rules over the whole store. A rule whose pattern is invalid is
    // kept, marked with the engine's reason (RuleError), and not applied.
    void SetRules(const FilterRules& rules);
    const FilterRules& Rules() const { return m_rules; }
    // True while at least one enabled, valid rule is in force (context lines alone hide
    // nothing).
    bool IsFiltering() const;
    // The engine's reason why rule i (an index into Rules().Rules) is not applied; empty when
    // it is valid.
    QString RuleError(int rule) const;
    // How many lines of the store rule i matches: the lines a Hide rule hides, or a ShowOnly
    // rule keeps; 0 for a disabled or invalid rule.
    std::int64_t RuleLineCount(int rule) const;
    bool IsWorking() const;
    // Whole percent of the running work done.
    int Percent() const;
    // "12,204 of 3,900,000 lines shown", or "filtering ... 40%", and the lines a pattern ran
    // too long on, if any; empty while no rule is in force.
    QString StatusText() const;

    // Whether a line of the store passes the rules (context lines do not).
    bool Passes(std::int32_t line) const;
    // Whether a line is a row only as context of a line that passes.
    bool IsContextLine(const CTextStore& store, std::int32_t line) const override;

    void BeforeStoreChange();
    void AfterStoreChange();

    std::int32_t RowCount(const CTextStore& store) const override;
    std::int32_t LineOfRow(const CTextStore& store, std::int32_t row) const override;
    std::int32_t RowAtOrAfter(const CTextStore& store, std::int32_t line) const override;
    std::int64_t DroppedRows(const CTextStore& store) const override;

    // Text left to decide, in bytes, that is decided at once on the GUI thread rather than
    // handed to the workers.
    static constexpr std::int64_t INLINE_BYTES = 256 << 10;
    // How the workers share their text out, and how much text they decide between two looks
    // at a cancel that keep what was done: some 16 MiB a core, so that a poll that stops them
    // costs little of their work and few pauses between pieces cost little time. Tests make
    // them small.
    LineScanControl Control;
    std::size_t SegmentBytes
        = (std::size_t { 16 } << 20) * std::max(std::thread::hardware_concurrency(), 1U);

Q_SIGNALS:
    // The rows changed.
    void RowsChanged();
    // StatusText() or a rule's count or error changed.
    void StatusChanged(const QString& text);

private:
    // The enabled rules with a valid pattern, and the reasons of the others.
    void CompileRules();
    // A rule by time made a range of lines; the reason it cannot be on failure.
    std::optional<RuleInForce> PlaceTimeRule(const FilterRule& rule, QString& error) const;
    // Decides what is not decided yet: at once when little is left, else on the worker.
    void CatchUp();
    // What the rules in force are deciding: the worker's lines while it has any, else those
    // shown.
    CFilterLines& Deciding();
    void StartWorker(std::int32_t end);
    void OnWorkerDone();
    // The worker's lines, all decided, become the rows.
    void ShowDecided();
    void TakeDroppedLines();
    QString ShownText() const;
    QString SkippedText() const;
    void SetPercent(int percent);

    const CTextStore& m_store;
    FilterRules m_rules;
    std::vector<QString> m_ruleErrors; // per rule
    std::vector<int> m_inForceIndex; // per rule: its index in m_inForce, -1 when not in force
    std::vector<RuleInForce> m_inForce;
    const std::vector<std::int64_t>* m_startOverLines = nullptr;
    TimeLookup m_timeLookup;
    // The rows: every line, or the lines of m_shown, which are of the rules before while the
    // worker decides the new ones into m_pending.
    bool m_allLines = true;
    CFilterLines m_shown;
    bool m_shownByRulesInForce = false;
    // Only the worker touches it while it runs.
    std::unique_ptr<CFilterLines> m_pending;
    std::int64_t m_droppedSeen = 0;
    std::int64_t m_droppedRows = 0; // rows the drops took, since the stack was made
    int m_percent = 0;
    WorkShare m_share;
    // Last: stopped before the members its work uses go.
    CBackgroundScan m_scan { this };
};
