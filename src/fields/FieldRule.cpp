#include "fields/FieldRule.h"

#include "fields/FieldLines.h"

// PCRE2 takes a backslash before any ASCII character that is not a letter or a digit as that
// character itself; bytes of UTF-8 sequences stand for themselves.
void AppendRegexQuoted(std::string& out, std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = byte >= 0x80 || (byte >= '0' && byte <= '9')
            || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (!plain)
            out.push_back('\\');
        out.push_back(c);
    }
}

namespace {

std::string JsonFieldPattern(std::string_view key, std::string_view value, FieldKind valueKind)
{
    std::string quotedKey;
    AppendJsonQuoted(quotedKey, key);
    std::string pattern;
    AppendRegexQuoted(pattern, quotedKey);
    pattern += R"(\s*:\s*)";
    if (valueKind == FieldKind::String) {
        std::string quotedValue;
        AppendJsonQuoted(quotedValue, value);
        AppendRegexQuoted(pattern, quotedValue);
    } else {
        AppendRegexQuoted(pattern, value);
        // 500 is not 5000, 500.5 or 500e3.
        pattern += R"((?![0-9A-Za-z.+\-]))";
    }
    return pattern;
}

// A logfmt value in quotes, as a writer quotes it: \" \\ \n \r \t.
std::string LogfmtQuoted(std::string_view value)
{
    std::string quoted = "\"";
    for (const char c : value) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted.push_back(c);
        }
    }
    quoted.push_back('"');
    return quoted;
}

bool CanBeBare(std::string_view value)
{
    return value.find_first_of(" \t\"\n\r") == std::string_view::npos;
}

std::string LogfmtFieldPattern(std::string_view key, std::string_view value)
{
    // The key starts a word, and a bare value ends one.
    std::string pattern = R"((?<!\S))";
    AppendRegexQuoted(pattern, key);
    pattern += "=(?:";
    if (CanBeBare(value)) {
        AppendRegexQuoted(pattern, value);
        pattern += R"((?!\S)|)";
    }
    AppendRegexQuoted(pattern, LogfmtQuoted(value));
    pattern += ')';
    return pattern;
}

} // namespace

std::string FieldRulePattern(
    LogKind kind, std::string_view key, std::string_view value, FieldKind valueKind)
{
    switch (kind) {
    case LogKind::JsonLines:
        return JsonFieldPattern(key, value, valueKind);
    case LogKind::Logfmt:
        return LogfmtFieldPattern(key, value);
    case LogKind::Text:
        break;
    }
    return {};
}
