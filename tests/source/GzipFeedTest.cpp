/*
 * Writes gzip archives, good and damaged, and checks how much text a feed gets out of them and
 * what reason it gives. Each test lets the feed run until it no longer grows, collecting its
 * appends on the way, and then looks at the final state. Ended means that reading got somewhere,
 * even if damage cut it short; Failed means that there was nothing to show.
 */
#include "source/GzipFeed.h"

#include "FeedWait.h"
#include "support/CaseName.h"

#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// level 0 stores the text as it is, so that a test can damage a known byte of it.
std::string Compress(const std::string& text, int level = 6)
{
    z_stream zs = {};
    // 15 + 16: a gzip header.
    deflateInit2(&zs, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The buffer has room for the whole result, so one deflate call with Z_FINISH completes the
    // stream; it is cut to the real length afterwards.
    std::string out(deflateBound(&zs, text.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The numbers vary from line to line but are the same on every run. With a 32-bit int the product
// fits up to i = 271,181, and the 200,000 lines used here stay below that.
std::string SampleLog(int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "2026-12-24 03:00:" + std::to_string(i % 60) + " worker " + std::to_string(i * 7919)
            + " finished\n";
    return text;
}

struct ArchiveCase
{
    const char* name;
    // Makes the archive's bytes from the text.
    std::string (*make)(const std::string& text);
    FeedState state;
    // Words the reason must hold; empty: no reason.
    const char* reason;
    // Whether all the text arrives, or only a part from its beginning.
    bool whole;
};

const ArchiveCase ARCHIVE_CASES[] = {
    { "good", [](const std::string& t) { return Compress(t); }, FeedState::Ended, "", true },
    { "two members one after another",
        [](const std::string& t) {
            // Members put one after another are a valid gzip file, so the feed must not stop at
            // the end of the first.
            return Compress(t.substr(0, t.size() / 2)) + Compress(t.substr(t.size() / 2));
        },
        FeedState::Ended, "", true },
    { "truncated",
        [](const std::string& t) {
            const std::string z = Compress(t);
            // Keeps two thirds, so the stream breaks off before its end and its check value are
            // reached.
            return z.substr(0, z.size() * 2 / 3);
        },
        FeedState::Ended, "truncated", false },
    { "damaged in the middle",
        [](const std::string& t) {
            std::string z = Compress(t);
            // XOR with a value other than zero changes each of the 64 bytes for certain, whatever
            // they were.
            for (std::size_t i = z.size() / 2; i < z.size() / 2 + 64; ++i)
                z[i] = static_cast<char>(z[i] ^ 0x5a);
            return z;
        },
        FeedState::Ended, "damaged", false },
    { "not an archive", [](const std::string& t) { return t; }, FeedState::Failed, "damaged",
        false },
};

class GzipFeedTest : public ::testing::TestWithParam<ArchiveCase>
{
};

TEST_P(GzipFeedTest, ShowsWhatCouldBeReadAndSaysWhy)
{
    const ArchiveCase& c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/app.log.1.gz";
    const std::string text = SampleLog(200000);
    // The stream is a temporary and closes at the end of this statement, so the archive is
    // complete on disk before the feed opens it.
    std::ofstream(path, std::ios::binary) << c.make(text);

    CGzipFeed feed(QByteArray::fromStdString(path), path);
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return !feed.Grows(); }));
    // The last bytes may arrive between the final take and the check of Grows(), so they are
    // collected here.
    got.Take(feed);
    EXPECT_EQ(feed.State(), c.state) << feed.Error();
    EXPECT_EQ(feed.Percent(), 100);
    // Compared without printing: a difference of megabytes is no use in a failure.
    if (c.whole) {
        EXPECT_TRUE(got.Text == text) << got.Text.size() << " of " << text.size() << " bytes";
        EXPECT_EQ(feed.Error(), "");
        return;
    }
    EXPECT_NE(feed.Error().find(c.reason), std::string::npos) << feed.Error();
    EXPECT_NE(feed.Error().find(path), std::string::npos) << feed.Error();
    if (c.state == FeedState::Failed)
        return;
    // What came before the damage is all there: about the first half of the text.
    EXPECT_LT(got.Text.size(), text.size());
    // The damage begins at half of the compressed bytes and the cut lies at two thirds. Two fifths
    // of the text leaves a margin, as compressed and plain positions do not match exactly.
    const std::size_t good = text.size() * 2 / 5;
    ASSERT_GT(got.Text.size(), good);
    EXPECT_TRUE(got.Text.compare(0, good, text, 0, good) == 0);
}

INSTANTIATE_TEST_SUITE_P(Archives, GzipFeedTest, ::testing::ValuesIn(ARCHIVE_CASES), CaseName());

TEST(GzipFeedDamageTest, ADamagedMemberIsMarkedWhereItsTextBegins)
{
    // 1,500 lines of ten bytes, then a member whose text is damaged in one byte, then more.
    std::string first;
    // The numbers run from 1000 to 2499 and keep four digits, so each line has ten bytes and the
    // member has 15,000.
    for (int i = 0; i < 1500; ++i)
        first += "line " + std::to_string(1000 + i) + "\n";
    const std::string second(5000, 'b');
    std::string damaged = Compress(second, 0);
    // In stored text this changes one character and leaves the stream readable, so only the check
    // value at the member's end gives it away. By then its text has been passed on, which is why
    // the message names where that text began.
    damaged[damaged.size() / 2] = 'x';
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/app.log.2.gz";
    std::ofstream(path, std::ios::binary) << Compress(first) + damaged + Compress("after\n");

    CGzipFeed feed(QByteArray::fromStdString(path), path);
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return !feed.Grows(); }));
    got.Take(feed);
    EXPECT_EQ(feed.State(), FeedState::Ended);
    // Only the first member is compared, as the text after it is what the message casts doubt on.
    EXPECT_EQ(got.Text.substr(0, first.size()), first);
    const std::string error = feed.Error();
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("incorrect data check"), std::string::npos) << error;
    EXPECT_NE(error.find("from line 1,501 on (after the first 15,000 bytes) may be wrong"),
        std::string::npos)
        << error;
}

TEST(GzipFeedOpenTest, MissingFileFailsNamingIt)
{
    CGzipFeed feed("/nonexistent/old.log.gz", "/nonexistent/old.log.gz");
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return !feed.Grows(); }));
    // Nothing could be opened, so this is Failed and not Ended, and the reason names the path.
    EXPECT_EQ(feed.State(), FeedState::Failed);
    EXPECT_NE(feed.Error().find("/nonexistent/old.log.gz"), std::string::npos);
}

} // namespace
