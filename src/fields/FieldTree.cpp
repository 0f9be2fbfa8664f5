/*
 * Stores fields as a flat array, parents before children, with keys and values packed into one
 * string. End leads from a field to its next sibling, so a lookup steps over whole subtrees. Until
 * Close is called, a container looks empty.
 */
#include "fields/FieldTree.h"

#include <charconv>

void CFieldTree::Clear()
{
    m_fields.clear();
    m_text.clear();
}

std::int32_t CFieldTree::Add(
    FieldKind kind, std::int32_t depth, std::string_view key, std::string_view value)
{
    const auto index = static_cast<std::int32_t>(m_fields.size());
    const std::uint32_t keyStart = Keep(key);
    const std::uint32_t valueStart = Keep(value);
    // Offsets are stored rather than views because m_text may move as it grows.
    m_fields.push_back(
        Field { kind, depth, index + 1, keyStart, static_cast<std::uint32_t>(key.size()),
            valueStart, static_cast<std::uint32_t>(value.size()) });
    return index;
}

void CFieldTree::Close(std::int32_t container)
{
    m_fields[static_cast<std::size_t>(container)].End = Count();
}

std::string_view CFieldTree::KeyOf(const Field& field) const
{
    // The view points into m_text, so a later Add or Clear can invalidate it.
    return std::string_view(m_text).substr(field.KeyStart, field.KeyLength);
}

std::string_view CFieldTree::ValueOf(const Field& field) const
{
    return std::string_view(m_text).substr(field.ValueStart, field.ValueLength);
}

const Field* CFieldTree::Find(std::string_view path) const
{
    if (m_fields.empty())
        return nullptr;
    std::int32_t at = 0;
    while (!path.empty()) {
        std::size_t used = 0;
        at = ChildNamed(at, path, used);
        if (at < 0)
            return nullptr;
        if (used == path.size())
            return &At(at);
        // Also drops the dot, which ChildNamed has checked is there.
        path.remove_prefix(used + 1);
    }
    // Reached by an empty path or one ending in a dot, such as "a." once a has matched.
    return nullptr;
}

std::uint32_t CFieldTree::Keep(std::string_view text)
{
    const auto start = static_cast<std::uint32_t>(m_text.size());
    m_text.append(text);
    return start;
}

// The child of parent that the front of path names, with the bytes of path its name used.
std::int32_t CFieldTree::ChildNamed(
    std::int32_t parent, std::string_view path, std::size_t& used) const
{
    const Field& container = At(parent);
    if (container.Kind == FieldKind::Array) {
        std::size_t wanted = 0;
        const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), wanted);
        used = static_cast<std::size_t>(end - path.data());
        // The number must fill its whole part of the path: "1x" names no element.
        if (error != std::errc() || (used < path.size() && path[used] != '.'))
            return -1;
        // Elements are counted by hopping from sibling to sibling, so "2" returns the third.
        for (std::int32_t child = parent + 1; child < container.End; child = At(child).End) {
            if (wanted-- == 0)
                return child;
        }
        return -1;
    }
    std::int32_t best = -1;
    for (std::int32_t child = parent + 1; child < container.End; child = At(child).End) {
        const std::string_view key = KeyOf(At(child));
        const bool names = path.starts_with(key)
            && (key.size() == path.size() || (path[key.size()] == '.' && !key.empty()));
        // For "http.method", key http sets used to 4 and key http.method then raises it to 11. The
        // >= lets a later duplicate win.
        if (names && (best < 0 || key.size() >= used)) {
            best = child;
            used = key.size();
        }
    }
    return best;
}
