/*
 * Writes archives to a temporary folder, good ones and broken ones, and reads them back through a
 * CArchiveFeed until it no longer grows. The text that arrived, the final state and the error are
 * then compared with what the case allows. The main test runs each format with each kind of
 * damage. Two more cover a damaged member between good ones, where the error must name the line,
 * and a file that does not exist.
 */
#include "source/ArchiveFeed.h"

#include "Compress.h"
#include "FeedWait.h"
#include "support/CaseName.h"

#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>

namespace {

// One format: its file name ending and how its archives are made.
struct Format
{
    // With its dot, as it is appended to the path; the test names leave the dot out.
    const char* ending;
    std::string (*compress)(const std::string& text);
};

// Gzip has a second parameter with a default, so it does not fit the function pointer by itself
// and goes through a lambda.
const Format FORMATS[] = {
    { ".gz", [](const std::string& t) { return Gzip(t); } },
    { ".xz", Xz },
    { ".zst", Zstd },
    { ".bz2", Bzip2 },
};

std::string SampleLog(int lines)
{
    std::string text;
    // The product stays within int for the 200,000 lines used here (199,999 * 7919 =
    // 1,583,792,081), but would overflow beyond some 271,000 lines.
    for (int i = 0; i < lines; ++i)
        text += "2026-12-24 03:00:" + std::to_string(i % 60) + " worker " + std::to_string(i * 7919)
            + " finished\n";
    return text;
}

struct ArchiveCase
{
    const char* name;
    // Makes the archive's bytes from the text.
    std::string (*make)(const Format& format, const std::string& text);
    // Ended goes with an error too, when part of the text could be read; Failed is for a file that
    // gave none.
    FeedState state;
    // Words the reason must hold; empty: no reason.
    const char* reason;
    // Whether all the text arrives, or only a part from its beginning.
    bool whole;
};

const ArchiveCase ARCHIVE_CASES[] = {
    { "good", [](const Format& f, const std::string& t) { return f.compress(t); }, FeedState::Ended,
        "", true },
    { "two members one after another",
        [](const Format& f, const std::string& t) {
            // Each half is an archive of its own. The reader must go on after the first one's end,
            // or half the text would be missing.
            return f.compress(t.substr(0, t.size() / 2)) + f.compress(t.substr(t.size() / 2));
        },
        FeedState::Ended, "", true },
    { "truncated",
        [](const Format& f, const std::string& t) {
            // Cut at two thirds: 900 bytes would become 600, with the end of the archive gone.
            const std::string z = f.compress(t);
            return z.substr(0, z.size() * 2 / 3);
        },
        FeedState::Ended, "truncated", false },
    { "damaged in the middle",
        [](const Format& f, const std::string& t) {
            std::string z = f.compress(t);
            // XOR with a value other than zero changes every one of the 64 bytes. The archive must
            // have at least 128 bytes for the range to lie inside it.
            for (std::size_t i = z.size() / 2; i < z.size() / 2 + 64; ++i)
                z[i] = static_cast<char>(z[i] ^ 0x5a);
            return z;
        },
        FeedState::Ended, "damaged", false },
    { "not an archive", [](const Format&, const std::string& t) { return t; }, FeedState::Failed,
        "damaged", false },
};

struct FormatCase
{
    std::string name; // "xz truncated"
    Format format;
    ArchiveCase archive;
};

// GoogleTest finds this by its name and prints the case's name instead of the bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

// Four formats with five archives each make 20 cases. ending + 1 skips the dot: ".xz" and
// "truncated" give "xz truncated".
std::vector<FormatCase> FormatCases()
{
    std::vector<FormatCase> cases;
    for (const Format& format : FORMATS)
        for (const ArchiveCase& archive : ARCHIVE_CASES)
            cases.push_back(
                { std::string(format.ending + 1) + " " + archive.name, format, archive });
    return cases;
}

class ArchiveFeedTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(ArchiveFeedTest, ShowsWhatCouldBeReadAndSaysWhy)
{
    const ArchiveCase& c = GetParam().archive;
    const Format& format = GetParam().format;
    // Declared before the feed, so the folder is removed only after the feed has gone.
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/app.log.1" + format.ending;
    const std::string text = SampleLog(200000);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // feed opens the file.
    std::ofstream(path, std::ios::binary) << c.make(format, text);

    CArchiveFeed feed(QByteArray::fromStdString(path), path);
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return !feed.Grows(); }));
    // Once more, for text that may have come in between the last take and the feed's end.
    got.Take(feed);
    EXPECT_EQ(feed.State(), c.state) << feed.Error();
    // Holds for broken archives as well: the progress must not stop short because the reading did.
    EXPECT_EQ(feed.Percent(), 100);
    // Compared without printing: a difference of megabytes is no use in a failure.
    if (c.whole) {
        EXPECT_TRUE(got.Text == text) << got.Text.size() << " of " << text.size() << " bytes";
        EXPECT_EQ(feed.Error(), "");
        return;
    }
    // An empty reason would be found in any text, but the cases that have one are whole and
    // returned above.
    EXPECT_NE(feed.Error().find(c.reason), std::string::npos) << feed.Error();
    EXPECT_NE(feed.Error().find(path), std::string::npos) << feed.Error();
    if (c.state == FeedState::Failed)
        return;
    // What came before the damage is all there: at least the first third of the text (a
    // format that checks whole blocks gives nothing of the damaged block).
    EXPECT_LT(got.Text.size(), text.size());
    // The damage begins at half of the archive and the cut at two thirds, so a third of the text
    // leaves room for a block lost before them.
    const std::size_t good = text.size() / 3;
    ASSERT_GT(got.Text.size(), good);
    EXPECT_TRUE(got.Text.compare(0, good, text, 0, good) == 0);
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveFeedTest, ::testing::ValuesIn(FormatCases()), CaseName());

TEST(ArchiveFeedDamageTest, ADamagedMemberIsMarkedWhereItsTextBegins)
{
    // 1,500 lines of ten bytes, then a member whose text is damaged in one byte, then more.
    std::string first;
    for (int i = 0; i < 1500; ++i)
        first += "line " + std::to_string(1000 + i) + "\n";
    const std::string second(5000, 'b');
    // Stored and not compressed, so the changed byte still reads as text and only the checksum at
    // the member's end gives it away. The middle lies well away from header and trailer.
    std::string damaged = Gzip(second, 0);
    damaged[damaged.size() / 2] = 'x';
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/app.log.2.gz";
    std::ofstream(path, std::ios::binary) << Gzip(first) + damaged + Gzip("after\n");

    CArchiveFeed feed(QByteArray::fromStdString(path), path);
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return !feed.Grows(); }));
    got.Take(feed);
    EXPECT_EQ(feed.State(), FeedState::Ended);
    // Only the first member is compared, as the text after it is what the error calls doubtful.
    EXPECT_EQ(got.Text.substr(0, first.size()), first);
    const std::string error = feed.Error();
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // zlib's own words for a checksum that does not match.
    EXPECT_NE(error.find("incorrect data check"), std::string::npos) << error;
    EXPECT_NE(error.find("from line 1,501 on (after the first 15,000 bytes) may be wrong"),
        std::string::npos)
        << error;
}

TEST(ArchiveFeedOpenTest, MissingFileFailsNamingIt)
{
    // Constructing the feed succeeds even so; the failure shows in its state and error.
    CArchiveFeed feed("/nonexistent/old.log.gz", "/nonexistent/old.log.gz");
    FeedText got;
    ASSERT_TRUE(TakeUntil(feed, got, [&] { return !feed.Grows(); }));
    EXPECT_EQ(feed.State(), FeedState::Failed);
    EXPECT_NE(feed.Error().find("/nonexistent/old.log.gz"), std::string::npos);
}

} // namespace
