/*
 * Checks the texts a prompter session model offers for its bar, badge, information row, preparing
 * page and failure page, together with the permissions it asks for. The tests put a model into a
 * phase through the session fixture and its fake camera and recogniser, then compare the exact
 * wording. Time moves only when a test advances the fixture, so the clock readings are exact. The
 * language guards matter because the wording is compared literally, and several tests switch
 * language midway to see the same state read in another one.
 */
#include "platform/async/ErrorKind.h"
#include "support/FakeDevicePermissions.h"
#include "support/PrompterSessionFixture.h"

#include <gtest/gtest.h>

namespace lunavek::test {
namespace {

using Kind = SessionStatusLine::Kind;
using platform::DeviceAuthorization;

TEST(SessionStatusTexts, TheFirstStatusLineFollowsModeCameraAndPhaseInItsOrder)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    // Prompt-only: the reading time alone, whatever the phase.
    PrompterSessionFixture prompt;
    PrompterSessionModel& p = prompt.read();
    // 75 seconds are one minute and 15 seconds, hence "01:15" below.
    prompt.advance(75);
    EXPECT_EQ(p.firstStatusLine(), (SessionStatusLine { Kind::elapsed, QStringLiteral("01:15"), {} }));
    p.pause();
    EXPECT_EQ(p.firstStatusLine().kind, Kind::elapsed);

    // Record mode: preview, then recording, paused, saving while still
    // recording, saving after the recorder stopped.
    PrompterSessionFixture f;
    // The second argument of setScript chooses record mode and the third, used further down, voice
    // following.
    f.setScript(QStringLiteral("一。二。三。"), true);
    PrompterSessionModel& m = f.appear();
    // The session has appeared but no frame has been written, so there is no recording time to
    // show yet.
    EXPECT_EQ(m.firstStatusLine(), (SessionStatusLine { Kind::cameraPreview, QStringLiteral("相机预览"), "video" }));
    f.fakes.camera->writeFirstFrame();
    f.settle();
    f.advance(2);
    EXPECT_EQ(m.firstStatusLine(),
        (SessionStatusLine { Kind::recording, QStringLiteral("REC · 00:02"), "record.circle.fill" }));
    m.pause();
    EXPECT_EQ(m.firstStatusLine(),
        (SessionStatusLine { Kind::paused, QStringLiteral("已暂停 · 00:02"), "pause.circle.fill" }));
    m.resume();
    m.finishSession();
    ASSERT_EQ(m.phase(), VantoPhase::saving);
    // Finishing moves the phase to saving at once, but the line goes on showing the recording
    // until the camera reports that it has stopped. Phase alone does not decide the text.
    EXPECT_EQ(m.firstStatusLine().kind, Kind::recording);
    f.fakes.camera->reportRecordingStopped();
    EXPECT_EQ(
        m.firstStatusLine(), (SessionStatusLine { Kind::saving, QStringLiteral("正在保存录制"), "arrow.down.circle" }));

    InterfaceLanguageGuard english(QStringLiteral("en"));
    // The model is the same and nothing has happened to it in between; the sentence is put into
    // the current language when it is asked for.
    EXPECT_EQ(m.firstStatusLine().text, QStringLiteral("Saving Recording"));
}

TEST(SessionStatusTexts, TheSecondLineShowsOnlyWhileReading)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    PrompterSessionFixture fixed;
    // The preference is set before the session appears, since that is when the countdown begins.
    fixed.preferences->setCountdownEnabled(true);
    fixed.appear();
    EXPECT_EQ(fixed.model->phase(), VantoPhase::countdown);
    EXPECT_FALSE(fixed.model->secondStatusLine());
    // Enough time to carry the session past the countdown and into reading.
    fixed.advance(3.1);
    ASSERT_EQ(fixed.model->phase(), VantoPhase::reading);
    EXPECT_EQ(fixed.model->secondStatusLine(), QStringLiteral("匀速滚动中"));
    fixed.model->pause();
    EXPECT_FALSE(fixed.model->secondStatusLine());

    PrompterSessionFixture voice;
    voice.setScript(QStringLiteral("Hello there. Good night."), false, true);
    PrompterSessionModel& v = voice.read();
    voice.fakes.speech->setPipelinePhase(SpeechPipelinePhase::ready);
    // Sound without a voice: the last flag is false, and the line says that it is waiting. With
    // that flag true, below, it says that reading is being recognised.
    voice.fakes.speech->setAudioActivity({ 0.3, true, false });
    EXPECT_EQ(v.secondStatusLine(), QStringLiteral("正在收音，等待朗读"));
    voice.fakes.speech->setAudioActivity({ 0.6, true, true });
    EXPECT_EQ(v.secondStatusLine(), QStringLiteral("正在识别朗读内容"));
    // The recogniser still reports a voice at this point, yet the line must follow the mode and
    // stop mentioning it.
    v.toggleFollowMode(); // to fixed speed from the settings sheet
    EXPECT_EQ(v.secondStatusLine(), QStringLiteral("匀速滚动中"));
}

TEST(SessionStatusTexts, TheSpeechSentenceAndThePreparingLine)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    struct Row {
        SpeechPipelinePhase phase;
        SpeechAudioActivity activity;
        const char* sentence;
    };
    const SpeechAudioActivity voice { 0.5, true, true }, audio { 0.2, true, false }, silence {};
    // Activity matters only in the ready phase, where a voice comes before plain sound and plain
    // sound before silence. The idle, preparing and recovering rows are given a voice on purpose,
    // to show that it does not change their sentence.
    for (const Row& row : {
             Row { SpeechPipelinePhase::idle, voice, "语音识别未启动" },
             Row { SpeechPipelinePhase::preparing, voice, "正在准备语音识别…" },
             Row { SpeechPipelinePhase::downloadingModel, silence, "正在下载设备端语音模型…" },
             Row { SpeechPipelinePhase::ready, voice, "正在识别朗读内容" },
             Row { SpeechPipelinePhase::ready, audio, "正在收音，等待朗读" },
             Row { SpeechPipelinePhase::ready, silence, "等待麦克风音频" },
             Row { SpeechPipelinePhase::recovering, voice, "正在恢复设备端识别…" },
         })
        EXPECT_EQ(PrompterSessionModel::speechStatusText(row.phase, row.activity), QString::fromUtf8(row.sentence));

    // While preparing, the line under the spinner names the recogniser's
    // state only with voice following; the recogniser is the mode's own.
    for (const bool record : { false, true }) {
        PrompterSessionFixture f;
        f.setScript(QStringLiteral("一。"), record, true);
        // Both steps are held before the session appears, so that it stays in preparing whichever
        // of them the mode waits for.
        f.fakes.camera->prepareStep.hold();
        f.fakes.speech->startStep.hold();
        f.appear();
        ASSERT_EQ(f.model->phase(), VantoPhase::preparing);
        if (record) {
            // The two recognisers are given different phases, so the text shows which one the
            // model asked. Equal phases would let the wrong one pass.
            f.fakes.recordingSpeech->setPipelinePhase(SpeechPipelinePhase::downloadingModel);
            f.fakes.speech->setPipelinePhase(SpeechPipelinePhase::recovering);
        } else {
            f.fakes.speech->setPipelinePhase(SpeechPipelinePhase::downloadingModel);
            f.fakes.recordingSpeech->setPipelinePhase(SpeechPipelinePhase::recovering);
        }
        EXPECT_EQ(f.model->preparingStatusText(), QStringLiteral("正在下载设备端语音模型…")) << record;
    }
    PrompterSessionFixture fixed;
    // Holding the camera keeps this record session in preparing too. Without voice following the
    // line is the general one.
    fixed.fakes.camera->prepareStep.hold();
    fixed.setScript(QStringLiteral("一。"), true, false);
    fixed.appear();
    EXPECT_EQ(fixed.model->preparingStatusText(), QStringLiteral("正在准备…"));
}

TEST(SessionStatusTexts, RequiredPermissionsAndWhenTheSettingsAreOffered)
{
    using P = LunavekPermission;
    struct Row {
        bool record;
        bool voice;
        std::vector<P> list;
    };
    // The four combinations of the two modes. The lists are compared element by element, so the
    // order of the permissions counts: camera, microphone, speech.
    for (const Row& row : { Row { true, true, { P::camera, P::microphone, P::speech } },
             Row { true, false, { P::camera, P::microphone } }, Row { false, true, { P::microphone, P::speech } },
             Row { false, false, {} } }) {
        PrompterSessionFixture f;
        f.setScript(QStringLiteral("一。"), row.record, row.voice);
        // Building the model is enough here; the permissions depend on the script's modes, and the
        // session need not appear.
        f.build();
        EXPECT_EQ(f.model->requiredPermissions(), row.list) << row.record << row.voice;
    }

    FakeDevicePermissions permissions;
    PrompterSessionFixture voice;
    voice.setScript(QStringLiteral("一。"), false, true);
    voice.build();
    // A fall-back to fixed speed still needs the microphone and speech.
    voice.model->continueAtFixedSpeed();
    EXPECT_FALSE(voice.model->hasDeniedPermission(permissions));
    permissions.camera = DeviceAuthorization::denied; // not needed in prompt-only mode
    EXPECT_FALSE(voice.model->hasDeniedPermission(permissions));
    // The model has already fallen back to fixed speed, and a denied microphone still counts.
    permissions.microphone = DeviceAuthorization::denied;
    EXPECT_TRUE(voice.model->hasDeniedPermission(permissions));

    PrompterSessionFixture record;
    record.setScript(QStringLiteral("一。"), true, true);
    record.build();
    FakeDevicePermissions allowed;
    allowed.camera = allowed.microphone = DeviceAuthorization::authorized;
    EXPECT_FALSE(record.model->hasDeniedPermission(allowed)); // speech is never denied
    // Restricted must be treated like denied.
    allowed.camera = DeviceAuthorization::restricted;
    EXPECT_TRUE(record.model->hasDeniedPermission(allowed));
}

TEST(SessionStatusTexts, TheInformationRow)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    PrompterSessionFixture f;
    // Ten sentences become ten lines, which the counter texts below rely on.
    f.setScript(QStringLiteral("一。二。三。四。五。六。七。八。九。十。"));
    PrompterSessionModel& m = f.read();
    ASSERT_EQ(m.lineCount(), 10);
    EXPECT_FALSE(m.recordingBadge());
    EXPECT_EQ(m.lineCounterText(), QStringLiteral("1/10 句"));
    m.handleLinePositions(PrompterSessionFixture::evenRows(10));
    m.jumpToLine(9);
    EXPECT_EQ(m.lineCounterText(), QStringLiteral("10/10 句"));
    m.jumpToLine(14); // past the end
    EXPECT_EQ(m.lineCounterText(), QStringLiteral("10/10 句"));
    // The fraction is cut off and not rounded: 44.9 shows as 44, where rounding would give 45.
    m.setScrollSpeed(44.9);
    EXPECT_EQ(m.modeText(), QStringLiteral("匀速 44 pt/s"));

    InterfaceLanguageGuard english(QStringLiteral("en"));
    EXPECT_EQ(m.modeText(), QStringLiteral("Steady 44 pt/s"));
    EXPECT_EQ(m.lineCounterText(), QStringLiteral("10/10 lines"));

    PrompterSessionFixture r;
    r.setScript(QStringLiteral("一。二。"), true, true);
    PrompterSessionModel& rm = r.read();
    r.advance(3);
    EXPECT_EQ(rm.modeText(), QStringLiteral("Voice Follow"));
    EXPECT_EQ(
        rm.recordingBadge(), (SessionRecordingBadge { false, QStringLiteral("REC 00:03"), "record.circle.fill" }));
    // The badge drops the time while paused, unlike the first status line, which keeps it. The
    // text is English because the guard above is still in force.
    rm.pause();
    EXPECT_EQ(rm.recordingBadge(), (SessionRecordingBadge { true, QStringLiteral("Paused"), "pause.circle.fill" }));
}

TEST(SessionStatusTexts, AtTheLimitsTheStepsStayAndStillWriteTheScript)
{
    PrompterSessionFixture f;
    PrompterSessionModel& m = f.read();
    m.setScrollSpeed(120);
    // Gives the script a value that differs from the model's, so the next step can be seen to
    // write 120 back although the speed itself cannot rise.
    f.script->setScrollSpeed(90); // changed elsewhere meanwhile
    m.increaseSpeedOrFontSize();
    EXPECT_EQ(m.speed(), 120);
    EXPECT_EQ(f.script->scrollSpeed(), 120);
    m.setScrollSpeed(15);
    m.decreaseSpeedOrFontSize();
    EXPECT_EQ(m.speed(), 15);
    // The space before the number keeps a text such as "115 pt/s" from matching. Only the part
    // common to both languages is compared, so no language guard is needed.
    EXPECT_TRUE(m.modeText().contains(QStringLiteral(" 15 pt/s")));
}

TEST(SessionStatusTexts, ALongTakeShowsItsMinutesUncappedInBarAndBadge)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    PrompterSessionFixture f;
    f.setScript(QStringLiteral("一。二。"), true);
    PrompterSessionModel& m = f.read();
    // 6005 = 100 × 60 + 5, so the minutes must run on to 100 and not turn into hours or stop at
    // 99.
    f.advance(6005, 5);
    EXPECT_EQ(m.firstStatusLine().text, QStringLiteral("REC · 100:05"));
    EXPECT_EQ(m.recordingBadge()->text, QStringLiteral("REC 100:05"));
}

TEST(SessionStatusTexts, TheFailureTextAndTheWayOn)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    PrompterSessionFixture prompt;
    PrompterSessionModel& p = prompt.read();
    // No failure has been reported yet, so this is the general message.
    EXPECT_EQ(p.failureMessage(), QStringLiteral("无法继续提词"));
    EXPECT_EQ(p.failureWayOn(), SessionFailureWayOn::continueAtFixedSpeed);
    // A problem text is shown as it stands: no format, no markup.
    const QString raw = QStringLiteral("设备 %1 出错 <b>%@</b> %lld");
    // The placeholders and tags would be changed by any formatting step, so an equal text shows
    // that the message went through none.
    p.handleCameraFailure(raw);
    EXPECT_EQ(p.failureMessage(), raw);
    // A message that is a key reads in the interface language.
    p.handleCameraFailure(QStringLiteral("摄像头启动超时，请重试。"));
    // The language changes after the failure was reported, so the message has to be translated
    // when it is read, not when it is stored.
    InterfaceLanguageGuard english(QStringLiteral("en"));
    EXPECT_NE(p.failureMessage(), QStringLiteral("摄像头启动超时，请重试。"));

    PrompterSessionFixture record;
    record.setScript(QStringLiteral("一。"), true);
    // The step is held before the session appears so that the test can fail it afterwards, before
    // any frame was recorded. That is what makes the way on "never started".
    record.fakes.camera->prepareStep.hold();
    record.appear();
    record.fakes.camera->prepareStep.fail(platform::Error { platform::ErrorKind::unavailable, QStringLiteral("busy") });
    record.settle();
    ASSERT_EQ(record.model->phase(), VantoPhase::failed);
    EXPECT_EQ(record.model->failureWayOn(), SessionFailureWayOn::recordingNeverStarted);
}

} // namespace
} // namespace lunavek::test
