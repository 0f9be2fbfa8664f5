#pragma once

#include "search/FilterRules.h"

#include <QByteArray>

#include <optional>

// The form a log's filter rules are kept in (the session, the saved stacks, the hand-over of
// a later start): one line of JSON. Reading takes what it can: a rule that is not whole is
// left out, and the context lines are held to what the Filters dialog offers.
QByteArray FilterRulesToText(const FilterRules& rules);
// None when text is not the kept form at all.
std::optional<FilterRules> FilterRulesFromText(const QByteArray& text);

// The most context lines a filter shows around each line that passes.
inline constexpr int MAX_CONTEXT_LINES = 99;
