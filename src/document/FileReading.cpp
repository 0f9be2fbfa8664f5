#include "document/FileReading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>
#include <utility>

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

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : m_fd(other.Release())
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.Release();
    }
    return *this;
}

int FileDescriptor::Release()
{
    return std::exchange(m_fd, -1);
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

// The skipped head of a log is counted in pieces of this size read into one buffer: a map of
// the file would fault (SIGBUS) if the file were truncated under the count.
constexpr std::int64_t COUNT_PIECE = std::int64_t { 16 } << 20;

// Counts the terminator in bytes [from, to) of the file; `carry` is true when the bytes
// counted just before ended with the first byte of a two-byte terminator. -1 on an error.
std::int64_t CountInRange(int fd, std::int64_t from, std::int64_t to,
    const textstore::Terminator& t, char* buffer, bool& carry,
    const std::function<bool(std::int64_t)>& onPiece)
{
    std::int64_t count = 0;
    for (std::int64_t at = from; at < to;) {
        const std::int64_t got = ReadAt(fd, buffer, std::min(COUNT_PIECE, to - at), at);
        if (got <= 0)
            return got < 0 ? -1 : count;
        if (carry && buffer[0] == t.Bytes[1])
            ++count;
        count += textstore::CountTerminators(buffer, static_cast<std::size_t>(got), t);
        carry = t.Length == 2 && buffer[got - 1] == t.Bytes[0];
        at += got;
        if (onPiece && !onPiece(got)) {
            errno = 0;
            return -1;
        }
    }
    return count;
}

} // namespace

std::int64_t CountTerminatorsBefore(int fd, std::int64_t end, const textstore::Terminator& t,
    const std::function<bool(std::int64_t)>& onPiece)
{
    if (t.Length < 1 || end < 1)
        return 0;
    const std::unique_ptr<char[]> buffer(new (std::nothrow) char[COUNT_PIECE]);
    if (!buffer)
        return -1;
    std::int64_t count = 0;
    bool carry = false;
    // Holes of a sparse file read as zeros, which no terminator holds: only the data between
    // them is counted.
    for (std::int64_t at = 0; at < end;) {
        off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;
        off_t hole = data < 0 ? -1 : ::lseek(fd, data, SEEK_HOLE);
        if (data < 0 || hole < 0) {
            // A file system that cannot tell its holes: everything is data.
            data = static_cast<off_t>(at);
            hole = static_cast<off_t>(end);
        }
        if (data > at)
            carry = false;
        const std::int64_t to = std::min<std::int64_t>(hole, end);
        if (data >= to)
            break;
        const std::int64_t counted = CountInRange(fd, data, to, t, buffer.get(), carry, onPiece);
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
