/*
 * Runs a file watch on real files in a temporary folder and checks which changes make it emit
 * Changed. The fixture writes a log, opens it and starts the watch before each of its tests, so a
 * test body only attaches a spy, changes something and waits. The spy has to be attached before
 * the wait, because it records only what is emitted after that. The tests without the fixture
 * cover the places where a watch must refuse to start, so that its user knows it will hear nothing
 * there.
 */
#include "source/FileWatch.h"

#include "support/CaseName.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The flags decide the kind of change: O_APPEND adds at the end, O_TRUNC empties the file first,
// and 0 overwrites from the first byte. A failed ASSERT leaves only this function, so callers wrap
// the call in ASSERT_NO_FATAL_FAILURE to stop as well.
void Write(const QByteArray& path, const QByteArray& bytes, int flags)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

// A watched log in a directory of the test's own, held open as a document holds it.
class FileWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = QFile::encodeName(m_dir.filePath(QStringLiteral("app.log")));
        ASSERT_NO_FATAL_FAILURE(Write(m_path, "line 0\n", O_TRUNC));
        // This descriptor stays open until TearDown, so the file lives on after a test renames or
        // unlinks it.
        m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_fd, 0);
        ASSERT_TRUE(m_watch.Watch(m_path, m_fd)) << "a temporary folder on a local disk";
    }
    void TearDown() override { ::close(m_fd); }

    QByteArray Beside(const char* name) const
    {
        return QFile::encodeName(m_dir.filePath(QString::fromLatin1(name)));
    }

    // Declared before the watch and so destroyed after it: the watch ends before the folder is
    // removed.
    QTemporaryDir m_dir;
    QByteArray m_path;
    int m_fd = -1;
    CFileWatch m_watch;
};

struct ChangeCase
{
    const char* name;
    std::function<void(const QByteArray& path, const QByteArray& beside)> Change;
};

// Each case must be heard by itself. The rewrite in place puts 7 bytes over 7 bytes, so the length
// tells nothing and only the write does. The truncation writes no bytes at all; emptying the file
// is the whole change.
const ChangeCase CHANGE_CASES[] = {
    { "appended",
        [](const QByteArray& path, const QByteArray&) { Write(path, "line 1\n", O_APPEND); } },
    { "truncated", [](const QByteArray& path, const QByteArray&) { Write(path, {}, O_TRUNC); } },
    { "rewritten_in_place_to_the_same_length",
        [](const QByteArray& path, const QByteArray&) { Write(path, "LINE 0\n", 0); } },
    { "moved_away",
        [](const QByteArray& path, const QByteArray& beside) {
            ASSERT_EQ(std::rename(path.constData(), beside.constData()), 0);
        } },
    { "deleted",
        [](const QByteArray& path, const QByteArray&) {
            ASSERT_EQ(::unlink(path.constData()), 0);
        } },
    { "replaced_by_a_file_moved_onto_its_path",
        [](const QByteArray& path, const QByteArray& beside) {
            // The new file is completed under the other name first, so the path itself changes in
            // the single step of the rename.
            Write(beside, "new 0\n", O_TRUNC);
            ASSERT_EQ(std::rename(beside.constData(), path.constData()), 0);
        } },
};

class FileWatchChangeTest : public FileWatchTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(FileWatchChangeTest, IsHeard)
{
    QSignalSpy changed(&m_watch, &CFileWatch::Changed);
    ASSERT_NO_FATAL_FAILURE(GetParam().Change(m_path, Beside("app.log.1")));
    EXPECT_TRUE(changed.wait(2000));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileWatchChangeTest, ::testing::ValuesIn(CHANGE_CASES), CaseName());

// A busy folder of logs must not wake every log in it.
TEST_F(FileWatchTest, AnotherFileOfTheFolderWrittenIsNotHeard)
{
    ASSERT_NO_FATAL_FAILURE(Write(Beside("other.log"), "x\n", O_TRUNC));
    QSignalSpy changed(&m_watch, &CFileWatch::Changed);
    ASSERT_NO_FATAL_FAILURE(Write(Beside("other.log"), "y\n", O_APPEND));
    // Silence can only be shown by waiting it out, so a passing run takes the full 300 ms.
    EXPECT_FALSE(changed.wait(300));
}

// After a rotation the file held is the old one, still written by whoever had it open.
TEST_F(FileWatchTest, TheFileHeldIsHeardAfterItMovedAway)
{
    const QByteArray rotated = Beside("app.log.1");
    ASSERT_EQ(std::rename(m_path.constData(), rotated.constData()), 0);
    QSignalSpy changed(&m_watch, &CFileWatch::Changed);
    // The signal of the move is waited for and cleared first, so that it does not pass for the
    // signal of the late line.
    ASSERT_TRUE(changed.wait(2000));
    changed.clear();
    ASSERT_NO_FATAL_FAILURE(Write(rotated, "late line\n", O_APPEND));
    EXPECT_TRUE(changed.wait(2000));
}

// Once the file is let go, a file that comes to the path is still heard.
TEST_F(FileWatchTest, AFileLetGoLeavesItsPathWatched)
{
    ASSERT_EQ(::unlink(m_path.constData()), 0);
    // The path is empty at this point. Hears() must stay true, since what is left to wait for is a
    // new file at the path.
    m_watch.LetFileGo();
    EXPECT_TRUE(m_watch.Hears());
    QSignalSpy changed(&m_watch, &CFileWatch::Changed);
    ASSERT_NO_FATAL_FAILURE(Write(m_path, "again\n", O_TRUNC));
    EXPECT_TRUE(changed.wait(2000));
}

TEST_F(FileWatchTest, TwoWatchesOfOneFileAreBothTold)
{
    CFileWatch second;
    ASSERT_TRUE(second.Watch(m_path, m_fd));
    QSignalSpy first(&m_watch, &CFileWatch::Changed);
    QSignalSpy other(&second, &CFileWatch::Changed);
    ASSERT_NO_FATAL_FAILURE(Write(m_path, "line 1\n", O_APPEND));
    EXPECT_TRUE(other.wait(2000));
    // The wait for the other spy runs the event loop and may already have delivered this signal
    // too. Waiting again without looking at the count could then time out.
    EXPECT_TRUE(first.count() > 0 || first.wait(2000));

    // Both watches are on the same file and path, so ending one must not take away what the other
    // still needs.
    second.Stop();
    first.clear();
    ASSERT_NO_FATAL_FAILURE(Write(m_path, "line 2\n", O_APPEND));
    EXPECT_TRUE(first.wait(2000)) << "the other watch's end leaves this one's";
}

// The link's target lies in a temporary folder like the one the fixture watches with success, so
// the link is refused for being a link and not for its file system.
TEST(FileWatchPlaces, WhatInotifyMightNotHearIsNotWatched)
{
    struct Case
    {
        const char* Name;
        QByteArray Path;
    };
    QTemporaryDir dir;
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("target.log")));
    const QByteArray link = QFile::encodeName(dir.filePath(QStringLiteral("link.log")));
    ASSERT_NO_FATAL_FAILURE(Write(target, "x\n", O_TRUNC));
    ASSERT_EQ(::symlink(target.constData(), link.constData()), 0);
    for (const Case& c :
        { Case { "a file of /proc", "/proc/self/status" }, Case { "a symbolic link", link } }) {
        SCOPED_TRACE(c.Name);
        // Opening follows the link, so the descriptor belongs to the target while the path names
        // the link.
        const int fd = ::open(c.Path.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        CFileWatch watch;
        EXPECT_FALSE(watch.Watch(c.Path, fd));
        EXPECT_FALSE(watch.Hears());
        ::close(fd);
    }
}

// A type that is not known counts as not heard, as the last case shows.
TEST(FileWatchPlaces, OnlyFileSystemsWhoseChangesAreAllHeardAreWatched)
{
    struct Case
    {
        const char* Name;
        std::int64_t Type;
        bool Hears;
    };
    for (const Case& c : {
             Case { "ext4", EXT4_SUPER_MAGIC, true },
             Case { "xfs", XFS_SUPER_MAGIC, true },
             Case { "btrfs", BTRFS_SUPER_MAGIC, true },
             Case { "tmpfs", TMPFS_MAGIC, true },
             Case { "overlay", OVERLAYFS_SUPER_MAGIC, true },
             Case { "nfs", NFS_SUPER_MAGIC, false },
             Case { "cifs", CIFS_SUPER_MAGIC, false },
             Case { "smb2", SMB2_SUPER_MAGIC, false },
             Case { "fuse", FUSE_SUPER_MAGIC, false },
             Case { "proc", PROC_SUPER_MAGIC, false },
             Case { "unknown", 0x12345678, false },
         }) {
        EXPECT_EQ(InotifyHearsEveryChange(c.Type), c.Hears) << c.Name;
    }
}

} // namespace
