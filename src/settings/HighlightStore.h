#pragma once

#include "render/HighlightRules.h"

#include <QObject>

#include <memory>
#include <vector>

// The key path, below the program's own, that holds the highlight rules.
inline constexpr const char* HIGHLIGHT_SUB_KEY = "Highlighting";

// Reads the user's highlight rules in their order; none when the store has none. A rule whose
// entries are missing or mistyped takes the defaults of a new rule for them.
std::vector<HighlightRule> ReadHighlightRules();
// Replaces the user's highlight rules with these.
void WriteHighlightRules(const std::vector<HighlightRule>& rules);

// The highlight rules every log paints with, read from the store on first use, and the news
// that they changed. One per program, made on first use and owned by itself.
class CHighlightNotice : public QObject
{
    Q_OBJECT

public:
    static CHighlightNotice& Instance();

    std::shared_ptr<const CHighlightRules> Current();
    // Stores the rules, makes them the current ones and tells every view.
    void Save(std::vector<HighlightRule> rules);
    // Reads the rules from the store again, as after a change made elsewhere.
    void Reload();

Q_SIGNALS:
    void RulesSaved();

private:
    CHighlightNotice() = default;

    std::shared_ptr<const CHighlightRules> m_current;
};
