#pragma once

#include "source/LogSource.h"
#include "source/WakePipe.h"

#include <string>
#include <thread>

// A stream read as a log (standard input, a pipe): a worker reads whatever arrives and hands
// it over; end of input ends the feed and keeps the text. Never blocks its owner.
class CStreamFeed : public CSourceFeed
{
public:
    // Reads the descriptor it is given and leaves it open.
    explicit CStreamFeed(int fd);
    // Reads the named pipe (FIFO) at path, opened without waiting for a writer, so that the
    // log opens at once and shows what a writer writes once one comes; closes it at the end.
    // Fails, naming shownName and why, when it cannot be opened.
    CStreamFeed(const char* path, const std::string& shownName);
    ~CStreamFeed() override;
    CStreamFeed(const CStreamFeed&) = delete;
    CStreamFeed& operator=(const CStreamFeed&) = delete;

private:
    void Run();

    void Start();

    const int m_fd;
    const bool m_ownsFd;
    // Woken by the owner when the worker must end.
    CWakePipe m_wake;
    std::thread m_worker;
};
