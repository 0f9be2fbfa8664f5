#pragma once

#include "source/LogSource.h"

#include <QByteArray>

#include <atomic>
#include <thread>

// A compressed (.gz) log: a worker decompresses the whole file once, handing it over in
// pieces with progress; it is not followed afterwards. A damaged or truncated archive keeps
// what could be read, and Error says why the rest could not.
class CGzipFeed : public CSourceFeed
{
public:
    // nativePath: the file's own bytes; shownPath: its name in messages.
    CGzipFeed(QByteArray nativePath, std::string shownPath);
    ~CGzipFeed() override;
    CGzipFeed(const CGzipFeed&) = delete;
    CGzipFeed& operator=(const CGzipFeed&) = delete;

    // Whether a path names a gzip archive by its name.
    static bool IsGzipPath(const QByteArray& nativePath);

private:
    void Run();

    const QByteArray m_nativePath;
    const std::string m_shownPath;
    std::atomic<bool> m_stop { false };
    std::thread m_worker;
};
