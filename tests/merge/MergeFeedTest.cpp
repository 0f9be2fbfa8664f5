#include "merge/MergeFeed.h"

#include "document/SkimtrailDoc.h"
#include "merge/MergedLines.h"
#include "merge/TimelineMerge.h"
#include "support/CaseName.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string TextOf(const CSkimtrailDoc& doc)
{
    return std::string(doc.Store.TextRange(0, doc.Store.TextSize()));
}

// Two logs on disk, each open in a document, and their merge in a document of its own.
class MergeFeedTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Write(0, "2026-12-24 10:00:01 a1\n2026-12-24 10:00:03 a2\n");
        Write(1, "2026-12-24 10:00:02 b1\n");
        for (int log = 0; log < 2; ++log) {
            Sources[log] = std::make_unique<CSkimtrailDoc>();
            ASSERT_TRUE(Sources[log]->OnOpenDocument(PathOf(log)));
        }
        Lines = std::make_shared<CMergedLines>(std::vector<std::string> { "a.log", "b.log" });
        ASSERT_TRUE(Merged.OpenFeed(
            std::make_unique<CMergeFeed>(
                std::vector<MergeSource> { { Sources[0].get(), 0 }, { Sources[1].get(), 0 } },
                Lines),
            QStringLiteral("Merge of a.log, b.log"), MergeKind()));
    }

    QString PathOf(int log) const
    {
        return m_dir.filePath(log == 0 ? QStringLiteral("a.log") : QStringLiteral("b.log"));
    }
    void Write(int log, const std::string& text) const
    {
        std::ofstream(PathOf(log).toStdString(), std::ios::app) << text;
    }
    // Polls the sources and takes what the merge hands over, until the merged text ends so or
    // two seconds passed.
    bool MergedEndsWith(const std::string& end)
    {
        QElapsedTimer waited;
        waited.start();
        const auto ends = [&] {
            const std::string text = TextOf(Merged);
            return text.size() >= end.size()
                && text.compare(text.size() - end.size(), end.size(), end) == 0;
        };
        while (!ends() && waited.elapsed() < 2000) {
            for (const auto& source : Sources) {
                if (source)
                    source->ReadAppended();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            Merged.ReadAppended();
        }
        return ends();
    }

    std::unique_ptr<CSkimtrailDoc> Sources[2];
    std::shared_ptr<CMergedLines> Lines;
    CSkimtrailDoc Merged;

private:
    QTemporaryDir m_dir;
};

TEST_F(MergeFeedTest, OpensWithTheLinesOfEveryLogInTheOrderOfTheirTimes)
{
    EXPECT_EQ(
        TextOf(Merged), "2026-12-24 10:00:01 a1\n2026-12-24 10:00:02 b1\n2026-12-24 10:00:03 a2\n");
    ASSERT_NE(Lines->OriginOf(1), nullptr);
    EXPECT_EQ(Lines->OriginOf(1)->Log, 1u);
    EXPECT_EQ(Lines->OriginOf(2)->Line, 1);
}

// A line that arrives in a source log reaches the merge at the poll that brings it, with the
// log it came from.
TEST_F(MergeFeedTest, ALineArrivingInAnyLogFollowsInTheMerge)
{
    Write(1, "2026-12-24 10:00:04 b2\n");
    ASSERT_TRUE(MergedEndsWith("10:00:03 a2\n2026-12-24 10:00:04 b2\n"));
    const LineOrigin* origin
        = Lines->OriginOf(Merged.Store.DroppedLines + Merged.Store.LineCount - 2);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->Log, 1u);
    EXPECT_EQ(origin->Line, 1);
}

// The lines of a log that closes stay; the others go on.
TEST_F(MergeFeedTest, ALogThatClosesKeepsItsLinesInTheMerge)
{
    Sources[0].reset();
    Write(1, "2026-12-24 10:00:05 b2\n");
    ASSERT_TRUE(MergedEndsWith("10:00:03 a2\n2026-12-24 10:00:05 b2\n"));
    EXPECT_EQ(TextOf(Merged).find("a1"), 20u);
}

// Hands its text over as one append, as the feeds of other logs do.
class CTextFeed final : public CSourceFeed
{
public:
    explicit CTextFeed(std::string text)
    {
        Put(std::move(text));
        SetState(FeedState::Live);
    }
};

// What a document told of its store's changes, in order.
struct ChangesSeen
{
    explicit ChangesSeen(CSkimtrailDoc& document)
    {
        QObject::connect(&document, &CSkimtrailDoc::LinesChanged,
            [this](std::int32_t first, std::int32_t end) { Changes.emplace_back(first, end); });
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> Changes;
};

struct IntakeCase
{
    const char* name;
    std::string Logs[2];
    std::int32_t MaxLines = CTextStore::MAX_LINES;
};

class MergeIntake : public testing::TestWithParam<IntakeCase>
{
};

// The merged lines written straight into the merged log's store leave it as their text handed
// over as an append would: the same bytes, the same lines dropped to stay within the most lines
// held, the same changes told.
TEST_P(MergeIntake, IsThatOfTheMergedText)
{
    const IntakeCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<CSkimtrailDoc> sources[2];
    CTimelineMerge merge;
    for (int log = 0; log < 2; ++log) {
        const QString path = dir.filePath(QString::number(log));
        std::ofstream(path.toStdString(), std::ios::binary) << c.Logs[log];
        sources[log] = std::make_unique<CSkimtrailDoc>();
        ASSERT_TRUE(sources[log]->OnOpenDocument(path));
        merge.AddLog(&sources[log]->Store, 0, 0);
    }
    std::string text;
    LineOrigins origins;
    merge.Take(0, text, origins);

    CSkimtrailDoc appended;
    appended.MaxLines = c.MaxLines;
    const ChangesSeen appendedChanges(appended);
    ASSERT_TRUE(
        appended.OpenFeed(std::make_unique<CTextFeed>(text), QStringLiteral("text"), MergeKind()));
    CSkimtrailDoc merged;
    merged.MaxLines = c.MaxLines;
    const ChangesSeen mergedChanges(merged);
    ASSERT_TRUE(merged.OpenFeed(
        std::make_unique<CMergeFeed>(
            std::vector<MergeSource> { { sources[0].get(), 0 }, { sources[1].get(), 0 } },
            std::make_shared<CMergedLines>(std::vector<std::string> { "0", "1" })),
        QStringLiteral("merge"), MergeKind()));

    EXPECT_EQ(TextOf(merged), TextOf(appended));
    EXPECT_EQ(merged.Store.DroppedLines, appended.Store.DroppedLines);
    EXPECT_EQ(merged.BytesRead, appended.BytesRead);
    EXPECT_EQ(mergedChanges.Changes, appendedChanges.Changes);
}

INSTANTIATE_TEST_SUITE_P(MergeFeed, MergeIntake,
    testing::Values(
        IntakeCase { "LinesEndedByLineFeeds",
            { "2026-12-24T10:00:01Z a1\n2026-12-24T10:00:03Z a2\n", "2026-12-24T10:00:02Z b1\n" } },
        IntakeCase { "ALogWithAnotherTerminator",
            { "2026-12-24T10:00:01Z a1\rinner\nfeed\r2026-12-24T10:00:03Z a2\r",
                "2026-12-24T10:00:02Z b1\n" } },
        IntakeCase { "MoreLinesThanTheMergedLogHolds",
            { "2026-12-24T10:00:01Z a1\r2026-12-24T10:00:03Z a2\r2026-12-24T10:00:05Z a3\r",
                "2026-12-24T10:00:02Z b1\n2026-12-24T10:00:04Z b2\n2026-12-24T10:00:06Z b3\n" },
            5 }),
    CaseName());

} // namespace
