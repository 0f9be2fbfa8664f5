#include "logwindow/LogMatches.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "search/SearchFilter.h"

#include <QFileInfo>

#include <algorithm>

CLogMatches::CLogMatches(CLogWindow* log, QObject* parent)
    : QObject(parent)
    , m_log(log)
    , m_document(log->Document())
    , m_filter(std::make_unique<CSearchFilter>(m_document->Store))
{
    m_filter->SetStartOverLines(&m_document->StartOverLines);
    connect(m_document, &CSkimtrailDoc::StoreChanging, m_filter.get(),
        &CSearchFilter::BeforeStoreChange);
    // The last row's line may have grown even when no row came or went.
    connect(m_document, &CSkimtrailDoc::LinesChanged, this, [this] {
        m_filter->AfterStoreChange();
        Q_EMIT Changed();
    });
    connect(m_filter.get(), &CSearchFilter::LinesChanged, this, &CLogMatches::Changed);
    connect(m_filter.get(), &CSearchFilter::StatusChanged, this, &CLogMatches::StatusChanged);
}

CLogMatches::~CLogMatches() = default;

QString CLogMatches::Name() const
{
    const QString name = QFileInfo(m_document->FilePath).fileName();
    return name.isEmpty() ? m_document->FilePath : name;
}

SRowsMoved CLogMatches::Moved() const
{
    const std::int64_t dropped = m_filter->DroppedRows(m_document->Store) - m_droppedRowsShown;
    // Lines the filter took in and the drop took out again between two looks were never shown.
    const auto front = static_cast<std::int32_t>(std::min<std::int64_t>(dropped, m_shownRows));
    const auto now = static_cast<std::int32_t>(m_filter->Lines().size());
    std::int32_t kept = std::min(m_shownRows - front, now);
    // Only the line that was last when it was matched is matched again: the last row alone
    // may show another line now.
    if (kept > 0 && kept == m_shownRows - front && LogLineOfRow(kept - 1) != m_lastShownLine)
        --kept;
    return { front, kept, now };
}

std::int32_t CLogMatches::FilterIndexOfRow(std::int32_t row) const
{
    const std::int64_t index
        = row - (m_filter->DroppedRows(m_document->Store) - m_droppedRowsShown);
    return index < 0 ? -1 : static_cast<std::int32_t>(index);
}

void CLogMatches::TakeDrop()
{
    m_shownRows -= Moved().DroppedFront;
    m_droppedRowsShown = m_filter->DroppedRows(m_document->Store);
    if (m_shownRows == 0)
        m_lastShownLine = -1;
}

void CLogMatches::TakeRowCount(std::int32_t rows)
{
    m_shownRows = rows;
    m_lastShownLine = rows > 0 ? LogLineOfRow(rows - 1) : -1;
}

void CLogMatches::TakeAll()
{
    m_droppedRowsShown = m_filter->DroppedRows(m_document->Store);
    TakeRowCount(static_cast<std::int32_t>(m_filter->Lines().size()));
}

std::int64_t CLogMatches::LogLineOfRow(std::int32_t row) const
{
    return m_document->Store.DroppedLines + m_filter->Lines()[static_cast<std::size_t>(row)];
}

QString CLogMatches::HeaderText() const
{
    return Name() + QStringLiteral(": ") + m_filter->StatusText();
}
