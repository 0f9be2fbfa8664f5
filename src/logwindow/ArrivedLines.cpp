#include "logwindow/ArrivedLines.h"

#include "document/SkimtrailDoc.h"

#include <algorithm>

CArrivedLines::CArrivedLines(CSkimtrailDoc* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_nextLine(EndedLines())
{
    connect(m_document, &CSkimtrailDoc::LinesChanged, this, &CArrivedLines::OnLinesChanged);
}

std::int64_t CArrivedLines::EndedLines() const
{
    const CTextStore& store = m_document->Store;
    // The last line is still open: the next line break ends it.
    return store.DroppedLines + std::max(store.LineCount - 1, 0);
}

void CArrivedLines::OnLinesChanged()
{
    const std::int64_t end = EndedLines();
    const std::int64_t first = std::max(m_nextLine, m_document->Store.DroppedLines);
    m_nextLine = end;
    // Only what a poll appends arrives; a first read brings the log as it was.
    if (m_document->IsReadingAppended() && first < end)
        Q_EMIT Arrived(first, end);
}
