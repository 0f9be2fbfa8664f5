#pragma once

#include "source/LogSource.h"

#include <QByteArray>

#include <atomic>
#include <thread>

// A compressed log (.gz, .xz, .zst, .bz2): a worker decompresses the whole file once, handing
// it over in pieces with progress; it is not followed afterwards. A damaged or truncated
// archive keeps what could be read, and Error says why the rest could not.
class CArchiveFeed : public CSourceFeed
{
public:
    // nativePath: the file's own bytes, whose ending names the format; shownPath: its name in
    // messages.
    CArchiveFeed(QByteArray nativePath, std::string shownPath);
    ~CArchiveFeed() override;
    CArchiveFeed(const CArchiveFeed&) = delete;
    CArchiveFeed& operator=(const CArchiveFeed&) = delete;

private:
    void Run();

    const QByteArray m_nativePath;
    const std::string m_shownPath;
    std::atomic<bool> m_stop { false };
    std::thread m_worker;
};
