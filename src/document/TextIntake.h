#pragma once

#include "document/EscapeFilter.h"
#include "document/TextColours.h"
#include "document/TextDecoder.h"

#include <QByteArray>

#include <cstdint>
#include <string>

// What becomes of a log's terminal colour codes: they colour the text, are taken out and not
// drawn, or stay in the text as they are.
enum class ColourCodes : std::uint8_t
{
    Colours,
    Hidden,
    Raw,
};

// How one log's bytes are read as text: its encoding (empty: UTF-8 unless a mark says UTF-16)
// and its colour codes.
struct SLogDecoding
{
    QByteArray Encoding;
    ColourCodes Codes = ColourCodes::Colours;

    friend bool operator==(const SLogDecoding&, const SLogDecoding&) = default;
};

// Turns the bytes of one log, piece by piece as they arrive, into the UTF-8 text the store
// holds (searched, copied and laid out as it is) and the colours of that text: decoded to
// UTF-8, the escape sequences taken out unless they are kept raw. Carries what a piece left
// unfinished (half a character, half a sequence) into the next.
class CTextIntake
{
public:
    explicit CTextIntake(SLogDecoding decoding = {});

    // A new file begins below the text: its mark is looked for, and its text starts plain.
    void StartFile();
    // Whether pieces must go through Take; otherwise they are stored as they are and only
    // filtered in place.
    bool Converts() const { return m_decoder.Converts(); }
    // Whether the next bytes are a file's first, which may begin with a mark.
    bool AtFileStart() const { return m_decoder.AtFileStart(); }
    // At a file's start: looks for an encoding's mark in the file's first n bytes, read apart
    // when the text read begins further on; returns its length, which the text read skips.
    std::int64_t ReadMark(const char* fileStart, std::int64_t n)
    {
        return m_decoder.ReadMark(fileStart, n);
    }
    // The bytes one character takes at least (2 for UTF-16).
    int UnitBytes() const { return m_decoder.UnitBytes(); }
    // Whether Take would change the n bytes: a first read that arrived whole is converted
    // only then.
    bool Changes(const char* bytes, std::int64_t n) const;
    // Appends the stored text of the n bytes to out; what it appends lands at stored offset
    // storedAt.
    void Take(const char* bytes, std::int64_t n, std::int64_t storedAt, std::string& out);
    // Takes the escape sequences out of the n UTF-8 bytes at text, which land at stored offset
    // storedAt; returns how many remain.
    std::int32_t FilterInPlace(char* text, std::int32_t n, std::int64_t storedAt);

    const CTextColours& Colours() const { return m_colours; }
    // The text before stored offset at was dropped.
    void DropColoursBefore(std::int64_t at) { m_colours.DropBefore(at); }

private:
    SLogDecoding m_decoding;
    CTextDecoder m_decoder;
    CEscapeFilter m_escapes;
    CTextColours m_colours;
    // The text of a new file starts plain at the next stored byte.
    bool m_plainPending = false;
};
