#pragma once

#include "source/LogSource.h"
#include "source/SshHost.h"

#include <memory>

struct sftp_file_struct;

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
    // This log's turn on the host: holds the host's lock and marks the log busy meanwhile, so
    // that closing the log can end a request of its own that hangs.
    class CTurn
    {
    public:
        explicit CTurn(CSftpSource& source);
        ~CTurn();
        CTurn(const CTurn&) = delete;
        CTurn& operator=(const CTurn&) = delete;
        // Takes the host's lock unless the log is closed meanwhile; false: it was closed.
        bool Take();

    private:
        CSftpSource& m_source;
        std::unique_lock<CHostLock> m_lock;
    };

    // Takes the turn and makes sure the host is connected; false with error and lost set.
    bool Enter(CTurn& turn, std::string& error, bool& lost);
    // Says why a request failed; a file it opened is closed before a broken connection is
    // dropped, as a file belongs to its connection.
    void Fail(const char* what, std::string& error, bool& lost, sftp_file_struct* file = nullptr);
    void Close(sftp_file_struct* file);

    SshTarget m_target;
    std::shared_ptr<CSshHost> m_host;
    std::string m_name;
    // The host's connection this log last used; another one means it came back.
    std::uint64_t m_generation = 0;
    bool m_everConnected = false;
    std::atomic<bool> m_abort { false };
    std::atomic<bool> m_busy { false };
};
