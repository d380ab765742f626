/*
 * Drives a session through its phases and checks what keys, the exit alert, pausing, finishing,
 * failing and closing do in each one. Most tests bring a fixture to a known phase, empty its call
 * log, act once and compare the new phase, the calls made on the fake services and the number of
 * dismissals. The order of those calls is part of what is checked. Recorded and prompt-only
 * sessions part at the end: a recorded one waits in saving for its movie, a prompt-only one
 * completes at once. Keep-awake requests are collected apart from the log, each with its owner.
 */
#include "support/PrompterSessionFixture.h"

#include "model/RecordingItem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lunavek::test {
namespace {

// Brings a fresh session (countdown on, so it can be caught in every phase)
// into the phase asked for.
void reach(PrompterSessionFixture& f, VantoPhase phase)
{
    // The countdown must be on before appear(), or the session would run past the phase in which a
    // test wants to catch it.
    f.preferences->setCountdownEnabled(true);
    // Holding the camera's prepare step keeps the session from leaving preparing. It has to be
    // held before appear() starts the session.
    if (phase == VantoPhase::preparing)
        f.fakes.camera->prepareStep.hold();
    PrompterSessionModel& model = f.appear();
    switch (phase) {
    case VantoPhase::preparing:
        break;
    // With the countdown on, appear() alone brings the session here.
    case VantoPhase::countdown:
        break;
    // These phases share one path, since paused, saving and completed are all reached through
    // reading.
    case VantoPhase::reading:
    case VantoPhase::paused:
    case VantoPhase::saving:
    case VantoPhase::completed:
        // Just over the three seconds the countdown starts from, so it has run out.
        f.advance(3.1);
        if (f.script->recordVideo())
            f.fakes.camera->writeFirstFrame();
        if (phase == VantoPhase::paused)
            model.pause();
        // Finishing takes a prompt-only session straight to completed, so a test that asks for
        // saving needs a script that records video.
        if (phase == VantoPhase::saving || phase == VantoPhase::completed)
            model.finishSession();
        // A recorded session stays in saving until a movie is reported; this makes that report
        // without a real file being written.
        if (phase == VantoPhase::completed && f.script->recordVideo())
            model.markRecordingSaved(QUrl::fromLocalFile(QStringLiteral("/tmp/x.mov")));
        break;
    case VantoPhase::failed:
        model.handleCameraFailure(QStringLiteral("broken"));
        break;
    }
}

TEST(PrompterSessionPhases, KeysActByPhaseAndAnswerHandledOrIgnored)
{
    struct Case {
        VantoPhase phase;
        SessionKey key;
        KeyAnswer answer;
        VantoPhase after;
        bool alert;
        int dismissals;
    };
    using P = VantoPhase;
    using K = SessionKey;
    const KeyAnswer H = KeyAnswer::handled, I = KeyAnswer::ignored;
    // Space switches between reading and paused and is ignored in the other phases tried. Arrows
    // are handled while reading or paused. Escape is ignored while saving, dismisses a completed
    // session, and otherwise opens the exit alert without changing the phase, so the reader can
    // still go back.
    const std::vector<Case> cases = {
        { P::reading, K::space, H, P::paused, false, 0 },
        { P::paused, K::space, H, P::reading, false, 0 },
        { P::countdown, K::space, I, P::countdown, false, 0 },
        { P::completed, K::space, I, P::completed, false, 0 },
        { P::countdown, K::upArrow, I, P::countdown, false, 0 },
        { P::failed, K::downArrow, I, P::failed, false, 0 },
        { P::reading, K::upArrow, H, P::reading, false, 0 },
        { P::paused, K::downArrow, H, P::paused, false, 0 },
        { P::saving, K::escape, I, P::saving, false, 0 },
        { P::completed, K::escape, H, P::completed, false, 1 },
        { P::reading, K::escape, H, P::reading, true, 0 },
        { P::countdown, K::escape, H, P::countdown, true, 0 },
        { P::failed, K::escape, H, P::failed, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(phaseName(c.phase).toStdString() + " key " + std::to_string(int(c.key)));
        PrompterSessionFixture f;
        // Only a recorded session passes through saving, so that case alone turns recording on.
        f.setScript(QStringLiteral("一。二。三。"), c.phase == P::saving);
        reach(f, c.phase);
        ASSERT_EQ(f.model->phase(), c.phase);
        EXPECT_EQ(f.model->handleKey(c.key), c.answer);
        EXPECT_EQ(f.model->phase(), c.after);
        EXPECT_EQ(f.model->showExitConfirmation(), c.alert);
        EXPECT_EQ(f.model->exitAlertRequested(), c.alert);
        EXPECT_EQ(f.dismissals, c.dismissals);
    }
}

TEST(PrompterSessionPhases, ArrowsStopAtTheEndsAndUpOnLineZeroResyncsTheRecogniser)
{
    PrompterSessionFixture f;
    f.setScript(QStringLiteral("Hello there friend. General Kenobi you are bold."), false, true);
    PrompterSessionModel& model = f.read();
    model.handleLinePositions(PrompterSessionFixture::evenRows(model.lineCount()));
    f.takeLog();
    EXPECT_EQ(model.handleUpArrow(), KeyAnswer::handled);
    EXPECT_EQ(model.currentLine(), 0);
    EXPECT_EQ(model.pendingAnchorLine(), 0);
    EXPECT_EQ(f.takeLog(), QStringList { QStringLiteral("speech.restartRecognition") });
    const int last = model.lineCount() - 1;
    for (int i = 0; i <= last + 1; ++i)
        model.handleDownArrow();
    EXPECT_EQ(model.currentLine(), last);
}

TEST(PrompterSessionPhases, ExitAlertOffersEndOrCancelByPhaseAndMode)
{
    struct Case {
        VantoPhase phase;
        bool record;
        QString first;
        ExitAlertAction::Effect effect;
    };
    using E = ExitAlertAction::Effect;
    // The first button follows the phase: before reading starts and after a failure it cancels,
    // otherwise it ends the session. The paused case records, so its title also promises to save.
    const std::vector<Case> cases = {
        { VantoPhase::reading, false, QStringLiteral("End Session"), E::confirmEndSession },
        { VantoPhase::paused, true, QStringLiteral("End and Save"), E::confirmEndSession },
        { VantoPhase::completed, false, QStringLiteral("End Session"), E::confirmEndSession },
        { VantoPhase::preparing, true, QStringLiteral("Cancel and Return"), E::returnToScript },
        { VantoPhase::countdown, false, QStringLiteral("Cancel and Return"), E::returnToScript },
        { VantoPhase::failed, true, QStringLiteral("Cancel and Return"), E::returnToScript },
    };
    // The titles are compared as literal text, so the interface language has to be fixed first.
    InterfaceLanguageGuard english(QStringLiteral("en"));
    for (const Case& c : cases) {
        SCOPED_TRACE(phaseName(c.phase).toStdString());
        PrompterSessionFixture f;
        f.setScript(QStringLiteral("一。二。"), c.record);
        reach(f, c.phase);
        const auto actions = f.model->exitAlertActions();
        ASSERT_EQ(actions.size(), 2u);
        EXPECT_EQ(actions[0].title, c.first);
        EXPECT_EQ(actions[0].effect, c.effect);
        EXPECT_EQ(actions[0].role, ExitAlertAction::Role::primary);
        EXPECT_EQ(actions[1].title, QStringLiteral("Keep Reading"));
        EXPECT_EQ(actions[1].role, ExitAlertAction::Role::cancel);
        EXPECT_FALSE(f.model->exitAlertMessage().isEmpty());
    }
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    PrompterSessionFixture f;
    f.setScript(QStringLiteral("一。"), true);
    // The model is only built here, never shown: the message for a recorded script does not depend
    // on a started session.
    f.build();
    EXPECT_EQ(PrompterSessionModel::exitAlertTitle(), QStringLiteral("结束本次提词？"));
    EXPECT_EQ(f.model->exitAlertMessage(), QStringLiteral("录制会先结束并保存，保存完成后才能返回。"));
}

TEST(PrompterSessionPhases, EndingFromTheAlertClosesPromptOnlyAndKeepsARecordedTakeSaving)
{
    PrompterSessionFixture promptOnly;
    // requestExit() opens the alert, and the first of its actions is the primary one. It both ends
    // and dismisses the prompt-only session, whereas the recorded one below must stay open until
    // its movie is done.
    promptOnly.read().requestExit();
    promptOnly.model->triggerExitAlertAction(promptOnly.model->exitAlertActions().front());
    EXPECT_FALSE(promptOnly.model->showExitConfirmation());
    EXPECT_EQ(promptOnly.model->phase(), VantoPhase::completed);
    EXPECT_EQ(promptOnly.dismissals, 1);

    PrompterSessionFixture recorded;
    recorded.setScript(QStringLiteral("一。二。"), true);
    recorded.read().requestExit();
    recorded.model->triggerExitAlertAction(recorded.model->exitAlertActions().front());
    EXPECT_EQ(recorded.model->phase(), VantoPhase::saving);
    EXPECT_EQ(recorded.dismissals, 0);
    // Pressed again while saving it only closes the alert.
    recorded.model->requestExit();
    recorded.model->triggerExitAlertAction(recorded.model->exitAlertActions().front());
    EXPECT_EQ(recorded.model->phase(), VantoPhase::saving);

    // Without an onDismiss action the model asks whoever shows it.
    PrompterSessionFixture bare;
    // Set before build(), which makes the model with or without a dismiss action.
    bare.withDismiss = false;
    bare.build();
    QSignalSpy asked(bare.model.get(), &PrompterSessionModel::dismissRequested);
    bare.model->returnToScript();
    EXPECT_EQ(asked.count(), 1);
}

TEST(PrompterSessionPhases, PauseResumeAndFinishCallTheServicesInOrder)
{
    struct Case {
        const char* name;
        bool record;
        bool voice;
        QStringList pause;
        QStringList resume;
        QStringList finish;
    };
    // Pausing a recorded voice session closes the audio feed, then pauses recognition, then the
    // camera; resuming goes through the same three in reverse. A prompt-only voice session instead
    // stops its recogniser and starts it again with the script's language. Finishing stops both
    // speech services in every case, even when the script does not follow the voice, and the
    // camera only when recording.
    const std::vector<Case> cases = {
        { "record voice", true, true,
            { "recordingSpeech.setFeedEnabled(false)", "recordingSpeech.pause", "camera.pauseRecording" },
            { "camera.resumeRecording", "recordingSpeech.resume", "recordingSpeech.setFeedEnabled(true)" },
            { "speech.stop", "recordingSpeech.stop", "camera.stopRecording" } },
        { "record fixed", true, false, { "camera.pauseRecording" }, { "camera.resumeRecording" },
            { "speech.stop", "recordingSpeech.stop", "camera.stopRecording" } },
        { "prompt voice", false, true, { "speech.stop" }, { "speech.start(en-US)" },
            { "speech.stop", "recordingSpeech.stop" } },
        { "prompt fixed", false, false, {}, {}, { "speech.stop", "recordingSpeech.stop" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrompterSessionFixture f;
        f.setScript(QStringLiteral("Hello there friend. General Kenobi."), c.record, c.voice);
        PrompterSessionModel& model = f.read();
        ASSERT_EQ(model.phase(), VantoPhase::reading);
        f.takeLog();
        model.pause();
        EXPECT_EQ(model.phase(), VantoPhase::paused);
        // The log is read here without settling, so the calls must have been made by the time
        // pause() returns; the same holds for finishSession() below. Only the resume calls are
        // given time to run first.
        EXPECT_EQ(f.takeLog(), c.pause);
        model.resume();
        EXPECT_EQ(model.phase(), VantoPhase::reading);
        EXPECT_EQ(model.scrollWarmup(), 0.3);
        f.settle();
        EXPECT_EQ(f.takeLog(), c.resume);
        model.finishSession();
        EXPECT_EQ(f.takeLog(), c.finish);
        EXPECT_EQ(model.phase(), c.record ? VantoPhase::saving : VantoPhase::completed);
    }
}

TEST(PrompterSessionPhases, FinishingARecordedSessionBeforeTheFirstFrameFails)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    // Reading at fixed speed after a failure, with no take written yet.
    PrompterSessionFixture early;
    early.setScript(QStringLiteral("一。二。"), true);
    early.appear();
    // Goes to reading without waiting for a first frame, so finishSession() finds no take being
    // written. The session must then fail rather than enter saving, where it would wait for a
    // movie that never comes.
    early.model->continueAtFixedSpeed();
    ASSERT_EQ(early.model->phase(), VantoPhase::reading);
    early.model->finishSession();
    EXPECT_EQ(early.model->phase(), VantoPhase::failed);
    EXPECT_EQ(early.model->errorMessage(), QStringLiteral("相机尚未开始写入视频，请重新尝试。"));
    EXPECT_TRUE(early.model->useFixedFallback());
}

TEST(PrompterSessionPhases, AppearAndDisappearRunTheirStepsInOrder)
{
    PrompterSessionFixture f;
    f.setScript(QStringLiteral("一。二。"), true, true);
    // Both ratios are out of range, but appearing corrects only the one for the mode in use: 0.8
    // becomes 0.46, while the prompt-only ratio keeps its -0.1.
    f.preferences->setRecordingFocusRatio(0.8);
    f.preferences->setPrompterFocusRatio(-0.1);
    PrompterSessionModel& model = f.build();
    model.handleAppear();
    EXPECT_TRUE(model.stageFocused());
    EXPECT_EQ(f.preferences->recordingFocusRatio(), 0.46);
    EXPECT_EQ(f.preferences->value(platform::Preferences::prompterFocusRatioKey).toDouble(), -0.1); // not this mode's
    ASSERT_EQ(f.keepAwakeCalls.size(), 1u);
    EXPECT_EQ(f.keepAwakeCalls[0], std::make_pair(true, model.awakeOwner()));
    EXPECT_TRUE(model.isClockRunning());
    // The session is checked as active only after pending work has run; focus, the clock and the
    // keep-awake request are in place as soon as handleAppear() returns.
    f.settle();
    EXPECT_TRUE(model.sessionActive());
    f.fakes.camera->writeFirstFrame();
    ASSERT_EQ(model.phase(), VantoPhase::reading);
    f.takeLog();

    model.handleDisappear();
    EXPECT_FALSE(model.sessionActive());
    EXPECT_FALSE(model.awaitingMovieStart());
    EXPECT_FALSE(model.isClockRunning());
    // Closing stops the camera session directly, without the camera.stopRecording call that
    // finishing makes.
    EXPECT_EQ(f.takeLog(), (QStringList { "speech.stop", "recordingSpeech.stop", "camera.stopSession(true)" }));
    EXPECT_EQ(f.keepAwakeCalls.back(), std::make_pair(false, model.awakeOwner()));
    // Closing during a take throws it away: no record.
    auto takes = f.library->mainContext().fetch<RecordingItem>();
    ASSERT_TRUE(takes);
    EXPECT_TRUE(takes->empty());
    EXPECT_FALSE(f.library->mainContext().hasChanges());
}

TEST(PrompterSessionPhases, KeepAwakeFollowsTheSettingAndThePhase)
{
    PrompterSessionFixture f;
    f.preferences->setKeepScreenAwake(false);
    PrompterSessionModel& model = f.appear();
    // Returns every request so far, oldest first, and checks that each carries this model's owner,
    // since a release under another owner would not match the request it ends.
    auto actives = [&] {
        std::vector<bool> out;
        for (const auto& [active, owner] : f.keepAwakeCalls) {
            EXPECT_EQ(owner, model.awakeOwner());
            out.push_back(active);
        }
        return out;
    };
    // appear (off), reading (off)
    EXPECT_EQ(actives(), (std::vector<bool> { false, false }));
    f.preferences->setKeepScreenAwake(true); // reading: on
    f.preferences->setKeepScreenAwake(true); // no change
    model.pause(); // paused: on
    f.preferences->setKeepScreenAwake(false); // off at once
    f.preferences->setKeepScreenAwake(true); // on
    model.finishSession(); // completed: released
    f.preferences->setKeepScreenAwake(false);
    f.preferences->setKeepScreenAwake(true); // completed: stays released
    model.handleDisappear();
    // In order: appearing and reading with the setting off, the setting turned on, pausing, off,
    // on, finishing, two setting changes after completion, and closing. Setting the same value
    // twice adds no request, but a phase change repeats the current one, as pausing does.
    EXPECT_EQ(actives(), (std::vector<bool> { false, false, true, true, false, true, false, false, false, false }));
    // After the session went, a change reaches nobody.
    const auto before = f.keepAwakeCalls.size();
    f.preferences->setKeepScreenAwake(false);
    EXPECT_EQ(f.keepAwakeCalls.size(), before);
}

TEST(PrompterSessionPhases, AFailedSessionReleasesTheDisplayUntilReadingGoesOn)
{
    PrompterSessionFixture f;
    f.setScript(QStringLiteral("Hello there friend."), false, true);
    PrompterSessionModel& model = f.read();
    ASSERT_EQ(model.phase(), VantoPhase::reading);
    ASSERT_TRUE(model.keepScreenAwake());
    ASSERT_EQ(f.keepAwakeCalls.back(), std::make_pair(true, model.awakeOwner()));
    // Drops the requests made on the way to reading, so the list below starts with the failure.
    f.keepAwakeCalls.clear();
    model.handleCameraFailure(QStringLiteral("broken"));
    ASSERT_EQ(model.phase(), VantoPhase::failed);
    f.preferences->setKeepScreenAwake(false);
    f.preferences->setKeepScreenAwake(true); // failed: stays released
    model.continueAtFixedSpeed(); // reading again: held awake
    std::vector<bool> actives;
    for (const auto& [active, owner] : f.keepAwakeCalls)
        actives.push_back(active);
    // The failure releases the display, both setting changes while failed repeat the release, and
    // only reading on at fixed speed asks for it again.
    EXPECT_EQ(actives, (std::vector<bool> { false, false, false, true }));
}

TEST(PrompterSessionPhases, ClosingTheSessionSavesWhatItChanged)
{
    PrompterSessionFixture f;
    ASSERT_TRUE(f.library);
    // The script is stored first, so that the later save updates an existing record and the second
    // connection finds exactly one.
    f.library->mainContext().insert(f.script);
    ASSERT_TRUE(f.library->mainContext().save());
    PrompterSessionModel& model = f.read();
    // Both values lie within the allowed ranges, so they are stored as given. The setters only
    // mark the context as changed; the save comes with handleDisappear().
    model.setFontSize(50);
    model.setScrollSpeed(60);
    ASSERT_TRUE(f.library->mainContext().hasChanges());
    model.handleDisappear();
    EXPECT_FALSE(f.library->mainContext().hasChanges());
    // Another connection to the store finds what was saved.
    auto other = openLibrary(f.library->path());
    ASSERT_TRUE(other);
    auto scripts = (*other)->mainContext().fetch<ScriptItem>();
    ASSERT_TRUE(scripts);
    ASSERT_EQ(scripts->size(), 1u);
    EXPECT_EQ(scripts->front()->fontSize(), 50);
    EXPECT_EQ(scripts->front()->scrollSpeed(), 60);
}

TEST(PrompterSessionPhases, ContinuingAtFixedSpeedAfterAFailure)
{
    PrompterSessionFixture f;
    f.setScript(QStringLiteral("Hello there friend."), false, true);
    PrompterSessionModel& model = f.read();
    model.handleCameraFailure(QStringLiteral("broken"));
    EXPECT_EQ(model.phase(), VantoPhase::failed);
    // An empty failure is not a recovery: the earlier message has to stay.
    model.handleCameraFailure(std::nullopt);
    EXPECT_EQ(model.errorMessage(), QStringLiteral("broken"));
    model.continueAtFixedSpeed();
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    EXPECT_TRUE(model.useFixedFallback());
    // The script still asks for voice following, but the fallback overrides it for this session.
    EXPECT_TRUE(model.usesFixedSpeed());
    EXPECT_EQ(model.scrollWarmup(), 0.5);
}

} // namespace
} // namespace lunavek::test
