/*
 * Answers for each form of name how its log is shown and kept and which feed reads it. Recognition
 * looks at the name and, for some kinds, at the disk; the other methods work everything out from
 * the name again, since nothing is stored between calls. Names with a prefix or a host give way to
 * an existing local file of the same name. Remote files and logs with rotations are both followed
 * by a CFollowFeed over a source of their own, while local files get no feed at all.
 */
#include "source/SourceKinds.h"

#include "source/ArchiveDecoders.h"
#include "source/ArchiveFeed.h"
#include "source/CommandFeed.h"
#include "source/FollowFeed.h"
#include "source/JournalFeed.h"
#include "source/LocalPath.h"
#include "source/RemoteCommandFeed.h"
#include "source/Rotations.h"
#include "source/RotationsSource.h"
#include "source/SftpSource.h"
#include "source/SshHost.h"
#include "source/StreamFeed.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often a remote log is asked whether it grew, and how long its host may keep silent
// before a connect or a request counts as failed.
constexpr int REMOTE_POLL_MS = 100;
constexpr int REMOTE_TIMEOUT_S = 10;
// Each poll of a remote log is a round trip to its host: a quiet one is asked less often.
constexpr int REMOTE_QUIET_POLL_MS = 1600;

constexpr std::string_view JOURNAL_PREFIX = "journal:";
constexpr std::string_view ROTATIONS_PREFIX = "rotations:";

// How often the live file of a log with rotations is asked whether it grew.
constexpr int ROTATIONS_POLL_MS = 100;

// The journal file or folder a journal name gives, made absolute; empty for this machine's.
QByteArray JournalPath(const QByteArray& name)
{
    // An empty path must stay empty: the callers tell this machine's journal by it.
    const QByteArray path = name.mid(static_cast<qsizetype>(JOURNAL_PREFIX.size()));
    return path.isEmpty() ? path : AbsoluteNativePath(path);
}

// The live file a name with rotations gives, made absolute.
QByteArray LivePath(const QByteArray& name)
{
    return AbsoluteNativePath(name.mid(static_cast<qsizetype>(ROTATIONS_PREFIX.size())));
}

std::optional<SshTarget> TargetOf(const QByteArray& name)
{
    return SshTarget::Parse(QFile::decodeName(name));
}

} // namespace

bool CStandardInputKind::Recognises(const QByteArray& name) const
{
    return name == "-";
}

QString CStandardInputKind::ShownName(const QByteArray& /*name*/) const
{
    return QStringLiteral("(standard input)");
}

QByteArray CStandardInputKind::KeptName(const QByteArray& name) const
{
    return name;
}

std::unique_ptr<CSourceFeed> CStandardInputKind::MakeFeed(
    const QByteArray& /*name*/, const SourceNeeds& /*needs*/) const
{
    // Two feeds of standard input would share one descriptor, each byte reaching just one of them.
    return std::make_unique<CStreamFeed>(STDIN_FILENO);
}

QString CStandardInputKind::EndedNote() const
{
    return QStringLiteral("(ended)");
}

bool CFifoKind::Recognises(const QByteArray& name) const
{
    struct stat info = {};
    // stat does not open the FIFO, so the check neither waits for a writer nor takes its data; a
    // link to a FIFO counts as one.
    return !name.isEmpty() && stat(name.constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

QString CFifoKind::ShownName(const QByteArray& name) const
{
    return QFile::decodeName(AbsoluteNativePath(name));
}

QByteArray CFifoKind::KeptName(const QByteArray& name) const
{
    return AbsoluteNativePath(name);
}

std::unique_ptr<CSourceFeed> CFifoKind::MakeFeed(
    const QByteArray& name, const SourceNeeds& /*needs*/) const
{
    return std::make_unique<CStreamFeed>(name.constData(), ShownName(name).toStdString());
}

QByteArray CFifoKind::LocalPath(const QByteArray& name) const
{
    return AbsoluteNativePath(name);
}

QString CFifoKind::EndedNote() const
{
    return QStringLiteral("(ended)");
}

QString CCommandKind::ShownName(const QByteArray& name) const
{
    return QStringLiteral("$ ") + QString::fromLocal8Bit(name);
}

std::unique_ptr<CSourceFeed> CCommandKind::MakeFeed(
    const QByteArray& name, const SourceNeeds& needs) const
{
    return MakeCommandFeed(name, false, needs);
}

std::unique_ptr<CSourceFeed> CCommandKind::MakeCommandFeed(
    const QByteArray& line, bool autoRestart, const SourceNeeds& needs)
{
    // A line that parses as a command for another host runs over the SSH connection shared for
    // that host; any other line is run here.
    std::optional<RemoteCommand> remote = RemoteCommand::Parse(QString::fromLocal8Bit(line));
    if (!remote)
        return std::make_unique<CCommandFeed>(line.toStdString(), autoRestart);
    const SshOptions options { {}, needs.Prompter, REMOTE_TIMEOUT_S };
    // Must come before the next line, which moves the command and its Host away.
    std::shared_ptr<CSshHost> host = CSshHost::Shared(remote->Host, options);
    return std::make_unique<CRemoteCommandFeed>(std::move(*remote), std::move(host), autoRestart);
}

bool CRemoteFileKind::Recognises(const QByteArray& name) const
{
    // An existing local file wins, even if its name would also parse as a host and a path.
    return !QFileInfo::exists(QFile::decodeName(name)) && TargetOf(name).has_value();
}

QString CRemoteFileKind::ShownName(const QByteArray& name) const
{
    // Only for a name that Recognises accepted: the target is used unchecked, and there is none
    // when parsing fails.
    return TargetOf(name)->Display();
}

QByteArray CRemoteFileKind::KeptName(const QByteArray& name) const
{
    return QFile::encodeName(ShownName(name));
}

std::unique_ptr<CSourceFeed> CRemoteFileKind::MakeFeed(
    const QByteArray& name, const SourceNeeds& needs) const
{
    // One connection per host, shared by its logs; ~/.ssh as OpenSSH finds it. Of a large
    // file only the end that the log holds is fetched.
    const SshTarget target = *TargetOf(name);
    const SshOptions options { {}, needs.Prompter, REMOTE_TIMEOUT_S };
    return std::make_unique<CFollowFeed>(
        std::make_unique<CSftpSource>(target, CSshHost::Shared(target, options)), REMOTE_POLL_MS,
        needs.CapBytes, REMOTE_QUIET_POLL_MS);
}

bool CJournalKind::Recognises(const QByteArray& name) const
{
    // A local file whose own name starts with the prefix is left to the other kinds.
    return name.startsWith(QByteArrayView(JOURNAL_PREFIX))
        && !QFileInfo::exists(QFile::decodeName(name));
}

QString CJournalKind::ShownName(const QByteArray& name) const
{
    const QByteArray path = JournalPath(name);
    if (path.isEmpty())
        return QStringLiteral("journal (this machine)");
    return QStringLiteral("journal: ") + QFile::decodeName(path);
}

QByteArray CJournalKind::KeptName(const QByteArray& name) const
{
    // From the folder /srv, journal:logs is kept as journal:/srv/logs and so means the same in
    // another folder, while journal: stays as it is.
    return QByteArray(JOURNAL_PREFIX.data(), std::ssize(JOURNAL_PREFIX)) + JournalPath(name);
}

QByteArray CJournalKind::LocalPath(const QByteArray& name) const
{
    return JournalPath(name);
}

std::unique_ptr<CSourceFeed> CJournalKind::MakeFeed(
    const QByteArray& name, const SourceNeeds& needs) const
{
    // Of this machine's journal, which may hold years, only the end that the log holds.
    const QByteArray path = JournalPath(name);
    // Left unset for a journal file or folder that was named: it gets no limit here.
    std::optional<std::int64_t> newestBytes;
    if (path.isEmpty())
        newestBytes = needs.CapBytes;
    return std::make_unique<CJournalFeed>(path, ShownName(name).toStdString(), newestBytes);
}

QByteArray WithRotationsName(const QByteArray& livePath)
{
    // Joined as given: a relative path stays relative, which is why KeptName passes one already
    // made absolute.
    return QByteArray(ROTATIONS_PREFIX.data(), std::ssize(ROTATIONS_PREFIX)) + livePath;
}

bool CRotationsKind::Recognises(const QByteArray& name) const
{
    // The prefix alone is refused, unlike that of a journal, as no live file follows it.
    return name.startsWith(QByteArrayView(ROTATIONS_PREFIX))
        && name.size() > std::ssize(ROTATIONS_PREFIX)
        && !QFileInfo::exists(QFile::decodeName(name));
}

QString CRotationsKind::ShownName(const QByteArray& name) const
{
    const QByteArray live = LivePath(name);
    // Counted in the folder at each call, so the shown name of one log can change: "/var/log/app
    // with 2 rotations" may later end in "3 rotations".
    const auto count = static_cast<int>(RotationsOf(live).size());
    const QString rotations
        = count == 1 ? QStringLiteral("1 rotation") : QStringLiteral("%1 rotations").arg(count);
    return QFile::decodeName(live) + QStringLiteral(" with ") + rotations;
}

QByteArray CRotationsKind::KeptName(const QByteArray& name) const
{
    return WithRotationsName(LivePath(name));
}

bool CRotationsKind::NamedInFull(const QByteArray& name) const
{
    // The base class's test would look at the prefix and refuse each such name; here
    // rotations:/var/log/app passes and rotations:app does not.
    return name.mid(static_cast<qsizetype>(ROTATIONS_PREFIX.size())).startsWith('/');
}

QByteArray CRotationsKind::LocalPath(const QByteArray& name) const
{
    return LivePath(name);
}

std::unique_ptr<CSourceFeed> CRotationsKind::MakeFeed(
    const QByteArray& name, const SourceNeeds& needs) const
{
    const QByteArray live = LivePath(name);
    // CapBytes is given twice: the source keeps no more older text than that, and the follower
    // gets the same limit for both parts together.
    return std::make_unique<CFollowFeed>(std::make_unique<CRotationsSource>(live,
                                             QFile::decodeName(live).toStdString(), needs.CapBytes),
        ROTATIONS_POLL_MS, needs.CapBytes);
}

bool CArchiveFileKind::Recognises(const QByteArray& name) const
{
    // Judged by the name alone, so a missing archive is recognised too.
    return IsArchivePath(name);
}

QString CArchiveFileKind::ShownName(const QByteArray& name) const
{
    return QFile::decodeName(AbsoluteNativePath(name));
}

QByteArray CArchiveFileKind::KeptName(const QByteArray& name) const
{
    return AbsoluteNativePath(name);
}

QByteArray CArchiveFileKind::LocalPath(const QByteArray& name) const
{
    return AbsoluteNativePath(name);
}

std::unique_ptr<CSourceFeed> CArchiveFileKind::MakeFeed(
    const QByteArray& name, const SourceNeeds& /*needs*/) const
{
    return std::make_unique<CArchiveFeed>(AbsoluteNativePath(name), ShownName(name).toStdString());
}

std::optional<std::int64_t> CArchiveFileKind::ModifiedAt(const QByteArray& name) const
{
    const QFileInfo file(ShownName(name));
    // Without a file lastModified gives an invalid time, which must not pass for a number of
    // seconds.
    if (!file.exists())
        return std::nullopt;
    return file.lastModified().toSecsSinceEpoch();
}

QString CLocalFileKind::ShownName(const QByteArray& name) const
{
    return QFile::decodeName(AbsoluteNativePath(name));
}

QByteArray CLocalFileKind::SameLogKey(const QByteArray& name) const
{
    const QByteArray absolute = AbsoluteNativePath(name);
    char resolved[PATH_MAX];
    // Links are followed, so /var/log/app and a link /tmp/app to it give one key. realpath fails
    // for a file that does not exist, and the absolute path then has to do.
    if (::realpath(absolute.constData(), resolved) != nullptr)
        return QByteArray(resolved);
    return absolute;
}

QByteArray CLocalFileKind::LocalPath(const QByteArray& name) const
{
    return AbsoluteNativePath(name);
}

QByteArray CLocalFileKind::KeptName(const QByteArray& name) const
{
    return AbsoluteNativePath(name);
}

std::unique_ptr<CSourceFeed> CLocalFileKind::MakeFeed(
    const QByteArray& /*name*/, const SourceNeeds& /*needs*/) const
{
    // Null is an answer here, not a failure, so a caller must check for it before using the feed.
    return nullptr;
}
