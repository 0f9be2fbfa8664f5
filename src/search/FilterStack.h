#pragma once

#include "render/RowMap.h"
#include "search/FilterRules.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class CTextStore;

// The lines of one store that a log's filter rules let through, kept right while the log grows,
// starts over or drops its oldest lines, and the rows of the log pane: the lines that pass and
// the context lines around them, ascending, each shown with its own number. A line passes when
// it matches no enabled Hide rule and, if any ShowOnly rule is enabled, at least one of those.
// With no rule in force every line is a row. A big store is matched on worker threads; the GUI
// thread never waits for them except to stop them.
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

    // Starts filtering by new rules over the whole store. A rule whose pattern is invalid is
    // kept, marked with the engine's reason (RuleError), and not applied.
    void SetRules(const FilterRules& rules);
    const FilterRules& Rules() const { return m_rules; }
    // True while at least one enabled, valid rule or context lines are in force.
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

Q_SIGNALS:
    // The rows changed.
    void RowsChanged();
    // StatusText() or a rule's count or error changed.
    void StatusChanged(const QString& text);

private:
    const CTextStore& m_store;
    FilterRules m_rules;
};
