// A stop signal reaches the event loop as a Qt signal, however many arrive before it runs, and
// the default handling is back once the watcher has gone.
#include "shell/StopSignals.h"

#include "support/CaseName.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <csignal>
#include <gtest/gtest.h>

namespace {

struct SignalCase
{
    const char* name;
    int signalNumber;
};

const SignalCase kSignals[] = {
    { "SIGTERM", SIGTERM },
    { "SIGHUP", SIGHUP },
    { "SIGINT", SIGINT },
};

class StopSignalsTest : public ::testing::TestWithParam<SignalCase>
{
};

TEST_P(StopSignalsTest, ArrivesInTheEventLoopAndTheDefaultComesBack)
{
    const SignalCase& c = GetParam();
    {
        CStopSignals watcher;
        ASSERT_TRUE(watcher.IsWatching());
        QSignalSpy spy(&watcher, &CStopSignals::StopRequested);
        ASSERT_EQ(std::raise(c.signalNumber), 0);
        ASSERT_EQ(std::raise(c.signalNumber), 0);
        // Nothing runs in the handler itself.
        EXPECT_EQ(spy.count(), 0);
        for (int round = 0; round < 20 && spy.count() < 2; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(spy.count(), 2);
        EXPECT_EQ(spy.at(0).at(0).toInt(), c.signalNumber);
    }
    struct sigaction action
    {
    };
    ASSERT_EQ(::sigaction(c.signalNumber, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalsTest, ::testing::ValuesIn(kSignals), CaseName());

} // namespace
