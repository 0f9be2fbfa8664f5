#pragma once

#include "render/HighlightRules.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class CTextStore;

// Matches lines that arrived in one log against the alert rules of the moment and tells of
// each match; each line costs one match per alert rule, none without an alert rule. The store
// is only pointed at and must outlive it.
class CLineAlerts : public QObject
{
    Q_OBJECT

public:
    explicit CLineAlerts(const CTextStore* store, QObject* parent = nullptr);

    // The lines with the log's own indexes [first, end), all in the store.
    void Match(std::int64_t first, std::int64_t end);

Q_SIGNALS:
    // An alert rule matched the line with the log's own index (DroppedLines + index).
    void Alerted(const HighlightRule& rule, std::int64_t line, const QString& text);

private:
    const CTextStore* m_store;
    std::vector<std::int32_t> m_hits;
};
