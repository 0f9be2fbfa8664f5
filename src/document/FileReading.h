#pragma once

#include "textstore/LineBreaks.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// A file descriptor, closed when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    bool IsOpen() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    // Gives the descriptor to the caller, who closes it; this one is left closed.
    int Release();

private:
    int m_fd;
};

// Opens the path's own bytes for reading; whatever sits there (a FIFO, a device), opening it
// must neither block nor make it our controlling terminal.
FileDescriptor OpenForReading(const QByteArray& nativePath);

// Reads up to n bytes from offset on; the count delivered (fewer when the file ends first), or
// -1 on an error. An interrupted read is simply resumed.
std::int64_t ReadAt(int fd, char* buffer, std::int64_t n, std::int64_t offset);

// Where the first line that begins at or after `from` starts, looking at most `limit` bytes
// on: just past the first line break found there (a CR LF counts as one). `from` itself when
// it already starts a line or no break is found in reach; -1 on a read error.
std::int64_t FindLineStart(int fd, std::int64_t from, std::int64_t limit);

// How many times the terminator occurs in the first `end` bytes of the file, counted with the
// machine's cores over pieces read through one buffer; -1 on an error. After each piece,
// onPiece hears how many bytes it held and may stop the count (the result is then -1, errno 0).
std::int64_t CountTerminatorsBefore(int fd, std::int64_t end, const textstore::Terminator& t,
    const std::function<bool(std::int64_t)>& onPiece);

// The system's words for an errno value.
QString SystemReason(int error);
