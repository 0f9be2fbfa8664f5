#pragma once

#include "fields/FieldTree.h"
#include "fields/LogKind.h"

#include <string>
#include <string_view>

// A regular expression (PCRE2, UTF-8) that finds the lines of a log of kind whose field named key
// holds value, as such a line writes it: in JSON lines "key": "value" for a string and
// "key": value for a number, true, false or null; in logfmt key=value or key="value". Every
// character of key and value that means something to the engine is quoted, so that no value can
// change what the expression does. Empty for a plain-text log.
std::string FieldRulePattern(
    LogKind kind, std::string_view key, std::string_view value, FieldKind valueKind);

// Appends text to a regular expression so that it matches only itself: every character that
// means something to the engine is quoted.
void AppendRegexQuoted(std::string& out, std::string_view text);
