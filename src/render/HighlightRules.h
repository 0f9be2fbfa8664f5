#pragma once

#include "render/LogRenderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CMatcher;
class CTextStore;

// One rule that colours the lines a person looks for, as the user set it up.
struct HighlightRule
{
    std::string Pattern;
    bool Regex = false; // else the literal bytes
    bool MatchCase = false;
    COLORREF TextColor = 0x00000000;
    COLORREF BackColor = 0x0000FFFF;
    bool WholeLine = true; // else only the matches
    bool Enabled = true;
    // A line that arrives while the log is open and matches tells the user at once.
    bool Alert = false;

    bool operator==(const HighlightRule&) const = default;
};

// How the rules colour one line: the bytes of each span take the colours of its rule, the rest
// of the line, and the row past its end, those of LineRule (-1: none).
struct LineHighlight
{
    struct SSpan
    {
        std::int32_t Start;
        std::int32_t End; // one past the last byte
        std::int32_t Rule;
        bool operator==(const SSpan&) const = default;
    };

    std::int32_t LineRule = -1;
    std::vector<SSpan> Spans; // in order, none overlapping, none empty
};

// An ordered list of rules with their matchers made once. Immutable, so that every view shares
// one set; a rule that is disabled or whose pattern cannot be made never colours anything.
class CHighlightRules
{
public:
    explicit CHighlightRules(std::vector<HighlightRule> rules);
    ~CHighlightRules();
    CHighlightRules(const CHighlightRules&) = delete;
    CHighlightRules& operator=(const CHighlightRules&) = delete;

    const std::vector<HighlightRule>& Rules() const { return m_rules; }
    // Tells this set from every other made in the program's run, so that colourings kept
    // under an earlier set are never taken for this one's.
    std::uint64_t Serial() const { return m_serial; }
    // True when no rule can colour anything: a paint then looks as without rules.
    bool Inactive() const { return m_active.empty(); }
    // Where each byte takes the first rule, in list order, that colours it.
    void Colour(std::string_view line, LineHighlight& out) const;
    // True when some rule can alert: whoever watches new lines matches them only then.
    bool HasAlerts() const { return !m_alerts.empty(); }
    // The alert rules that match the line, in list order, in place of what out held.
    void Alerts(std::string_view line, std::vector<std::int32_t>& out) const;

private:
    struct SActive
    {
        std::int32_t Rule;
        std::unique_ptr<CMatcher> Matcher;
    };

    std::vector<HighlightRule> m_rules;
    std::vector<SActive> m_active;
    // The entries of m_active whose rule alerts.
    std::vector<std::size_t> m_alerts;
    std::uint64_t m_serial;
};

// The rules' colouring of the lines one view has shown, kept per line until the line's text or
// the rules change, so that a paint matches only the rows that are new on screen.
class CHighlightCache
{
public:
    // The colouring of the store's line under rules. The reference lasts until the next call.
    const LineHighlight& For(
        const CHighlightRules& rules, const CTextStore& store, std::int32_t line);

private:
    struct SEntry
    {
        std::int64_t Offset
            = -1; // in the file's bytes (DroppedBytes + Offset): the line's identity
        std::int32_t Length = -1; // the last line grows as text arrives
        LineHighlight Highlight;
    };

    std::uint64_t m_serial = 0;
    // The end of the text in the file's bytes at the last call: when it goes back, the log
    // started over and every line kept may hold other text.
    std::int64_t m_seenEnd = 0;
    std::unordered_map<std::int64_t, SEntry> m_lines; // by the file's own line index
};
