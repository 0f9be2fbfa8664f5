/*
 * Turns Stat, ReadAt and Reconnect into requests on an SSH connection that other logs may share.
 * Each call makes a CTurn, and Enter takes the host's lock through it and connects if need be; the
 * lock is held until the call returns, so requests of two logs do not mix. Failed requests go
 * through Fail, which tells a broken connection (lost is true) from a refusal by the host. Abort
 * takes no turn, since the lock may be held by the very request it must end.
 */
#include "source/SftpSource.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>

namespace {

const char* SftpReason(int code)
{
    switch (code) {
    case SSH_FX_NO_SUCH_FILE:
    case SSH_FX_NO_SUCH_PATH:
        return "no such file";
    case SSH_FX_PERMISSION_DENIED:
        return "permission denied";
    case SSH_FX_NO_CONNECTION:
    case SSH_FX_CONNECTION_LOST:
        return "connection lost";
    default:
        return "the host refused the request";
    }
}

} // namespace

CSftpSource::CSftpSource(SshTarget target, std::shared_ptr<CSshHost> host)
    : m_target(std::move(target))
    , m_host(std::move(host))
{
    // Taken from the member, as the parameter has been moved from by now.
    m_name = m_target.Display().toStdString();
}

CSftpSource::CTurn::CTurn(CSftpSource& source)
    : m_source(source)
    , m_lock(source.m_host->Lock, std::defer_lock)
{
}

CSftpSource::CTurn::~CTurn()
{
    // The lock is released only after this body, when m_lock is destroyed, so the mark is cleared
    // while the host is still held.
    if (m_lock.owns_lock())
        m_source.m_busy = false;
}

bool CSftpSource::CTurn::Take()
{
    if (!m_lock.mutex()->LockUnless([this] { return m_source.m_abort.load(); }))
        return false;
    // LockUnless has locked it already; adopting it hands the unlocking to m_lock, also when the
    // result below is false.
    m_lock = std::unique_lock(*m_lock.mutex(), std::adopt_lock);
    // Busy before closed is looked at, and Abort the other way round: a close meanwhile is
    // either seen here or sees the log busy.
    m_source.m_busy = true;
    return !m_source.m_abort;
}

void CSftpSource::Abort()
{
    m_abort = true;
    m_host->Lock.WakeWaiters();
    // A connection still used by other logs stays, unless this log's own request holds it:
    // the host may not answer it, and the other logs reconnect with nothing lost.
    if (m_host.use_count() == 1)
        m_host->Abort();
    else if (m_busy)
        m_host->Cut();
}

bool CSftpSource::Enter(CTurn& turn, std::string& error, bool& lost)
{
    if (!turn.Take()) {
        error = "closed";
        lost = false;
        return false;
    }
    if (m_host->IsConnected()) {
        m_everConnected = true;
        return true;
    }
    std::string why;
    if (m_host->Connect(why, m_abort)) {
        m_everConnected = true;
        m_generation = m_host->Generation();
        return true;
    }
    error = "Cannot open " + m_name + ": " + why + ".";
    // Once it was open, a host that went away is waited for; a first connect that fails ends.
    lost = m_everConnected;
    return false;
}

void CSftpSource::Fail(const char* what, std::string& error, bool& lost, sftp_file_struct* file)
{
    lost = m_host->ConnectionBroken();
    // Read before the file is closed, as closing is a request too and could replace the error.
    const int code = sftp_get_error(m_host->Sftp());
    if (file)
        Close(file);
    if (lost) {
        m_host->Drop();
        error = "connection lost, retrying";
        return;
    }
    error = std::string("Cannot ") + what + ' ' + m_name + ": " + SftpReason(code) + '.';
}

void CSftpSource::Close(sftp_file_struct* file)
{
    m_host->Ask([file] { return sftp_close(file); });
}

bool CSftpSource::Stat(SourceStat& stat, std::string& error, bool& lost)
{
    CTurn turn(*this);
    if (!Enter(turn, error, lost))
        return false;
    sftp_attributes attributes
        = m_host->Ask([this] { return sftp_stat(m_host->Sftp(), m_target.Path.c_str()); });
    if (!attributes) {
        Fail("open", error, lost);
        return false;
    }
    const bool regular = attributes->type == SSH_FILEXFER_TYPE_REGULAR;
    stat.Length = static_cast<std::int64_t>(attributes->size);
    // SFTP attributes carry no device or inode to tell a replaced file by.
    stat.Identity.reset();
    sftp_attributes_free(attributes);
    if (!regular) {
        error = "Cannot open " + m_name + ": it is not a regular file (a directory?).";
        lost = false;
        return false;
    }
    return true;
}

std::int64_t CSftpSource::ReadAt(
    std::int64_t offset, char* buffer, std::int64_t n, std::string& error, bool& lost)
{
    CTurn turn(*this);
    if (!Enter(turn, error, lost))
        return -1;
    // Opened anew by its path for each read, so a file put in its place is picked up.
    sftp_file file = m_host->Ask(
        [this] { return sftp_open(m_host->Sftp(), m_target.Path.c_str(), O_RDONLY, 0); });
    if (!file) {
        Fail("open", error, lost);
        return -1;
    }
    std::int64_t got = 0;
    if (sftp_seek64(file, static_cast<std::uint64_t>(offset)) != 0) {
        Fail("read", error, lost, file);
        return -1;
    }
    // One sftp_read may bring less than asked: if a host gives at most 32768 bytes, 100000 take
    // four reads, the last of 1696.
    while (got < n) {
        const ssize_t piece = m_host->Ask(
            [&] { return sftp_read(file, buffer + got, static_cast<std::size_t>(n - got)); });
        if (piece < 0) {
            Fail("read", error, lost, file);
            // After a lost connection the pieces got so far are given up; after a refusal they are
            // still handed over.
            return lost ? -1 : got;
        }
        if (piece == 0)
            break;
        got += piece;
    }
    Close(file);
    return got;
}

bool CSftpSource::Reconnect(std::string& error)
{
    CTurn turn(*this);
    bool lost = false;
    if (!Enter(turn, error, lost))
        return false;
    // Another log of the host may have made the new connection already.
    m_generation = m_host->Generation();
    return true;
}
