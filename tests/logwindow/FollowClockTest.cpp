#include "logwindow/FollowClock.h"

#include "document/SkimtrailDoc.h"
#include "logwindow/LogWindow.h"
#include "view/SkimtrailView.h"

#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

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
        ASSERT_NO_FATAL_FAILURE(Append(Lines(0, 100)));
        auto document = std::make_unique<CSkimtrailDoc>();
        ASSERT_TRUE(document->OnOpenDocument(m_path));
        m_window = std::make_unique<CLogWindow>(std::move(document));
        m_window->resize(400, 300);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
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
    EXPECT_TRUE(read.takeFirst().at(0).toBool());
    EXPECT_EQ(Pane()->VertScrollBar->maximum(), maximumBefore + 20 * Pane()->Renderer.LineHeight);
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
    faded.clear();
    m_window->Clock().Fade();
    EXPECT_EQ(faded.count(), 0);
}

} // namespace
