/*
 * Checks when recognition is retried after failures and when the policy gives up, on hand-driven
 * time so that no test waits. Each recordFailure call hands over an error and a retry callback; it
 * returns no value while a retry is scheduled, and a message once the limit is passed. Advancing
 * the scheduler runs the callback that has come due, and reset starts the count again. The last
 * test covers the error texts that such a message ends with.
 */
#include "speech/SpeechRecoveryPolicy.h"
#include "platform/async/Clock.h"
#include "platform/async/ErrorKind.h"
#include "platform/settings/Preferences.h"
#include "speech/VoiceFollowError.h"
#include "support/ScopedPreferences.h"

#include <gtest/gtest.h>

using namespace lunavek;
using platform::ManualClock;
using platform::ManualScheduler;

namespace {

const platform::Error stalled { platform::ErrorKind::other, QStringLiteral("识别停了") };

} // namespace

TEST(SpeechRecoveryPolicy, RetriesAfterGrowingDelaysAndGivesUpOnTheFourthFailureInARow)
{
    ManualClock clock;
    ManualScheduler scheduler(&clock);
    SpeechRecoveryPolicy policy(scheduler);
    std::vector<double> retriedAt;
    auto retry = [&] { retriedAt.push_back(clock.uptime()); };

    // The delay is 0.3 s times the failure number, so the retries run 0.3, 0.6 and 0.9 s after
    // their failures. Stepping to 1 ms before the due time and then onto it pins both edges.
    for (int failure = 1; failure <= 3; ++failure) {
        EXPECT_EQ(policy.recordFailure(stalled, retry), std::nullopt);
        EXPECT_EQ(policy.attempts(), failure);
        const double failedAt = clock.uptime();
        scheduler.advance(failure * 0.3 - 0.001);
        EXPECT_EQ(retriedAt.size(), size_t(failure - 1)) << "retry came early";
        scheduler.advance(0.001);
        ASSERT_EQ(retriedAt.size(), size_t(failure));
        EXPECT_NEAR(retriedAt.back() - failedAt, failure * 0.3, 1e-9);
    }
    test::ScopedAppLanguage languageGuard("zh-Hans");
    EXPECT_EQ(policy.recordFailure(stalled, retry), QStringLiteral("语音识别连续恢复失败：识别停了"));
    EXPECT_FALSE(policy.hasPendingRetry());
    scheduler.advance(10);
    EXPECT_EQ(retriedAt.size(), 3u);
    // Without a transcript the count stays above the limit: the next failure gives up at once.
    EXPECT_NE(policy.recordFailure(stalled, retry), std::nullopt);
}

TEST(SpeechRecoveryPolicy, ATranscriptBetweenFailuresKeepsRecoveryGoing)
{
    ManualScheduler scheduler;
    SpeechRecoveryPolicy policy(scheduler);
    int retries = 0;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(policy.recordFailure(stalled, [&] { ++retries; }), std::nullopt) << "gave up at failure " << i;
        // 0.3 s is the first failure's delay; it is enough in every round only because reset
        // starts the count again.
        scheduler.advance(0.3);
        policy.reset();
    }
    EXPECT_EQ(retries, 10);
}

TEST(SpeechRecoveryPolicy, ANewFailureOrACancelReplacesThePendingRetry)
{
    ManualScheduler scheduler;
    SpeechRecoveryPolicy policy(scheduler);
    std::vector<int> log;
    policy.recordFailure(stalled, [&] { log.push_back(1); });
    policy.recordFailure(stalled, [&] { log.push_back(2); });
    // By 0.6 s both delays, 0.3 and 0.6, have passed, so a lone 2 in the log shows that the first
    // callback was dropped.
    scheduler.advance(0.6);
    EXPECT_EQ(log, std::vector<int> { 2 });

    policy.reset();
    policy.recordFailure(stalled, [&] { log.push_back(3); });
    policy.cancelRetry();
    EXPECT_FALSE(policy.hasPendingRetry());
    {
        // Destroying a policy must cancel its retry: the scheduler lives on, and a callback left
        // in it would log 4 below.
        SpeechRecoveryPolicy dropped(scheduler);
        dropped.recordFailure(stalled, [&] { log.push_back(4); });
    }
    scheduler.advance(5);
    EXPECT_EQ(log, std::vector<int> { 2 });
}

TEST(VoiceFollowError, MessagesFollowTheInterfaceLanguage)
{
    test::ScopedAppLanguage languageGuard("zh-Hans");
    EXPECT_EQ(errorDescription(VoiceFollowError::audioInputUnavailable), "无法启动麦克风，请检查是否被其他应用占用。");
    EXPECT_EQ(makeError(VoiceFollowError::permissionDenied).kind, platform::ErrorKind::permission);
    languageGuard.set("en");
    for (auto e : { VoiceFollowError::permissionDenied, VoiceFollowError::audioInputUnavailable }) {
        EXPECT_NE(errorDescription(e), errorDescriptionKey(e));
        EXPECT_EQ(makeError(e).message, errorDescription(e));
    }
    EXPECT_EQ(SpeechRecoveryPolicy::giveUpMessage(makeError(VoiceFollowError::audioInputUnavailable)),
        "Speech recognition failed to recover several times in a row: The microphone couldn’t be started. "
        "Check whether another app is using it.");
}
