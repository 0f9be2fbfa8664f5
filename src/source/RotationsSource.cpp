/*
 * Presents one run of bytes made of two parts: older text held in memory, then the live file read
 * from disk. Stat drives the state: it reads the rotations the first time, checks which file is at
 * the live path and drops the older text when that file was replaced or shrank. ReadAt only maps
 * offsets on to the two parts, so it relies on the Stat before it for the opened file and the
 * length of the older text.
 */
#include "source/RotationsSource.h"

#include "source/ArchiveReader.h"
#include "source/Rotations.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Shown(const QByteArray& path)
{
    return QFile::decodeName(path).toStdString();
}

} // namespace

CRotationsSource::CRotationsSource(
    QByteArray livePath, std::string shownPath, std::int64_t keepBytes)
    : m_livePath(std::move(livePath))
    , m_shownPath(std::move(shownPath))
    , m_keepBytes(keepBytes)
{
}

bool CRotationsSource::Stat(SourceStat& stat, std::string& error, bool& lost)
{
    lost = false;
    if (!m_rotationsRead) {
        // Set before the reading, so that one cut short by Abort is not begun again by a later
        // Stat.
        m_rotationsRead = true;
        ReadRotations();
    }
    FollowLiveFileAtPath();
    SourceStat live;
    if (!m_live || !m_live->Stat(live, error, lost)) {
        error = "Cannot open " + m_shownPath + ": "
            + (m_live ? error : std::string(std::strerror(ENOENT))) + ".";
        return false;
    }
    if (live.Length < m_liveLength)
        m_older.clear(); // truncated in place (copytruncate): its text went to a rotation
    m_liveLength = live.Length;
    stat = live;
    stat.Length += std::ssize(m_older);
    return true;
}

void CRotationsSource::FollowLiveFileAtPath()
{
    struct stat atPath = {};
    if (::stat(m_livePath.constData(), &atPath) != 0)
        return; // moved away and not yet replaced: the file read so far is still the one
    SourceStat open;
    std::string error;
    bool lost = false;
    // Device and inode name a file whatever its path, so a new file put in place of a renamed one
    // shows here.
    if (m_live && m_live->Stat(open, error, lost)
        && *open.Identity == SourceIdentity { atPath.st_dev, atPath.st_ino })
        return;
    // At the first opening there is no file before it, and the rotations just read must stay.
    if (m_live)
        m_older.clear();
    m_live = std::make_unique<CLocalSource>(m_livePath);
    // Without this, a new file shorter than the old one would pass for a truncated one in Stat.
    m_liveLength = 0;
}

std::int64_t CRotationsSource::ReadAt(
    std::int64_t offset, char* buffer, std::int64_t n, std::string& error, bool& lost)
{
    lost = false;
    const std::int64_t olderBytes = std::ssize(m_older);
    std::int64_t done = 0;
    // With 100 older bytes, a read of 30 at offset 90 copies 10 from memory and asks the live file
    // for 20 at 90 + 10 - 100 = 0.
    if (offset < olderBytes) {
        done = std::min(n, olderBytes - offset);
        std::memcpy(buffer, m_older.data() + offset, static_cast<std::size_t>(done));
    }
    if (done == n || !m_live)
        return done;
    const std::int64_t got
        = m_live->ReadAt(offset + done - olderBytes, buffer + done, n - done, error, lost);
    if (got < 0) {
        error = "Cannot read " + m_shownPath + ": " + error + ".";
        return done > 0 ? done : -1;
    }
    return done + got;
}

bool CRotationsSource::Reconnect(std::string& error)
{
    error = "a local file cannot be reconnected";
    return false;
}

void CRotationsSource::ReadRotations()
{
    for (const QByteArray& path : RotationsOf(m_livePath)) {
        if (m_abort)
            return;
        ReadRotation(path);
        // Rotations join line to line, though one ends without a line feed.
        if (!m_older.empty() && m_older.back() != '\n')
            m_older += '\n';
        KeepEndOfOlderText();
    }
}

void CRotationsSource::ReadRotation(const QByteArray& path)
{
    // Without O_NONBLOCK, opening a FIFO that bears a rotation's name would wait for a writer; the
    // type is checked only once it is open.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        Warn("Cannot open " + Shown(path) + ": " + std::strerror(errno) + ".");
        return;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        Warn("Cannot open " + Shown(path) + ": it is not a regular file.");
    else if (IsArchivePath(path))
        ReadArchive(fd, path);
    else
        ReadPlain(fd, path);
    ::close(fd);
}

void CRotationsSource::ReadArchive(int fd, const QByteArray& path)
{
    std::unique_ptr<CArchiveDecoder> decoder = DecoderForPath(path);
    if (decoder == nullptr) {
        Warn("Cannot decompress " + Shown(path) + ": out of memory.");
        return;
    }
    CArchiveReader reader(fd, std::move(decoder));
    while (!m_abort && reader.ReadMore(m_older))
        KeepEndOfOlderText(true);
    // Text decompressed before the fault stays in m_older, hence the two wordings.
    if (!reader.Why().empty())
        Warn((reader.Produced() == 0 ? "Cannot decompress " : "Only part of ") + Shown(path)
            + (reader.Produced() == 0 ? ": " : " could be read: ") + reader.Why() + ".");
}

void CRotationsSource::ReadPlain(int fd, const QByteArray& path)
{
    constexpr std::size_t PIECE = 1 << 20;
    while (!m_abort) {
        const std::size_t had = m_older.size();
        // Reads straight into the string: it grows by a whole piece, then shrinks to what came, or
        // to its former size at the end or on an error.
        m_older.resize(had + PIECE);
        const ssize_t got = ::read(fd, m_older.data() + had, PIECE);
        m_older.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Warn("Cannot read " + Shown(path) + ": " + std::strerror(errno) + ".");
        if (got <= 0)
            return;
        KeepEndOfOlderText(true);
    }
}

// With 10 MB to keep, a reading under way is cut back to 10 only once it holds more than 20; after
// a rotation, 12 MB is cut to 10 at once.
void CRotationsSource::KeepEndOfOlderText(bool whileReading)
{
    // While a rotation is read, the front is dropped only once twice the bytes kept are held,
    // so that a long rotation is not moved piece by piece.
    if (std::ssize(m_older) - m_keepBytes > (whileReading ? m_keepBytes : 0))
        m_older.erase(0, m_older.size() - static_cast<std::size_t>(m_keepBytes));
}

void CRotationsSource::Warn(const std::string& message)
{
    m_warning += m_warning.empty() ? message : " " + message;
}
