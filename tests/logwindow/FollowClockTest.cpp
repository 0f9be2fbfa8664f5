/*
 * Checks the clock of a log window, which reads what the file gained, fades new text and stops
 * ticking when nothing is left to do. The fixture opens a file of 100 lines in a shown window, and
 * most steps run the clock by hand through Tick, Read or Fade. The tests of a log at rest then
 * leave the clock alone and let the event loop run, so that a write to the file has to wake it.
 */
#include "logwindow/FollowClock.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "view/SkimtrailView.h"

#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every line ends in a newline, so pieces join cleanly: Lines(100, 20) goes on where Lines(0, 100)
// stopped.
QByteArray Lines(int first, int count)
{
    QByteArray text;
    for (int i = first; i < first + count; ++i)
        text += QByteArray("line ") + QByteArray::number(i) + '\n';
    return text;
}

// A shown log window of a file of the test's own; its clock is run by hand.
class FollowClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("app.log"));
        // An ASSERT inside Append ends only Append; this macro makes its failure end the caller
        // too.
        ASSERT_NO_FATAL_FAILURE(Append(Lines(0, 100)));
        auto document = std::make_unique<CSkimtrailDoc>();
        ASSERT_TRUE(document->OnOpenDocument(m_path));
        m_window = std::make_unique<CLogWindow>(std::move(document));
        m_window->resize(400, 300);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // Painting gives the renderer its line height. At 0, the maximum that
        // AppendShowsWithin100Ms waits for would be the one already there, and it would succeed
        // without any new line.
        Pane()->repaint();
        ASSERT_GT(Pane()->Renderer.LineHeight, 0);
    }

    void Append(const QByteArray& bytes)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    CSkimtrailView* Pane() const { return m_window->LogPane(); }

    // Runs the clock by hand until the text of the open has faded: the clock then rests.
    void FadeOut()
    {
        for (int tick = 0; tick < 100; ++tick)
            m_window->Clock().Tick();
    }

    // Appends `count` lines and tells whether the log pane shows them within 100 ms, the
    // clock left to itself.
    bool AppendShowsWithin100Ms(int first, int count)
    {
        // Taken before the write. Each line adds one line height to the scroll range, so 20 lines
        // must raise the maximum by 20 times that.
        const int maximum = Pane()->VertScrollBar->maximum() + count * Pane()->Renderer.LineHeight;
        Append(Lines(first, count));
        return QTest::qWaitFor(
            [this, maximum] { return Pane()->VertScrollBar->maximum() >= maximum; }, 100);
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<CLogWindow> m_window;
};

TEST_F(FollowClockTest, WhatAReadBringsShowsInTheLogPaneAtOnce)
{
    QSignalSpy read(&m_window->Clock(), &CFollowClock::ReadDone);
    const int maximumBefore = Pane()->VertScrollBar->maximum();
    ASSERT_NO_FATAL_FAILURE(Append(Lines(100, 20)));
    m_window->Clock().Read();
    ASSERT_EQ(read.count(), 1);
    // Taking the signal out empties the spy, so the count of 1 further down belongs to the second
    // read, which reports even when it brings nothing.
    EXPECT_TRUE(read.takeFirst().at(0).toBool());
    EXPECT_EQ(Pane()->VertScrollBar->maximum(), maximumBefore + 20 * Pane()->Renderer.LineHeight);
    // The view went along to the new end.
    EXPECT_EQ(Pane()->VertScrollBar->value(), Pane()->VertScrollBar->maximum());

    m_window->Clock().Read();
    ASSERT_EQ(read.count(), 1);
    EXPECT_FALSE(read.takeFirst().at(0).toBool()) << "nothing new";
}

TEST_F(FollowClockTest, TellsTheFadeOnlyWhileNewTextFades)
{
    QSignalSpy faded(&m_window->Clock(), &CFollowClock::Faded);
    m_window->Clock().Fade();
    EXPECT_EQ(faded.count(), 1) << "the text of the open is new";
    for (int tick = 0; tick < 100; ++tick)
        m_window->Clock().Fade();
    // Drops the signals of the 100 calls that used up the fade, so that a count of 0 speaks for
    // the next call alone.
    faded.clear();
    m_window->Clock().Fade();
    EXPECT_EQ(faded.count(), 0);
}

TEST_F(FollowClockTest, RestsOnceNothingFadesAndNothingIsDue)
{
    EXPECT_TRUE(m_window->Clock().IsTicking()) << "the text of the open fades";
    FadeOut();
    EXPECT_FALSE(m_window->Clock().IsTicking());
}

TEST_F(FollowClockTest, BytesWrittenToALogAtRestAreOnScreenWithin100Ms)
{
    FadeOut();
    ASSERT_FALSE(m_window->Clock().IsTicking());
    EXPECT_TRUE(AppendShowsWithin100Ms(100, 20));
    EXPECT_TRUE(m_window->Clock().IsTicking()) << "the new text fades";
}

// The new file at the path is the one heard from then on.
TEST_F(FollowClockTest, ARotatedLogAtRestIsFollowedIntoItsNewFile)
{
    FadeOut();
    ASSERT_EQ(std::rename(QFile::encodeName(m_path).constData(),
                  QFile::encodeName(m_path + QStringLiteral(".1")).constData()),
        0);
    // The rename left nothing at the path, so opening for append creates a new file there.
    ASSERT_NO_FATAL_FAILURE(Append(Lines(100, 20)));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_window->Document()->Store.LineCount > 100; }));
    FadeOut();
    ASSERT_FALSE(m_window->Clock().IsTicking());
    EXPECT_TRUE(AppendShowsWithin100Ms(120, 20));
}

// Files of /proc change with no write that inotify would hear.
TEST(FollowClockPolls, ALogWhoseChangesGoUnheard)
{
    auto document = std::make_unique<CSkimtrailDoc>();
    ASSERT_TRUE(document->OnOpenDocument(QStringLiteral("/proc/self/status")));
    EXPECT_FALSE(document->TellsGrowth());
    CLogWindow window(std::move(document));
    // As many ticks as bring the other logs to rest; this clock must go on, since nothing would
    // wake it.
    for (int tick = 0; tick < 100; ++tick)
        window.Clock().Tick();
    EXPECT_TRUE(window.Clock().IsTicking());
}

} // namespace
