#pragma once

#include "source/Follower.h"
#include "source/LogSource.h"
#include "source/PollBackoff.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <thread>

// Follows a file of a source that may block: a worker polls it through a CFollower, hands
// over what it read, and reconnects with backoff when the way to the file is lost. A quiet
// file may be asked less often. The document only takes complete appends. Owns the source
// and the worker.
class CFollowFeed : public CSourceFeed, private CAppendSink
{
public:
    // keepBytes: the most of a file that is read when it is first opened (its end).
    // quietPollMs: how far apart the polls of a quiet file may grow (see CPollBackoff); at
    // most pollMs, they stay pollMs apart.
    explicit CFollowFeed(std::unique_ptr<CLogSource> source, int pollMs = 100,
        std::int64_t keepBytes = INT64_MAX, int quietPollMs = 0);
    ~CFollowFeed() override;
    CFollowFeed(const CFollowFeed&) = delete;
    CFollowFeed& operator=(const CFollowFeed&) = delete;

    // The most read in one piece, so that a large first read shows progress.
    static constexpr std::int64_t SLICE_BYTES = 4 << 20;

private:
    void Run();
    // One poll: false when the way to the file was lost; grew: bytes arrived.
    bool Poll(bool& grew);
    // Sleeps up to ms, or less when asked to stop; false when asked to stop.
    bool Sleep(std::chrono::milliseconds ms);
    bool Stopping();

    void StartOver(const char* reason) override;
    char* Room(std::int64_t offset, std::int64_t& n) override;
    bool Arrived(std::int64_t got) override;

    std::unique_ptr<CLogSource> m_source;
    CPollBackoff m_pace;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stop = false;

    // Worker's own: what has been read of which file, and the piece being read.
    CFollower m_follower;
    std::string m_piece;
    std::int64_t m_pieceOffset = 0;
    // The poll under way is the first read; where its first piece began, for its progress.
    bool m_firstRead = false;
    std::int64_t m_firstByte = -1;

    std::thread m_worker;
};
