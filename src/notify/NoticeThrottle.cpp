/*
 * Turns a burst of notices into a few by keeping a send time and a held count per key. Offer sends
 * at once or holds; one timer serves the keys together and leads to SendDue, which sends what is
 * due and rearms for the earliest key still waiting.
 */
#include "notify/NoticeThrottle.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTimerEvent>

#include <algorithm>
#include <limits>
#include <utility>

CNoticeThrottle::CNoticeThrottle(
    std::function<void(const Notice&)> show, int periodMs, QObject* parent)
    : QObject(parent)
    , m_show(std::move(show))
    , m_periodMs(periodMs)
{
}

void CNoticeThrottle::Offer(const QString& key, Notice notice)
{
    SKey& state = m_keys[key];
    const qint64 now = Now();
    if (state.SentAt < 0 || (state.Held == 0 && now - state.SentAt >= m_periodMs)) {
        Send(state, notice, now);
        return;
    }
    state.Last = std::move(notice);
    // Later offers replace Last but leave SentAt as it is, so the wake-up armed for the first
    // still holds.
    if (++state.Held == 1)
        Schedule(now);
}

void CNoticeThrottle::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_timer.stop();
    SendDue();
}

void CNoticeThrottle::Send(SKey& key, const Notice& notice, qint64 now)
{
    key.SentAt = now;
    m_show(notice);
}

void CNoticeThrottle::SendDue()
{
    const qint64 now = Now();
    for (SKey& key : m_keys) {
        if (key.Held == 0 || key.SentAt + m_periodMs > now)
            continue;
        Notice notice = std::move(key.Last);
        // The notice sent is itself counted in Held: 5 held add "and 4 more", 1 adds nothing.
        if (key.Held > 1)
            notice.Body
                += tr("\nand %1 more").arg(QLocale(QLocale::English).toString(key.Held - 1));
        key.Held = 0;
        key.Last = {};
        Send(key, notice, now);
    }
    Schedule(now);
}

void CNoticeThrottle::Schedule(qint64 now)
{
    qint64 next = std::numeric_limits<qint64>::max();
    for (const SKey& key : std::as_const(m_keys)) {
        if (key.Held > 0)
            next = std::min(next, key.SentAt + m_periodMs);
    }
    if (next == std::numeric_limits<qint64>::max())
        m_timer.stop();
    else
        m_timer.start(static_cast<int>(std::max<qint64>(0, next - now)), this);
}

qint64 CNoticeThrottle::Now() const
{
    // One clock for all throttles, counting up from 0, so no send time equals the -1 of a key
    // never sent.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
