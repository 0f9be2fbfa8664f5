/*
 * Runs arrived lines through the current alert rules and emits one signal for each rule that
 * matches a line.
 */
#include "logwindow/LineAlerts.h"

#include "render/CellLayout.h"
#include "settings/HighlightStore.h"
#include "textstore/TextStore.h"

#include <algorithm>

namespace {

// A notice names the line, not the megabytes of one that has no line breaks.
constexpr std::size_t SHOWN_BYTES = 300;

} // namespace

CLineAlerts::CLineAlerts(const CTextStore* store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
}

void CLineAlerts::Match(std::int64_t first, std::int64_t end)
{
    const auto rules = CHighlightNotice::Instance().Current();
    if (!rules->HasAlerts())
        return;
    const CTextStore& store = *m_store;
    for (std::int64_t line = first; line < end; ++line) {
        const auto index = static_cast<std::int32_t>(line - store.DroppedLines);
        const std::string_view text = store.LineText(index).substr(
            0, static_cast<std::size_t>(std::max(0, VisibleLength(store, index))));
        // The rules get the whole visible text and the cut comes after, so a match beyond byte 300
        // still alerts.
        rules->Alerts(text, m_hits);
        const std::string_view shown = text.substr(0, SHOWN_BYTES);
        for (const std::int32_t rule : m_hits)
            Q_EMIT Alerted(rules->Rules()[static_cast<std::size_t>(rule)], line,
                QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
    }
}
