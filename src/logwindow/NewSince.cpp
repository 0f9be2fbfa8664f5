/*
 * Counts the rows that arrive between LookedAway and LookedBack. While m_firstNew is set, TabNote
 * counts afresh at each call; LookedBack then freezes the count in m_shownCount, has the pane draw
 * its rule and starts the timer that clears the count. Without a LookedAway before it, LookedBack
 * does nothing.
 */
#include "logwindow/NewSince.h"

#include "document/SizeText.h"
#include "document/SkimtrailDoc.h"
#include "render/RowMap.h"
#include "view/LineMarks.h"
#include "view/SkimtrailView.h"

#include <QTimerEvent>

#include <algorithm>

CNewSince::CNewSince(CSkimtrailView* pane)
    : m_pane(pane)
{
}

void CNewSince::LookedAway(const QDateTime& at)
{
    m_firstNew = NextLogLine(m_pane->GetDocument()->Store);
    m_since = at;
    // Looking away again ends the count still shown from the time before, so that its timer cannot
    // fire into the new one.
    m_countTimer.stop();
    m_shownCount = 0;
}

void CNewSince::LookedBack()
{
    if (m_firstNew < 0)
        return;
    // Counted before m_firstNew is reset, because NewRows starts from it.
    const std::int64_t rows = NewRows();
    // Nothing new leaves the rule of the time before where it was.
    if (rows > 0) {
        m_pane->SetNewSinceRule(m_firstNew, RuleNote(rows));
        m_shownCount = rows;
        m_countTimer.start(CountShownForMs, this);
    }
    m_firstNew = -1;
}

QString CNewSince::TabNote() const
{
    const std::int64_t rows = m_firstNew >= 0 ? NewRows() : m_shownCount;
    return rows > 0 ? QLatin1Char('+') + GroupedNumber(rows) : QString();
}

void CNewSince::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_countTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A QBasicTimer repeats until it is stopped.
    m_countTimer.stop();
    m_shownCount = 0;
}

std::int64_t CNewSince::NewRows() const
{
    const CTextStore& store = m_pane->GetDocument()->Store;
    const CRowMap& rows = m_pane->Rows();
    // When the first new line was dropped, every line held came since.
    const std::int64_t first = std::max<std::int64_t>(m_firstNew - store.DroppedLines, 0);
    if (first >= store.LineCount)
        return 0;
    const std::int32_t rowCount = rows.RowCount(store);
    const std::int32_t firstRow = rows.RowAtOrAfter(store, static_cast<std::int32_t>(first));
    const std::int64_t end = NextLogLine(store) - store.DroppedLines;
    const bool endShown = rowCount > firstRow && rows.LineOfRow(store, rowCount - 1) >= end;
    return rowCount - firstRow - (endShown ? 1 : 0);
}

QString CNewSince::RuleNote(std::int64_t rows) const
{
    const bool today = m_since.date() == QDate::currentDate();
    const QString since
        = m_since.toString(today ? QStringLiteral("HH:mm") : QStringLiteral("d MMM HH:mm"));
    return QStringLiteral("%1 new %2 since %3")
        .arg(GroupedNumber(rows), rows == 1 ? QStringLiteral("line") : QStringLiteral("lines"),
            since);
}
