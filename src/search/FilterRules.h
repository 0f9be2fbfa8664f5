#pragma once

#include "textstore/Matcher.h"

#include <string>
#include <vector>

// What one rule of a log's filter does with the lines its pattern matches.
enum class FilterAction
{
    ShowOnly, // "show only lines matching": with any such rule enabled, a line must match one
    Hide, // "hide lines matching": a line that matches one never shows
    // By time: the pattern is a time, in microseconds since 1970 UTC written in decimal.
    HideBefore, // the lines earlier than the time never show
    HideAfter, // nor the lines later than it
};

// Whether the rule's pattern is a time rather than a text to match.
inline bool IsTimeAction(FilterAction action)
{
    return action == FilterAction::HideBefore || action == FilterAction::HideAfter;
}

// One rule of a filter stack, as the user wrote it.
struct FilterRule
{
    FilterAction Action = FilterAction::Hide;
    std::string Pattern;
    PatternKind Kind = PatternKind::Literal; // Literal or Regex
    bool MatchCase = false;
    bool Enabled = true;

    bool operator==(const FilterRule&) const = default;
};

// A log's whole filter: its rules in the order the user keeps them, and how many lines around
// each shown line show as well (as grep -C does), drawn dimmer.
struct FilterRules
{
    std::vector<FilterRule> Rules;
    int ContextLines = 0;

    bool operator==(const FilterRules&) const = default;
};
