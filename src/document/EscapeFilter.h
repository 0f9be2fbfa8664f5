#pragma once

#include "document/TextColours.h"

#include <array>
#include <cstdint>

// Takes a terminal's escape sequences out of text as it arrives: colour codes (SGR) become
// style changes of the text that follows them, every other sequence (cursor moves, window
// titles) simply goes. A sequence split between two pieces of text is taken out whole: the
// filter remembers where inside one it stopped. A line break ends an unfinished sequence, so
// that a stray ESC never swallows the lines after it.
class CEscapeFilter
{
public:
    // Removes the sequences from the n bytes at text, in place; the style changes go to
    // colours at the stored offset where the text that follows them lands, storedAt being the
    // offset of text[0]. Returns how many bytes remain.
    std::int32_t Filter(char* text, std::int32_t n, std::int64_t storedAt, CTextColours& colours);
    // A new file begins: no sequence is open and the style is plain.
    void Reset();

private:
    enum class State : std::uint8_t
    {
        Text,
        Escape, // after ESC
        Sequence, // ESC and intermediate bytes, up to a final byte
        Control, // ESC [ and its parameters, up to a final byte
        String, // ESC ] (a title), ESC P and the like, up to BEL or ESC backslash
        StringEscape, // ESC inside a string
    };

    // Whether byte b (not a sequence's own) stays in the text after ending the open sequence.
    bool EndsSequence(unsigned char b);
    void StartControl();
    void ControlByte(unsigned char b, std::int64_t at, CTextColours& colours);
    void ApplyColourCodes();
    // Applies 38 or 48 and the parameters after it from index i on; returns the last used.
    std::size_t ApplyExtendedColour(std::size_t i, STermColour& colour) const;

    static constexpr std::size_t MAX_PARAMETERS = 32;
    // Past this many bytes a string is taken to be no sequence's.
    static constexpr std::int32_t MAX_STRING = 4096;

    State m_state = State::Text;
    std::array<std::uint32_t, MAX_PARAMETERS> m_parameters {};
    std::size_t m_parameterCount = 0;
    // The sequence is not a colour code (a private marker or an intermediate byte).
    bool m_notColours = false;
    std::int32_t m_stringLength = 0;
    STextStyle m_style;
};
