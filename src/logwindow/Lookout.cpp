/*
 * Turns a change of window into LookedAway, then LookedBack; the same window again changes
 * nothing.
 */
#include "logwindow/Lookout.h"

#include <QDateTime>

void CLookout::Look(CLogWindow* window)
{
    if (window == m_looked)
        return;
    if (m_looked)
        m_looked->NewSince().LookedAway(QDateTime::currentDateTime());
    m_looked = window;
    if (window)
        window->NewSince().LookedBack();
}
