#pragma once

#include "render/RowMap.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// A row map made for a test: the rows are the lines listed (ascending store indexes), and the
// context lines among them are the ones named so. The lines can be set again at any time.
class CListedRows final : public CRowMap
{
public:
    explicit CListedRows(std::vector<std::int32_t> lines = {}, std::set<std::int32_t> context = {})
        : m_lines(std::move(lines))
        , m_context(std::move(context))
    {
    }

    void Set(std::vector<std::int32_t> lines, std::set<std::int32_t> context = {})
    {
        m_lines = std::move(lines);
        m_context = std::move(context);
    }
    // Every line with index % step == 0 below count.
    static std::vector<std::int32_t> EveryNth(std::int32_t count, std::int32_t step)
    {
        std::vector<std::int32_t> lines;
        for (std::int32_t line = 0; line < count; line += step)
            lines.push_back(line);
        return lines;
    }

    std::int32_t RowCount(const CTextStore&) const override
    {
        return static_cast<std::int32_t>(m_lines.size());
    }
    std::int32_t LineOfRow(const CTextStore&, std::int32_t row) const override
    {
        return m_lines[static_cast<std::size_t>(row)];
    }
    std::int32_t RowAtOrAfter(const CTextStore&, std::int32_t line) const override
    {
        return static_cast<std::int32_t>(
            std::lower_bound(m_lines.begin(), m_lines.end(), line) - m_lines.begin());
    }
    std::int64_t DroppedRows(const CTextStore&) const override { return 0; }
    bool IsContextLine(const CTextStore&, std::int32_t line) const override
    {
        return m_context.contains(line);
    }

private:
    std::vector<std::int32_t> m_lines;
    std::set<std::int32_t> m_context;
};
