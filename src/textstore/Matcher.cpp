#include "textstore/Matcher.h"

#include <algorithm>
#include <array>
#include <cstring>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// Enough for any sane pattern on one line of a log; a runaway one stops within milliseconds.
constexpr std::uint32_t MATCH_LIMIT = 1'000'000;
constexpr std::uint32_t DEPTH_LIMIT = 100'000;
constexpr std::size_t JIT_STACK_START = 32 * 1024;
constexpr std::size_t JIT_STACK_MAX = 1024 * 1024;
constexpr std::size_t FIRST_WINDOW = 4096;

unsigned char FoldCase(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(
        text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// The second, third or fourth byte of a UTF-8 sequence.
bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::string EngineMessage(int code)
{
    std::array<PCRE2_UCHAR, 256> buffer {};
    if (pcre2_get_error_message(code, buffer.data(), buffer.size()) < 0) {
        return "error " + std::to_string(code);
    }
    return reinterpret_cast<const char*>(buffer.data());
}

// The error code of the last match this thread saw stopped.
thread_local int t_stopCode = PCRE2_ERROR_MATCHLIMIT;

// The bytes as given, or with A-Z and a-z alike; a Horspool skip table on the folded bytes.
class CLiteralMatcher final : public CMatcher
{
public:
    CLiteralMatcher(std::string text, bool matchCase)
        : m_text(std::move(text))
        , m_matchCase(matchCase)
    {
        if (m_text.empty()) {
            return;
        }
        if (m_matchCase) {
            m_rare = RarestByte(m_text);
            return;
        }
        std::transform(m_text.begin(), m_text.end(), m_text.begin(),
            [](char ch) { return static_cast<char>(FoldCase(static_cast<unsigned char>(ch))); });
        m_skip.fill(m_text.size());
        for (std::size_t k = 0; k + 1 < m_text.size(); ++k) {
            m_skip[static_cast<unsigned char>(m_text[k])] = m_text.size() - 1 - k;
        }
    }

    MatchStatus Next(std::string_view subject, std::size_t from, MatchHit& hit) const override
    {
        const std::size_t n = m_text.size();
        if (from > subject.size() || subject.size() - from < n) {
            return MatchStatus::NoHit;
        }
        if (n == 0) {
            hit = MatchHit { from, 0 };
            return MatchStatus::Hit;
        }
        if (m_matchCase) {
            return m_rare != NO_RARE_BYTE ? NextByRareByte(subject, from, hit)
                                          : NextByMemmem(subject, from, hit);
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(subject.data());
        const auto* folded = reinterpret_cast<const unsigned char*>(m_text.data());
        const unsigned char last = folded[n - 1];
        for (std::size_t i = from; subject.size() - i >= n;) {
            const unsigned char tail = FoldCase(bytes[i + n - 1]);
            if (tail == last) {
                std::size_t k = 0;
                while (k + 1 < n && FoldCase(bytes[i + k]) == folded[k]) {
                    ++k;
                }
                if (k + 1 == n) {
                    hit = MatchHit { i, n };
                    return MatchStatus::Hit;
                }
            }
            i += m_skip[tail];
        }
        return MatchStatus::NoHit;
    }

    bool SeesOnlyItsHit() const override { return true; }

private:
    static constexpr std::size_t NO_RARE_BYTE = static_cast<std::size_t>(-1);

    // The position in text of the byte least likely in a log, or NO_RARE_BYTE when even that one
    // is common (a space, a digit, a frequent small letter): memchr then stops too often.
    static std::size_t RarestByte(const std::string& text)
    {
        // Bytes of log text roughly from the most common on; any other byte counts as rare.
        static constexpr std::string_view COMMON
            = " e0t1a2o3i4n5s6r7l8c9dhu:.-mpgfEy=_TSIRAONwbLC/vkDP";
        constexpr std::size_t STILL_COMMON = 24; // the first 24 stop memchr every few bytes
        std::size_t best = 0;
        std::size_t bestRank = 0;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const std::size_t found = COMMON.find(text[k]);
            const std::size_t rank = found == std::string_view::npos ? COMMON.size() : found;
            if (rank > bestRank || k == 0) {
                best = k;
                bestRank = rank;
            }
        }
        return bestRank < STILL_COMMON ? NO_RARE_BYTE : best;
    }

    // memchr runs for the rare byte, and the text is compared where it is found.
    MatchStatus NextByRareByte(std::string_view subject, std::size_t from, MatchHit& hit) const
    {
        const std::size_t n = m_text.size();
        const char rare = m_text[m_rare];
        const char* begin = subject.data();
        const char* last = begin + subject.size() - n; // the last place a hit can start
        for (const char* p = begin + from + m_rare; p <= last + m_rare;) {
            const void* found
                = std::memchr(p, rare, static_cast<std::size_t>(last + m_rare - p) + 1);
            if (found == nullptr) {
                return MatchStatus::NoHit;
            }
            const char* start = static_cast<const char*>(found) - m_rare;
            if (std::memcmp(start, m_text.data(), n) == 0) {
                hit = MatchHit { static_cast<std::size_t>(start - begin), n };
                return MatchStatus::Hit;
            }
            p = static_cast<const char*>(found) + 1;
        }
        return MatchStatus::NoHit;
    }

    MatchStatus NextByMemmem(std::string_view subject, std::size_t from, MatchHit& hit) const
    {
        const std::size_t n = m_text.size();
        const void* at = memmem(subject.data() + from, subject.size() - from, m_text.data(), n);
        if (at == nullptr) {
            return MatchStatus::NoHit;
        }
        hit = MatchHit { static_cast<std::size_t>(static_cast<const char*>(at) - subject.data()),
            n };
        return MatchStatus::Hit;
    }

    std::string m_text; // folded to small letters when !m_matchCase
    bool m_matchCase;
    std::size_t m_rare = NO_RARE_BYTE; // with m_matchCase: where the rare byte is in m_text
    std::array<std::size_t, 256> m_skip {};
};

// What each thread needs to run a compiled pattern: match data for the whole hit, the limits
// and a JIT stack. Kept per thread, so that one compiled pattern serves all threads.
class CMatchScratch
{
public:
    CMatchScratch()
        : m_data(pcre2_match_data_create(1, nullptr))
        , m_context(pcre2_match_context_create(nullptr))
        , m_stack(pcre2_jit_stack_create(JIT_STACK_START, JIT_STACK_MAX, nullptr))
    {
        if (m_context != nullptr) {
            pcre2_set_match_limit(m_context, MATCH_LIMIT);
            pcre2_set_depth_limit(m_context, DEPTH_LIMIT);
            if (m_stack != nullptr) {
                pcre2_jit_stack_assign(m_context, nullptr, m_stack);
            }
        }
    }
    ~CMatchScratch()
    {
        pcre2_match_context_free(m_context);
        pcre2_jit_stack_free(m_stack);
        pcre2_match_data_free(m_data);
    }
    CMatchScratch(const CMatchScratch&) = delete;
    CMatchScratch& operator=(const CMatchScratch&) = delete;

    bool Ready() const { return m_data != nullptr && m_context != nullptr; }
    pcre2_match_data* Data() const { return m_data; }
    pcre2_match_context* Context() const { return m_context; }

private:
    pcre2_match_data* m_data;
    pcre2_match_context* m_context;
    pcre2_jit_stack* m_stack;
};

// Whether a pattern may look at bytes outside its own hit: an anchor, a word boundary, a
// lookaround, \K or a verb. Errs on the side of yes: a yes only costs speed.
bool LooksAround(const std::string& pattern)
{
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (ch == '\\' && i + 1 < pattern.size()) {
            const char escaped = pattern[++i];
            if (!inClass && std::strchr("bBAzZGK", escaped) != nullptr) {
                return true;
            }
            continue;
        }
        if (inClass) {
            inClass = ch != ']';
            continue;
        }
        switch (ch) {
        case '[':
            inClass = true;
            // A leading ^ negates and a leading ] is a member: neither ends or anchors.
            if (i + 1 < pattern.size() && pattern[i + 1] == '^') {
                ++i;
            }
            if (i + 1 < pattern.size() && pattern[i + 1] == ']') {
                ++i;
            }
            break;
        case '^':
        case '$':
            return true;
        case '(':
            if (i + 1 < pattern.size() && (pattern[i + 1] == '*' || pattern[i + 1] == '?')) {
                // (?: (?i) (?<name> and the like look at nothing; lookaround and verbs may.
                const std::string_view rest = std::string_view(pattern).substr(i + 1);
                if (rest.starts_with("*") || rest.starts_with("?=") || rest.starts_with("?!")
                    || rest.starts_with("?<=") || rest.starts_with("?<!")) {
                    return true;
                }
            }
            break;
        default:
            break;
        }
    }
    return false;
}

// A compiled PCRE2 pattern, JIT-compiled where the platform allows.
class CRegexMatcher final : public CMatcher
{
public:
    CRegexMatcher(pcre2_code* code, bool looksAround)
        : m_code(code)
        , m_looksAround(looksAround)
    {
        pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
    }
    ~CRegexMatcher() override { pcre2_code_free(m_code); }
    CRegexMatcher(const CRegexMatcher&) = delete;
    CRegexMatcher& operator=(const CRegexMatcher&) = delete;

    MatchStatus Next(std::string_view subject, std::size_t from, MatchHit& hit) const override
    {
        thread_local CMatchScratch scratch;
        if (!scratch.Ready()) {
            t_stopCode = PCRE2_ERROR_NOMEMORY;
            return MatchStatus::Stopped;
        }
        if (from > subject.size()) {
            return MatchStatus::NoHit;
        }
        static const char empty = '\0';
        const char* data = subject.data() != nullptr ? subject.data() : &empty;
        const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(data), subject.size(), from,
            0, scratch.Data(), scratch.Context());
        if (rc == PCRE2_ERROR_NOMATCH) {
            return MatchStatus::NoHit;
        }
        if (rc < 0) {
            t_stopCode = rc;
            return MatchStatus::Stopped;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(scratch.Data());
        hit = MatchHit { ovector[0], ovector[1] > ovector[0] ? ovector[1] - ovector[0] : 0 };
        return MatchStatus::Hit;
    }

    bool SeesOnlyItsHit() const override { return !m_looksAround; }

    std::size_t StepPast(std::string_view subject, std::size_t start) const override
    {
        std::size_t next = start + 1;
        while (next < subject.size() && IsContinuation(subject[next])) {
            ++next;
        }
        return next;
    }

private:
    pcre2_code* m_code;
    bool m_looksAround;
};

// Compiles a pattern; UTF-8 with invalid bytes in the subject skipped rather than fatal.
MatcherResult CompileRegex(const std::string& pattern, std::uint32_t extraOptions, bool looksAround)
{
    // PCRE2_MATCH_INVALID_UTF: a log may hold stray bytes of another encoding; they match
    // nothing, while the text around them is still searched as UTF-8 characters.
    std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | extraOptions;
    if ((extraOptions & PCRE2_LITERAL) == 0) {
        options |= PCRE2_NEVER_BACKSLASH_C | PCRE2_MULTILINE;
    }
    // ^ and $ also meet at every CR, LF or CR LF inside a subject, so that a search over many
    // lines at once anchors at each line, whatever the log's terminator.
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (context != nullptr) {
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
        options, &errorCode, &errorOffset, context);
    pcre2_compile_context_free(context);
    MatcherResult result;
    if (code == nullptr) {
        result.Error = EngineMessage(errorCode) + " at offset " + std::to_string(errorOffset);
        result.ErrorOffset = errorOffset;
        return result;
    }
    result.Matcher = std::make_unique<CRegexMatcher>(code, looksAround);
    return result;
}

} // namespace

MatchStatus CMatcher::Previous(std::string_view subject, std::size_t last, MatchHit& hit) const
{
    last = std::min(last, subject.size());
    std::size_t windowEnd = last + 1; // hits that start before this are left to examine
    std::size_t window = FIRST_WINDOW;
    while (windowEnd > 0) {
        std::size_t windowStart = windowEnd > window ? windowEnd - window : 0;
        while (windowStart > 0 && IsContinuation(subject[windowStart])) {
            --windowStart; // begin on a character
        }
        bool found = false;
        MatchHit candidate {};
        for (std::size_t from = windowStart; from < windowEnd;) {
            const MatchStatus status = Next(subject, from, candidate);
            if (status == MatchStatus::Stopped) {
                return status;
            }
            if (status == MatchStatus::NoHit || candidate.Start >= windowEnd) {
                break;
            }
            hit = candidate;
            found = true;
            from = StepPast(subject, candidate.Start);
        }
        if (found) {
            return MatchStatus::Hit;
        }
        windowEnd = windowStart;
        window *= 2;
    }
    return MatchStatus::NoHit;
}

std::size_t CMatcher::StepPast(std::string_view /*subject*/, std::size_t start) const
{
    return start + 1;
}

MatchStatus AllHits(const CMatcher& matcher, std::string_view subject, std::vector<MatchHit>& hits)
{
    const std::size_t before = hits.size();
    MatchHit hit {};
    for (std::size_t from = 0; from <= subject.size();) {
        const MatchStatus status = matcher.Next(subject, from, hit);
        if (status == MatchStatus::Stopped) {
            return status;
        }
        if (status == MatchStatus::NoHit) {
            break;
        }
        hits.push_back(hit);
        from = hit.Length > 0 ? hit.Start + hit.Length : matcher.StepPast(subject, hit.Start);
    }
    return hits.size() > before ? MatchStatus::Hit : MatchStatus::NoHit;
}

CFindRulesMatcher::CFindRulesMatcher(std::string text)
    : m_text(std::move(text))
    , m_candidates(m_text)
{
}

bool CFindRulesMatcher::IsHit(const char* at, std::size_t room) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    if (m_text.empty()) {
        return bytes[0] == 0;
    }
    if (room < m_text.size() || bytes[0] != static_cast<unsigned char>(m_text[0])) {
        return false;
    }
    for (std::size_t k = 0; k < m_text.size(); ++k) {
        if (bytes[k] == 0
            || FoldCase(bytes[k]) != FoldCase(static_cast<unsigned char>(m_text[k]))) {
            return false;
        }
    }
    return true;
}

MatchStatus CFindRulesMatcher::Next(std::string_view subject, std::size_t from, MatchHit& hit) const
{
    const char* begin = subject.data();
    const char* end = begin + subject.size();
    if (from > subject.size()) {
        return MatchStatus::NoHit;
    }
    if (m_text.empty()) {
        // The zero byte after the subject counts: an empty text hits there.
        const void* zero = std::memchr(begin + from, 0, subject.size() - from + 1);
        if (zero == nullptr) {
            return MatchStatus::NoHit;
        }
        hit = MatchHit { static_cast<std::size_t>(static_cast<const char*>(zero) - begin), 0 };
        return MatchStatus::Hit;
    }
    for (const char* p = begin + from; (p = m_candidates.Next(p, end)) != nullptr; ++p) {
        if (IsHit(p, static_cast<std::size_t>(end - p))) {
            hit = MatchHit { static_cast<std::size_t>(p - begin), m_text.size() };
            return MatchStatus::Hit;
        }
    }
    return MatchStatus::NoHit;
}

MatchStatus CFindRulesMatcher::Previous(
    std::string_view subject, std::size_t last, MatchHit& hit) const
{
    const char* begin = subject.data();
    const char* end = begin + std::min(last, subject.size()) + 1;
    const char first = m_text.empty() ? '\0' : m_text.front();
    while (const void* found = memrchr(begin, first, static_cast<std::size_t>(end - begin))) {
        const char* p = static_cast<const char*>(found);
        if (IsHit(p, subject.size() - static_cast<std::size_t>(p - begin))) {
            hit = MatchHit { static_cast<std::size_t>(p - begin), m_text.size() };
            return MatchStatus::Hit;
        }
        end = p;
    }
    return MatchStatus::NoHit;
}

MatcherResult MakeMatcher(const std::string& pattern, PatternKind kind, bool matchCase)
{
    MatcherResult result;
    switch (kind) {
    case PatternKind::FindRules:
        result.Matcher = std::make_unique<CFindRulesMatcher>(pattern);
        return result;
    case PatternKind::Literal:
        if (!matchCase && !IsAscii(pattern)) {
            result = CompileRegex(pattern, PCRE2_LITERAL | PCRE2_CASELESS, false);
            if (result.Matcher) {
                return result;
            }
            // Not UTF-8: fold only A to Z, byte by byte.
            result = MatcherResult {};
        }
        result.Matcher = std::make_unique<CLiteralMatcher>(pattern, matchCase);
        return result;
    case PatternKind::Regex:
        return CompileRegex(pattern, matchCase ? 0 : PCRE2_CASELESS, LooksAround(pattern));
    }
    return result;
}

std::string StoppedMessage()
{
    return EngineMessage(t_stopCode);
}
