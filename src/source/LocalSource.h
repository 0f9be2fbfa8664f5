#pragma once

#include "source/LogSource.h"

#include <QByteArray>

#include <memory>

// A local file, held open while it is followed: its length and identity as fstat tells them,
// its bytes by pread. Opening never blocks on whatever sits at the path (a FIFO, a device) nor
// makes it the controlling terminal; the file is closed when the source goes. Never blocks for
// long, so the document uses it on its own thread.
class CLocalSource : public CLogSource
{
public:
    explicit CLocalSource(const QByteArray& nativePath);
    ~CLocalSource() override;
    CLocalSource(const CLocalSource&) = delete;
    CLocalSource& operator=(const CLocalSource&) = delete;
    // A source over a descriptor already open for reading, which it closes when it goes.
    static std::unique_ptr<CLocalSource> Adopt(int fd);

    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor read, for reads the source has no call for; the source still owns it.
    int Descriptor() const { return m_fd; }
    // Why the open failed (an errno value); 0 when it is open.
    int OpenError() const { return m_openError; }

    // Fails for anything but a regular file.
    bool Stat(SourceStat& stat, std::string& error, bool& lost) override;
    std::int64_t ReadAt(
        std::int64_t offset, char* buffer, std::int64_t n, std::string& error, bool& lost) override;
    // A local file has no connection to make again.
    bool Reconnect(std::string& error) override;

private:
    CLocalSource() = default;

    int m_fd = -1;
    int m_openError = 0;
};
