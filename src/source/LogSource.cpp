/*
 * Passes log bytes and state from a worker to the document through a queue under one mutex. Put,
 * SetState and TellWaiting mark a change under the lock and run the callback after releasing it;
 * m_changeTold then holds back further calls until TakeAppends empties the queue. TakeAppends also
 * zeroes m_pendingBytes, which is what lets a worker held in WaitForRoom go on. StartWaiting and
 * StopWaiting bracket a wait, and State compares its start with the clock when asked.
 */
#include "source/LogSource.h"

#include <chrono>
#include <thread>

void CSourceFeed::TakeAppends(std::vector<SourceAppend>& appends)
{
    std::lock_guard lock(m_mutex);
    for (SourceAppend& append : m_pending)
        appends.push_back(std::move(append));
    m_pending.clear();
    m_pendingBytes = 0;
    m_changeTold = false;
}

void CSourceFeed::SetOnChange(std::function<void()> onChange)
{
    std::lock_guard lock(m_mutex);
    m_onChange = std::move(onChange);
}

std::function<void()> CSourceFeed::ChangeToTell()
{
    // Without a callback the flag stays false, so a change made before SetOnChange does not use up
    // the one call.
    if (m_changeTold || !m_onChange)
        return {};
    m_changeTold = true;
    return m_onChange;
}

FeedState CSourceFeed::State() const
{
    std::lock_guard lock(m_mutex);
    if (m_state == FeedState::Live && m_waitingSince
        && std::chrono::steady_clock::now() - *m_waitingSince > SLOW_WAIT)
        return FeedState::Slow;
    return m_state;
}

std::string CSourceFeed::Error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

std::string CSourceFeed::EndedNote() const
{
    std::lock_guard lock(m_mutex);
    return m_endedNote;
}

void CSourceFeed::SetEndedNote(std::string note)
{
    std::lock_guard lock(m_mutex);
    m_endedNote = std::move(note);
}

std::int64_t CSourceFeed::Delivered() const
{
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

bool CSourceFeed::Grows() const
{
    std::lock_guard lock(m_mutex);
    return m_state != FeedState::Ended && m_state != FeedState::Failed;
}

void CSourceFeed::Put(std::string bytes, bool startOver, std::int64_t offset)
{
    if (bytes.empty() && !startOver)
        return;
    std::unique_lock lock(m_mutex);
    // Delivered is where the file read now has been read to.
    if (startOver)
        m_delivered = 0;
    // With 100 delivered, 20 bytes at offset 100 or -1 join the last piece; at offset 300 they
    // start a new one and m_delivered becomes 320.
    const bool follows = offset < 0 || offset == m_delivered;
    if (offset >= 0)
        m_delivered = offset;
    const std::int64_t at = m_delivered;
    m_delivered += static_cast<std::int64_t>(bytes.size());
    m_pendingBytes += static_cast<std::int64_t>(bytes.size());
    // Pieces that arrive between two polls are joined, so the document appends them at once.
    if (!startOver && follows && !m_pending.empty())
        m_pending.back().Bytes += bytes;
    else
        m_pending.push_back(SourceAppend { startOver, at, std::move(bytes) });
    const std::function<void()> tell = ChangeToTell();
    lock.unlock();
    if (tell)
        tell();
}

void CSourceFeed::TellWaiting()
{
    std::unique_lock lock(m_mutex);
    const std::function<void()> tell = ChangeToTell();
    lock.unlock();
    if (tell)
        tell();
}

bool CSourceFeed::WaitForRoom(const std::function<bool()>& stopping) const
{
    while (true) {
        {
            std::lock_guard lock(m_mutex);
            // Put does not check this limit itself, so the queue can pass it by what is put after
            // the check.
            if (m_pendingBytes <= MAX_PENDING_BYTES)
                return true;
        }
        if (stopping())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void CSourceFeed::SetState(FeedState state, const std::string& error)
{
    std::unique_lock lock(m_mutex);
    // The same state with another error text still counts as a change.
    if (state == m_state && error == m_error)
        return;
    m_state = state;
    m_error = error;
    const std::function<void()> tell = ChangeToTell();
    lock.unlock();
    if (tell)
        tell();
}

void CSourceFeed::StartWaiting()
{
    std::lock_guard lock(m_mutex);
    m_waitingSince = std::chrono::steady_clock::now();
}

std::chrono::milliseconds CSourceFeed::StopWaiting()
{
    std::lock_guard lock(m_mutex);
    // Without a StartWaiting before it, the wait comes out as about zero.
    const auto waited = std::chrono::steady_clock::now()
        - m_waitingSince.value_or(std::chrono::steady_clock::now());
    m_waitingSince.reset();
    return std::chrono::duration_cast<std::chrono::milliseconds>(waited);
}
