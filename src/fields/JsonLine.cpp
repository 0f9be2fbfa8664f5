/*
 * Turns one line of JSON text into a field tree in a single pass from left to right. ParseJsonLine
 * clears the tree, refuses an oversized line and hands the rest to a short-lived reader, whose
 * Read loop takes one item or one closing bracket per turn. The reading methods share one cursor:
 * each starts where the previous one stopped, and a failed one may leave it mid-token, since a
 * failure ends the whole parse. Containers go on a stack of open nodes when they start and come
 * off when they close, so a well-formed object ends when that stack is empty.
 */
#include "fields/JsonLine.h"

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Picks the length from the code's range, then spreads the bits over a lead byte and continuation
// bytes of six bits each: U+20AC takes the third branch and becomes E2 82 AC. Surrogates are not
// checked here, so the caller must have paired or replaced them first.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Reads one line's object into a tree. Open objects and arrays are kept on a stack of its own,
// bounded by the depth limit, so no input can make it recurse.
class CJsonReader
{
public:
    CJsonReader(std::string_view line, CFieldTree& tree)
        : m_at(line.data())
        , m_end(line.data() + line.size())
        , m_tree(tree)
    {
    }

    FieldsStatus Read();

private:
    void SkipSpace();
    bool Take(char expected);
    FieldsStatus ReadValue(std::string_view key);
    FieldsStatus Open(FieldKind kind, std::string_view key);
    void CloseInnermost();
    FieldsStatus AddValue(FieldKind kind, std::string_view key, std::string_view value);
    bool ReadString(std::string& scratch, std::string_view& text);
    bool ReadEscapedCharacter(std::string& out);
    bool ReadHex4(char32_t& code);
    bool ReadNumber(std::string_view& text);
    bool ReadWord(std::string_view word);

    const char* m_at;
    const char* m_end;
    CFieldTree& m_tree;
    // Tree indexes of the containers still open, outermost first. The extra slot is for the line's
    // own object, which sits at depth 0.
    std::array<std::int32_t, FIELDS_MAX_DEPTH + 1> m_open {};
    // The stack's height, which is also the depth given to the next node added.
    std::int32_t m_openCount = 0;
    // Key and value need separate buffers: a decoded key is a view of its buffer and must last
    // until its value has been read and added.
    std::string m_keyScratch;
    std::string m_valueScratch;
};

FieldsStatus CJsonReader::Read()
{
    SkipSpace();
    if (!Take('{'))
        return FieldsStatus::NotJson;
    FieldsStatus status = Open(FieldKind::Object, {});
    // True only just after a container opens, when no comma may come before the next item.
    bool first = true;
    while (status == FieldsStatus::Parsed && m_openCount > 0) {
        SkipSpace();
        const bool inObject = m_tree.At(m_open[static_cast<std::size_t>(m_openCount - 1)]).Kind
            == FieldKind::Object;
        // The closing bracket is tried before the comma so that empty containers pass. After a
        // comma an item is required, so the inner "[1,]" fails when ReadValue meets the ']'.
        if (Take(inObject ? '}' : ']')) {
            CloseInnermost();
            first = false;
            continue;
        }
        if (!first && !Take(','))
            return FieldsStatus::NotJson;
        std::string_view key;
        if (inObject) {
            SkipSpace();
            if (!Take('"') || !ReadString(m_keyScratch, key))
                return FieldsStatus::NotJson;
            SkipSpace();
            if (!Take(':'))
                return FieldsStatus::NotJson;
        }
        SkipSpace();
        const std::int32_t openBefore = m_openCount;
        status = ReadValue(key);
        // A greater height means that ReadValue opened a container, whose first item comes next;
        // after a plain value the height is unchanged.
        first = m_openCount > openBefore;
    }
    SkipSpace();
    // Text left after the object closes, such as a second object, makes the line not JSON. A limit
    // status stops the loop mid-line, so it is returned without this test.
    if (status == FieldsStatus::Parsed && m_at != m_end)
        return FieldsStatus::NotJson;
    return status;
}

void CJsonReader::SkipSpace()
{
    while (m_at < m_end && IsJsonSpace(*m_at))
        ++m_at;
}

bool CJsonReader::Take(char expected)
{
    if (m_at == m_end || *m_at != expected)
        return false;
    ++m_at;
    return true;
}

FieldsStatus CJsonReader::ReadValue(std::string_view key)
{
    // The switch below reads the byte at the cursor, so a line that ends where a value is due must
    // stop here.
    if (m_at == m_end)
        return FieldsStatus::NotJson;
    std::string_view text;
    switch (*m_at) {
    case '{':
        ++m_at;
        return Open(FieldKind::Object, key);
    case '[':
        ++m_at;
        return Open(FieldKind::Array, key);
    case '"':
        ++m_at;
        if (!ReadString(m_valueScratch, text))
            return FieldsStatus::NotJson;
        return AddValue(FieldKind::String, key, text);
    case 't':
        return ReadWord("true") ? AddValue(FieldKind::Bool, key, "true") : FieldsStatus::NotJson;
    case 'f':
        return ReadWord("false") ? AddValue(FieldKind::Bool, key, "false") : FieldsStatus::NotJson;
    case 'n':
        return ReadWord("null") ? AddValue(FieldKind::Null, key, "null") : FieldsStatus::NotJson;
    default:
        if (!ReadNumber(text))
            return FieldsStatus::NotJson;
        return AddValue(FieldKind::Number, key, text);
    }
}

// Both limits are tested before the stack or the tree is touched. Heights 0 to FIELDS_MAX_DEPTH
// may still push, which fills exactly the FIELDS_MAX_DEPTH + 1 slots of m_open, so the test and
// the array size must change together.
FieldsStatus CJsonReader::Open(FieldKind kind, std::string_view key)
{
    if (m_openCount > FIELDS_MAX_DEPTH)
        return FieldsStatus::TooDeep;
    if (m_tree.Count() >= FIELDS_MAX_COUNT)
        return FieldsStatus::TooLarge;
    m_open[static_cast<std::size_t>(m_openCount)] = m_tree.Add(kind, m_openCount, key, {});
    ++m_openCount;
    return FieldsStatus::Parsed;
}

// Needs at least one open container, which the condition of Read's loop ensures. The height drops
// first because the innermost one is at height - 1.
void CJsonReader::CloseInnermost()
{
    --m_openCount;
    m_tree.Close(m_open[static_cast<std::size_t>(m_openCount)]);
}

FieldsStatus CJsonReader::AddValue(FieldKind kind, std::string_view key, std::string_view value)
{
    if (m_tree.Count() >= FIELDS_MAX_COUNT)
        return FieldsStatus::TooLarge;
    m_tree.Add(kind, m_openCount, key, value);
    return FieldsStatus::Parsed;
}

// Reads a string whose opening quote was taken. A string without escapes is given as a view of
// the line; one with escapes is decoded into scratch.
bool CJsonReader::ReadString(std::string& scratch, std::string_view& text)
{
    const char* start = m_at;
    while (m_at < m_end && *m_at != '\\') {
        // Unsigned, because where char is signed a UTF-8 byte of 0x80 or more would be negative
        // and fail the control-character test below.
        const auto c = static_cast<unsigned char>(*m_at);
        if (c == '"') {
            text = std::string_view(start, static_cast<std::size_t>(m_at - start));
            ++m_at;
            return true;
        }
        if (c < 0x20)
            return false;
        ++m_at;
    }
    // Reached at the first backslash, or at the end of an unclosed string, where the loop below
    // does not run and the result is false. The part already passed is copied as it stands and the
    // rest is decoded after it.
    scratch.assign(start, m_at);
    while (m_at < m_end) {
        const char c = *m_at++;
        if (c == '"') {
            text = scratch;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
        if (c != '\\') {
            scratch.push_back(c);
            continue;
        }
        if (m_at == m_end)
            return false;
        switch (*m_at++) {
        case '"':
            scratch.push_back('"');
            break;
        case '\\':
            scratch.push_back('\\');
            break;
        case '/':
            scratch.push_back('/');
            break;
        case 'b':
            scratch.push_back('\b');
            break;
        case 'f':
            scratch.push_back('\f');
            break;
        case 'n':
            scratch.push_back('\n');
            break;
        case 'r':
            scratch.push_back('\r');
            break;
        case 't':
            scratch.push_back('\t');
            break;
        case 'u':
            if (!ReadEscapedCharacter(scratch))
                return false;
            break;
        default:
            return false;
        }
    }
    return false;
}

// After "\u": one character, or a surrogate pair written as two escapes.
bool CJsonReader::ReadEscapedCharacter(std::string& out)
{
    char32_t code = 0;
    if (!ReadHex4(code))
        return false;
    if (code >= 0xDC00 && code <= 0xDFFF) {
        code = REPLACEMENT_CHARACTER;
    } else if (code >= 0xD800 && code <= 0xDBFF) {
        const char* pairStart = m_at;
        char32_t low = 0;
        if (m_end - m_at >= 2 && m_at[0] == '\\' && m_at[1] == 'u') {
            m_at += 2;
            if (!ReadHex4(low))
                return false;
        }
        if (low >= 0xDC00 && low <= 0xDFFF) {
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else {
            m_at = pairStart;
            code = REPLACEMENT_CHARACTER;
        }
    }
    AppendUtf8(out, code);
    return true;
}

// Appends four hex digits to code, highest first, so the caller must pass in 0: "00e9" gives 14 *
// 16 + 9 = 233.
bool CJsonReader::ReadHex4(char32_t& code)
{
    if (m_end - m_at < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const char c = *m_at++;
        char32_t digit = 0;
        if (IsDigit(c))
            digit = static_cast<char32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<char32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<char32_t>(c - 'A' + 10);
        else
            return false;
        code = code * 16 + digit;
    }
    return true;
}

// JSON's number grammar; the value is left as written, so no number is out of range.
bool CJsonReader::ReadNumber(std::string_view& text)
{
    const char* start = m_at;
    const auto digits = [this] {
        const char* first = m_at;
        while (m_at < m_end && IsDigit(*m_at))
            ++m_at;
        return m_at > first;
    };
    Take('-');
    // A leading 0 stands alone: in "01" the number ends after the 0, and Read then rejects the 1,
    // as it wants a comma or a closing bracket.
    if (!Take('0') && !digits())
        return false;
    if (Take('.') && !digits())
        return false;
    if (Take('e') || Take('E')) {
        if (!Take('+'))
            Take('-');
        if (!digits())
            return false;
    }
    text = std::string_view(start, static_cast<std::size_t>(m_at - start));
    return true;
}

bool CJsonReader::ReadWord(std::string_view word)
{
    // The length is tested first to keep memcmp inside the line. What follows the word is not
    // looked at here: the x of "nullx" is left for Read, which rejects it.
    if (static_cast<std::size_t>(m_end - m_at) < word.size()
        || std::memcmp(m_at, word.data(), word.size()) != 0)
        return false;
    m_at += word.size();
    return true;
}

} // namespace

FieldsStatus ParseJsonLine(std::string_view line, CFieldTree& tree)
{
    tree.Clear();
    if (line.size() > FIELDS_MAX_LINE_BYTES)
        return FieldsStatus::TooLarge;
    return CJsonReader(line, tree).Read();
}
