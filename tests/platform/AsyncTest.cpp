/*
 * Tests the timing and threading tools that asynchronous code is built on: manual and system
 * clocks, timers, cancellable sleeps, shared completions, serial queues and cancel tokens. Timers
 * and sleeps run in virtual time, so advance decides when they fire. Callbacks that cross threads
 * are queued on the event loop, so those tests call drainEvents before they check the result. The
 * queue and token tests use real threads and rely on sync, join or a condition variable to order
 * what they read.
 */
#include "platform/async/Clock.h"
#include "platform/async/Coro.h"
#include "platform/async/Scheduler.h"
#include "platform/async/SerialQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace lunavek::platform;

TEST(ManualScheduler, RunsTimersInDueOrderAndTiesInScheduleOrder)
{
    ManualClock clock(100.0);
    ManualScheduler scheduler(&clock);
    std::vector<QString> log;
    scheduler.singleShot(2.0, [&] { log.push_back(QStringLiteral("b@%1").arg(clock.uptime())); });
    scheduler.singleShot(1.0, [&] { log.push_back(QStringLiteral("a@%1").arg(clock.uptime())); });
    scheduler.singleShot(2.0, [&] { log.push_back(QStringLiteral("c@%1").arg(clock.uptime())); });
    // Stops at 101.5, between the two due times. The log says 101 because a callback sees the
    // clock at its own due time, not at the end of the advance.
    scheduler.advance(1.5);
    EXPECT_EQ(log, (std::vector<QString> { "a@101" }));
    scheduler.advance(0.5);
    EXPECT_EQ(log, (std::vector<QString> { "a@101", "b@102", "c@102" }));
    EXPECT_DOUBLE_EQ(clock.uptime(), 102.0);
}

TEST(ManualScheduler, RepeatingTimerFiresAtEachIntervalUntilCancelled)
{
    ManualScheduler scheduler;
    int ticks = 0;
    TimerHandle handle = scheduler.repeating(0.25, [&] { ++ticks; });
    scheduler.advance(1.0);
    // Fires at 0.25, 0.5, 0.75 and 1.0 s; a timer due exactly at the end of an advance still runs.
    EXPECT_EQ(ticks, 4);
    handle.cancel();
    scheduler.advance(1.0);
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(handle.isActive());
}

TEST(ManualScheduler, CancelledAndSelfCancellingTimers)
{
    ManualScheduler scheduler;
    int fired = 0;
    TimerHandle a = scheduler.singleShot(1, [&] { ++fired; });
    a.cancel();
    // Declared before it is assigned so that the callback can capture it by reference and cancel
    // its own timer.
    TimerHandle self;
    self = scheduler.repeating(1, [&] {
        ++fired;
        self.cancel();
    });
    // A timer scheduled from a callback runs in the same advance when due.
    scheduler.singleShot(0.5, [&] { scheduler.singleShot(0.5, [&] { fired += 10; }); });
    scheduler.advance(5);
    // The cancelled timer adds 0, the one that cancels itself adds 1 at 1 s, and the nested one
    // adds 10, also at 1 s.
    EXPECT_EQ(fired, 11);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

namespace {

// Logs id after a full sleep and -id after a cancelled one. The scheduler and the log are
// references held across the wait, so they must outlive the coroutine.
Task<bool> sleepAndRecord(Scheduler& scheduler, double seconds, CancelToken token, std::vector<int>& log, int id)
{
    const bool completed = co_await sleepFor(scheduler, seconds, token);
    log.push_back(completed ? id : -id);
    co_return completed;
}

// Takes the completion by value, so the suspended coroutine holds its own copy.
Task<> waitFor(SharedCompletion completion, std::vector<int>& log, int id)
{
    co_await completion;
    log.push_back(id);
}

// Makes several passes because handling one event can post another.
void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(CancellableSleep, CompletesInVirtualTimeOrResumesAtOnceWhenCancelled)
{
    ManualScheduler scheduler;
    std::vector<int> log;
    CancelToken first, second;
    auto a = sleepAndRecord(scheduler, 5.0, first, log, 1);
    auto b = sleepAndRecord(scheduler, 5.0, second, log, 2);
    scheduler.advance(1.0);
    second.cancel();
    // The cancelled sleep resumes through the event loop; a is not due before 5 s, so only -2 is
    // logged.
    drainEvents();
    EXPECT_EQ(log, (std::vector<int> { -2 }));
    scheduler.advance(4.0);
    EXPECT_EQ(log, (std::vector<int> { -2, 1 }));
    // The cancelled sleep's timer is gone too.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_TRUE(a.isReady());
    EXPECT_TRUE(b.isReady());
}

TEST(CancellableSleep, AlreadyCancelledTokenDoesNotSuspend)
{
    ManualScheduler scheduler;
    std::vector<int> log;
    CancelToken token;
    token.cancel();
    auto task = sleepAndRecord(scheduler, 5.0, token, log, 3);
    // No events are drained first: the coroutine runs within the call and never waits.
    EXPECT_EQ(log, (std::vector<int> { -3 }));
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(SharedCompletion, ResumesEveryWaiterAndLetsLateWaitersThrough)
{
    SharedCompletion completion;
    std::vector<int> log;
    auto a = waitFor(completion, log, 1);
    auto b = waitFor(completion, log, 2);
    EXPECT_TRUE(log.empty());
    completion.complete();
    // The waiters resume inside complete(), in the order they began to wait, without the event
    // loop.
    EXPECT_EQ(log, (std::vector<int> { 1, 2 }));
    auto c = waitFor(completion, log, 3);
    EXPECT_EQ(log, (std::vector<int> { 1, 2, 3 }));
    completion.complete(); // a second completion changes nothing
    EXPECT_EQ(log.size(), 3u);
}

TEST(SerialQueue, RunsWorkInOrderOnItsOwnThreadAndPostsBack)
{
    std::vector<int> order;
    std::thread::id queueThread;
    QObject context;
    std::atomic<int> posted { 0 };
    {
        SerialQueue queue(QStringLiteral("lunavek.test.queue"));
        for (int i = 0; i < 100; ++i)
            queue.post([&, i] { order.push_back(i); });
        // sync waits for its own turn, so all 100 items have run when it returns. That also makes
        // it safe for this thread to read order and queueThread.
        queue.sync([&] {
            queueThread = std::this_thread::get_id();
            EXPECT_TRUE(queue.isCurrent());
            EXPECT_FALSE(isMainThread());
        });
        // Still pending when the scope ends, so the final check needs the queue's destructor to
        // finish this work. posted becomes 1 on the main thread and 2 on another.
        queue.post([&] { postToMain(&context, [&] { posted = isMainThread() ? 1 : 2; }); });
    }
    ASSERT_EQ(order.size(), 100u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_NE(queueThread, std::this_thread::get_id());
    drainEvents();
    EXPECT_EQ(posted.load(), 1);
}

TEST(SerialQueue, FinishesItsWorkWhenDestroyedFromItsOwnThread)
{
    std::mutex mutex;
    std::condition_variable cv;
    bool ran = false;
    auto* queue = new SerialQueue(QStringLiteral("lunavek.test.self"));
    // The inner work is posted before the delete, so the destructor runs on the queue's own thread
    // with work still waiting.
    queue->post([&, queue] {
        queue->post([&] {
            std::lock_guard lock(mutex);
            ran = true;
            // Notifying under the lock keeps the test from returning and destroying cv while
            // notify_one is still running.
            cv.notify_one();
        });
        delete queue;
    });
    std::unique_lock lock(mutex);
    // The limit turns lost work into a failed test instead of a hang.
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ran; }));
}

TEST(CancelToken, CancellingFromAnotherThreadSkipsContextsDeletedMeanwhile)
{
    CancelToken token;
    int calls = 0;
    auto* gone = new QObject;
    QObject kept;
    token.onCancel(gone, [&] { calls += 100; });
    token.onCancel(&kept, [&] { ++calls; });
    // Joining before the delete means cancellation has already queued both callbacks, and the one
    // for gone has to be dropped afterwards. Adding 100 would show if it ran.
    std::thread([token] { token.cancel(); }).join();
    delete gone;
    drainEvents();
    EXPECT_EQ(calls, 1);
}

TEST(CancelToken, CopiesShareTheFlagAndCallbacksRunOnTheContextThread)
{
    CancelToken token;
    CancelToken copy = token;
    QObject context;
    int calls = 0;
    const auto removed = token.onCancel(&context, [&] { calls += 100; });
    token.onCancel(&context, [&] { ++calls; });
    token.removeCallback(removed);
    std::thread([copy] { copy.cancel(); }).join();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_EQ(calls, 0); // queued, not run on the cancelling thread
    drainEvents();
    EXPECT_EQ(calls, 1);
    // Cancelling an already cancelled token does not run the callbacks again.
    copy.cancel();
    drainEvents();
    EXPECT_EQ(calls, 1);
}

TEST(SystemClock, IsMonotonic)
{
    const double a = SystemClock::shared().uptime();
    // Two quick readings may be equal, so the check allows b to match a.
    const double b = SystemClock::shared().uptime();
    EXPECT_GT(a, 0);
    EXPECT_GE(b, a);
}
