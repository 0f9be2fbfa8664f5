#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The cursors of the entries a journal feed made lines of, one per line in order, kept small:
// the parts that the entries of one journal file share (its ids) are held once, so that a
// line costs a few dozen bytes however many fields its entry has.
class CJournalCursors
{
public:
    void Add(std::string_view cursor);
    std::int64_t Count() const { return static_cast<std::int64_t>(m_ends.size()); }
    // The cursor of line `line`, counted from 0; none past the last.
    std::optional<std::string> At(std::int64_t line) const;

private:
    // A part is held once when it names a 128-bit id: 32 hexadecimal digits after its "x=".
    static bool IsShared(std::string_view part);

    // Each cursor's parts as written, a shared one as SHARED_MARK and its index in two bytes.
    std::string m_text;
    std::vector<std::uint64_t> m_ends;
    std::vector<std::string> m_shared;
    std::map<std::string, std::uint16_t, std::less<>> m_sharedIndex;
};
