#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Where one hit lies, relative to the start of the subject it was found in.
struct MatchHit
{
    std::size_t Start;
    std::size_t Length;
};

enum class MatchStatus
{
    Hit,
    NoHit,
    Stopped, // the engine gave up (its match limit): the pattern runs away on this subject
};

// Finds hits of one pattern in a subject: a byte range of a store's text, read where it lies.
// A matcher is immutable once made, so one matcher may serve several threads at once.
class CMatcher
{
public:
    virtual ~CMatcher() = default;

    // The leftmost hit that starts at or after from (from <= subject.size()) and lies wholly
    // inside the subject.
    virtual MatchStatus Next(std::string_view subject, std::size_t from, MatchHit& hit) const = 0;

    // The hit with the greatest start at or before last (last <= subject.size()). This default
    // searches forwards in windows that widen backwards from last.
    virtual MatchStatus Previous(std::string_view subject, std::size_t last, MatchHit& hit) const;

    // True when whether a range of bytes is a hit depends on those bytes alone, never on the
    // bytes around them (no anchors, word boundaries or lookaround): a run of many lines can then
    // be searched as one subject and each hit kept if it lies inside a single line.
    virtual bool SeesOnlyItsHit() const = 0;
};

// The Find dialog's rule: the first byte exact, every further byte without regard to the case of
// A to Z; a hit holds no zero byte. The hit length is the search text's. An empty search text
// hits where a zero byte is, so this matcher also reads the byte just after the subject (the
// store's text is always followed by one).
class CFindRulesMatcher final : public CMatcher
{
public:
    explicit CFindRulesMatcher(std::string text);

    MatchStatus Next(std::string_view subject, std::size_t from, MatchHit& hit) const override;
    MatchStatus Previous(std::string_view subject, std::size_t last, MatchHit& hit) const override;
    bool SeesOnlyItsHit() const override { return true; }

private:
    bool IsHit(const char* at, std::size_t room) const;

    std::string m_text;
};

// What kind of pattern a search holds.
enum class PatternKind
{
    FindRules, // the Find dialog's rule (matchCase is not used)
    Literal, // the bytes as given; without matchCase, letters match in either case
    Regex, // a regular expression (PCRE2 syntax), UTF-8
};

// A matcher, or the reason none could be made.
struct MatcherResult
{
    std::unique_ptr<CMatcher> Matcher; // null when the pattern is invalid
    std::string Error; // the engine's message with the offset, e.g. "... at offset 3"
    std::size_t ErrorOffset = 0; // in bytes of the pattern
};

// Makes the matcher for a pattern. Literal patterns take a byte-scanning fast path; a literal
// without case that holds a non-ASCII byte goes to the regex engine, which folds UTF-8 letters.
MatcherResult MakeMatcher(const std::string& pattern, PatternKind kind, bool matchCase);

// The engine's text for a stopped match, for the caller's message.
std::string StoppedMessage();
