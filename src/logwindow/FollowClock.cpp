#include "logwindow/FollowClock.h"

#include "document/SkimtrailDoc.h"

#include <QTimerEvent>

namespace {

constexpr int TICK_MS = 100;

} // namespace

CFollowClock::CFollowClock(CSkimtrailDoc* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
    connect(m_document, &CSkimtrailDoc::MayHaveGrown, this, &CFollowClock::Wake);
    m_timer.start(TICK_MS, this);
}

void CFollowClock::Tick()
{
    if (IsReadDue())
        Read();
    Fade();
    TickOnOrRest();
}

void CFollowClock::Read()
{
    // Reading on waits for the first read.
    if (m_document->IsReading()) {
        Q_EMIT ReadingGoesOn();
        return;
    }
    m_woken = false;
    m_lastReadGrew = m_document->ReadAppended();
    Q_EMIT ReadDone(m_lastReadGrew);
}

void CFollowClock::Fade()
{
    if (m_document->Store.TickFade())
        Q_EMIT Faded();
}

void CFollowClock::Wake()
{
    m_woken = true;
    // While it ticks, the next tick reads: a writer that writes often is read ten times a
    // second, not at every write.
    if (IsTicking())
        return;
    Read();
    TickOnOrRest();
}

bool CFollowClock::IsReadDue() const
{
    return m_woken || m_lastReadGrew || m_document->IsReading() || !m_document->TellsGrowth();
}

void CFollowClock::TickOnOrRest()
{
    if (!IsReadDue() && m_document->Store.FadeSlotCount == 0)
        m_timer.stop();
    else if (!IsTicking())
        m_timer.start(TICK_MS, this);
}

void CFollowClock::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Tick();
}
