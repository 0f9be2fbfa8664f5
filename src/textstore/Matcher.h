#pragma once

#include "textstore/HitCandidates.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // Where a search for the next hit goes on after one that starts at start: the next byte,
    // or for a UTF-8 matcher the next character.
    virtual std::size_t StepPast(std::string_view subject, std::size_t start) const;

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
    CHitCandidates m_candidates;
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
// A regex is PCRE2 (JIT-compiled) in UTF-8 mode: bytes of the subject that are not UTF-8 match
// nothing but never stop a search; ^ and $ also match at each CR, LF or CR LF inside a subject;
// a match that needs more than the engine's match limit ends Stopped.
MatcherResult MakeMatcher(const std::string& pattern, PatternKind kind, bool matchCase);

// Every hit in a subject, left to right and not overlapping, as a painter marks them; an empty
// hit is kept and the search steps past it. Appends them to hits; Hit when it added any,
// Stopped when the engine gave up (hits then holds those found before).
MatchStatus AllHits(const CMatcher& matcher, std::string_view subject, std::vector<MatchHit>& hits);

// The engine's text for the last Stopped that the calling thread saw, for the caller's message.
std::string StoppedMessage();
