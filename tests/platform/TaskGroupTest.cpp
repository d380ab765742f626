/*
 * Tests a group that runs an owner's coroutines and tells the owner when none is left, so that it
 * can be deleted without a coroutine resuming in a dead object. Bodies start on a later turn of
 * the event loop, sleep on the manual scheduler and record each stage in the owner's steps.
 * Shutting down takes two calls, cancelAll and then whenIdle, and the deletion follows once the
 * event loop has let the cancelled sleeps finish.
 */
#include "platform/async/TaskGroup.h"
#include "platform/async/Coro.h"
#include "platform/async/Scheduler.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace lunavek::platform;

namespace {

void runLoop()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::processEvents();
    // processEvents called outside a running event loop leaves deleteLater requests waiting, so
    // they are sent explicitly, after the coroutines have had their turns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An owner whose coroutines touch it after every wait.
class Owner : public QObject {
public:
    explicit Owner(Scheduler& scheduler) : m_scheduler(scheduler) { }
    ~Owner() override { alive = false; }

    // Records "began" before the wait and the result after it, so steps shows both whether a body
    // started and how its sleep ended.
    Task<> nap(CancelToken token, double seconds)
    {
        steps.push_back(QStringLiteral("began"));
        const bool slept = co_await sleepFor(m_scheduler, seconds, token);
        // Would crash or misreport if the owner had gone.
        steps.push_back(
            alive ? (slept ? QStringLiteral("woke") : QStringLiteral("cancelled")) : QStringLiteral("dead"));
    }

    TaskGroup tasks;
    bool alive = true;
    QStringList steps;

private:
    Scheduler& m_scheduler;
};

TEST(TaskGroup, BodiesStartOnTheNextTurnAndACancelledOneNeverStarts)
{
    ManualScheduler scheduler;
    Owner owner(scheduler);
    TaskGroup::Handle first = owner.tasks.start([&](CancelToken t) { return owner.nap(t, 1); });
    TaskGroup::Handle second = owner.tasks.start([&](CancelToken t) { return owner.nap(t, 1); });
    EXPECT_TRUE(owner.steps.isEmpty());
    EXPECT_TRUE(first.isRunning());
    // Tasks count as running from start(), before their bodies have begun.
    EXPECT_EQ(owner.tasks.runningCount(), 2);
    // Cancelled before the loop turns, so only one "began" appears.
    second.cancel();
    runLoop();
    EXPECT_EQ(owner.steps, QStringList { QStringLiteral("began") });
    EXPECT_FALSE(second.isRunning());
    scheduler.advance(1);
    EXPECT_EQ(owner.steps, (QStringList { QStringLiteral("began"), QStringLiteral("woke") }));
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(owner.tasks.isIdle());
}

TEST(TaskGroup, TheOwnerGoesOnlyOnceNoTaskIsSuspended)
{
    ManualScheduler scheduler;
    // The QPointer becomes null when the owner is deleted, which the raw pointer used by the tasks
    // cannot show.
    QPointer<Owner> owner = new Owner(scheduler);
    Owner* raw = owner.data();
    raw->tasks.start([raw](CancelToken t) { return raw->nap(t, 10); });
    raw->tasks.start([raw](CancelToken t) { return raw->nap(t, 20); });
    runLoop();
    ASSERT_EQ(raw->tasks.runningCount(), 2);

    int idleCalls = 0;
    raw->tasks.cancelAll();
    raw->tasks.whenIdle([raw, &idleCalls] {
        ++idleCalls;
        // The callback comes from a group that is a member of the owner, so deleting the owner
        // directly would destroy the group during its own call.
        raw->deleteLater();
    });
    // Cancellation reaches the sleeps through the event loop; until then
    // the owner stays.
    EXPECT_TRUE(owner);
    EXPECT_EQ(idleCalls, 0);
    QStringList seen;
    // Copies steps while the owner still exists; after runLoop it is gone.
    QObject::connect(&raw->tasks, &TaskGroup::becameIdle, [&] { seen = raw->steps; });
    runLoop();
    EXPECT_EQ(idleCalls, 1);
    EXPECT_FALSE(owner);
    EXPECT_EQ(seen, (QStringList { "began", "began", "cancelled", "cancelled" }));
}

TEST(TaskGroup, WhenIdleRunsAtOnceWithNothingRunning)
{
    TaskGroup tasks;
    bool ran = false;
    tasks.whenIdle([&] { ran = true; });
    EXPECT_TRUE(ran);
    // A handle that belongs to no task reports that it is not running, and cancelling it does
    // nothing.
    TaskGroup::Handle none;
    EXPECT_FALSE(none.isRunning());
    none.cancel();
}

} // namespace
