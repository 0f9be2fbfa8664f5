#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most a structured line may hold before it is shown as text: a longer line, more fields or
// deeper nesting gives TooLarge or TooDeep, so that no line can freeze the caller or exhaust its
// stack.
constexpr std::size_t FIELDS_MAX_LINE_BYTES = std::size_t { 1 } << 20;
constexpr std::int32_t FIELDS_MAX_COUNT = 10'000;
constexpr std::int32_t FIELDS_MAX_DEPTH = 64;

enum class FieldKind : std::uint8_t
{
    Object,
    Array,
    String,
    Number,
    Bool,
    Null,
};

// How reading one line into fields ended.
enum class FieldsStatus
{
    Parsed,
    NotJson, // the line is not one JSON object: show it as text
    TooDeep, // objects and arrays nest deeper than FIELDS_MAX_DEPTH
    TooLarge, // the line is longer than FIELDS_MAX_LINE_BYTES or holds more than FIELDS_MAX_COUNT
};

// One field of a line. Its key and value are read through the tree that holds it.
struct Field
{
    FieldKind Kind;
    std::int32_t Depth; // 0: the line's own object; its fields are at 1
    std::int32_t End; // one past the last field nested in this one; for a value, its index + 1
    std::uint32_t KeyStart;
    std::uint32_t KeyLength;
    std::uint32_t ValueStart;
    std::uint32_t ValueLength;
};

// The fields of one line, in the order the line gives them: the line's own object first, then
// each field followed by the fields nested in it. Keys and values are kept decoded in one text
// block, so a tree reused for line after line stops allocating once it has grown.
class CFieldTree
{
public:
    void Clear();

    // Adds a field nested in the last open one at depth; returns its index. End is set to one
    // past itself; Close widens a container's End over what was added since.
    std::int32_t Add(
        FieldKind kind, std::int32_t depth, std::string_view key, std::string_view value);
    void Close(std::int32_t container);

    std::int32_t Count() const { return static_cast<std::int32_t>(m_fields.size()); }
    const Field& At(std::int32_t index) const { return m_fields[static_cast<std::size_t>(index)]; }
    // Empty for the root and for the elements of an array.
    std::string_view KeyOf(const Field& field) const;
    // A string as decoded (bytes that are not UTF-8 are kept as they are), a number as the line
    // writes it, "true", "false" or "null"; empty for an object or an array.
    std::string_view ValueOf(const Field& field) const;

    // The field at a dotted path of keys below the root ("request.headers.host"); an array's
    // elements are named by their index from 0 ("items.1.id"). A key that itself holds dots
    // ("http.method") is found too: at each level the longest key that matches wins, and of
    // equal keys the last, as JavaScript reads a duplicate key. Null when there is none.
    const Field* Find(std::string_view path) const;

private:
    std::uint32_t Keep(std::string_view text);
    std::int32_t ChildNamed(std::int32_t parent, std::string_view path, std::size_t& used) const;

    std::vector<Field> m_fields;
    std::string m_text;
};
