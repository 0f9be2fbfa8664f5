/*
 * Writes a live log and its rotations into a temporary folder and checks the one text that a
 * followed feed makes of them. A test writes its files first, makes a feed, by Follow() or through
 * the source registry, and pumps it with TakeUntil until the collected text meets a condition.
 * Only then does it append, rotate or truncate and wait again: each wait proves that the feed has
 * read the former state before the files change under it. The last test makes no feed and checks
 * the search for rotations alone.
 */
#include "source/RotationsSource.h"

#include "Compress.h"
#include "FeedWait.h"
#include "source/FollowFeed.h"
#include "source/Rotations.h"
#include "source/SourceKinds.h"
#include "source/SourceRegistry.h"

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A folder with a live log, app.log, and its rotations beside it.
class RotationsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    std::string PathOf(const std::string& name) const
    {
        return m_folder.path().toStdString() + '/' + name;
    }
    // An existing file is emptied in place rather than replaced, which is how the truncation test
    // shortens the live log. The stream is a temporary, so it is closed, and the bytes are in the
    // file, before the caller goes on.
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    void Append(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary | std::ios::app) << bytes;
    }
    // logrotate's numbered rotation: each rotation one number older, the live file the first.
    void Rotate(const std::string& liveText) const
    {
        // The older file has to move first: the other way round, app.log would replace app.log.1
        // and its text would be lost.
        std::rename(PathOf("app.log.1").c_str(), PathOf("app.log.2").c_str());
        std::rename(PathOf("app.log").c_str(), PathOf("app.log.1").c_str());
        Write("app.log", liveText);
    }
    std::unique_ptr<CSourceFeed> Follow() const
    {
        // The feed owns the source and polls it every 10 ms, which keeps the waits in the tests
        // short.
        return std::make_unique<CFollowFeed>(
            std::make_unique<CRotationsSource>(
                QByteArray::fromStdString(PathOf("app.log")), PathOf("app.log"), INT64_MAX),
            10);
    }
    // Text of some length, so that an archive of it is cut through its middle.
    static std::string Lines(const std::string& tag, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += tag + " line " + std::to_string(i) + " of what was written then\n";
        return text;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(RotationsTest, RotationsFollowedByTheLiveFileReadAsOneLogInTheOrderWritten)
{
    Write("app.log.3", "third rotation, oldest\n");
    Write("app.log.2.gz", Gzip("second rotation\n"));
    Write("app.log.1.zst", Zstd("first rotation, with no line feed at its end"));
    Write("app.log", "live\n");
    const QByteArray name = WithRotationsName(QByteArray::fromStdString(PathOf("app.log")));
    const std::unique_ptr<CSourceFeed> feed = SourceKindOf(name).MakeFeed(
        name, { .CapBytes = std::int64_t { 1 } << 30, .Prompter = nullptr });
    ASSERT_NE(feed, nullptr);

    // The line feed after the first rotation is not in its archive: the source has to end that
    // line, or "live" would run on from it.
    const std::string written = "third rotation, oldest\nsecond rotation\n"
                                "first rotation, with no line feed at its end\nlive\n";
    FeedText text;
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == written; })) << text.Text;
    Append("app.log", "grown\n");
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == written + "grown\n"; }))
        << text.Text;
    EXPECT_EQ(text.StartOvers, 0);
    EXPECT_EQ(feed->Error(), "");
}

TEST_F(RotationsTest, ARotationOfTheLiveFileWhileFollowedGivesNoTextTwice)
{
    Write("app.log.1", "older\n");
    Write("app.log", "live before\n");
    const std::unique_ptr<CSourceFeed> feed = Follow();
    FeedText text;
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "older\nlive before\n"; }));

    Rotate("live after\n");
    // Equality shows that the start over dropped the text collected before, and that neither
    // "older" nor "live before" came again under its new name.
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "live after\n"; })) << text.Text;
    Append("app.log", "and on\n");
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "live after\nand on\n"; }))
        << text.Text;
    EXPECT_EQ(text.StartOvers, 1);
}

TEST_F(RotationsTest, ALiveFileTruncatedInPlaceStartsOverWithoutTheRotationsReadBefore)
{
    Write("app.log.1", "older\n");
    Write("app.log", "live, copied to a rotation and truncated\n");
    const std::unique_ptr<CSourceFeed> feed = Follow();
    FeedText text;
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return text.Text.ends_with("truncated\n"); }));

    // The file shrinks from 41 bytes, all of them read, to 4.
    Write("app.log", "new\n");
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return text.Text == "new\n"; })) << text.Text;
}

TEST_F(RotationsTest, ADamagedArchiveAmongTheRotationsKeepsWhatWasReadSaysWhyAndTheRestFollows)
{
    const std::string damaged = Lines("second", 200);
    // Stored without compression, so that its first half reads as it was written.
    const std::string archive = Gzip(damaged, 0);
    Write("app.log.3", "third\n");
    Write("app.log.2.gz", archive.substr(0, archive.size() / 2));
    Write("app.log.1", "first\n");
    Write("app.log", "live\n");
    const std::unique_ptr<CSourceFeed> feed = Follow();
    FeedText text;
    // Waits for the end of the text only, since how much of the damaged archive can be read is not
    // fixed here.
    ASSERT_TRUE(TakeUntil(*feed, text, [&] { return text.Text.ends_with("first\nlive\n"); }))
        << text.Text;
    // The 200 lines make 8090 bytes and about half of them survive the cut, so the first 1000 are
    // well inside what can be read.
    EXPECT_TRUE(text.Text.starts_with("third\n" + damaged.substr(0, 1000))) << text.Text;
    EXPECT_EQ(feed->Error(),
        "Only part of " + PathOf("app.log.2.gz")
            + " could be read: the archive ends early (it is truncated).");
    // An error and the state Live stand together: one bad rotation is reported without ending the
    // follow.
    EXPECT_EQ(feed->State(), FeedState::Live);

    Append("app.log", "grown\n");
    EXPECT_TRUE(TakeUntil(*feed, text, [&] { return text.Text.ends_with("live\ngrown\n"); }));
}

TEST_F(RotationsTest, RotationsAreFoundByNameInTheOrderTheyWereWritten)
{
    for (const char* name : { "app.log", "app.log.1", "app.log.2.gz", "app.log.10.xz",
             "app.log.3.bz2", "app.log.3", "app.log-20261224.zst", "app.log-20261201",
             "app.log.old", "app.log.1.txt", "app.log-2026", "other.log.4", "app.logger.1" })
        Write(name, "text\n");
    std::vector<std::string> found;
    for (const QByteArray& path : RotationsOf(QByteArray::fromStdString(PathOf("app.log"))))
        found.push_back(path.toStdString());
    // Dated names come first, by rising date, then numbered ones by falling number. The numbers
    // compare as numbers: as text, 10 would fall between 2 and 1. Of app.log.3 and app.log.3.bz2,
    // which share a number, only the plain file is taken. The live file itself, other endings and
    // the four digits of app.log-2026 are left out.
    EXPECT_EQ(found,
        (std::vector<std::string> { PathOf("app.log-20261201"), PathOf("app.log-20261224.zst"),
            PathOf("app.log.10.xz"), PathOf("app.log.3"), PathOf("app.log.2.gz"),
            PathOf("app.log.1") }));
}

} // namespace
