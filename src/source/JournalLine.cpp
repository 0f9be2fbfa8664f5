/*
 * Builds the text line of a journal entry and, for a given entry, the regular expression that
 * finds such lines by one of its fields. Append writes stamp, host, identifier, process, priority
 * and message in that order, and JournalFieldRulePattern relies on this layout, so a change to one
 * needs the matching change in the other. Both use ShowsInHeader and AppendMessage to settle what
 * is shown. The writer keeps the text of one local minute between calls, so further lines of that
 * minute skip the time conversion.
 */
#include "source/JournalLine.h"

#include "fields/FieldRule.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace {

// A header field this long or longer is left out, as journalctl leaves it out.
constexpr std::size_t LONGEST_HEADER_FIELD = 300;

constexpr std::array<std::string_view, 12> MONTHS { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
    "Aug", "Sep", "Oct", "Nov", "Dec" };

// By syslog's names, which the level of a line is read from.
constexpr std::array<std::string_view, 8> PRIORITIES { "emerg", "alert", "crit", "err", "warning",
    "notice", "info", "debug" };

constexpr std::string_view LINE_BREAK_SIGN = "\u23ce";

// How long a UTF-8 sequence that starts with lead is, and the bits of the lead it keeps; 0
// for a byte that starts none.
int SequenceLength(unsigned char lead, char32_t& point)
{
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    // 0xc0 and 0xc1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xc2 && lead <= 0xdf) {
        point = lead & 0x1fU;
        return 2;
    }
    if (lead >= 0xe0 && lead <= 0xef) {
        point = lead & 0x0fU;
        return 3;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        point = lead & 0x07U;
        return 4;
    }
    return 0;
}

bool IsControl(char32_t point, bool newlineAllowed)
{
    if (point == '\t' || (point == '\n' && newlineAllowed))
        return false;
    return point < ' ' || (point >= 0x7f && point <= 0x9f);
}

// Whether text is valid UTF-8 without control characters (a tab always passes, a line break
// where allowed), as the journal's tools judge what they print.
bool IsPrintable(std::string_view text, bool newlineAllowed)
{
    // Indexed by sequence length: a smaller point was written with more bytes than it needs. The
    // bytes e0 80 80 decode to 0, below the 0x800 of length 3, and are refused.
    static constexpr std::array<char32_t, 5> SMALLEST { 0, 0, 0x80, 0x800, 0x10000 };
    for (std::size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const int length = SequenceLength(static_cast<unsigned char>(text[at]), point);
        // Also refuses a sequence cut off by the end of the text, before its missing bytes are
        // read.
        if (length == 0 || at + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
            if ((next & 0xc0U) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3fU);
        }
        const bool surrogate = point >= 0xd800 && point <= 0xdfff;
        // The mask finds the last two points of each plane, such as U+FFFE and U+FFFF, which are
        // not characters.
        if (point < SMALLEST[static_cast<std::size_t>(length)] || point > 0x10ffff || surrogate
            || (point & 0xfffeU) == 0xfffe || IsControl(point, newlineAllowed))
            return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

bool ShowsInHeader(std::string_view field)
{
    return !field.empty() && field.size() < LONGEST_HEADER_FIELD && IsPrintable(field, false);
}

// "12B", "1.4K", "3.0M": a size as journalctl's "[... blob data]" gives it.
std::string BlobSize(std::uint64_t bytes)
{
    static constexpr std::array<char, 6> SUFFIXES { 'K', 'M', 'G', 'T', 'P', 'E' };
    if (bytes < 1024)
        return std::to_string(bytes) + 'B';
    std::size_t power = 0;
    std::uint64_t unit = 1024;
    // Stops at the last suffix, which also keeps unit from overflowing 64 bits.
    while (power + 1 < SUFFIXES.size() && bytes / unit >= 1024) {
        unit *= 1024;
        ++power;
    }
    // The tenth is cut, not rounded, from the next smaller unit's count.
    const std::uint64_t tenths
        = power == 0 ? bytes * 10 / 1024 : (bytes / (unit / 1024)) * 10 / 1024;
    // For 1500 bytes the whole part is 1500 / 1024 = 1 and tenths is 15000 / 1024 = 14, whose last
    // digit gives "1.4K".
    return std::to_string(bytes / unit) + '.' + std::to_string(tenths % 10) + SUFFIXES[power];
}

void AppendMessage(std::string_view message, std::string& out)
{
    if (!IsPrintable(message, true)) {
        out += '[';
        out += BlobSize(message.size());
        out += " blob data]";
        return;
    }
    // Line breaks at the end are dropped without a sign; only inner ones show.
    while (!message.empty() && message.back() == '\n')
        message.remove_suffix(1);
    for (std::size_t at = 0;;) {
        const std::size_t lineBreak = message.find('\n', at);
        out.append(message.substr(at, lineBreak - at));
        if (lineBreak == std::string_view::npos)
            return;
        out += LINE_BREAK_SIGN;
        at = lineBreak + 1;
    }
}

// Searches from the back, so the last of several fields with one name counts, as in the reader
// that fills JournalEntryFields. A missing field and an empty one look the same.
std::string_view ValueOf(const std::vector<SourceField>& entry, std::string_view name)
{
    const auto field = std::find_if(
        entry.rbegin(), entry.rend(), [name](const SourceField& f) { return f.Name == name; });
    return field == entry.rend() ? std::string_view() : std::string_view(field->Value);
}

std::string_view Preferred(
    const std::vector<SourceField>& entry, std::string_view name, std::string_view otherwise)
{
    const std::string_view value = ValueOf(entry, name);
    return value.empty() ? ValueOf(entry, otherwise) : value;
}

std::optional<std::string_view> PriorityName(std::string_view value)
{
    if (value.size() != 1 || value[0] < '0' || value[0] >= '0' + std::ssize(PRIORITIES))
        return std::nullopt;
    return PRIORITIES[static_cast<std::size_t>(value[0] - '0')];
}

void AppendTwoDigits(int number, std::string& out)
{
    out += static_cast<char>('0' + number / 10);
    out += static_cast<char>('0' + number % 10);
}

} // namespace

void CJournalLineWriter::Append(const JournalEntryFields& entry, std::string& out)
{
    const std::int64_t us = entry.RealtimeUs;
    // Rounds down also before 1970: -1 us becomes second -1, where plain division would give 0.
    AppendStamp(us >= 0 ? us / 1000000 : (us - 999999) / 1000000, out);
    if (ShowsInHeader(entry.Host)) {
        out += ' ';
        out += entry.Host;
    }
    out += ' ';
    // The name is always there, since the patterns below count on something standing before the
    // colon.
    out += ShowsInHeader(entry.Identifier) ? entry.Identifier : std::string_view("unknown");
    if (ShowsInHeader(entry.Pid)) {
        out += '[';
        out += entry.Pid;
        out += ']';
    }
    if (entry.Priority && *entry.Priority >= 0 && *entry.Priority < std::ssize(PRIORITIES)) {
        out += " <";
        out += PRIORITIES[static_cast<std::size_t>(*entry.Priority)];
        out += '>';
    }
    out += ": ";
    AppendMessage(entry.Message, out);
    out += '\n';
}

void CJournalLineWriter::AppendStamp(std::int64_t seconds, std::string& out)
{
    const std::int64_t minute = seconds >= 0 ? seconds / 60 : (seconds - 59) / 60;
    // Local time moves by whole minutes only, so the minute's text serves all its seconds.
    if (minute != m_minute || m_minuteText.empty()) {
        const std::time_t start = static_cast<std::time_t>(minute * 60);
        std::tm local = {};
        localtime_r(&start, &local);
        m_minuteText.assign(MONTHS[static_cast<std::size_t>(local.tm_mon)]);
        m_minuteText += ' ';
        AppendTwoDigits(local.tm_mday, m_minuteText);
        m_minuteText += ' ';
        AppendTwoDigits(local.tm_hour, m_minuteText);
        m_minuteText += ':';
        AppendTwoDigits(local.tm_min, m_minuteText);
        m_minuteText += ':';
        m_minute = minute;
    }
    out += m_minuteText;
    // Between 0 and 59 also for negative times, as minute was rounded down: second -1 lies in
    // minute -1 and gives 59.
    AppendTwoDigits(static_cast<int>(seconds - minute * 60), out);
}

std::string JournalFieldRulePattern(const std::vector<SourceField>& entry, std::string_view name)
{
    // The time stamp ("Dec 25 10:00:47") is always 15 characters; the header after it holds
    // no colon, so the first ": " after it ends the header.
    std::string pattern = "^.{15} ";
    const std::string_view value = ValueOf(entry, name);
    const std::string_view identifier = Preferred(entry, "SYSLOG_IDENTIFIER", "_COMM");
    const std::string_view pid = Preferred(entry, "_PID", "SYSLOG_PID");
    // The line shows one of the two names, so the field asked for must hold the value that was
    // shown. With both set and different, _COMM gets no pattern.
    const bool isIdentifier = (name == "SYSLOG_IDENTIFIER" || name == "_COMM")
        && value == identifier && ShowsInHeader(identifier);
    if (name == "_HOSTNAME" && ShowsInHeader(value)) {
        AppendRegexQuoted(pattern, value);
        // A line without a host has its identifier right after the stamp, and " <err>" may follow
        // it. Refusing "<" here keeps such an identifier from passing as a host.
        pattern += " (?!<)";
    } else if (isIdentifier) {
        // The host may be missing from a line, so it is optional here; process and priority are
        // optional too, so entries of the same name match whatever their process or level.
        pattern += R"((?:\S+ )?)";
        AppendRegexQuoted(pattern, value);
        pattern += R"((?:\[[^\]]*\])?(?: <[a-z]+>)?: )";
    } else if ((name == "_PID" || name == "SYSLOG_PID") && value == pid && ShowsInHeader(pid)) {
        // Nothing before the bracket may be a colon, which keeps the match inside the header and
        // away from brackets in the message.
        pattern += R"([^:]*\[)";
        AppendRegexQuoted(pattern, value);
        pattern += R"(\](?: <[a-z]+>)?: )";
    } else if (const auto priority = PriorityName(value); name == "PRIORITY" && priority) {
        pattern += "[^:]* <";
        pattern += *priority;
        pattern += ">: ";
    } else if (name == "MESSAGE" && IsPrintable(value, true)) {
        std::string shown;
        // Quotes the message as the line shows it, so "a\nb" is looked for with the sign between a
        // and b. A blob is excluded above, since its line tells only a size that other messages
        // may share.
        AppendMessage(value, shown);
        pattern += "[^:]*: ";
        AppendRegexQuoted(pattern, shown);
        pattern += '$';
    } else {
        return {};
    }
    return pattern;
}
