/*
 * Feeds a log from a descriptor through one worker thread. Both constructors lead to Start, the
 * path one only after a successful open, and Start launches Run only when the wake pipe exists.
 * Run then polls, reads and hands text on with Put until input ends, an error comes or the
 * destructor wakes it.
 */
#include "source/StreamFeed.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::size_t READ_BYTES = 1 << 16;

} // namespace

CStreamFeed::CStreamFeed(int fd)
    : m_fd(fd)
    , m_ownsFd(false)
{
    Start();
}

CStreamFeed::CStreamFeed(const char* path, const std::string& shownName)
    : m_fd(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    , m_ownsFd(m_fd >= 0)
{
    if (m_fd < 0)
        SetState(FeedState::Failed, "Cannot open " + shownName + ": " + std::strerror(errno) + ".");
    else
        Start();
}

void CStreamFeed::Start()
{
    if (!m_wake.IsOpen()) {
        SetState(FeedState::Failed, std::string("cannot read the stream: ") + std::strerror(errno));
        return;
    }
    SetState(FeedState::Live);
    m_worker = std::thread([this] { Run(); });
}

CStreamFeed::~CStreamFeed()
{
    // No thread exists when opening or starting failed. The join comes before close, so the worker
    // cannot poll or read a descriptor that is already released.
    if (m_worker.joinable()) {
        m_wake.Wake();
        m_worker.join();
    }
    if (m_ownsFd)
        close(m_fd);
}

void CStreamFeed::Run()
{
    std::string buffer(READ_BYTES, '\0');
    while (true) {
        pollfd fds[2] = { { m_fd, POLLIN, 0 }, { m_wake.ReadEnd(), POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            SetState(FeedState::Ended, std::string("reading stopped: ") + std::strerror(errno));
            return;
        }
        // The wake is checked before the data and is not drained here, so a stop wins over pending
        // input and stays visible to the wait for room below.
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents == 0)
            continue;
        const ssize_t got = read(m_fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            SetState(FeedState::Ended, std::string("reading stopped: ") + std::strerror(errno));
            return;
        }
        if (got == 0) {
            SetState(FeedState::Ended);
            return;
        }
        Put(buffer.substr(0, static_cast<std::size_t>(got)));
        // A writer faster than the window takes its text waits, as a pipe's writer does.
        const bool room = WaitForRoom([this] { return m_wake.IsWoken(); });
        if (!room)
            return;
    }
}
