#pragma once

#include "merge/TimelineMerge.h"
#include "render/OriginLabels.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where each line of a merged log came from, as the merge handed the lines over: the line's log
// and its index there, and for each log the short name and the colour its lines show. Lines
// are counted as the merged log counts them (DroppedLines + index).
class CMergedLines final : public COriginLabels
{
public:
    // The logs by their names, in the order of the merge.
    explicit CMergedLines(const std::vector<std::string>& logNames);

    // The name a log's lines show: the last part of its name (a path, host:path or URL), at
    // most MAX_NAME_COLUMNS characters, what is not printable ASCII as '?'.
    static std::string ShortNameOf(std::string_view name);
    // A colour from the name alone, dark enough to be seen on a light gutter.
    static QRgb ColorOfName(std::string_view name);

    // Takes the origins of the lines handed over next.
    void Add(LineOrigins&& origins);
    // The merged log dropped its lines before this one (DroppedLines): their origins go too.
    void ForgetBefore(std::int64_t line);
    // Where the merged line came from; null for a line never handed over, or forgotten.
    const LineOrigin* OriginOf(std::int64_t line) const;
    std::size_t LogCount() const { return m_names.size(); }
    const std::string& ShortName(std::uint32_t log) const { return m_names[log]; }

    int NameColumns() const override { return m_nameColumns; }
    bool LabelOf(std::int64_t line, OriginLabel& label) const override;

    static constexpr std::size_t MAX_NAME_COLUMNS = 16;

private:
    std::vector<std::string> m_names;
    std::vector<QRgb> m_colors;
    int m_nameColumns = 0;
    LineOrigins m_origins;
    // The merged line m_origins[0] is of; those of the lines before m_forgetFrom stay in
    // m_origins until they are half of it, so that a drop costs what the lines dropped cost.
    std::int64_t m_firstLine = 0;
    std::int64_t m_forgetFrom = 0;
};
