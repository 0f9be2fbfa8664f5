/*
 * Counts arriving lines by second in a ring and hands out a window of whole seconds for display.
 * Add files lines under the clock's current second; it and the timer both end in Update, which
 * compares the new window with the one held, signals a difference and arms the timer again until
 * the window has emptied.
 */
#include "logwindow/LineRate.h"

#include <QElapsedTimer>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr std::int64_t SECOND_MS = 1000;

} // namespace

void CSecondBuckets::Add(std::int64_t second, std::uint32_t lines)
{
    const auto slot = static_cast<std::size_t>(second % static_cast<std::int64_t>(m_counts.size()));
    // A slot still tagged with another second holds a count from an earlier turn of the ring, so
    // it starts again from zero.
    if (m_seconds[slot] != second) {
        m_seconds[slot] = second;
        m_counts[slot] = 0;
    }
    m_counts[slot] += lines;
    m_last = std::max(m_last, second);
}

std::uint32_t CSecondBuckets::At(std::int64_t second) const
{
    // Early in the clock's run the window reaches below zero, where the modulo would give no valid
    // slot.
    if (second < 0)
        return 0;
    const auto slot = static_cast<std::size_t>(second % static_cast<std::int64_t>(m_counts.size()));
    return m_seconds[slot] == second ? m_counts[slot] : 0;
}

CSecondBuckets::Counts CSecondBuckets::Shown(std::int64_t second) const
{
    Counts shown {};
    // For second 100 this covers 40 to 99; the running second is left out because its count can
    // still grow.
    for (int i = 0; i < SECONDS; ++i)
        shown[static_cast<std::size_t>(i)] = At(second - SECONDS + i);
    return shown;
}

bool CSecondBuckets::Quiet(std::int64_t second) const
{
    return m_last < 0 || m_last < second - SECONDS;
}

CLineRate::CLineRate(QObject* parent)
    : QObject(parent)
    , m_clock([] {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    })
{
}

void CLineRate::Add(std::uint32_t lines)
{
    if (lines == 0)
        return;
    m_buckets.Add(m_clock() / SECOND_MS, lines);
    Update();
}

void CLineRate::SetClock(std::function<std::int64_t()> clock)
{
    m_clock = std::move(clock);
}

void CLineRate::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // The wait differs each time, so the repeating timer is stopped here and Update starts it
    // anew.
    m_timer.stop();
    Update();
}

void CLineRate::Update()
{
    const std::int64_t now = m_clock();
    const std::int64_t second = now / SECOND_MS;
    const CSecondBuckets::Counts shown = m_buckets.Shown(second);
    if (shown != m_shown) {
        m_shown = shown;
        Q_EMIT Changed();
    }
    // While the window holds lines, an Update at 12,345 ms sets a wait of 656 ms, to 13,001.
    if (m_buckets.Quiet(second))
        m_timer.stop();
    else if (!m_timer.isActive())
        // Wakes just past the next whole second, when the counts move on by one.
        m_timer.start(static_cast<int>(SECOND_MS - now % SECOND_MS + 1), Qt::PreciseTimer, this);
}
