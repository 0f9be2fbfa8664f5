#include "logwindow/SecondClock.h"

#include <QTimerEvent>

std::shared_ptr<CSecondClock> CSecondClock::Shared()
{
    thread_local std::weak_ptr<CSecondClock> shared;
    std::shared_ptr<CSecondClock> clock = shared.lock();
    if (!clock) {
        clock = std::make_shared<CSecondClock>();
        shared = clock;
    }
    return clock;
}

CSecondClock::CSecondClock()
{
    constexpr int SECOND_MS = 1000;
    m_timer.start(SECOND_MS, this);
}

void CSecondClock::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Q_EMIT Second();
}
