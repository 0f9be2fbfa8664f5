/*
 * Runs a piece of work on its own thread and posts its progress and its end to the owner's event
 * loop. Each posted report carries the generation of its run, and the owner's thread drops a
 * report whose generation has passed.
 */
#include "search/BackgroundScan.h"

#include <QMetaObject>

#include <utility>

CBackgroundScan::CBackgroundScan(QObject* owner)
    : m_owner(owner)
{
}

CBackgroundScan::~CBackgroundScan()
{
    Stop();
}

void CBackgroundScan::Start(Work work, Progress onProgress, std::function<void()> onDone)
{
    m_cancel.store(false, std::memory_order_relaxed);
    m_onProgress = std::move(onProgress);
    m_onDone = std::move(onDone);
    const unsigned generation = ++m_generation;
    // Assigning over a thread that is still joinable would end the program, so the previous run
    // must have been joined by Stop or OnDone.
    m_thread = std::thread([this, work = std::move(work), generation] {
        const Progress progress = [this, generation](int percent) {
            QMetaObject::invokeMethod(
                m_owner,
                [this, generation, percent] {
                    if (generation == m_generation && IsRunning())
                        m_onProgress(percent);
                },
                Qt::QueuedConnection);
        };
        work(m_cancel, progress);
        QMetaObject::invokeMethod(
            m_owner, [this, generation] { OnDone(generation); }, Qt::QueuedConnection);
    });
}

bool CBackgroundScan::Stop()
{
    if (!m_thread.joinable())
        return false;
    m_cancel.store(true, std::memory_order_relaxed);
    m_thread.join();
    // Reports queued before the join may still arrive, and the new number makes them stale: the
    // first run is 1, stopping it makes 2, and the next run is 3.
    ++m_generation;
    return true;
}

void CBackgroundScan::OnDone(unsigned generation)
{
    if (generation != m_generation || !m_thread.joinable())
        return;
    m_thread.join();
    ++m_generation;
    // The callback may start the next scan, which sets m_onDone anew.
    const std::function<void()> onDone = std::move(m_onDone);
    onDone();
}

int WorkShare::Percent(int ownPercent) const
{
    const std::int64_t total = DoneBytes + OwnBytes;
    if (total <= 0)
        return ownPercent;
    // Weighted by bytes: with 300 done before, 100 of its own and ownPercent 50, (30000 + 5000) /
    // 400 gives 87, rounded down.
    return static_cast<int>((DoneBytes * 100 + OwnBytes * ownPercent) / total);
}
