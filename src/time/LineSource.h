#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The lines of a log as the time functions read them: how many there are and the text of each,
// terminator excluded. The text a line gives stays valid until the source changes.
class CLineSource
{
public:
    virtual ~CLineSource() = default;
    virtual std::int64_t LineCount() const = 0;
    virtual std::string_view Line(std::int64_t index) const = 0;
};

// The lines of one text held elsewhere, split at line feeds (a CR before one is dropped); a last
// line without a terminator is a line. Used for a file's head read before any store holds it.
class CTextLines final : public CLineSource
{
public:
    explicit CTextLines(std::string_view text);

    std::int64_t LineCount() const override { return static_cast<std::int64_t>(m_lines.size()); }
    std::string_view Line(std::int64_t index) const override
    {
        return m_lines[static_cast<std::size_t>(index)];
    }

private:
    std::vector<std::string_view> m_lines;
};
