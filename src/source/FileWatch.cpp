#include "source/FileWatch.h"

#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Not in the kernel's list of magic numbers, as the file system is not the kernel's.
constexpr std::int64_t ZFS_SUPER_MAGIC = 0x2fc12fc1;

// The file itself: written, truncated, its times or links changed, moved or gone.
constexpr std::uint32_t FILE_EVENTS = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
// Its directory: an entry made, removed or moved in or out; the directory itself moved or gone.
constexpr std::uint32_t ENTRY_EVENTS = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
    | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

} // namespace

bool InotifyHearsEveryChange(std::int64_t fileSystemType)
{
    switch (fileSystemType) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case ZFS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// The one inotify instance of a thread, and which watches hear each of its watch descriptors
// (files open twice, and directories of several logs, are one descriptor).
class CInotifyHub : public QObject
{
public:
    static std::shared_ptr<CInotifyHub> Shared()
    {
        thread_local std::weak_ptr<CInotifyHub> shared;
        std::shared_ptr<CInotifyHub> hub = shared.lock();
        if (!hub) {
            hub = std::make_shared<CInotifyHub>();
            shared = hub;
        }
        return hub;
    }

    CInotifyHub()
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &CInotifyHub::ReadEvents);
    }
    ~CInotifyHub() override
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CInotifyHub(const CInotifyHub&) = delete;
    CInotifyHub& operator=(const CInotifyHub&) = delete;

    // The descriptor of a watch of path, which watch hears from now; -1 when none can be made.
    int Add(const QByteArray& path, std::uint32_t events, CFileWatch* watch)
    {
        if (m_fd < 0)
            return -1;
        const int wd = ::inotify_add_watch(m_fd, path.constData(), events);
        if (wd >= 0)
            m_listeners[wd].push_back(watch);
        return wd;
    }

    void Remove(int wd, CFileWatch* watch)
    {
        const auto found = m_listeners.find(wd);
        if (found == m_listeners.end())
            return;
        std::erase(found->second, watch);
        if (!found->second.empty())
            return;
        m_listeners.erase(found);
        ::inotify_rm_watch(m_fd, wd);
    }

private:
    void ReadEvents()
    {
        // Each watch is told once for all it heard in this batch, after the batch is read:
        // what it tells may add and remove watches.
        std::vector<QPointer<CFileWatch>> heard;
        const auto hear = [&heard](CFileWatch* watch) {
            if (std::find(heard.begin(), heard.end(), watch) == heard.end())
                heard.emplace_back(watch);
        };
        alignas(inotify_event) std::array<char, 16 * 1024> buffer;
        while (true) {
            const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                Dispatch(*event, hear);
            }
        }
        for (const QPointer<CFileWatch>& watch : heard) {
            if (watch)
                Q_EMIT watch->Changed();
        }
    }

    template <class Hear> void Dispatch(const inotify_event& event, const Hear& hear)
    {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            // Changes were lost: any of the files may have changed.
            for (const auto& [wd, watches] : m_listeners)
                std::for_each(watches.begin(), watches.end(), hear);
            return;
        }
        const auto found = m_listeners.find(event.wd);
        if (found == m_listeners.end())
            return;
        const std::vector<CFileWatch*> watches = found->second;
        if ((event.mask & IN_IGNORED) != 0)
            m_listeners.erase(found);
        for (CFileWatch* watch : watches) {
            // A watch dropped hears no more: its file must be polled from now.
            if ((event.mask & IN_IGNORED) != 0) {
                watch->Dropped(event.wd);
                hear(watch);
            } else if (watch->Concerns(event.wd, event.len > 0 ? event.name : nullptr)) {
                hear(watch);
            }
        }
    }

    int m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unordered_map<int, std::vector<CFileWatch*>> m_listeners;
};

CFileWatch::CFileWatch(QObject* parent)
    : QObject(parent)
{
}

CFileWatch::~CFileWatch()
{
    Stop();
}

bool CFileWatch::Watch(const QByteArray& nativePath, int fd)
{
    Stop();
    // A link may be pointed elsewhere, and the new file's directory is not the one watched.
    struct stat link = {};
    if (::lstat(nativePath.constData(), &link) != 0 || S_ISLNK(link.st_mode))
        return false;
    struct statfs fileSystem = {};
    if (::fstatfs(fd, &fileSystem) != 0 || !InotifyHearsEveryChange(fileSystem.f_type))
        return false;
    if (!m_hub)
        m_hub = CInotifyHub::Shared();
    const qsizetype slash = nativePath.lastIndexOf('/');
    const QByteArray directory = slash < 0 ? QByteArray(".")
        : slash == 0                       ? QByteArray("/")
                                           : nativePath.left(slash);
    m_entryName = nativePath.mid(slash + 1);
    // The file held, by its descriptor: it is watched wherever it moves.
    m_fileWatch = m_hub->Add("/proc/self/fd/" + QByteArray::number(fd), FILE_EVENTS, this);
    m_entryWatch = m_hub->Add(directory, ENTRY_EVENTS, this);
    m_holdsFile = true;
    if (!Hears())
        Stop();
    return Hears();
}

void CFileWatch::LetFileGo()
{
    if (m_hub && m_fileWatch >= 0)
        m_hub->Remove(m_fileWatch, this);
    m_fileWatch = -1;
    m_holdsFile = false;
}

void CFileWatch::Stop()
{
    LetFileGo();
    if (m_hub && m_entryWatch >= 0)
        m_hub->Remove(m_entryWatch, this);
    m_entryWatch = -1;
}

bool CFileWatch::Concerns(int wd, const char* name) const
{
    if (wd == m_fileWatch)
        return true;
    // An entry of the directory other than the path's is another file; none: the directory.
    return wd == m_entryWatch && (name == nullptr || m_entryName == name);
}

void CFileWatch::Dropped(int wd)
{
    if (wd == m_fileWatch)
        m_fileWatch = -1;
    if (wd == m_entryWatch)
        m_entryWatch = -1;
}
