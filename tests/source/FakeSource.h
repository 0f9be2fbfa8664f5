#pragma once

#include "source/LogSource.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A file in memory that a test changes while it is followed; it can lose its
// connection and get it back.
struct FakeFile
{
    std::mutex Lock;
    std::string Bytes;
    std::optional<SourceIdentity> Identity;
    bool Down = false;
    bool Missing = false;
    // Its length reads 0 whatever it holds, as a file of /proc does.
    bool Sizeless = false;
    // Its change time, moved by a test as a write would move it.
    std::int64_t ChangedNs = 1;
};

class CFakeSource : public CLogSource
{
public:
    explicit CFakeSource(std::shared_ptr<FakeFile> file)
        : m_file(std::move(file))
    {
    }

    bool Stat(SourceStat& stat, std::string& error, bool& lost) override
    {
        std::lock_guard lock(m_file->Lock);
        lost = m_file->Down;
        if (m_file->Down || m_file->Missing) {
            error = m_file->Down ? "connection lost, retrying" : "Cannot open fake: no such file.";
            return false;
        }
        stat.Length = m_file->Sizeless ? 0 : static_cast<std::int64_t>(m_file->Bytes.size());
        stat.Identity = m_file->Identity;
        stat.ChangedNs = m_file->ChangedNs;
        return true;
    }
    std::int64_t ReadAt(
        std::int64_t offset, char* buffer, std::int64_t n, std::string& error, bool& lost) override
    {
        std::lock_guard lock(m_file->Lock);
        lost = m_file->Down;
        if (m_file->Down) {
            error = "connection lost, retrying";
            return -1;
        }
        const std::string piece = m_file->Bytes.substr(
            static_cast<std::size_t>(std::min<std::int64_t>(offset, m_file->Bytes.size())),
            static_cast<std::size_t>(n));
        piece.copy(buffer, piece.size());
        return static_cast<std::int64_t>(piece.size());
    }
    bool Reconnect(std::string& error) override
    {
        std::lock_guard lock(m_file->Lock);
        error = "still down";
        return !m_file->Down;
    }

private:
    std::shared_ptr<FakeFile> m_file;
};
