/*
 * Runs the same recogniser failures against the microphone service and the recording follower,
 * which must recover alike. A harness wraps each front end with its fakes; a test breaks the
 * newest analyzer, then moves the manual scheduler forward to reach the retry. Three retries
 * follow growing waits, a transcript clears the count, and a fourth failure in a row gives up. The
 * last test covers where the two differ: what each still holds after giving up and whether it can
 * resume.
 */
#include "FrontEndTestKit.h"
#include "platform/async/ErrorKind.h"
#include "platform/media/CaptureAudioSampleRelay.h"
#include "platform/settings/Preferences.h"
#include "speech/LiveSpeechService.h"
#include "speech/RecordingSpeechFollower.h"
#include "support/ParamNames.h"
#include "support/ScopedPreferences.h"

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::test;
using platform::Error;
using platform::ErrorKind;

namespace {

// One front end with its fakes, as the recovery tests drive it.
struct Harness {
    // Declared before the scheduler, which takes its address. As base members, all three exist
    // before the derived harness builds its front end from them.
    platform::ManualClock clock { 1000 };
    platform::ManualScheduler scheduler { &clock };
    std::shared_ptr<FakeSpeechRecognizer> recognizer = std::make_shared<FakeSpeechRecognizer>();

    // Tests delete harnesses through a pointer to this base.
    virtual ~Harness() = default;
    virtual SpeechFrontEnd& frontEnd() = 0;
    virtual bool start() = 0;
    // Still holding what it needs to listen again (the microphone running,
    // or the relay kept for a resume).
    virtual bool keepsItsInput() = 0;
    virtual void resume() = 0;

    // Needs a started harness, because it uses the newest analyzer without checking for null.
    // Draining the events lets the front end react before the caller looks at its phase.
    void failRecogniser(const QString& why)
    {
        recognizer->lastAnalyzer()->failAnalysis(Error { ErrorKind::other, why });
        drainEvents();
    }
};

struct LiveHarness : Harness {
    std::shared_ptr<FakeMicrophone> microphone = std::make_shared<FakeMicrophone>();
    FakeDevicePermissions permissions;
    // Comes after the microphone and permissions because members are built in order of declaration
    // and the service takes both.
    LiveSpeechService service { recognizer, microphone, permissions, clock, scheduler };

    SpeechFrontEnd& frontEnd() override { return service; }
    bool start() override { return QCoro::waitFor(service.start(QStringLiteral("en-US"), {})).has_value(); }
    bool keepsItsInput() override { return microphone->isRunning(); }
    // Nothing to do here; only the follower is resumed in these tests.
    void resume() override { }
};

struct FollowerHarness : Harness {
    std::shared_ptr<platform::CaptureAudioSampleRelay> relay = std::make_shared<platform::CaptureAudioSampleRelay>();
    RecordingSpeechFollower follower { recognizer, clock, scheduler };

    SpeechFrontEnd& frontEnd() override { return follower; }
    bool start() override { return QCoro::waitFor(follower.start(QStringLiteral("en-US"), relay, {})).has_value(); }
    bool keepsItsInput() override { return follower.holdsRelay(); }
    void resume() override { follower.resume(); }
};

// Holds a factory instead of a harness, so each test gets a front end with no failures counted
// yet.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<Harness>()> make;
};

class FrontEndRecovery : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        // Set before the harness exists, since the failure messages are compared in Chinese.
        // TearDown restores it last, after the front end is gone and its remaining tasks have run.
        m_language.emplace("zh-Hans");
        h = GetParam().make();
        ASSERT_TRUE(h->start());
    }
    void TearDown() override
    {
        h.reset();
        drainEvents(); // lets the engine's cancelled tasks end
        m_language.reset();
    }
    std::unique_ptr<Harness> h;
    std::optional<test::ScopedAppLanguage> m_language;
};

} // namespace

// The wait grows by 0.3 s with each failure in a row. For the second one, 0.599 s must start
// nothing and the next millisecond must add exactly one analyzer.
TEST_P(FrontEndRecovery, RetriesAfter300600And900MsThenGivesUp)
{
    SpeechFrontEnd& frontEnd = h->frontEnd();
    for (int failure = 1; failure <= 3; ++failure) {
        SCOPED_TRACE(failure);
        h->failRecogniser(QStringLiteral("识别器出错"));
        EXPECT_EQ(frontEnd.pipelinePhase(), SpeechPipelinePhase::recovering);
        EXPECT_TRUE(h->keepsItsInput());
        const int analyzers = h->recognizer->analyzerCount();
        h->scheduler.advance(failure * 0.3 - 0.001);
        EXPECT_EQ(h->recognizer->analyzerCount(), analyzers) << "restarted early";
        h->scheduler.advance(0.001);
        EXPECT_EQ(h->recognizer->analyzerCount(), analyzers + 1);
        EXPECT_EQ(frontEnd.pipelinePhase(), SpeechPipelinePhase::ready);
    }
    // The fourth failure exceeds the limit: the message wraps the recogniser's own reason, and ten
    // more seconds bring no new analyzer.
    h->failRecogniser(QStringLiteral("识别器出错"));
    EXPECT_EQ(frontEnd.failureMessage(), QStringLiteral("语音识别连续恢复失败：识别器出错"));
    EXPECT_EQ(frontEnd.pipelinePhase(), SpeechPipelinePhase::idle);
    EXPECT_TRUE(noRecogniserRunning(*h->recognizer));
    const int analyzers = h->recognizer->analyzerCount();
    h->scheduler.advance(10);
    EXPECT_EQ(h->recognizer->analyzerCount(), analyzers);
}

// Six failures are twice the limit. Each round waits just 0.3 s, the delay of a first failure, so
// a count that was not cleared would already fail in the second round, where the delay would be
// 0.6 s.
TEST_P(FrontEndRecovery, ATranscriptBetweenFailuresKeepsItListening)
{
    for (int i = 0; i < 6; ++i) {
        h->failRecogniser(QStringLiteral("识别器出错"));
        h->scheduler.advance(0.3);
        ASSERT_EQ(h->frontEnd().pipelinePhase(), SpeechPipelinePhase::ready) << "round " << i;
        h->recognizer->lastAnalyzer()->emitResult(QStringLiteral("still reading"), 0, 1);
        drainEvents();
        EXPECT_EQ(h->frontEnd().recoveryAttempts(), 0);
    }
    EXPECT_EQ(h->frontEnd().failureMessage(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(BothFrontEnds, FrontEndRecovery,
    ::testing::Values(Kind { "microphone", [] { return std::unique_ptr<Harness>(new LiveHarness); } },
        Kind { "recording", [] { return std::unique_ptr<Harness>(new FollowerHarness); } }),
    test::CaseName());

TEST(FrontEndRecoveryGivingUp, TheMicrophoneServiceStopsButTheFollowerPausesForALaterResume)
{
    test::ScopedAppLanguage languageGuard("zh-Hans");
    auto giveUp = [](Harness& h) {
        // One second is longer than the longest wait of 0.9 s, so each of the first three failures
        // is followed by a restart and the fourth gives up.
        for (int failure = 1; failure <= 4; ++failure) {
            h.failRecogniser(QStringLiteral("识别器出错"));
            h.scheduler.advance(1);
        }
    };
    LiveHarness live;
    ASSERT_TRUE(live.start());
    giveUp(live);
    // The service closes its microphone, so listening again would take a new start. The follower
    // keeps its relay, and resume is enough.
    EXPECT_FALSE(live.keepsItsInput());
    EXPECT_FALSE(live.service.isListeningRequested());

    FollowerHarness recording;
    ASSERT_TRUE(recording.start());
    giveUp(recording);
    EXPECT_TRUE(recording.keepsItsInput());
    // Resuming after giving up listens again, but without a transcript the
    // count stays past the limit: the next failure gives up at once.
    recording.resume();
    EXPECT_TRUE(recording.follower.isListening());
    recording.follower.setFeedEnabled(true);
    // Taken after the resume, so it includes the analyzer that resume made; the failure below must
    // not add another.
    const int analyzers = recording.recognizer->analyzerCount();
    recording.failRecogniser(QStringLiteral("又出错了"));
    EXPECT_EQ(recording.follower.failureMessage(), QStringLiteral("语音识别连续恢复失败：又出错了"));
    EXPECT_FALSE(recording.follower.isListening());
    EXPECT_TRUE(recording.keepsItsInput());
    recording.scheduler.advance(10);
    EXPECT_EQ(recording.recognizer->analyzerCount(), analyzers);
}
