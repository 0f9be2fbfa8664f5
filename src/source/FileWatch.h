#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>

class CInotifyHub;

// Whether inotify hears every change of a file on a file system of this type (statfs f_type):
// local disks and memory do; network and FUSE file systems miss what other hosts or the
// daemon write, and /proc and its kind change with no write at all.
bool InotifyHearsEveryChange(std::int64_t fileSystemType);

// Tells when a followed local file may have changed, so that it is read then rather than
// polled: inotify watches the file held open (wherever it moves) and its path's entry in its
// directory (a new file there, or the file leaving). Every watch of the thread shares one
// inotify instance. Lives on one thread, as the document that owns it does.
class CFileWatch : public QObject
{
    Q_OBJECT

public:
    explicit CFileWatch(QObject* parent = nullptr);
    ~CFileWatch() override;
    CFileWatch(const CFileWatch&) = delete;
    CFileWatch& operator=(const CFileWatch&) = delete;

    // Watches the file open at fd, which nativePath names, in place of what was watched
    // before; false when the change of that file might go unheard (its file system, a path
    // that is a symbolic link, no inotify): it must be polled.
    bool Watch(const QByteArray& nativePath, int fd);
    // The file is no longer held: only its path's entry is watched, for a file to come there.
    void LetFileGo();
    void Stop();
    // Every change of the file held and of its path is heard.
    bool Hears() const { return m_entryWatch >= 0 && (m_fileWatch >= 0 || !m_holdsFile); }

Q_SIGNALS:
    // The file, or what its path names, may have changed. Told at most once per batch of
    // changes that the system reports together.
    void Changed();

private:
    friend class CInotifyHub;
    // Whether what the hub heard of watch wd is of this file; name: the entry of the
    // directory it concerns, if any.
    bool Concerns(int wd, const char* name) const;
    // The system dropped watch wd (what it watched went, or too many changes were lost).
    void Dropped(int wd);

    std::shared_ptr<CInotifyHub> m_hub;
    QByteArray m_entryName;
    int m_fileWatch = -1;
    int m_entryWatch = -1;
    bool m_holdsFile = false;
};
