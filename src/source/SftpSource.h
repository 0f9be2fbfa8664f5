#pragma once

#include "source/LogSource.h"
#include "source/SshHost.h"

#include <memory>

// A file on another host, read through its host's shared SFTP channel. Blocks on the network:
// driven by a CFollowFeed's worker. Shares the host with the other logs on it.
class CSftpSource : public CLogSource
{
public:
    CSftpSource(SshTarget target, std::shared_ptr<CSshHost> host);

    bool Stat(SourceStat& stat, std::string& error, bool& lost) override;
    std::int64_t ReadAt(
        std::int64_t offset, char* buffer, std::int64_t n, std::string& error, bool& lost) override;
    bool Reconnect(std::string& error) override;
    void Abort() override;

private:
    // Takes the host's lock and makes sure it is connected; false with error and lost set.
    bool Enter(std::unique_lock<std::mutex>& lock, std::string& error, bool& lost);
    void Fail(const char* what, std::string& error, bool& lost);

    SshTarget m_target;
    std::shared_ptr<CSshHost> m_host;
    std::string m_name;
    // The host's connection this log last used; another one means it came back.
    std::uint64_t m_generation = 0;
    bool m_everConnected = false;
    std::atomic<bool> m_abort { false };
};
