/*
 * Remembers the last row clicked or entered in m_row and reports valid picks through the caller's
 * hooks.
 */
#include "view/RowPicking.h"

#include <QMouseEvent>

#include <utility>

CRowPicking::CRowPicking(SHooks hooks)
    : m_hooks(std::move(hooks))
{
}

void CRowPicking::Press(const QMouseEvent& event)
{
    m_hooks.Focus();
    if (event.button() != Qt::LeftButton)
        return;
    // A click below the last row stores -1, so the next Enter starts from the top row.
    m_row = m_hooks.RowAtY(event.position().toPoint().y());
    if (m_row >= 0)
        m_hooks.Picked(m_row);
}

bool CRowPicking::Enter()
{
    const std::int32_t rowCount = m_hooks.RowCount();
    const std::int32_t row = m_row >= 0 && m_row < rowCount ? m_row : m_hooks.TopRow();
    if (row < rowCount) {
        m_row = row;
        m_hooks.Picked(row);
    }
    return true;
}
