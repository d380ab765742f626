/*
 * Raises real signals in the test process while a watcher is alive and checks that they come out
 * of the Qt event loop as a Qt signal, in the order raised, and that destroying the watcher puts
 * back the handler installed before it.
 */
#include "platform/async/TerminationSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using lunavek::platform::TerminationSignals;

namespace {
volatile std::sig_atomic_t g_earlierHandlerRuns = 0;
void earlierHandler(int)
{
    g_earlierHandlerRuns = g_earlierHandlerRuns + 1;
}
} // namespace

// A signal reaches the event loop as received(); the handlers that stood
// before are back once the watcher goes.
TEST(TerminationSignals, HandsEachSignalToTheEventLoopAndPutsTheEarlierHandlersBack)
{
    struct sigaction earlier {
    }, original {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &earlier, &original), 0);
    {
        TerminationSignals watcher;
        ASSERT_TRUE(watcher.isActive());
        QSignalSpy received(&watcher, &TerminationSignals::received);
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        // std::raise returns only after the handler has run, so an empty spy proves that nothing
        // was emitted from signal context.
        EXPECT_TRUE(received.isEmpty()) << "the handler only writes; the loop emits";
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 3; }, 30000));
        EXPECT_EQ(received.at(0).at(0).toInt(), SIGHUP);
        EXPECT_EQ(received.at(1).at(0).toInt(), SIGTERM);
        EXPECT_EQ(received.at(2).at(0).toInt(), SIGINT);
        // Still 0: the watcher replaces the earlier handler and does not chain to it.
        EXPECT_EQ(g_earlierHandlerRuns, 0);
    }
    std::raise(SIGHUP);
    EXPECT_EQ(g_earlierHandlerRuns, 1);
    ::sigaction(SIGHUP, &original, nullptr);
}
