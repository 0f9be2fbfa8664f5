/*
 * Strips escape sequences from text with a byte-at-a-time state machine that compacts the buffer
 * in place. Filter dispatches on m_state; inside ESC [ the bytes go through StartControl and
 * ControlByte, which gather numeric parameters, and a final m turns them into changes of m_style
 * that are reported to colours. State, parameters and style outlive a call, so pieces must arrive
 * in order, with Reset between files.
 */
#include "document/EscapeFilter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char BEL = 0x07;

bool IsIntermediate(unsigned char b)
{
    return b >= 0x20 && b <= 0x2F;
}

bool IsLineBreak(unsigned char b)
{
    return b == '\n' || b == '\r' || b == '\f';
}

} // namespace

void CEscapeFilter::Reset()
{
    // The parameters and the string length need no clearing: each is set afresh when a sequence
    // that uses it begins.
    m_state = State::Text;
    m_style = {};
}

std::int32_t CEscapeFilter::Filter(
    char* text, std::int32_t n, std::int64_t storedAt, CTextColours& colours)
{
    // Most text holds no sequence at all: it is left as it is.
    if (m_state == State::Text && std::memchr(text, ESC, static_cast<std::size_t>(n)) == nullptr)
        return n;
    // Never passes i, so writing text[kept] cannot overwrite a byte still to be read.
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        bool keep = false;
        switch (m_state) {
        case State::Text:
            if (b == ESC)
                m_state = State::Escape;
            else
                keep = true;
            break;
        case State::Escape:
            if (b == '[')
                StartControl();
            else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
                m_state = State::String;
                m_stringLength = 0;
            } else if (IsIntermediate(b))
                m_state = State::Sequence;
            else if (b != ESC)
                keep = EndsSequence(b);
            break;
        case State::Sequence:
            if (!IsIntermediate(b))
                keep = EndsSequence(b);
            break;
        case State::Control:
            // The position counts kept bytes, not i: in "ab ESC[31m cd" without the spaces, the m
            // is at index 6 but the style starts at storedAt + 2.
            if (b >= 0x20 && b <= 0x7E)
                ControlByte(b, storedAt + kept, colours);
            else if (b == ESC)
                m_state = State::Escape;
            else
                keep = EndsSequence(b);
            break;
        case State::String:
            if (b == BEL || ++m_stringLength > MAX_STRING)
                m_state = State::Text;
            else if (b == ESC)
                m_state = State::StringEscape;
            else if (IsLineBreak(b))
                keep = EndsSequence(b);
            break;
        case State::StringEscape:
            // ESC backslash ends the string; any other ESC begins a sequence of its own.
            m_state = State::Escape;
            // The byte is looked at again as the one after ESC. At the start of a piece i becomes
            // -1 and the loop brings it back to 0, so the index must be signed.
            if (b == '\\')
                m_state = State::Text;
            else
                --i;
            break;
        }
        if (keep)
            text[kept++] = static_cast<char>(b);
    }
    return kept;
}

bool CEscapeFilter::EndsSequence(unsigned char b)
{
    m_state = State::Text;
    // A final byte belongs to its sequence; a control character (a line break) or text that
    // cuts one short stays.
    return b < 0x30 || b > 0x7E;
}

void CEscapeFilter::StartControl()
{
    m_state = State::Control;
    m_parameters.fill(0);
    // One parameter exists before any digit, so a bare ESC [ m holds a single 0 and resets the
    // style.
    m_parameterCount = 1;
    m_notColours = false;
}

void CEscapeFilter::ControlByte(unsigned char b, std::int64_t at, CTextColours& colours)
{
    if (b >= '0' && b <= '9') {
        std::uint32_t& value = m_parameters[m_parameterCount - 1];
        // Capped at each digit: 0xFFFFFF * 10 + 9 still fits 32 bits, so endless digits cannot
        // overflow.
        value = std::min<std::uint32_t>(value * 10 + (b - '0'), 0xFFFFFF);
    } else if (b == ';' || b == ':') {
        m_parameterCount = std::min(m_parameterCount + 1, MAX_PARAMETERS);
    } else if (b >= 0x3C && b <= 0x3F) {
        m_notColours = true; // a private marker: ESC [ ? 25 l and the like
    } else if (IsIntermediate(b)) {
        m_notColours = true;
    } else if (b >= 0x40) {
        m_state = State::Text;
        if (b == 'm' && !m_notColours) {
            ApplyColourCodes();
            // Sends the whole accumulated style, not just what this sequence changed.
            colours.Set(at, m_style);
        }
    }
}

void CEscapeFilter::ApplyColourCodes()
{
    for (std::size_t i = 0; i < m_parameterCount; ++i) {
        const std::uint32_t code = m_parameters[i];
        if (code == 0)
            m_style = {};
        else if (code == 1)
            m_style.Bold = true;
        else if (code == 21 || code == 22)
            m_style.Bold = false;
        else if (code == 7)
            m_style.Inverse = true;
        else if (code == 27)
            m_style.Inverse = false;
        else if (code >= 30 && code <= 37)
            m_style.Fore = { STermColour::Kind::Palette, code - 30 };
        else if (code >= 90 && code <= 97)
            m_style.Fore = { STermColour::Kind::Palette, code - 90 + 8 };
        else if (code >= 40 && code <= 47)
            m_style.Back = { STermColour::Kind::Palette, code - 40 };
        else if (code >= 100 && code <= 107)
            m_style.Back = { STermColour::Kind::Palette, code - 100 + 8 };
        else if (code == 39)
            m_style.Fore = {};
        else if (code == 49)
            m_style.Back = {};
        else if (code == 38)
            i = ApplyExtendedColour(i, m_style.Fore);
        else if (code == 48)
            i = ApplyExtendedColour(i, m_style.Back);
    }
}

std::size_t CEscapeFilter::ApplyExtendedColour(std::size_t i, STermColour& colour) const
{
    // Capping at 255 keeps each component within its own 8 bits of the packed colour.
    const auto parameter = [this](std::size_t at) { return std::min(m_parameters[at], 255u); };
    if (i + 2 < m_parameterCount && m_parameters[i + 1] == 5) {
        // For 38;5;208 at index 0 this returns 2, and the caller's loop goes on at 3.
        colour = { STermColour::Kind::Palette, parameter(i + 2) };
        return i + 2;
    }
    if (i + 4 < m_parameterCount && m_parameters[i + 1] == 2) {
        // 38;2;255;128;0 packs to 0xFF8000.
        colour = { STermColour::Kind::Rgb,
            parameter(i + 2) << 16 | parameter(i + 3) << 8 | parameter(i + 4) };
        return i + 4;
    }
    // An incomplete or unknown form ends the caller's loop, so that its leftovers are not read as
    // codes: the 1 in 38;2;1 must not turn on bold.
    return m_parameterCount;
}
