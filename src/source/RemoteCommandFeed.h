#pragma once

#include "source/RerunFeed.h"
#include "source/SshHost.h"

#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct ssh_channel_struct;

// A command line to run on another host, as --command and File > Open Command give it:
// "HOST:CMD" or "USER@HOST:CMD", where USER and HOST are plain names (letters, digits, '.',
// '-', '_'). Anything else before the first colon (a space, a slash, '=', a quote) makes it
// a local command line, so "echo a:b" or " web1:x" run here.
struct RemoteCommand
{
    SshTarget Host;
    std::string Command;

    static std::optional<RemoteCommand> Parse(const QString& line);
};

// A command's output on another host as a log: the command line goes as typed to the host's
// shell over the connection its files use, on a channel of its own; standard output and
// standard error arrive as one stream. The channel is only ever looked at without waiting, so
// that the host's other logs never wait for this one's command. Once the command ended and
// the host closed the channel, EndedNote gives its exit status. Ending the feed asks the host
// to end the command (TERM) and closes the channel. Restart and autoRestart as CCommandFeed.
class CRemoteCommandFeed : public CRerunFeed
{
public:
    CRemoteCommandFeed(RemoteCommand command, std::shared_ptr<CSshHost> host,
        bool autoRestart = false, std::chrono::milliseconds pause = std::chrono::seconds(1));
    ~CRemoteCommandFeed() override;
    CRemoteCommandFeed(const CRemoteCommandFeed&) = delete;
    CRemoteCommandFeed& operator=(const CRemoteCommandFeed&) = delete;

private:
    // What one look at the channel found.
    enum class Step
    {
        Text, // the command wrote
        Quiet, // nothing yet
        Ended, // the command ended and its channel is gone
        Lost, // the connection broke, and the channel with it
    };
    // What a run has seen so far.
    struct Reading
    {
        std::string Buffer = std::string(READ_BYTES, '\0');
        // When both streams ended: the exit status follows, unless the command died of a
        // signal.
        std::optional<std::chrono::steady_clock::time_point> EndOfOutput;
        int Status = -1;
    };
    static constexpr std::size_t READ_BYTES = 1 << 16;

    RunEnd RunOnce(bool startOver) override;
    // Takes what the channel holds into text, without waiting; called holding the host's lock.
    Step Read(ssh_channel_struct* channel, Reading& reading, std::string& text);
    // Connects and starts the command; nullptr with error set.
    ssh_channel_struct* Start(std::string& error);
    // Opens a channel on the connection and starts the command on it; nullptr with error set.
    ssh_channel_struct* Exec(std::string& error);
    // Takes the host's lock, giving up when the feed closes.
    bool TakeLock(std::unique_lock<CHostLock>& lock);
    // The channel is still there: the connection it was opened on was not dropped since.
    bool ChannelAlive() const;
    // Tells the command to end and closes its channel.
    void Close(ssh_channel_struct* channel);

    const RemoteCommand m_command;
    const std::string m_name; // "web1: journalctl -f", for the messages
    const std::shared_ptr<CSshHost> m_host;
    std::uint64_t m_generation = 0;
    // The worker may block on the network: closing the only log of a host wakes it.
    std::atomic<bool> m_connecting { false };
};
