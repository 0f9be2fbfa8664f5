/*
 * Works out a line's level from its text alone by trying formats in a fixed order. LevelOfLine
 * tests for a leading syslog priority, then gives a line that opens with '{' to the JSON scan, and
 * otherwise tries the glog header before the word-by-word scan of plain text. Both scans find a
 * field's key, cut out its value and pass it to LevelOfValue, which reads names and numbers alike.
 * The functions share constant tables but no changing state, and they work on views of the line.
 */
#include "fields/LineLevel.h"

#include <algorithm>
#include <array>

namespace {

struct LevelName
{
    std::string_view Name; // lower case
    LineLevel Level;
};

// The size is written out, so a name added here must raise it or the initializer does not compile.
// A new name must also fit the length bounds that LevelOfName tests.
constexpr std::array<LevelName, 24> LEVEL_NAMES { {
    { "error", LineLevel::Error },
    { "err", LineLevel::Error },
    { "fatal", LineLevel::Error },
    { "ftl", LineLevel::Error },
    { "critical", LineLevel::Error },
    { "crit", LineLevel::Error },
    { "alert", LineLevel::Error },
    { "emerg", LineLevel::Error },
    { "emergency", LineLevel::Error },
    { "panic", LineLevel::Error },
    { "severe", LineLevel::Error },
    { "warn", LineLevel::Warning },
    { "warning", LineLevel::Warning },
    { "wrn", LineLevel::Warning },
    { "info", LineLevel::Info },
    { "inf", LineLevel::Info },
    { "information", LineLevel::Info },
    { "notice", LineLevel::Info },
    { "debug", LineLevel::Debug },
    { "dbg", LineLevel::Debug },
    { "trace", LineLevel::Debug },
    { "trc", LineLevel::Debug },
    { "verbose", LineLevel::Debug },
    { "vrb", LineLevel::Debug },
} };

// The length of "information". A longer name in the table must raise this, or LevelOfName turns it
// away before looking.
constexpr std::size_t LONGEST_NAME = 11;

constexpr std::array<std::string_view, 5> LEVEL_KEYS { "level", "lvl", "severity", "loglevel",
    "log.level" };

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

char LowerAscii(char c)
{
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only the first argument, so a capital in the second could never match; this is why the
// tables must stay in lower case. Testing the sizes first also keeps std::equal inside the second
// text.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower)
{
    return text.size() == lower.size()
        && std::equal(text.begin(), text.end(), lower.begin(),
            [](char a, char b) { return LowerAscii(a) == b; });
}

// The length test spares the table walk for words that cannot match, the empty one included; the
// shortest names have three letters.
LineLevel LevelOfName(std::string_view word)
{
    if (word.size() < 3 || word.size() > LONGEST_NAME)
        return LineLevel::None;
    for (const LevelName& name : LEVEL_NAMES) {
        if (EqualsIgnoringCase(word, name.Name))
            return name.Level;
    }
    return LineLevel::None;
}

// Syslog counts downwards in gravity, 0 being the worst: 0 to 3 are errors, 4 is a warning, 5 and
// 6 are info and 7 is debug. Both callers pass 7 at most.
LineLevel LevelOfSyslogSeverity(unsigned severity)
{
    if (severity <= 3)
        return LineLevel::Error;
    if (severity == 4)
        return LineLevel::Warning;
    return severity <= 6 ? LineLevel::Info : LineLevel::Debug;
}

bool IsLevelKey(std::string_view key)
{
    return std::any_of(LEVEL_KEYS.begin(), LEVEL_KEYS.end(),
        [key](std::string_view levelKey) { return EqualsIgnoringCase(key, levelKey); });
}

// A syslog priority "<N>" at the start of the line, N up to 191.
LineLevel LevelOfPriority(std::string_view line)
{
    if (line.empty() || line[0] != '<')
        return LineLevel::None;
    unsigned priority = 0;
    std::size_t at = 1;
    // At most three digits are taken, so the number cannot overflow; a fourth digit fails the test
    // for '>' below.
    while (at < line.size() && at <= 3 && IsDigit(line[at]))
        priority = priority * 10 + static_cast<unsigned>(line[at++] - '0');
    if (at == 1 || at >= line.size() || line[at] != '>' || priority > 191)
        return LineLevel::None;
    // "<27>" gives 27 % 8 = 3, an error, and "<14>" gives 6, info.
    return LevelOfSyslogSeverity(priority % 8);
}

// Where the double-quoted run that opens at `at` closes: its closing quote, or the end.
std::size_t ClosingQuote(std::string_view text, std::size_t at)
{
    for (++at; at < text.size(); ++at) {
        // The byte after a backslash is passed over, so an escaped quote does not close the run. A
        // backslash at the very end takes the index beyond the text, which the loop condition
        // catches.
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at;
    }
    return text.size();
}

// For an unclosed run ClosingQuote returns the size, and the clamp keeps the added 1 from going
// past it.
std::size_t PastQuoted(std::string_view text, std::size_t at)
{
    return std::min(ClosingQuote(text, at) + 1, text.size());
}

std::size_t SkipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && (IsSpace(text[at]) || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

// The value of a field that starts at `at`: the inside of a quoted string, or a bare run up to
// white space or a JSON delimiter.
std::string_view FieldValueAt(std::string_view text, std::size_t at)
{
    // With "warn" quoted at 0 the closing quote is at 5, so the length is 5 - 0 - 1 = 4. An
    // unclosed string gives all the text after its opening quote.
    if (at < text.size() && text[at] == '"')
        return text.substr(at + 1, ClosingQuote(text, at) - at - 1);
    std::size_t end = at;
    while (end < text.size() && !IsSpace(text[end]) && text[end] != ',' && text[end] != '}')
        ++end;
    return text.substr(at, end - at);
}

// A JSON line: the value of the first level key, keys being strings followed by a colon.
LineLevel LevelOfJsonLine(std::string_view window)
{
    std::size_t at = 0;
    // Steps from string to string, values as well as keys, passing each one whole, so an escaped
    // "level" inside a message is not taken for a key.
    while ((at = window.find('"', at)) != std::string_view::npos) {
        const std::size_t close = ClosingQuote(window, at);
        const std::size_t end = std::min(close + 1, window.size());
        const std::size_t colon = SkipSpaces(window, end);
        if (colon < window.size() && window[colon] == ':'
            && IsLevelKey(window.substr(at + 1, close - at - 1))) {
            const LineLevel level
                = LevelOfValue(FieldValueAt(window, SkipSpaces(window, colon + 1)));
            // An unknown value does not end the search: in {"level":"custom","severity":"warn"}
            // the second key decides.
            if (level != LineLevel::None)
                return level;
        }
        at = end;
    }
    return LineLevel::None;
}

// glog and klog: "E1225 10:00:47.123456 ..." at the start.
LineLevel LevelOfGlogHeader(std::string_view line)
{
    // The size is tested first because the other two tests read bytes 1 to 5.
    if (line.size() < 6 || line[5] != ' '
        || !std::all_of(line.begin() + 1, line.begin() + 5, IsDigit))
        return LineLevel::None;
    switch (line[0]) {
    case 'I':
        return LineLevel::Info;
    case 'W':
        return LineLevel::Warning;
    case 'E':
    case 'F':
        return LineLevel::Error;
    default:
        return LineLevel::None;
    }
}

LineLevel LevelOfAndroidLetter(char letter)
{
    switch (letter) {
    case 'V':
    case 'D':
        return LineLevel::Debug;
    case 'I':
        return LineLevel::Info;
    case 'W':
        return LineLevel::Warning;
    case 'E':
    case 'F':
    case 'A':
        return LineLevel::Error;
    default:
        return LineLevel::None;
    }
}

// Android's "E/Tag: ..." or "E/Tag( 1234): ..." with the letter at `at`.
bool IsAndroidTag(std::string_view line, std::size_t at)
{
    if (at + 2 >= line.size() || line[at + 1] != '/' || !IsLetter(line[at + 2]))
        return false;
    // The ':' or '(' must come before the first space: "E/Tag: x" is a tag, "E/some path: x" is
    // not.
    for (std::size_t i = at + 2; i < line.size() && !IsSpace(line[i]); ++i) {
        if (line[i] == ':' || line[i] == '(')
            return true;
    }
    return false;
}

// Whether the letter at `at` stands alone after two numbers, as logcat's "pid tid E Tag: ...".
bool FollowsTwoNumbers(std::string_view line, std::size_t at)
{
    if (at + 1 >= line.size() || line[at + 1] != ' ')
        return false;
    // Walks backwards from the letter, passing spaces and then digits, twice. In "1234  5678 E
    // Tag:" it passes 5678, then 1234, and stops at the line's start.
    std::size_t end = at;
    for (int numbers = 0; numbers < 2; ++numbers) {
        const std::size_t spacesStart = end;
        while (end > 0 && line[end - 1] == ' ')
            --end;
        const std::size_t digitsEnd = end;
        while (end > 0 && IsDigit(line[end - 1]))
            --end;
        // Each number needs a space after it, at least one digit, and a space or the line's start
        // before it. In "10:47 5 E x" the 47 fails because a colon precedes it.
        if (end == spacesStart || end == digitsEnd || (end > 0 && line[end - 1] != ' '))
            return false;
    }
    return true;
}

bool SetsOffAfter(char c)
{
    return c == ']' || c == '>' || c == ')' || c == ':' || c == '|' || c == '\t';
}

bool SetsOffBefore(char c)
{
    return c == '[' || c == '<' || c == '(' || c == ':' || c == '|' || c == '\t';
}

// Bytes that make a run of letters part of a longer word, a name, a path or a pair.
bool JoinsBefore(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '=' || c == '/' || c == '.' || c == '-';
}

// Letters alone are not tested, since the caller passes the end of a run of letters. A dot joins
// only when a letter or digit follows: "error.log" is a name, while the dot of "ERROR." ends a
// sentence.
bool JoinsAfter(std::string_view line, std::size_t at)
{
    if (at >= line.size())
        return false;
    const char c = line[at];
    if (c == '.')
        return at + 1 < line.size() && (IsLetter(line[at + 1]) || IsDigit(line[at + 1]));
    return IsDigit(c) || c == '_' || c == '=' || c == '/' || c == '-';
}

// The level of the word line[start, end) in a line's header, judged by its shape.
LineLevel LevelOfHeaderWord(std::string_view line, std::size_t start, std::size_t end)
{
    // A space stands in for the byte before the line's start, because it neither joins a word nor
    // sets it off.
    const char before = start > 0 ? line[start - 1] : ' ';
    if (end - start == 1) {
        if (IsAndroidTag(line, start) && (start == 0 || IsSpace(before)))
            return LevelOfAndroidLetter(line[start]);
        return FollowsTwoNumbers(line, start) ? LevelOfAndroidLetter(line[start]) : LineLevel::None;
    }
    if (JoinsBefore(before) || JoinsAfter(line, end))
        return LineLevel::None;
    const std::string_view word = line.substr(start, end - start);
    const bool capitals = std::all_of(word.begin(), word.end(), IsUpper);
    const bool setOff = SetsOffBefore(before) || (end < line.size() && SetsOffAfter(line[end]));
    // "Error: x" counts through its colon and "ERROR x" through its capitals, but "Error x"
    // through neither.
    return capitals || setOff ? LevelOfName(word) : LineLevel::None;
}

// A line that is not JSON: level pairs and header words, left to right, outside quotes. Nothing
// past the window is read, however long the line.
LineLevel LevelOfTextLine(std::string_view window)
{
    std::size_t at = 0;
    while (at < window.size()) {
        const char c = window[at];
        if (c == '"') {
            at = PastQuoted(window, at);
            continue;
        }
        // A word starts only where no letter or digit precedes it, so the "ms" of "10ms" is passed
        // letter by letter and never judged.
        if (!IsLetter(c) || (at > 0 && (IsLetter(window[at - 1]) || IsDigit(window[at - 1])))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < window.size() && IsLetter(window[end]))
            ++end;
        LineLevel level = LineLevel::None;
        // A word followed by '=' is judged only as a key, even in the header, so "ERROR=5" gives
        // no level. The key must start the line or follow a space or tab, which the "level" of
        // "log.level=" does not.
        if (end < window.size() && window[end] == '=') {
            if ((at == 0 || IsSpace(window[at - 1])) && IsLevelKey(window.substr(at, end - at)))
                level = LevelOfValue(FieldValueAt(window, end + 1));
        } else if (at < LEVEL_HEADER_BYTES) {
            level = LevelOfHeaderWord(window, at, end);
        }
        if (level != LineLevel::None)
            return level;
        at = end;
    }
    return LineLevel::None;
}

} // namespace

// Trims spaces and tabs, then reads one or two digits as a number and anything else as a name.
// "07" is severity 7, while an empty value and "100" go to LevelOfName and come back as None.
LineLevel LevelOfValue(std::string_view value)
{
    while (!value.empty() && IsSpace(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back()))
        value.remove_suffix(1);
    if (value.empty() || value.size() > 2 || !std::all_of(value.begin(), value.end(), IsDigit))
        return LevelOfName(value);
    unsigned number = 0;
    for (const char digit : value)
        number = number * 10 + static_cast<unsigned>(digit - '0');
    // The two number scales do not overlap: one ends at 7 and the other starts at 10, so 8 and 9
    // name no level.
    if (number <= 7)
        return LevelOfSyslogSeverity(number);
    switch (number) {
    case 10:
    case 20:
        return LineLevel::Debug;
    case 30:
        return LineLevel::Info;
    case 40:
        return LineLevel::Warning;
    case 50:
    case 60:
        return LineLevel::Error;
    default:
        return LineLevel::None;
    }
}

LineLevel LevelOfLine(std::string_view line)
{
    const LineLevel priority = LevelOfPriority(line);
    if (priority != LineLevel::None)
        return priority;
    // The priority and glog tests read just a few leading bytes and so take the whole line; the
    // scans get this window. A shorter line is used as it is, since substr clamps the length.
    const std::string_view window = line.substr(0, LEVEL_FIELD_BYTES);
    const std::size_t first = window.find_first_not_of(" \t");
    // The JSON scan has the last word on such a line, even when it finds None, so the words of its
    // messages are never judged as header words.
    if (first != std::string_view::npos && window[first] == '{')
        return LevelOfJsonLine(window);
    const LineLevel glog = LevelOfGlogHeader(line);
    if (glog != LineLevel::None)
        return glog;
    return LevelOfTextLine(window);
}
