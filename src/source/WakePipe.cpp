/*
 * Wraps a pipe as a wake-up flag: Wake writes a byte, which keeps the read end readable for poll
 * until Drain takes it out.
 */
#include "source/WakePipe.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

CWakePipe::CWakePipe()
{
    // Both ends stay negative on failure, so the destructor closes nothing.
    if (pipe2(m_ends, O_CLOEXEC) != 0)
        m_ends[0] = m_ends[1] = -1;
}

CWakePipe::~CWakePipe()
{
    for (int fd : m_ends) {
        if (fd >= 0)
            close(fd);
    }
}

void CWakePipe::Wake() const
{
    const char wake = 1;
    while (write(m_ends[1], &wake, 1) < 0 && errno == EINTR) { }
}

void CWakePipe::Drain() const
{
    char drained[16];
    while (read(m_ends[0], drained, sizeof drained) < 0 && errno == EINTR) { }
}

bool CWakePipe::IsWoken() const
{
    pollfd wake = { m_ends[0], POLLIN, 0 };
    return poll(&wake, 1, 0) > 0;
}
