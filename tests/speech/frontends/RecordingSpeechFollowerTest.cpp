/*
 * Checks how RecordingSpeechFollower listens to the audio of a camera recording through a relay
 * handed to it at start. Audio flows from the relay to the newest analyzer only while the feed is
 * on, and a fresh start or a resume begins with it off. Pausing ends the recogniser but keeps the
 * relay and transcript for a resume, while stopping lets go of the relay as well. A start that
 * loses its relay or is cancelled must leave nothing running.
 */
#include "speech/RecordingSpeechFollower.h"
#include "FrontEndTestKit.h"
#include "platform/media/CaptureAudioSampleRelay.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::test;
using platform::Expected;

namespace {

// The follower is built without a relay and gets it in start, so a test can replace or drop the
// pointer first.
class RecordingSpeechFollowerTest : public ::testing::Test {
public:
    platform::ManualClock clock { 1000 };
    platform::ManualScheduler scheduler { &clock };
    std::shared_ptr<FakeSpeechRecognizer> recognizer = std::make_shared<FakeSpeechRecognizer>();
    std::shared_ptr<platform::CaptureAudioSampleRelay> relay = std::make_shared<platform::CaptureAudioSampleRelay>();
    RecordingSpeechFollower follower { recognizer, clock, scheduler };

    Expected<void> start() { return QCoro::waitFor(follower.start(QStringLiteral("en-US"), relay, {})); }
    // The camera recorder's writer hands one audio sample to the relay; the
    // frames the recogniser heard from it.
    std::int64_t cameraAudioHeard()
    {
        // Counts the difference on the newest analyzer, so frames from earlier calls do not
        // matter. Zero means the sample was lost on the way, not stored for later.
        const auto before = heardFrames(*recognizer);
        relay->forward(voiceSample());
        return heardFrames(*recognizer) - before;
    }
};

} // namespace

// Switching the feed on before the start is not remembered: the follower comes up with it off and
// hears nothing until it is switched on again.
TEST_F(RecordingSpeechFollowerTest, CameraAudioReachesTheRecogniserOnlyOnceTheFeedIsOn)
{
    follower.setFeedEnabled(true); // not started: nothing to feed
    ASSERT_TRUE(start().has_value());
    EXPECT_TRUE(follower.isListening());
    EXPECT_EQ(follower.pipelinePhase(), SpeechPipelinePhase::ready);
    EXPECT_FALSE(follower.isFeedEnabled());
    EXPECT_EQ(cameraAudioHeard(), 0);

    follower.setFeedEnabled(true);
    EXPECT_EQ(cameraAudioHeard(), 1024);

    // The recorder pausing its take cuts the audio although the feed is on.
    relay->setEnabled(false);
    EXPECT_TRUE(follower.isFeedEnabled());
    EXPECT_EQ(cameraAudioHeard(), 0);
}

TEST_F(RecordingSpeechFollowerTest, PauseAndResumeKeepTheRelayAndTheTranscript)
{
    ASSERT_TRUE(start().has_value());
    follower.setFeedEnabled(true);
    recognizer->lastAnalyzer()->emitResult(QStringLiteral("good morning"), 0, 1);
    drainEvents();

    // Unlike a stop, a pause keeps the relay, which is what lets resume work without another
    // start.
    follower.pause();
    EXPECT_FALSE(follower.isListening());
    EXPECT_EQ(follower.pipelinePhase(), SpeechPipelinePhase::idle);
    EXPECT_TRUE(follower.holdsRelay());
    EXPECT_TRUE(noRecogniserRunning(*recognizer));
    EXPECT_EQ(follower.transcript(), "good morning");
    // Switching the feed on while paused only stores the wish.
    follower.setFeedEnabled(true);
    EXPECT_FALSE(relay->isEnabled());

    follower.resume();
    EXPECT_TRUE(follower.isListening());
    EXPECT_EQ(recognizer->analyzerCount(), 2);
    EXPECT_EQ(follower.transcript(), "good morning");
    // Resume comes back with the feed off even though it was switched on during the pause, so the
    // caller has to switch it on again before audio flows.
    EXPECT_FALSE(follower.isFeedEnabled());
    EXPECT_EQ(cameraAudioHeard(), 0);
    follower.setFeedEnabled(true);
    EXPECT_EQ(cameraAudioHeard(), 1024);

    // Resuming twice must not build a second pipeline, so the analyzer count stays at two.
    follower.resume(); // already listening
    EXPECT_EQ(recognizer->analyzerCount(), 2);

    follower.stop();
    EXPECT_FALSE(follower.holdsRelay());
    // The relay may outlive the follower's use of it, so a stop also takes the follower's sink out
    // of it.
    EXPECT_FALSE(relay->hasSink());
    follower.resume(); // no relay any more
    EXPECT_FALSE(follower.isListening());
    EXPECT_EQ(recognizer->analyzerCount(), 2);
}

TEST_F(RecordingSpeechFollowerTest, RestartEmptiesTheTranscriptAndStaysListening)
{
    ASSERT_TRUE(start().has_value());
    follower.setFeedEnabled(true);
    recognizer->lastAnalyzer()->emitResult(QStringLiteral("good morning"), 0, 1);
    drainEvents();
    // Created after the start, so the change to listening made by the start itself is not counted.
    QSignalSpy listening(&follower, &RecordingSpeechFollower::isListeningChanged);

    // With the new recogniser held in preparation, the follower must still call itself listening;
    // a brief change to false and back would show up in the spy.
    recognizer->hold(RecognizerStep::prepare);
    follower.restart();
    EXPECT_EQ(follower.transcript(), "");
    EXPECT_TRUE(follower.isListening());
    recognizer->release(RecognizerStep::prepare);

    EXPECT_EQ(recognizer->analyzerCount(), 2);
    EXPECT_EQ(listening.size(), 0);
    // The new pipeline takes over the feed that was on.
    EXPECT_EQ(cameraAudioHeard(), 1024);
}

TEST_F(RecordingSpeechFollowerTest, ARelayTheRecorderLetGoOfEndsTheStart)
{
    QSignalSpy listening(&follower, &RecordingSpeechFollower::isListeningChanged);
    struct Case {
        const char* name;
        bool releaseBeforeStart;
    };
    // Both cases use the same follower, so the first failed start must also leave it fit for
    // another one.
    for (const Case c : { Case { "before the start", true }, Case { "while the recogniser gets ready", false } }) {
        SCOPED_TRACE(c.name);
        relay = std::make_shared<platform::CaptureAudioSampleRelay>();
        if (c.releaseBeforeStart)
            relay.reset();
        // Holding the preparation makes room to drop the relay between the call to start and the
        // moment the recogniser is ready.
        recognizer->hold(RecognizerStep::prepare);
        auto task = follower.start(QStringLiteral("en-US"), relay, {});
        // The test's pointer stands for the recorder's ownership. In the second case the relay
        // goes away in the middle of the start, which then ends as cancelled instead of listening
        // to nothing. In the first case the pointer is already null.
        relay.reset();
        recognizer->release(RecognizerStep::prepare);
        ASSERT_TRUE(task.isReady());
        const auto result = QCoro::waitFor(task);
        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().isCancellation());
        EXPECT_FALSE(follower.isListening());
        EXPECT_EQ(follower.pipelinePhase(), SpeechPipelinePhase::idle);
        EXPECT_TRUE(noRecogniserRunning(*recognizer));
    }
    // It never claimed to listen with nothing to listen to.
    EXPECT_EQ(listening.size(), 0);
}

// Cancelling lets go of the relay and returns to idle without waiting for the recogniser, although
// the task is checked only after the held step is released.
TEST_F(RecordingSpeechFollowerTest, AStartItsCallerCancelsLeavesNoRecogniserRunning)
{
    recognizer->hold(RecognizerStep::prepare);
    platform::CancelToken cancel;
    auto task = follower.start(QStringLiteral("en-US"), relay, {}, cancel);
    cancel.cancel();
    drainEvents();
    // Stopped at once, while the recogniser is still getting ready.
    EXPECT_FALSE(follower.holdsRelay());
    EXPECT_EQ(follower.pipelinePhase(), SpeechPipelinePhase::idle);
    recognizer->release(RecognizerStep::prepare);
    ASSERT_TRUE(task.isReady());
    const auto result = QCoro::waitFor(task);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().isCancellation());
    EXPECT_FALSE(follower.isListening());
    // The fixture still owns the relay, so it can be asked whether the cancelled start left a sink
    // behind.
    EXPECT_FALSE(relay->hasSink());
    EXPECT_TRUE(noRecogniserRunning(*recognizer));
}
