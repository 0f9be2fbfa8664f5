/*
 * Keeps the origin of each merged line in one array, found by subtracting m_firstLine from the
 * line's number, with a name and colour per log. Add appends at the end and ForgetBefore trims the
 * front, so origins must arrive in line order without gaps.
 */
#include "merge/MergedLines.h"

#include <QColor>

#include <algorithm>
#include <utility>

CMergedLines::CMergedLines(const std::vector<std::string>& logNames)
{
    for (const std::string& name : logNames) {
        m_names.push_back(ShortNameOf(name));
        m_colors.push_back(ColorOfName(name));
        m_nameColumns = std::max(m_nameColumns, static_cast<int>(m_names.back().size()));
    }
}

std::string CMergedLines::ShortNameOf(std::string_view name)
{
    // Trailing slashes go first, or the last part would be empty: "host:/logs/app/" gives "app".
    while (!name.empty() && name.back() == '/')
        name.remove_suffix(1);
    if (const std::size_t slash = name.find_last_of("/:"); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    std::string shown(name.substr(0, MAX_NAME_COLUMNS));
    for (char& c : shown) {
        if (c < ' ' || c > '~')
            c = '?';
    }
    return shown;
}

QRgb CMergedLines::ColorOfName(std::string_view name)
{
    // FNV-1a: the same name has the same colour in every run.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and give
        // another colour.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    constexpr int HUES = 360;
    return QColor::fromHsv(static_cast<int>(hash % HUES), 200, 190).rgb();
}

void CMergedLines::Add(LineOrigins&& origins)
{
    if (m_origins.empty())
        m_origins = std::move(origins);
    else
        m_origins.insert(m_origins.end(), origins.begin(), origins.end());
}

void CMergedLines::ForgetBefore(std::int64_t line)
{
    if (line <= m_forgetFrom)
        return;
    m_forgetFrom = line;
    const auto forgotten = static_cast<std::size_t>(
        std::min<std::int64_t>(m_forgetFrom - m_firstLine, std::ssize(m_origins)));
    if (forgotten < m_origins.size() / 2)
        return;
    m_origins.erase(m_origins.begin(), m_origins.begin() + static_cast<std::ptrdiff_t>(forgotten));
    m_firstLine += static_cast<std::int64_t>(forgotten);
}

const LineOrigin* CMergedLines::OriginOf(std::int64_t line) const
{
    const std::int64_t index = line - m_firstLine;
    // Lines below m_forgetFrom may still be stored, but already count as forgotten.
    if (line < m_forgetFrom || index < 0 || index >= std::ssize(m_origins))
        return nullptr;
    return &m_origins[static_cast<std::size_t>(index)];
}

bool CMergedLines::LabelOf(std::int64_t line, OriginLabel& label) const
{
    const LineOrigin* origin = OriginOf(line);
    if (!origin)
        return false;
    label.Color = m_colors[origin->Log];
    label.Name = m_names[origin->Log];
    return true;
}
