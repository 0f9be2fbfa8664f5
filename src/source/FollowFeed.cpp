#include "source/FollowFeed.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::size_t TAIL_BYTES = 64;
constexpr int FIRST_RETRY_MS = 500;
constexpr int LAST_RETRY_MS = 30000;

} // namespace

CFollowFeed::CFollowFeed(std::unique_ptr<CLogSource> source, int pollMs, std::int64_t keepBytes)
    : m_source(std::move(source))
    , m_pollMs(pollMs)
    , m_keepBytes(keepBytes)
{
    m_worker = std::thread([this] { Run(); });
}

CFollowFeed::~CFollowFeed()
{
    {
        std::lock_guard lock(m_stopMutex);
        m_stop = true;
    }
    m_stopSignal.notify_all();
    m_source->Abort();
    m_worker.join();
}

bool CFollowFeed::Sleep(int ms)
{
    std::unique_lock lock(m_stopMutex);
    return !m_stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; });
}

bool CFollowFeed::Stopping()
{
    std::lock_guard lock(m_stopMutex);
    return m_stop;
}

void CFollowFeed::Run()
{
    int retryMs = FIRST_RETRY_MS;
    while (true) {
        StartWaiting();
        const bool polled = Poll();
        const std::chrono::milliseconds took = StopWaiting();
        if (polled) {
            retryMs = FIRST_RETRY_MS;
            const FeedState state = State();
            if (state == FeedState::Live || state == FeedState::Slow)
                SetState(took > SLOW_WAIT ? FeedState::Slow : FeedState::Live);
            if (state == FeedState::Failed)
                return;
            if (!Sleep(m_pollMs))
                return;
            continue;
        }
        // Lost: reconnect with a growing pause, and go on from what was read.
        while (true) {
            if (!Sleep(retryMs))
                return;
            retryMs = std::min(retryMs * 2, LAST_RETRY_MS);
            std::string error;
            if (m_source->Reconnect(error)) {
                m_checkTail = true;
                break;
            }
            SetState(FeedState::Retrying, error);
        }
    }
}

void CFollowFeed::StartOver()
{
    m_read = 0;
    m_tail.clear();
    Put({}, true);
}

bool CFollowFeed::Poll()
{
    SourceStat stat;
    std::string error;
    bool lost = false;
    if (!m_source->Stat(stat, error, lost)) {
        if (lost) {
            SetState(FeedState::Retrying, error);
            return false;
        }
        // A file that could not be opened at all fails; one that vanished later waits to
        // come back, as a local log does.
        if (!m_opened)
            SetState(FeedState::Failed, error);
        else
            SetGone(true);
        return true;
    }

    // Whatever appears where a vanished file was is another file.
    bool startOver = Gone();
    SetGone(false);
    if (m_opened) {
        if (m_identity && stat.Identity && *m_identity != *stat.Identity)
            startOver = true;
        else if (stat.Length < m_read)
            startOver = true;
    }
    m_identity = stat.Identity;
    if (startOver)
        StartOver();

    const bool first = !m_opened;
    m_opened = true;
    if (first) {
        SetState(FeedState::Connecting);
        // Of a file larger than what is kept, only its end is read.
        if (stat.Length > m_keepBytes)
            m_read = stat.Length - m_keepBytes;
    }
    const std::int64_t firstByte = m_read;

    // Read from a little before the end of what was read, to see that those bytes are still
    // the same: when not, the file was rewritten and reading starts over.
    bool checkTail = !m_tail.empty() && (stat.Length > m_read || m_checkTail);
    m_checkTail = false;
    while (m_read < stat.Length || checkTail) {
        if (!WaitForRoom([this] { return Stopping(); }))
            return true;
        const std::int64_t back = checkTail ? static_cast<std::int64_t>(m_tail.size()) : 0;
        const std::int64_t n = std::min(stat.Length - m_read, SLICE_BYTES) + back;
        std::string bytes(static_cast<std::size_t>(n), '\0');
        const std::int64_t got = m_source->ReadAt(m_read - back, bytes.data(), n, error, lost);
        if (got < 0) {
            if (lost) {
                SetState(FeedState::Retrying, error);
                return false;
            }
            break;
        }
        bytes.resize(static_cast<std::size_t>(got));
        if (checkTail) {
            checkTail = false;
            if (bytes.size() < m_tail.size() || bytes.compare(0, m_tail.size(), m_tail) != 0) {
                StartOver();
                continue;
            }
            bytes.erase(0, m_tail.size());
        }
        if (bytes.empty())
            break;
        const std::int64_t offset = m_read;
        m_read += static_cast<std::int64_t>(bytes.size());
        if (bytes.size() >= TAIL_BYTES)
            m_tail = bytes.substr(bytes.size() - TAIL_BYTES);
        else
            m_tail = (m_tail + bytes)
                         .substr(m_tail.size() + bytes.size() > TAIL_BYTES
                                 ? m_tail.size() + bytes.size() - TAIL_BYTES
                                 : 0);
        Put(std::move(bytes), false, offset);
        if (first && stat.Length > firstByte)
            SetPercent(static_cast<int>((m_read - firstByte) * 100 / (stat.Length - firstByte)));
    }
    if (first)
        SetPercent(100);
    if (State() == FeedState::Connecting || State() == FeedState::Retrying)
        SetState(FeedState::Live);
    return true;
}
