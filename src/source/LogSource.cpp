#include "source/LogSource.h"

void CSourceFeed::TakeAppends(std::vector<SourceAppend>& appends)
{
    std::lock_guard lock(m_mutex);
    for (SourceAppend& append : m_pending)
        appends.push_back(std::move(append));
    m_pending.clear();
}

FeedState CSourceFeed::State() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::string CSourceFeed::Error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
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

void CSourceFeed::Put(std::string bytes, bool startOver)
{
    if (bytes.empty() && !startOver)
        return;
    std::lock_guard lock(m_mutex);
    // Delivered counts the bytes of the file being read now.
    if (startOver)
        m_delivered = 0;
    m_delivered += static_cast<std::int64_t>(bytes.size());
    // Pieces that arrive between two polls are joined, so the document appends them at once.
    if (!startOver && !m_pending.empty())
        m_pending.back().Bytes += bytes;
    else
        m_pending.push_back(SourceAppend { startOver, std::move(bytes) });
}

void CSourceFeed::SetState(FeedState state, const std::string& error)
{
    std::lock_guard lock(m_mutex);
    m_state = state;
    m_error = error;
}
