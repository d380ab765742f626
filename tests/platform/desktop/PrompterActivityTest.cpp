#include "platform/desktop/PrompterActivity.h"

#include "support/FakeScreenSaverInhibitor.h"

#include <gtest/gtest.h>

using namespace lunavek;
using test::FakeScreenSaverInhibitor;

TEST(PrompterActivity, TwoSessionsShareOneInhibitionUntilTheLastLeaves)
{
    FakeScreenSaverInhibitor screenSaver;
    PrompterActivity activity(screenSaver);
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();

    activity.setActive(true, first);
    activity.setActive(true, first);
    activity.setActive(true, second);
    ASSERT_EQ(screenSaver.inhibitCalls, 1);
    EXPECT_EQ(screenSaver.pending.front().reason, "Lunavek Teleprompter Session");
    screenSaver.answer(41u);
    EXPECT_TRUE(activity.isInhibiting());

    activity.setActive(false, first);
    EXPECT_TRUE(activity.isHeld());
    EXPECT_TRUE(screenSaver.lifted.isEmpty());
    activity.setActive(false, second);
    EXPECT_FALSE(activity.isHeld());
    EXPECT_EQ(screenSaver.lifted, QList<quint32> { 41u });
    // Letting go again changes nothing.
    activity.setActive(false, second);
    EXPECT_EQ(screenSaver.lifted.size(), 1);
}

TEST(PrompterActivity, AskingWithFalseFirstBeginsNothing)
{
    FakeScreenSaverInhibitor screenSaver;
    PrompterActivity activity(screenSaver);
    activity.setActive(false, QUuid::createUuid());
    EXPECT_EQ(screenSaver.inhibitCalls, 0);
    EXPECT_TRUE(screenSaver.lifted.isEmpty());
    EXPECT_FALSE(activity.isHeld());
}

// The last session leaves while the screen saver has not answered yet: the
// cookie that arrives afterwards is handed back at once, and a session that
// comes back meanwhile keeps it instead.
TEST(PrompterActivity, AnAnswerArrivingAfterTheLastSessionLeftIsLifted)
{
    FakeScreenSaverInhibitor screenSaver;
    PrompterActivity activity(screenSaver);
    const QUuid session = QUuid::createUuid();

    activity.setActive(true, session);
    activity.setActive(false, session);
    EXPECT_FALSE(activity.isHeld());
    screenSaver.answer(7u);
    EXPECT_EQ(screenSaver.lifted, QList<quint32> { 7u });
    EXPECT_FALSE(activity.isInhibiting());

    activity.setActive(true, session);
    activity.setActive(false, session);
    activity.setActive(true, session);
    EXPECT_EQ(screenSaver.inhibitCalls, 2) << "the pending request serves the returning session";
    screenSaver.answer(8u);
    EXPECT_TRUE(activity.isInhibiting());
    EXPECT_EQ(screenSaver.lifted, QList<quint32> { 7u });
    activity.setActive(false, session);
    EXPECT_EQ(screenSaver.lifted, (QList<quint32> { 7u, 8u }));
}

TEST(PrompterActivity, RefusalsAndImmediateAnswers)
{
    FakeScreenSaverInhibitor screenSaver;
    PrompterActivity activity(screenSaver);
    const QUuid session = QUuid::createUuid();

    // No screen saver to ask: the activity is held, nothing is inhibited,
    // and leaving lifts nothing.
    activity.setActive(true, session);
    screenSaver.answer(std::nullopt);
    EXPECT_TRUE(activity.isHeld());
    EXPECT_FALSE(activity.isInhibiting());
    activity.setActive(false, session);
    EXPECT_TRUE(screenSaver.lifted.isEmpty());

    // Without a session bus the answer comes inside the call.
    screenSaver.answerAtOnce = std::optional<quint32>(3u);
    activity.setActive(true, session);
    EXPECT_TRUE(activity.isInhibiting());
    activity.setActive(false, session);
    EXPECT_EQ(screenSaver.lifted, QList<quint32> { 3u });
}
