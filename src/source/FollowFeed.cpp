/*
 * A worker thread started by the constructor loops over one poll, a state update and a pause,
 * until it is asked to stop or the first attempt to open the file fails for good. The follower
 * decides what to read and calls back into StartOver, Room and Arrived on that same thread, so the
 * piece and its progress need no lock. The stop flag is set by the destructor's thread and read by
 * the worker, hence m_stopMutex.
 */
#include "source/FollowFeed.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int FIRST_RETRY_MS = 500;
constexpr int LAST_RETRY_MS = 30000;

} // namespace

CFollowFeed::CFollowFeed(
    std::unique_ptr<CLogSource> source, int pollMs, std::int64_t keepBytes, int quietPollMs)
    : m_source(std::move(source))
    , m_pace(std::chrono::milliseconds(pollMs), std::chrono::milliseconds(quietPollMs))
    , m_follower({ .PieceBytes = SLICE_BYTES, .ProbeWhenIdle = false, .KeepBytes = keepBytes })
{
    // Started in the body, when all members the worker uses are built.
    m_worker = std::thread([this] { Run(); });
}

CFollowFeed::~CFollowFeed()
{
    {
        // Set under the mutex, so that a worker between testing the flag and falling asleep cannot
        // miss the notification.
        std::lock_guard lock(m_stopMutex);
        m_stop = true;
    }
    m_stopSignal.notify_all();
    // The signal reaches a worker in Sleep; Abort is for one inside a call to the source. Both
    // must precede join, which waits for Run to return.
    m_source->Abort();
    m_worker.join();
}

bool CFollowFeed::Sleep(std::chrono::milliseconds ms)
{
    std::unique_lock lock(m_stopMutex);
    // The wait returns the flag itself, so a spurious wake-up does not shorten the sleep, and a
    // flag already set ends it at once.
    return !m_stopSignal.wait_for(lock, ms, [this] { return m_stop; });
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
        bool grew = false;
        const bool polled = Poll(grew);
        const std::chrono::milliseconds took = StopWaiting();
        if (polled) {
            // A poll that got through resets the pause, not a reconnect alone: if the way is lost
            // again at once, the longer pause stays.
            retryMs = FIRST_RETRY_MS;
            const FeedState state = State();
            if (state == FeedState::Live || state == FeedState::Slow)
                SetState(took > SLOW_WAIT ? FeedState::Slow : FeedState::Live, m_source->Warning());
            if (state == FeedState::Failed)
                return;
            if (!Sleep(m_pace.Next(grew)))
                return;
            continue;
        }
        // Lost: reconnect with a growing pause, and go on from what was read.
        while (true) {
            if (!Sleep(std::chrono::milliseconds(retryMs)))
                return;
            // The pauses run 500, 1000, 2000, 4000, 8000, 16000 and then 30000 ms.
            retryMs = std::min(retryMs * 2, LAST_RETRY_MS);
            std::string error;
            if (m_source->Reconnect(error)) {
                // The follower does not probe an idle file here, so a rewrite to the same length
                // during the outage would otherwise go unnoticed.
                m_follower.Recheck();
                break;
            }
            SetState(FeedState::Retrying, error);
        }
    }
}

bool CFollowFeed::Poll(bool& grew)
{
    // Asked before the follower polls, because a successful stat there makes Opened true.
    m_firstRead = !m_follower.Opened();
    m_firstByte = -1;
    std::string error;
    bool lost = false;
    const CFollower::Outcome outcome = m_follower.Poll(*m_source, *this, error, lost);
    if (outcome == CFollower::Outcome::StatFailed) {
        if (lost) {
            SetState(FeedState::Retrying, error);
            return false;
        }
        // A file that could not be opened at all fails; one that vanished later waits to
        // come back, as a local log does.
        if (!m_follower.Opened())
            SetState(FeedState::Failed, error);
        else
            m_follower.MarkGone();
        SetGone(m_follower.Gone());
        return true;
    }
    if (outcome == CFollower::Outcome::ReadFailed && lost) {
        SetState(FeedState::Retrying, error);
        return false;
    }
    grew = outcome == CFollower::Outcome::Arrived;
    SetGone(false);
    if (m_firstRead)
        SetPercent(100);
    if (State() == FeedState::Connecting || State() == FeedState::Retrying)
        SetState(FeedState::Live, m_source->Warning());
    return true;
}

void CFollowFeed::StartOver(const char* /*reason*/)
{
    Put({}, true);
}

char* CFollowFeed::Room(std::int64_t offset, std::int64_t& n)
{
    if (!WaitForRoom([this] { return Stopping(); }))
        return nullptr;
    if (m_firstRead && m_firstByte < 0) {
        SetState(FeedState::Connecting);
        m_firstByte = offset;
    }
    m_piece.assign(static_cast<std::size_t>(n), '\0');
    m_pieceOffset = offset;
    return m_piece.data();
}

bool CFollowFeed::Arrived(std::int64_t got)
{
    if (got < 1)
        return false;
    // The piece was sized for the whole request; a short read must not hand on the zeros behind
    // it.
    m_piece.resize(static_cast<std::size_t>(got));
    Put(std::move(m_piece), false, m_pieceOffset);
    // Progress counts from the first byte read, not from the file's start: with m_firstByte 200,
    // length 1000 and 400 bytes at 200, it is 400 * 100 / 800 = 50. A length of 0 is skipped,
    // which also avoids dividing by zero.
    const std::int64_t length = m_follower.Length();
    if (m_firstRead && length > m_firstByte)
        SetPercent(
            static_cast<int>((m_pieceOffset + got - m_firstByte) * 100 / (length - m_firstByte)));
    return true;
}
