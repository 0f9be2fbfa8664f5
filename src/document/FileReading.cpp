#include "document/FileReading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr std::int64_t SCAN_PIECE = std::int64_t { 1 } << 20;

bool IsLineBreak(char byte)
{
    return byte == '\n' || byte == '\r' || byte == '\f';
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor OpenForReading(const QByteArray& nativePath)
{
    return FileDescriptor(
        ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

std::int64_t ReadAt(int fd, char* buffer, std::int64_t n, std::int64_t offset)
{
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, buffer + done, static_cast<std::size_t>(n - done),
            static_cast<off_t>(offset + done));
        if (got > 0)
            done += got;
        else if (got == 0)
            break;
        else if (errno != EINTR)
            return -1;
    }
    return done;
}

std::int64_t FindLineStart(int fd, std::int64_t from, std::int64_t limit)
{
    if (from <= 0)
        return 0;
    // One byte before `from` tells whether a line ends right there, and a CR there may be the
    // first half of a CR LF whose LF is the first byte looked at.
    const std::int64_t piece = std::min(SCAN_PIECE, limit + 1);
    const std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(piece) + 1]);
    char previous = 0;
    if (ReadAt(fd, &previous, 1, from - 1) != 1)
        return -1;
    for (std::int64_t at = from; at < from + limit;) {
        const std::int64_t want = std::min(piece, from + limit - at);
        const std::int64_t got = ReadAt(fd, buffer.get(), want, at);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        for (std::int64_t i = 0; i < got; ++i) {
            const char byte = buffer[static_cast<std::size_t>(i)];
            if (IsLineBreak(previous) && !(previous == '\r' && byte == '\n'))
                return at + i;
            previous = byte;
        }
        at += got;
    }
    return from;
}

namespace {

// Counts the terminator in bytes [from, to) of the file; `pending` carries the first byte of
// a two-byte terminator that ended the bytes counted just before. -1 on a read error.
std::int64_t CountInRange(int fd, std::int64_t from, std::int64_t to, const char* terminator,
    int length, char* buffer, bool& pending)
{
    std::int64_t count = 0;
    for (std::int64_t at = from; at < to;) {
        const std::int64_t got = ReadAt(fd, buffer, std::min(SCAN_PIECE, to - at), at);
        if (got <= 0)
            return got < 0 ? -1 : count;
        const char* p = buffer;
        const char* const stop = p + got;
        if (pending && *p == terminator[1]) {
            ++count;
            ++p;
        }
        pending = false;
        while (p < stop) {
            const auto* hit = static_cast<const char*>(
                std::memchr(p, terminator[0], static_cast<std::size_t>(stop - p)));
            if (hit == nullptr)
                break;
            if (length == 1) {
                ++count;
            } else if (hit + 1 == stop) {
                pending = true;
            } else if (hit[1] == terminator[1]) {
                ++count;
                ++hit;
            }
            p = hit + 1;
        }
        at += got;
    }
    return count;
}

} // namespace

std::int64_t CountTerminatorsBefore(int fd, std::int64_t end, const char* terminator, int length)
{
    if (length < 1 || end < 1)
        return 0;
    const std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(SCAN_PIECE)]);
    std::int64_t count = 0;
    bool pending = false;
    // Holes of a sparse file read as zeros, which no terminator holds: only the data between
    // them is read.
    for (std::int64_t at = 0; at < end;) {
        off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
        off_t hole = data < 0 ? -1 : ::lseek(fd, data, SEEK_HOLE);
        if (data < 0 && errno == ENXIO)
            break;
        if (data < 0 || hole < 0) {
            // A file system that cannot tell its holes: everything is data.
            data = static_cast<off_t>(at);
            hole = static_cast<off_t>(end);
        }
        if (data > at)
            pending = false;
        const std::int64_t to = std::min<std::int64_t>(hole, end);
        if (data >= to)
            break;
        const std::int64_t counted
            = CountInRange(fd, data, to, terminator, length, buffer.get(), pending);
        if (counted < 0)
            return -1;
        count += counted;
        at = to;
    }
    return count;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
