/*
 * Answers for one file through a single descriptor, which the constructor opens or Adopt takes
 * over. A failed open is kept as an errno value and comes out as text when Stat is called. Reads
 * pass their own offset to pread, so the descriptor's file position is neither used nor moved.
 */
#include "source/LocalSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CLocalSource::CLocalSource(const QByteArray& nativePath)
    : m_fd(::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    , m_openError(m_fd < 0 ? errno : 0)
{
}

std::unique_ptr<CLocalSource> CLocalSource::Adopt(int fd)
{
    // The default constructor is private, so std::make_unique could not call it.
    std::unique_ptr<CLocalSource> source(new CLocalSource());
    source->m_fd = fd;
    source->m_openError = fd < 0 ? EBADF : 0;
    return source;
}

CLocalSource::~CLocalSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CLocalSource::Stat(SourceStat& stat, std::string& error, bool& lost)
{
    lost = false;
    struct stat info = {};
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0) {
        error = std::strerror(m_fd < 0 ? m_openError : errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    stat.Length = info.st_size;
    stat.Identity = SourceIdentity { info.st_dev, info.st_ino };
    const auto nanoseconds = [](const timespec& time) {
        return std::int64_t { time.tv_sec } * 1'000'000'000 + time.tv_nsec;
    };
    // A modification time set back by hand still moves the change time, so the later one shows it.
    stat.ChangedNs = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    return true;
}

std::int64_t CLocalSource::ReadAt(
    std::int64_t offset, char* buffer, std::int64_t n, std::string& error, bool& lost)
{
    lost = false;
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(m_fd, buffer + done, static_cast<std::size_t>(n - done),
            static_cast<off_t>(offset + done));
        if (got > 0) {
            done += got;
        } else if (got == 0) {
            // End of file: with 100 bytes asked and 40 left this returns 40, and at the end 0.
            break;
        } else if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
    return done;
}

bool CLocalSource::Reconnect(std::string& error)
{
    error = "a local file cannot be reconnected";
    return false;
}
