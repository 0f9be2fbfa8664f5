#include "fields/LogKind.h"

#include "fields/FieldTree.h"
#include "fields/JsonLine.h"
#include "fields/LogfmtLine.h"

#include <utility>

namespace {

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

// The sample's lines: whole ones, or the unterminated start when it holds no whole line.
class CSampleLines
{
public:
    explicit CSampleLines(std::string_view head)
        : m_rest(head.substr(0, LOG_KIND_SAMPLE_BYTES))
        , m_lastCounts(m_rest.find('\n') == std::string_view::npos)
    {
    }

    bool Next(std::string_view& line)
    {
        const std::size_t end = m_rest.find('\n');
        if (end == std::string_view::npos) {
            line = m_rest;
            m_rest = {};
            return m_lastCounts && std::exchange(m_lastCounts, false);
        }
        line = m_rest.substr(0, end);
        m_rest.remove_prefix(end + 1);
        return true;
    }

private:
    std::string_view m_rest;
    bool m_lastCounts;
};

} // namespace

LogKind DetectLogKind(std::string_view head)
{
    CSampleLines lines(head);
    CFieldTree tree;
    int sampled = 0;
    int json = 0;
    int logfmt = 0;
    std::string_view line;
    while (sampled < LOG_KIND_SAMPLE_LINES && lines.Next(line)) {
        if (IsBlank(line))
            continue;
        ++sampled;
        // An object too deep or too large to show as fields is still a JSON line.
        if (ParseJsonLine(line, tree) != FieldsStatus::NotJson)
            ++json;
        else if (LooksLikeLogfmt(MeasureLogfmt(line)))
            ++logfmt;
    }
    if (2 * json > sampled)
        return LogKind::JsonLines;
    if (2 * logfmt > sampled)
        return LogKind::Logfmt;
    return LogKind::Text;
}
