/*
 * Splits a line into key=value pairs and bare words, and uses that split both to judge whether a
 * line is logfmt and to fill a field tree. MeasureLogfmt counts the pieces and LooksLikeLogfmt
 * decides from the counts, while ParseLogfmtLine keeps the pairs and drops the bare words. Both
 * walks draw on the same tokenizer, so they agree on what a pair is. Tokens are views of the line,
 * and only quoted values with a backslash are decoded into a buffer.
 */
#include "fields/LogfmtLine.h"

#include <array>
#include <string>

namespace {

bool IsLogfmtSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (LowerAscii(text[i]) != lower[i])
            return false;
    }
    return true;
}

// A hit lowers the number of pairs that LooksLikeLogfmt asks for from three to two.
bool IsWellKnownKey(std::string_view key)
{
    static constexpr std::array<std::string_view, 9> KEYS { "time", "ts", "timestamp", "level",
        "lvl", "severity", "msg", "message", "t" };
    for (const std::string_view known : KEYS) {
        if (EqualsIgnoringCase(key, known))
            return true;
    }
    return false;
}

// One piece of a logfmt line: a key=value pair, or a bare word (Key holds the word).
struct LogfmtToken
{
    std::string_view Key;
    std::string_view Value; // between the quotes when Quoted
    bool IsPair = false;
    bool Quoted = false;
};

// Splits a line into pairs and bare words, left to right, as views of the line.
class CLogfmtTokens
{
public:
    explicit CLogfmtTokens(std::string_view line)
        : m_line(line)
    {
    }

    bool Next(LogfmtToken& token);

private:
    bool AtEnd() const { return m_at >= m_line.size(); }
    char Here() const { return m_line[m_at]; }
    std::string_view Since(std::size_t start) const { return m_line.substr(start, m_at - start); }
    bool PassQuoted();

    std::string_view m_line;
    std::size_t m_at = 0;
};

// Gives false once only white space is left, and then leaves token as it was. Otherwise it starts
// on a byte that is not white space and passes at least that one, so a loop over the tokens ends.
bool CLogfmtTokens::Next(LogfmtToken& token)
{
    while (!AtEnd() && IsLogfmtSpace(Here()))
        ++m_at;
    if (AtEnd())
        return false;
    const std::size_t start = m_at;
    while (!AtEnd() && !IsLogfmtSpace(Here()) && Here() != '=' && Here() != '"')
        ++m_at;
    token = LogfmtToken { Since(start), {}, false, false };
    // Without a key, or without an '=' right after it, the piece is a bare word. It runs to the
    // next white space outside quotes, so said"a b"c is one word.
    if (token.Key.empty() || AtEnd() || Here() != '=') {
        while (!AtEnd() && !IsLogfmtSpace(Here())) {
            if (Here() == '"')
                PassQuoted();
            else
                ++m_at;
        }
        token.Key = Since(start);
        return true;
    }
    ++m_at;
    token.IsPair = true;
    if (!AtEnd() && Here() == '"') {
        const std::size_t valueStart = m_at + 1;
        const bool closed = PassQuoted();
        // In msg="a b" the value starts at 5 and the cursor ends at 9, so the length is 9 - 5 - 1
        // = 3. An unclosed value has no quote to take off and runs to the line's end.
        token.Value = m_line.substr(valueStart, m_at - valueStart - (closed ? 1 : 0));
        token.Quoted = true;
        return true;
    }
    // A bare value ends only at white space, so it may hold '=' and quotes: q=a=b gives a=b, and a
    // lone q= gives an empty value.
    const std::size_t valueStart = m_at;
    while (!AtEnd() && !IsLogfmtSpace(Here()))
        ++m_at;
    token.Value = Since(valueStart);
    return true;
}

// Passes a quoted run from its opening quote to just past its closing one (true), or to the end
// of a line that leaves it open (false).
bool CLogfmtTokens::PassQuoted()
{
    ++m_at;
    while (!AtEnd()) {
        const char c = Here();
        ++m_at;
        if (c == '"')
            return true;
        // Passing the escaped byte keeps an escaped quote from closing the run; the end test keeps
        // the cursor within the line after a final backslash.
        if (c == '\\' && !AtEnd())
            ++m_at;
    }
    return false;
}

void AppendUnquoted(std::string& out, std::string_view quoted)
{
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        // A backslash with nothing after it is kept as text.
        if (c != '\\' || i + 1 == quoted.size()) {
            out.push_back(c);
            continue;
        }
        switch (quoted[++i]) {
        case '"':
            out.push_back('"');
            break;
        case '\\':
            out.push_back('\\');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        default:
            // An unknown escape keeps its backslash, so "\d" stays as written.
            out.push_back('\\');
            out.push_back(quoted[i]);
        }
    }
}

} // namespace

LogfmtShape MeasureLogfmt(std::string_view line)
{
    LogfmtShape shape;
    CLogfmtTokens tokens(line);
    LogfmtToken token;
    while (tokens.Next(token)) {
        if (!token.IsPair) {
            ++shape.BareWords;
            continue;
        }
        ++shape.Pairs;
        shape.WellKnownKey = shape.WellKnownKey || IsWellKnownKey(token.Key);
    }
    return shape;
}

bool LooksLikeLogfmt(const LogfmtShape& shape)
{
    // Two pairs and no bare words pass for "level=info msg=ok" but not for "a=1 b=2", which has no
    // well-known key. As many bare words as pairs always fails.
    return shape.Pairs > shape.BareWords
        && (shape.Pairs >= 3 || (shape.Pairs >= 2 && shape.WellKnownKey));
}

FieldsStatus ParseLogfmtLine(std::string_view line, CFieldTree& tree)
{
    tree.Clear();
    if (line.size() > FIELDS_MAX_LINE_BYTES)
        return FieldsStatus::TooLarge;
    // The root sits at depth 0 and each pair is added at depth 1, so the tree is flat. A line
    // without pairs still parses, to a root alone.
    const std::int32_t root = tree.Add(FieldKind::Object, 0, {}, {});
    CLogfmtTokens tokens(line);
    LogfmtToken token;
    std::string decoded;
    while (tokens.Next(token)) {
        if (!token.IsPair)
            continue;
        if (tree.Count() >= FIELDS_MAX_COUNT)
            return FieldsStatus::TooLarge;
        std::string_view value = token.Value;
        // Only quoted values have escapes; a bare value keeps its backslashes. The decoded value
        // is a view of the buffer, which the next such value overwrites.
        if (token.Quoted && value.find('\\') != std::string_view::npos) {
            decoded.clear();
            AppendUnquoted(decoded, value);
            value = decoded;
        }
        tree.Add(FieldKind::String, 1, token.Key, value);
    }
    tree.Close(root);
    return FieldsStatus::Parsed;
}
