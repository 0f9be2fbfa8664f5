#pragma once

#include "source/LocalSource.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// A live local log and its older rotations as one file, oldest text first: the rotations are
// read (and decompressed) once, at the first Stat, on the caller's thread; the live file
// follows them and is followed. Its identity is the live file's, so that when the live file
// is rotated the follower starts over: the older text is dropped then, for it now lies in a
// rotation before the new live file, and reading from the start gives no text twice.
class CRotationsSource : public CLogSource
{
public:
    // keepBytes: of the older text, only its last this many bytes are kept, since no more of
    // the log is read.
    CRotationsSource(QByteArray livePath, std::string shownPath, std::int64_t keepBytes);

    bool Stat(SourceStat& stat, std::string& error, bool& lost) override;
    std::int64_t ReadAt(
        std::int64_t offset, char* buffer, std::int64_t n, std::string& error, bool& lost) override;
    // A local file has no connection to make again.
    bool Reconnect(std::string& error) override;
    // Ends a reading of the rotations that is under way.
    void Abort() override { m_abort = true; }
    std::string Warning() const override { return m_warning; }

private:
    void ReadRotations();
    void ReadRotation(const QByteArray& path);
    void ReadArchive(int fd, const QByteArray& path);
    void ReadPlain(int fd, const QByteArray& path);
    // Opens the file at the live path when it is not the one read (the live file was rotated);
    // the older text goes with the file it came before.
    void FollowLiveFileAtPath();
    void KeepEndOfOlderText(bool whileReading = false);
    void Warn(const std::string& message);

    const QByteArray m_livePath;
    const std::string m_shownPath;
    const std::int64_t m_keepBytes;
    std::atomic<bool> m_abort { false };
    bool m_rotationsRead = false;
    std::string m_older;
    std::unique_ptr<CLocalSource> m_live;
    std::int64_t m_liveLength = 0;
    std::string m_warning;
};
