/*
 * Drives LiveSpeechService from start to stop with a fake recogniser, microphone and permission
 * prompt. A start passes through microphone access, recogniser preparation and microphone start,
 * and the fakes can hold or fail these steps so that a test can act in between. Audio pushed into
 * the microphone should reach the newest analyzer, and results emitted by that analyzer come back
 * as transcripts. Two shared checks describe the end states: fully listening, or stopped with
 * nothing left running.
 */
#include "speech/LiveSpeechService.h"
#include "FrontEndTestKit.h"
#include "platform/async/ErrorKind.h"
#include "platform/settings/Preferences.h"
#include "speech/SpeechErrors.h"
#include "speech/VoiceFollowError.h"
#include "support/ScopedPreferences.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::test;
using platform::Error;
using platform::ErrorKind;
using platform::Expected;

namespace {

// Members are public because the case tables below reach them through a reference to this class,
// which protected access would not allow from inside a test.
class LiveSpeechServiceTest : public ::testing::Test {
public:
    platform::ManualClock clock { 1000 };
    platform::ManualScheduler scheduler { &clock };
    std::shared_ptr<FakeSpeechRecognizer> recognizer = std::make_shared<FakeSpeechRecognizer>();
    std::shared_ptr<FakeMicrophone> microphone = std::make_shared<FakeMicrophone>();
    FakeDevicePermissions permissions;
    // Held by pointer so that a test can rebuild the service for each case. Being the last member,
    // it is also destroyed first, while the clock, scheduler and permissions it was given still
    // exist.
    std::unique_ptr<LiveSpeechService> service
        = std::make_unique<LiveSpeechService>(recognizer, microphone, permissions, clock, scheduler);

    // Blocks until the start has finished, so it must not be used while a step is held; those
    // tests call the service directly and keep the task.
    Expected<void> start(const QStringList& phrases = { QStringLiteral("hello world") })
    {
        return QCoro::waitFor(service->start(QStringLiteral("en-US"), phrases));
    }
    // True when the microphone took the buffer, which says nothing about whether a recogniser
    // heard it.
    bool speak() { return microphone->push(*voiceBuffer()); }

    // Listening: the recogniser is ready, the microphone runs and its audio
    // reaches the newest analyzer.
    void expectListening()
    {
        EXPECT_TRUE(service->isListeningRequested());
        EXPECT_EQ(service->pipelinePhase(), SpeechPipelinePhase::ready);
        EXPECT_TRUE(service->isMicrophoneRunning());
        // Compares against a count taken just before, because the analyzer may have heard audio
        // already. The check itself adds 1024 frames.
        const auto before = heardFrames(*recognizer);
        EXPECT_TRUE(speak());
        EXPECT_EQ(heardFrames(*recognizer), before + 1024);
    }
    // Stopped: nothing listens, the microphone is closed and every
    // recogniser has been finished.
    void expectStopped()
    {
        EXPECT_FALSE(service->isListeningRequested());
        EXPECT_EQ(service->pipelinePhase(), SpeechPipelinePhase::idle);
        EXPECT_EQ(service->audioActivity(), SpeechAudioActivity::zero());
        EXPECT_FALSE(service->isMicrophoneRunning());
        EXPECT_TRUE(noRecogniserRunning(*recognizer));
    }
};

} // namespace

TEST_F(LiveSpeechServiceTest, ListensToTheMicrophoneAndPublishesOnlyNewTranscripts)
{
    // Watching from before the start means the final count of two also proves that starting
    // publishes no transcript.
    QSignalSpy transcripts(service.get(), &SpeechFrontEnd::transcriptChanged);
    ASSERT_TRUE(start().has_value());
    expectListening();
    EXPECT_EQ(recognizer->lastAnalyzer()->context()->contextualStrings, QStringList { "hello world" });
    EXPECT_EQ(microphone->startCount(), 1);

    auto analyzer = recognizer->lastAnalyzer();
    analyzer->emitResult(QStringLiteral("hello"), 0, 0.5);
    drainEvents();
    EXPECT_EQ(service->transcript(), "hello");
    // A blank result repeats the same window: it is not a new transcript.
    analyzer->emitResult(QStringLiteral(" "), 0.5, 0.2);
    // The same words for the same audio replace the piece with an equal one, so the window is
    // unchanged and no signal follows. Only "hello" and "hello world" are counted.
    analyzer->emitResult(QStringLiteral("hello"), 0, 0.5);
    drainEvents();
    analyzer->emitResult(QStringLiteral("hello world"), 0, 1.0);
    drainEvents();
    EXPECT_EQ(transcripts.size(), 2);
    EXPECT_EQ(service->transcript(), "hello world");
}

TEST_F(LiveSpeechServiceTest, StopClosesEverythingAndKeepsTheLastTranscript)
{
    // On a fresh service stop changes nothing anybody sees.
    QSignalSpy phases(service.get(), &SpeechFrontEnd::pipelinePhaseChanged);
    QSignalSpy activity(service.get(), &SpeechFrontEnd::audioActivityChanged);
    service->stop();
    service->stop();
    EXPECT_EQ(phases.size(), 0);
    EXPECT_EQ(activity.size(), 0);

    ASSERT_TRUE(start().has_value());
    // Gives the health pass below something to report; without a recent buffer the activity would
    // stay at zero.
    speak();
    recognizer->lastAnalyzer()->emitResult(QStringLiteral("hello"), 0, 0.5);
    drainEvents();
    scheduler.advance(0.25); // a health pass publishes the microphone's level
    EXPECT_TRUE(service->audioActivity().receivingAudio);

    service->stop();
    expectStopped();
    // The closed microphone refuses the buffer, yet the last transcript stays readable after the
    // stop.
    EXPECT_FALSE(speak());
    EXPECT_EQ(service->transcript(), "hello");
}

// A restart swaps the recogniser and empties the transcript, while the microphone keeps its single
// start.
TEST_F(LiveSpeechServiceTest, RestartRecognitionKeepsTheMicrophoneRunning)
{
    service->restartRecognition(); // not listening: nothing happens
    EXPECT_EQ(recognizer->analyzerCount(), 0);

    ASSERT_TRUE(start().has_value());
    recognizer->lastAnalyzer()->emitResult(QStringLiteral("hello"), 0, 0.5);
    drainEvents();
    // Holding the preparation keeps the restart in its gap, where the emptied transcript and the
    // preparing phase can be seen.
    recognizer->hold(RecognizerStep::prepare);
    service->restartRecognition();
    EXPECT_EQ(service->transcript(), "");
    EXPECT_EQ(service->pipelinePhase(), SpeechPipelinePhase::preparing);
    // Audio of the gap goes nowhere; the microphone is not touched.
    EXPECT_TRUE(speak());
    recognizer->release(RecognizerStep::prepare);

    EXPECT_EQ(recognizer->analyzerCount(), 2);
    // The first analyzer may already be destroyed, which counts as ended just like a finished one.
    EXPECT_TRUE(recognizer->analyzer(0) == nullptr || recognizer->analyzer(0)->isFinished());
    EXPECT_EQ(microphone->startCount(), 1);
    // The buffer pushed during the gap was taken by the microphone but not saved up for the new
    // analyzer, which begins with zero frames.
    EXPECT_EQ(heardFrames(*recognizer), 0);
    expectListening();
}

// Each way a start can fail maps to its own text for the user. A permission error from the
// microphone start reads the same as denied access, while an unavailable device gets the message
// about another application using it.
TEST_F(LiveSpeechServiceTest, StartFailuresStopTheServiceAndGiveTheirOwnMessage)
{
    test::ScopedAppLanguage languageGuard("zh-Hans");
    struct Case {
        const char* name;
        std::function<void(LiveSpeechServiceTest&)> arrange;
        QString message;
    };
    const Case cases[] = {
        { "access denied", [](auto& t) { t.permissions.microphone = platform::DeviceAuthorization::denied; },
            "麦克风权限未开启。请在系统设置中允许 Lunavek 使用麦克风。" },
        { "no input device",
            [](auto& t) {
                t.microphone->failNextStart({ ErrorKind::unavailable, "no audio input device" });
            },
            "无法启动麦克风，请检查是否被其他应用占用。" },
        { "audio server refuses the source",
            [](auto& t) {
                t.microphone->failNextStart({ ErrorKind::permission, "not authorized" });
            },
            "麦克风权限未开启。请在系统设置中允许 Lunavek 使用麦克风。" },
        { "language not supported", [](auto& t) { t.recognizer->speechLocales.clear(); },
            "当前语言暂不支持设备端实时识别，已切换为匀速提词。" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recognizer = std::make_shared<FakeSpeechRecognizer>();
        microphone = std::make_shared<FakeMicrophone>();
        // The permissions object is shared by all the cases, unlike the two fakes renewed above,
        // so the denial set by the first case has to be undone here.
        permissions.microphone = platform::DeviceAuthorization::authorized;
        service = std::make_unique<LiveSpeechService>(recognizer, microphone, permissions, clock, scheduler);
        c.arrange(*this);
        const auto result = start();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().message, c.message);
        expectStopped();
        // The caller shows the error; the service keeps no message of its own.
        EXPECT_EQ(service->failureMessage(), std::nullopt);
    }
}

// The newest start wins. Both calls wait for the same answer, and when it comes the first ends as
// cancelled while the second goes on with its own language.
TEST_F(LiveSpeechServiceTest, ALaterStartOvertakesOneWaitingForMicrophoneAccess)
{
    permissions.holdAnswers(true);
    auto first = service->start(QStringLiteral("en-US"), {});
    auto second = service->start(QStringLiteral("en-GB"), {});
    // The second call does not end the first at once; both are still waiting until the answer
    // arrives.
    EXPECT_EQ(permissions.waitingCount(), 2);
    permissions.answer();
    drainEvents();
    // Checked before waitFor, which would otherwise block the test on a task that never ends.
    ASSERT_TRUE(first.isReady() && second.isReady());
    const auto firstResult = QCoro::waitFor(first);
    ASSERT_FALSE(firstResult.has_value());
    EXPECT_TRUE(firstResult.error().isCancellation());
    const auto secondResult = QCoro::waitFor(second);
    // The error is read only when the expectation fails, since a successful result holds none.
    EXPECT_TRUE(secondResult.has_value()) << secondResult.error().message.toStdString();
    EXPECT_EQ(service->localeID(), "en-GB");
    // One analyzer in total: the overtaken start never got as far as making its own.
    EXPECT_EQ(recognizer->analyzerCount(), 1);
    expectListening();
}

TEST_F(LiveSpeechServiceTest, AStartItsCallerCancelsLeavesNothingRunning)
{
    // Wherever the start is waiting, giving up on it closes the microphone
    // and the recogniser; nothing comes up later either.
    struct Case {
        const char* name;
        // Makes the start wait at one chosen step; release later lets that same step finish, after
        // the caller has already given up.
        std::function<void(LiveSpeechServiceTest&)> hold;
        std::function<void(LiveSpeechServiceTest&)> release;
    };
    const Case cases[] = {
        { "waiting for access", [](auto& t) { t.permissions.holdAnswers(true); },
            [](auto& t) {
                // Switched off before answering because the permissions outlive this case, and the
                // next start would otherwise wait for access too.
                t.permissions.holdAnswers(false);
                t.permissions.answer();
            } },
        { "recogniser preparing", [](auto& t) { t.recognizer->hold(RecognizerStep::prepare); },
            [](auto& t) { t.recognizer->release(RecognizerStep::prepare); } },
        { "model downloading",
            [](auto& t) {
                // A model that is supported but not installed makes the start download it, which
                // is the step held here.
                t.recognizer->statuses = { platform::AssetStatus::supported };
                t.recognizer->hold(RecognizerStep::download);
            },
            [](auto& t) { t.recognizer->release(RecognizerStep::download); } },
        { "microphone starting", [](auto& t) { t.microphone->holdStarts(true); },
            [](auto& t) {
                t.microphone->holdStarts(false);
                t.microphone->releaseStart();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recognizer = std::make_shared<FakeSpeechRecognizer>();
        microphone = std::make_shared<FakeMicrophone>();
        service = std::make_unique<LiveSpeechService>(recognizer, microphone, permissions, clock, scheduler);
        c.hold(*this);
        platform::CancelToken cancel;
        auto task = service->start(QStringLiteral("en-US"), {}, cancel);
        drainEvents();
        // Proves that the start really waits at the held step; a task that had already finished
        // would make the cancellation below meaningless.
        ASSERT_FALSE(task.isReady());
        cancel.cancel();
        drainEvents();
        // At once, not only when the step it waits for ends.
        EXPECT_FALSE(service->isListeningRequested());
        EXPECT_EQ(service->pipelinePhase(), SpeechPipelinePhase::idle);
        EXPECT_FALSE(service->isMicrophoneRunning());
        // The step now completes for a start nobody wants. Its late success must end as a
        // cancellation and must not open the microphone or leave an analyzer running.
        c.release(*this);
        drainEvents();
        ASSERT_TRUE(task.isReady());
        const auto result = QCoro::waitFor(task);
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().isCancellation());
        expectStopped();
        EXPECT_FALSE(speak());
    }
}

TEST_F(LiveSpeechServiceTest, HandsOnlyTheFirstHundredPhrasesToTheRecogniser)
{
    QStringList phrases;
    for (int i = 0; i < 150; ++i)
        phrases << QStringLiteral("line %1").arg(i);
    ASSERT_TRUE(start(phrases).has_value());
    EXPECT_EQ(service->contextualPhrases(), phrases.mid(0, 100));
    EXPECT_EQ(recognizer->lastAnalyzer()->context()->contextualStrings, phrases.mid(0, 100));
}

// Two failures overlap: the recogniser is waiting for its retry when the microphone start fails.
// The microphone's failure must win, since recovery without audio would leave a service that
// listens to nothing.
TEST_F(LiveSpeechServiceTest, AMicrophoneThatFailsWhileTheRecogniserRecoversStillStopsTheService)
{
    microphone->holdStarts(true);
    auto task = service->start(QStringLiteral("en-US"), {});
    // The recogniser is up and fails while the microphone is still starting.
    recognizer->lastAnalyzer()->failAnalysis(Error { ErrorKind::other, "analysis broke" });
    drainEvents();
    EXPECT_EQ(service->pipelinePhase(), SpeechPipelinePhase::recovering);
    // Set before the release, so that the start already being held is the one that fails.
    microphone->failNextStart({ ErrorKind::unavailable, "device gone" });
    microphone->releaseStart();
    ASSERT_TRUE(task.isReady());
    const auto result = QCoro::waitFor(task);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, errorDescription(VoiceFollowError::audioInputUnavailable));
    // One second is past the first retry delay of 0.3 s, so a retry still scheduled would show up
    // as a second analyzer.
    scheduler.advance(1); // no restart is left pending
    expectStopped();
    EXPECT_EQ(recognizer->analyzerCount(), 1);
}
