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
    // Ages in whole seconds need no finer clock; a very coarse timer wakes with the other
    // timers of the system that fall due in the same second.
    m_timer.start(SECOND_MS, Qt::VeryCoarseTimer, this);
}

void CSecondClock::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    Q_EMIT Second();
}
