#pragma once

#include "source/LogSource.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <thread>

// Follows a file of a source that may block: a worker polls it, reads only what was
// appended, tells a rotation or a rewrite, and reconnects with backoff when the way to the
// file is lost. The document only takes complete appends. Owns the source and the worker.
class CFollowFeed : public CSourceFeed
{
public:
    // keepBytes: the most of a file that is read when it is first opened (its end).
    explicit CFollowFeed(
        std::unique_ptr<CLogSource> source, int pollMs = 100, std::int64_t keepBytes = INT64_MAX);
    ~CFollowFeed() override;
    CFollowFeed(const CFollowFeed&) = delete;
    CFollowFeed& operator=(const CFollowFeed&) = delete;

    // The most read in one piece, so that a large first read shows progress.
    static constexpr std::int64_t SLICE_BYTES = 4 << 20;

private:
    void Run();
    // One poll: false when the way to the file was lost.
    bool Poll();
    // Sleeps up to ms, or less when asked to stop; false when asked to stop.
    bool Sleep(int ms);
    bool Stopping();
    void StartOver();

    std::unique_ptr<CLogSource> m_source;
    const int m_pollMs;
    const std::int64_t m_keepBytes;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stop = false;

    // Worker's own: what has been read of which file.
    std::int64_t m_read = 0;
    std::optional<SourceIdentity> m_identity;
    // The last bytes read, to tell a file rewritten in place from the same file grown.
    std::string m_tail;
    bool m_opened = false;
    bool m_checkTail = false;

    std::thread m_worker;
};
