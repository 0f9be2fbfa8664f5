/*
 * Opens documents on feeds, which hand over bytes and states themselves, and checks the text,
 * signals and notes that result. Most tests script the feed by hand: what it holds when it goes
 * live is the first read, and later pieces enter the store when ReadAppended is called. OpenFeed
 * takes ownership of the feed, so a test that goes on scripting keeps a plain pointer, good only
 * while the document lives. The pipe and archive tests use real feeds and have to process events
 * until the outcome shows.
 */
#include "document/SkimtrailDoc.h"
#include "source/ArchiveFeed.h"
#include "source/SourceKinds.h"
#include "source/StreamFeed.h"
#include "support/CaseName.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

const CRemoteFileKind g_remoteFile;
const CStandardInputKind g_standardInput;
const CArchiveFileKind g_archiveFile;

// A feed whose worker is the test: it hands over what the test says, when it says.
class CScriptedFeed : public CSourceFeed
{
public:
    using CSourceFeed::Put;
    using CSourceFeed::SetState;
};

std::string TextOf(const CSkimtrailDoc& doc)
{
    return std::string(doc.Store.TextRange(0, doc.Store.TextSize()));
}

// Processes events until done holds or two seconds passed.
template <class Done> bool Until(Done done)
{
    // The condition is tested before any event is processed and once more for the result, so it
    // runs again after it first held. A condition with side effects must still be true on that
    // second call.
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

struct FeedStartCase
{
    const char* name;
    std::string Bytes; // what the feed hands over first, longer than the piece read for a mark
    std::string Text; // what the log holds of them
};

class FeedStart : public testing::TestWithParam<FeedStartCase>
{
};

// A feed's first piece is decoded by its mark whatever its length, and what needs no decoding
// is stored whole: a character or a colour code across the first few bytes stays one.
TEST_P(FeedStart, IsDecodedByItsMark)
{
    const FeedStartCase& c = GetParam();
    auto feed = std::make_unique<CScriptedFeed>();
    // Bytes and state are in place before the open, so the first read can finish within OpenFeed
    // and the text is checked right after it.
    feed->Put(c.Bytes);
    feed->SetState(FeedState::Live);
    CSkimtrailDoc doc;
    ASSERT_TRUE(doc.OpenFeed(std::move(feed), QStringLiteral("host:/app.log"), g_remoteFile));
    EXPECT_EQ(TextOf(doc), c.Text);
    // The count is of the bytes handed over, not of the text held. In the ColourCode case 136
    // bytes come in and 127 are stored, as the two codes take nine.
    EXPECT_EQ(doc.BytesRead, std::ssize(c.Bytes));
}

// Works on code units, low byte first, so a character outside the basic plane leaves as its two
// surrogates: U+1F600 is D83D DE00 and becomes 3D D8 00 DE.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// The length puts what must not be split within byte offsets 61 to 65 of each case. The accented
// letter lies at 61 and 62, or at 64 and 65 behind the UTF-8 mark; the first colour code takes 61
// to 65; after the UTF-16 mark and 30 letters the surrogate pair takes 62 to 65. Changing the
// length moves them all.
const std::string PADDING(61, 'p');

INSTANTIATE_TEST_SUITE_P(FeedDocumentTest, FeedStart,
    testing::Values(FeedStartCase { "Plain", PADDING + "\xC3\xA9 next\n" + PADDING + "\n",
                        PADDING + "\xC3\xA9 next\n" + PADDING + "\n" },
        FeedStartCase { "Utf8Mark", "\xEF\xBB\xBF" + PADDING + "\xC3\xA9 next\n" + PADDING + "\n",
            PADDING + "\xC3\xA9 next\n" + PADDING + "\n" },
        FeedStartCase { "Utf16Mark",
            "\xFF\xFE"
                + Utf16Le(
                    std::u16string(30, u'p') + u"\U0001F600 next\n" + std::u16string(40, u'q')),
            std::string(30, 'p') + "\xF0\x9F\x98\x80 next\n" + std::string(40, 'q') },
        FeedStartCase { "ColourCode", PADDING + "\x1B[31mred\x1B[0m\n" + PADDING + "\n",
            PADDING + "red\n" + PADDING + "\n" }),
    CaseName());

// A feed is never polled: it says when it has something.
TEST(FeedDocumentTest, WhatAFeedHandsOverOrAStateItTakesWakesTheDocument)
{
    auto feed = std::make_unique<CScriptedFeed>();
    CScriptedFeed* script = feed.get();
    script->SetState(FeedState::Live);
    CSkimtrailDoc doc;
    ASSERT_TRUE(doc.OpenFeed(std::move(feed), QStringLiteral("host:/app.log"), g_remoteFile));
    EXPECT_TRUE(doc.TellsGrowth());
    // Created after the open, so that signals from opening are not counted.
    QSignalSpy woken(&doc, &CSkimtrailDoc::MayHaveGrown);

    script->Put("line 0\n");
    script->Put("line 1\n");
    ASSERT_TRUE(Until([&] { return woken.count() > 0; }));
    // Another round of events gives a second signal the chance to arrive; without it a count of 1
    // could merely mean that the test looked too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(woken.count(), 1) << "once until what waits is taken";
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(TextOf(doc), "line 0\nline 1\n");

    // The state change below comes without bytes and has to bring a signal of its own.
    woken.clear();
    script->SetState(FeedState::Retrying, "connection lost, retrying");
    EXPECT_TRUE(Until([&] { return woken.count() > 0; }));
}

TEST(FeedDocumentTest, AFeedStillConnectingOpensAtOnceAndItsFirstReadArrivesLater)
{
    struct Case
    {
        const char* name;
        bool fails;
    };
    for (const Case c : { Case { "arrives", false }, Case { "fails", true } }) {
        SCOPED_TRACE(c.name);
        auto feed = std::make_unique<CScriptedFeed>();
        CScriptedFeed* script = feed.get();
        CSkimtrailDoc doc;
        // The open waits this long for a first read before it returns with the read still running.
        // The feed has no state yet, so a short wait keeps the test quick.
        doc.BackgroundAfterMs = 20;
        QSignalSpy done(&doc, &CSkimtrailDoc::FirstReadDone);
        ASSERT_TRUE(
            doc.OpenFeed(std::move(feed), QStringLiteral("web1:/var/log/app.log"), g_remoteFile));
        EXPECT_TRUE(doc.IsReading());
        EXPECT_FALSE(doc.ReadAppended());
        if (c.fails) {
            script->SetState(FeedState::Failed, "Cannot open web1:/var/log/app.log: no such file.");
        } else {
            // The text goes in before the state that ends the first read; the other way round the
            // read could finish with nothing in it.
            script->Put("first\n");
            script->SetState(FeedState::Live);
        }
        ASSERT_TRUE(Until([&] { return done.count() == 1; }));
        // The signal carries whether the read succeeded. On failure the feed's own message becomes
        // OpenError, word for word.
        EXPECT_EQ(done.at(0).at(0).toBool(), !c.fails);
        EXPECT_FALSE(doc.IsReading());
        if (c.fails) {
            EXPECT_EQ(
                doc.OpenError.toStdString(), "Cannot open web1:/var/log/app.log: no such file.");
            continue;
        }
        EXPECT_EQ(TextOf(doc), "first\n");
        EXPECT_EQ(doc.BytesRead, 6);
        script->Put("second\n");
        EXPECT_TRUE(doc.ReadAppended());
        EXPECT_FALSE(doc.ReadAppended());
        EXPECT_EQ(TextOf(doc), "first\nsecond\n");
        EXPECT_EQ(doc.BytesRead, 13);
    }
}

TEST(FeedDocumentTest, AFeedThatStartsOverIsReadFromItsStartBelowTheOldText)
{
    auto feed = std::make_unique<CScriptedFeed>();
    CScriptedFeed* script = feed.get();
    script->Put("old 1\nold 2\n");
    script->SetState(FeedState::Live);
    CSkimtrailDoc doc;
    ASSERT_TRUE(doc.OpenFeed(std::move(feed), QStringLiteral("web1:app.log"), g_remoteFile));
    QSignalSpy startedOver(&doc, &CSkimtrailDoc::StartedOver);
    // The second argument says that these bytes begin a new file instead of continuing the old
    // one.
    script->Put("new\n", true);
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(TextOf(doc), "old 1\nold 2\nnew\n");
    // Counted from the start of the new file: the 4 bytes of "new\n", not 16 with the old text.
    EXPECT_EQ(doc.BytesRead, 4);
    ASSERT_EQ(doc.StartOverLines.size(), 1u);
    EXPECT_EQ(doc.StartOverLines[0], 2);
    ASSERT_EQ(startedOver.count(), 1);
    EXPECT_TRUE(startedOver.at(0).at(0).toString().contains(QStringLiteral("web1:app.log")));
}

// The bytes of two files are never one line, whatever the old one ended in.
TEST(FeedDocumentTest, AStartOverBeginsALineOfItsOwn)
{
    struct Case
    {
        const char* name;
        std::string old;
        std::string fresh;
        std::int32_t lines;
    };
    // The first case holds one, two, three and the empty line after the last break; run together,
    // two and three would leave only 3 lines. In the second the old CR stays at the end of its
    // line and the LF opens the next, although the two would normally form one line break.
    const Case cases[] = {
        { "unfinished line", "one\ntwo", "three\n", 4 },
        { "open CR before an LF", "a\r\nb\r", "\nc\r\n", 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto feed = std::make_unique<CScriptedFeed>();
        CScriptedFeed* script = feed.get();
        script->Put(c.old);
        script->SetState(FeedState::Live);
        CSkimtrailDoc doc;
        ASSERT_TRUE(doc.OpenFeed(std::move(feed), QStringLiteral("web1:app.log"), g_remoteFile));
        script->Put(c.fresh, true);
        EXPECT_TRUE(doc.ReadAppended());
        // The forced line start is kept apart from the text: no byte is added to the store for it.
        EXPECT_EQ(TextOf(doc), c.old + c.fresh);
        EXPECT_EQ(doc.Store.LineCount, c.lines);
        EXPECT_EQ(doc.StartOverLines, std::vector<std::int64_t> { 2 });
    }
}

TEST(FeedDocumentTest, BytesReadIsWhereTheFileWasReadTo)
{
    // Only the end of a large file was fetched: reading goes on from the file's offset.
    auto feed = std::make_unique<CScriptedFeed>();
    CScriptedFeed* script = feed.get();
    // The last argument is the file offset of the first byte handed over, so these 8 bytes end at
    // 1008 and the 5 that follow at 1013.
    script->Put("the end\n", false, 1000);
    script->SetState(FeedState::Live);
    CSkimtrailDoc doc;
    ASSERT_TRUE(doc.OpenFeed(std::move(feed), QStringLiteral("web1:big.log"), g_remoteFile));
    EXPECT_EQ(TextOf(doc), "the end\n");
    EXPECT_EQ(doc.BytesRead, 1008);
    // Whoever reads the store on another thread hears of the change before and after it.
    QSignalSpy changing(&doc, &CSkimtrailDoc::StoreChanging);
    QSignalSpy changed(&doc, &CSkimtrailDoc::LinesChanged);
    script->Put("next\n");
    EXPECT_TRUE(doc.ReadAppended());
    EXPECT_EQ(doc.BytesRead, 1013);
    EXPECT_EQ(changing.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    // The second argument is one past the last changed line, so growth at the end reaches
    // LineCount.
    EXPECT_EQ(changed.at(0).at(1).toInt(), doc.Store.LineCount);
}

TEST(FeedDocumentTest, TheCaptionNoteSaysWhereTheFeedStands)
{
    struct Case
    {
        const char* name;
        const CSourceKind* kind;
        FeedState state;
        const char* error;
        const char* note;
    };
    // A lost connection shows the feed's own message, while a slow host gets fixed words because
    // its error is empty. An end is worth a note for standard input but expected of an archive,
    // which gets one only when an error came with it, and then without the error's text.
    const Case cases[] = {
        { "remote, live", &g_remoteFile, FeedState::Live, "", "" },
        { "remote, lost", &g_remoteFile, FeedState::Retrying, "connection lost, retrying",
            "(connection lost, retrying)" },
        { "remote, slow", &g_remoteFile, FeedState::Slow, "", "(the host answers slowly)" },
        { "standard input, ended", &g_standardInput, FeedState::Ended, "", "(ended)" },
        { "archive, whole", &g_archiveFile, FeedState::Ended, "", "" },
        { "archive, damaged", &g_archiveFile, FeedState::Ended, "the archive is damaged",
            "(incomplete)" },
    };
    for (const Case& c : cases) {
        auto feed = std::make_unique<CScriptedFeed>();
        CScriptedFeed* script = feed.get();
        // The document is opened on a live feed first, so that each state, Ended included, reaches
        // it as a later change.
        script->SetState(FeedState::Live);
        CSkimtrailDoc doc;
        ASSERT_TRUE(doc.OpenFeed(std::move(feed), QStringLiteral("x"), *c.kind)) << c.name;
        script->SetState(c.state, c.error);
        EXPECT_EQ(doc.SourceNote().toStdString(), c.note) << c.name;
    }
}

TEST(FeedDocumentTest, StandardInputGrowsAndEndsKeepingItsText)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    CSkimtrailDoc doc;
    ASSERT_TRUE(doc.OpenFeed(std::make_unique<CStreamFeed>(pipeFds[0]),
        QStringLiteral("(standard input)"), g_standardInput));
    EXPECT_FALSE(doc.IsReading()) << "a silent writer does not keep the window waiting";
    ASSERT_EQ(write(pipeFds[1], "one\n", 4), 4);
    // ReadAppended is true only for the call that takes the bytes. Until asks again after success,
    // and the comparison of the text keeps that second answer true.
    ASSERT_TRUE(Until([&] { return doc.ReadAppended() || TextOf(doc) == "one\n"; }));
    // Closing the only write end gives the reader its end of file, from which the feed reports
    // that it ended.
    close(pipeFds[1]);
    ASSERT_TRUE(Until([&] { return doc.SourceNote() == QStringLiteral("(ended)"); }));
    doc.ReadAppended();
    EXPECT_EQ(TextOf(doc), "one\n");
    close(pipeFds[0]);
}

// Standard input of more lines than the store indexes keeps its newest lines and reads on.
TEST(FeedDocumentTest, StandardInputPastTheLineLimitDropsItsOldestLines)
{
    constexpr std::int32_t MAX_LINES = 1000;
    std::string content;
    for (int i = 0; i < 5 * MAX_LINES; ++i)
        content += "y " + std::to_string(i) + "\n";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    CSkimtrailDoc doc;
    doc.MaxLines = MAX_LINES;
    ASSERT_TRUE(doc.OpenFeed(std::make_unique<CStreamFeed>(pipeFds[0]),
        QStringLiteral("(standard input)"), g_standardInput));
    // The 5000 lines come to 33,890 bytes, which fit the 64 KiB a Linux pipe usually holds, so the
    // single write need not wait for the reader.
    ASSERT_EQ(write(pipeFds[1], content.data(), content.size()), std::ssize(content));
    close(pipeFds[1]);
    ASSERT_TRUE(Until([&] {
        doc.ReadAppended();
        return doc.SourceNote() == QStringLiteral("(ended)");
    }));
    // The last bytes may have come in between the poll and the look at the note, so one more read
    // takes what is left.
    doc.ReadAppended();

    EXPECT_LE(doc.Store.LineCount, MAX_LINES);
    EXPECT_GE(doc.Store.LineCount, MAX_LINES / 2);
    // Each byte is either held or counted as dropped, and the next check shows that the held ones
    // are the end of the input.
    EXPECT_EQ(doc.Store.DroppedBytes + doc.Store.TextSize(), std::ssize(content));
    EXPECT_TRUE(content.ends_with(TextOf(doc)));
    // The input numbers its lines from 0, so after 4200 dropped lines, say, the first one held
    // must be "y 4200".
    EXPECT_TRUE(TextOf(doc).starts_with("y " + std::to_string(doc.Store.DroppedLines) + "\n"))
        << "the first line held is numbered as the input numbers it";
    close(pipeFds[0]);
}

TEST(FeedDocumentTest, ADamagedArchiveKeepsWhatCouldBeReadAndSaysWhy)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/app.log.1.gz";
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "line " + std::to_string(i) + "\n";
    gzFile out = gzopen(path.c_str(), "wb");
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    gzclose(out);
    // Cut off its second half.
    std::FILE* file = std::fopen(path.c_str(), "r+");
    // The archive's length is known only now. Half of it keeps the gzip header and the first part
    // of the compressed data, so the beginning can still be unpacked while the end of the stream
    // is missing.
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    ASSERT_EQ(truncate(path.c_str(), size / 2), 0);

    CSkimtrailDoc doc;
    // Watched from before the open, as the archive may be read to its broken end before OpenFeed
    // returns.
    QSignalSpy incomplete(&doc, &CSkimtrailDoc::ReadIncomplete);
    ASSERT_TRUE(doc.OpenFeed(std::make_unique<CArchiveFeed>(QByteArray::fromStdString(path), path),
        QString::fromStdString(path), g_archiveFile));
    ASSERT_TRUE(Until([&] { return incomplete.count() == 1; }));
    const std::string why = incomplete.at(0).at(0).toString().toStdString();
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find("truncated"), std::string::npos) << why;
    doc.ReadAppended();
    ASSERT_GT(doc.Store.TextSize(), 0);
    // Something was read, but less than everything, and what is held must match the original from
    // its first byte.
    EXPECT_LT(static_cast<std::size_t>(doc.Store.TextSize()), text.size());
    EXPECT_TRUE(text.compare(0, static_cast<std::size_t>(doc.Store.TextSize()), TextOf(doc)) == 0);
    EXPECT_EQ(doc.SourceNote().toStdString(), "(incomplete)");
}

TEST(FeedDocumentTest, APartReadOnlyInPartIsToldWhileTheRestIsFollowed)
{
    auto feed = std::make_unique<CScriptedFeed>();
    CScriptedFeed* script = feed.get();
    script->SetState(FeedState::Live);
    CSkimtrailDoc doc;
    QSignalSpy incomplete(&doc, &CSkimtrailDoc::ReadIncomplete);
    ASSERT_TRUE(doc.OpenFeed(std::move(feed), QStringLiteral("/logs/app.log"), g_remoteFile));

    const std::string why = "Only part of /logs/app.log.2.gz could be read: the archive ends early "
                            "(it is truncated).";
    script->Put("older\nlive\n");
    // The state stays Live while carrying an error: part of the log is lost, but the feed goes on.
    script->SetState(FeedState::Live, why);
    ASSERT_TRUE(Until([&] {
        doc.ReadAppended();
        return incomplete.count() > 0;
    }));
    EXPECT_EQ(incomplete.at(0).at(0).toString().toStdString(), why);
    script->Put("grown\n");
    ASSERT_TRUE(Until([&] {
        doc.ReadAppended();
        return TextOf(doc) == "older\nlive\ngrown\n";
    }));
    // Later growth must not repeat the message, and as the feed is still live the caption has no
    // note either, unlike that of a damaged archive that ended.
    EXPECT_EQ(incomplete.count(), 1);
    EXPECT_EQ(doc.SourceNote().toStdString(), "");
}

} // namespace
