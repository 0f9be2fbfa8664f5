/*
 * Checks the source that reads local files: what it reports and reads of a regular file, and that
 * it turns down what is not one. The expected identity comes from asking the system about the same
 * path, and the second test takes a missing file, a folder and a pipe through the same checks.
 */
#include "source/LocalSource.h"

#include <QTemporaryDir>

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(LocalSourceTest, ARegularFileGivesItsLengthIdentityAndBytes)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/app.log";
    // The stream is a temporary, so it is closed and its bytes are in the file before the next
    // statement.
    std::ofstream(path) << "0123456789";
    CLocalSource file(QByteArray::fromStdString(path));
    ASSERT_TRUE(file.IsOpen());
    SourceStat stat;
    std::string error;
    // Starts as true, so the check below shows that Stat itself sets it to false.
    bool lost = true;
    ASSERT_TRUE(file.Stat(stat, error, lost)) << error;
    EXPECT_FALSE(lost);
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(stat.Length, 10);
    ASSERT_TRUE(stat.Identity.has_value());
    EXPECT_EQ(*stat.Identity, (SourceIdentity { info.st_dev, info.st_ino }));
    char bytes[8] = {};
    // The file has 10 bytes, so 8 asked for at offset 6 give only the 4 that remain, without an
    // error.
    EXPECT_EQ(file.ReadAt(6, bytes, 8, error, lost), 4)
        << "a read past the end gives what is there";
    EXPECT_EQ(std::string(bytes, 4), "6789");
}

TEST(LocalSourceTest, WhatIsNoRegularFileIsNeverRead)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/logs";
    const std::string fifo = dir.path().toStdString() + "/pipe";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        const char* name;
        std::string path;
        bool opens;
        int openError;
    };
    // A folder and a pipe do open, and only Stat turns them down, with an error but not as lost.
    // Opening a pipe for reading normally waits for a writer, and as there is none here, a waiting
    // open would hang the test.
    const Case cases[] = {
        { "missing", dir.path().toStdString() + "/none.log", false, ENOENT },
        { "directory", folder, true, 0 },
        { "FIFO without a writer: opening does not wait for one", fifo, true, 0 },
    };
    for (const Case& c : cases) {
        CLocalSource file(QByteArray::fromStdString(c.path));
        EXPECT_EQ(file.IsOpen(), c.opens) << c.name;
        EXPECT_EQ(file.OpenError(), c.openError) << c.name;
        SourceStat stat;
        std::string error;
        bool lost = true;
        EXPECT_FALSE(file.Stat(stat, error, lost)) << c.name;
        EXPECT_FALSE(lost) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

} // namespace
