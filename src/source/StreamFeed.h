#pragma once

#include "source/LogSource.h"
#include "source/WakePipe.h"

#include <thread>

// A stream read as a log (standard input, a pipe): a worker reads whatever arrives and hands
// it over; end of input ends the feed and keeps the text. Never blocks its owner. Reads the
// descriptor it is given and leaves it open.
class CStreamFeed : public CSourceFeed
{
public:
    explicit CStreamFeed(int fd);
    ~CStreamFeed() override;
    CStreamFeed(const CStreamFeed&) = delete;
    CStreamFeed& operator=(const CStreamFeed&) = delete;

private:
    void Run();

    const int m_fd;
    // Woken by the owner when the worker must end.
    CWakePipe m_wake;
    std::thread m_worker;
};
