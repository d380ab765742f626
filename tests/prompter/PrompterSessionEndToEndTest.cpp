// Whole sessions on the real parts: the pocketsphinx recogniser listening to
// a recording played as the microphone, and the camera recorder on the
// synthetic camera and microphone writing a real movie into the library.
#include "capture/CameraRecorder.h"
#include "model/RecordingItem.h"
#include "platform/desktop/CaptureSystem.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "prompter/SessionServiceAdapters.h"
#include "speech/ScriptLines.h"
#include "support/FakeDevicePermissions.h"
#include "support/LibriVoxClips.h"
#include "support/MovieProbe.h"
#include "support/PacedMicrophone.h"
#include "support/PrompterSessionFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace lunavek::test {
namespace {

// Upper limit for each wait on a state, in milliseconds. The waits poll and return as soon as
// their condition holds, so the full 30 s are spent only when a test is about to fail.
constexpr int kWaitMs = 30000;
// The length of one frame at 30 frames per second, about 0.033 s; it serves as the unit for
// comparing the movie's length with the record's.
constexpr double kFrame = 1.0 / 30;

// A session on real services, in real time.
struct RealSession {
    // The script is inserted and saved before the model exists, so a take can refer to a script
    // the library already holds. The environment passes raw pointers to the context and the
    // preferences, which therefore have to outlive the model. With the countdown off, a session
    // does not spend seconds counting before it reads.
    explicit RealSession(std::shared_ptr<ScriptItem> script, SessionServiceParts parts)
    {
        const QString folder = makeTempDir(QStringLiteral("real-session"));
        preferences = std::make_unique<platform::Preferences>(folder + QStringLiteral("/settings.ini"));
        preferences->setCountdownEnabled(false);
        auto opened = openLibrary(folder + QStringLiteral("/Lunavek.sqlite"));
        EXPECT_TRUE(opened);
        library = std::move(*opened);
        library->mainContext().insert(script);
        EXPECT_TRUE(library->mainContext().save());
        PrompterSessionModel::Environment environment;
        environment.context = &library->mainContext();
        environment.preferences = preferences.get();
        model = std::make_unique<PrompterSessionModel>(
            script, [this] { ++dismissals; }, makePrompterSessionServices(parts), environment);
    }
    // The model is handed to release() instead of being left to the member's destructor, and the
    // destructor waits until the QPointer turns null. Once moved out, the model is no longer
    // covered by the reverse order of member destruction, so without this wait it could outlive
    // the library and preferences it points to.
    ~RealSession()
    {
        QPointer<PrompterSessionModel> watch(model.get());
        PrompterSessionModel::release(std::move(model));
        (void)QTest::qWaitFor(
            [&] {
                // Objects deleted with deleteLater() go only when this event is delivered, so the
                // predicate delivers it before each look at the pointer.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !watch;
            },
            kWaitMs);
    }
    // Runs the event loop while it polls and returns false after the time limit. A phase entered
    // and left between two polls can be missed, so wait for phases that last until the test or a
    // service acts.
    bool waitForPhase(VantoPhase phase)
    {
        return QTest::qWaitFor([&] { return model->phase() == phase; }, kWaitMs);
    }

    std::unique_ptr<platform::Preferences> preferences;
    std::unique_ptr<platform::ModelContainer> library;
    std::unique_ptr<PrompterSessionModel> model;
    // Counts calls of the dismiss callback. That callback captures this, so a RealSession must
    // stay where it was built while its model lives.
    int dismissals = 0;
};

// A reading played as the microphone, its script and where each of its
// lines starts in the recording (seconds; none where the decoder's alignment
// did not find the line's first word), from bench/voice_follow's thorough
// decode of the same recording.
struct FollowedReading {
    const char* name;
    QString script;
    QString wav;
    double speechSeconds = 0;
    std::vector<std::optional<double>> lineStarts;
};

std::vector<FollowedReading> followedReadings()
{
    std::vector<FollowedReading> readings;
    if (const auto clips = loadLibriVoxClips()) {
        readings.push_back({ "LibriVox passage", clips->passage(), libriVoxPassageWav(), clips->seconds(),
            { 0.20, 2.89, 5.46, 7.31, 10.36, 12.87, 15.61, 18.10, 19.64, 21.65 } });
    }
    if (const auto reading = shortLastLineReading()) {
        // Ten seconds of quiet after the last words: the highlight must get
        // there while the reader is silent, and stay.
        std::vector<int16_t> samples = reading->samples;
        samples.insert(samples.end(), size_t(10 * reading->sampleRate), 0);
        const QString wav = makeTempDir(QStringLiteral("speech")) + QStringLiteral("/short-last-line.wav");
        readings.push_back({ "reading ending on a short line", reading->script,
            writeWavFile(wav, samples, reading->sampleRate) ? wav : QString(), reading->seconds(),
            { 0.43, std::nullopt, 4.67, 5.72, 8.43, 9.70 } });
    }
    return readings;
}

TEST(PrompterSessionEndToEnd, APromptOnlySessionFollowsEachReadingToTheLastLine)
{
    const std::vector<FollowedReading> readings = followedReadings();
    ASSERT_EQ(readings.size(), 2u) << "pocketsphinx-testdata is not installed";
    for (const FollowedReading& reading : readings) {
        SCOPED_TRACE(reading.name);
        ASSERT_FALSE(reading.wav.isEmpty());
        auto script = ScriptItem::make(QString::fromUtf8(reading.name), reading.script);
        script->setVoiceFollowing(true);
        script->setRecognitionLanguage(QStringLiteral("en-US"));
        FakeDevicePermissions permissions; // the recording needs no device access
        const auto recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
        // The recording plays in real time, or as fast as this machine decodes.
        const auto microphone = PacedMicrophone::wavFile(reading.wav, recognizer);
        SessionServiceParts parts;
        parts.recognizer = recognizer;
        parts.microphone = microphone;
        parts.permissions = &permissions;
        parts.captureSystem = platform::CaptureSystem::synthetic();
        RealSession session(script, parts);
        PrompterSessionModel& model = *session.model;
        const int last = model.lineCount() - 1;
        ASSERT_EQ(size_t(model.lineCount()), reading.lineStarts.size());

        // Each line reached, with the audio the recogniser had decoded then.
        std::vector<std::pair<int, double>> moves;
        QObject::connect(&model, &PrompterSessionModel::currentLineChanged,
            [&] { moves.emplace_back(model.currentLine(), recognizer->statistics().audioSeconds); });
        model.handleAppear();
        model.handleLinePositions(PrompterSessionFixture::evenRows(model.lineCount()));
        ASSERT_TRUE(session.waitForPhase(VantoPhase::reading))
            << model.errorMessage().value_or(QString()).toStdString();
        EXPECT_FALSE(model.usesFixedSpeed());

        EXPECT_TRUE(waitWhileDecoding([&] { return model.currentLine() == last; }, *recognizer, reading.speechSeconds))
            << "reached line " << model.currentLine() << " of " << last << "; decoded "
            << recognizer->statistics().audioSeconds << " s of " << microphone->deliveredSeconds()
            << " s played; heard: " << model.recognizedText().toStdString();
        for (size_t i = 1; i < moves.size(); ++i)
            EXPECT_GT(moves[i].first, moves[i - 1].first);
        EXPECT_FALSE(model.errorMessage()) << model.errorMessage().value_or(QString()).toStdString();
        EXPECT_GT(model.elapsed(), 10);

        // The quiet after the reading moves nothing back.
        (void)waitWhileDecoding([] { return false; }, *recognizer, reading.speechSeconds + 4);
        EXPECT_EQ(model.currentLine(), last);
        EXPECT_FALSE(model.errorMessage()) << model.errorMessage().value_or(QString()).toStdString();

        // How late each line after the first became current (a line passed
        // over counts as reached with the line beyond it), for the record.
        double lagSum = 0;
        double worstLag = 0;
        int lagged = 0;
        for (int line = 1; line <= last; ++line) {
            const auto reached
                = std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.first >= line; });
            const auto& start = reading.lineStarts[size_t(line)];
            if (reached == moves.end() || !start)
                continue;
            lagSum += reached->second - *start;
            worstLag = std::max(worstLag, reached->second - *start);
            ++lagged;
        }
        const QString figures = QStringLiteral("lines reached %1 of %2; lag mean %3 s, worst %4 s")
                                    .arg(model.currentLine() + 1)
                                    .arg(model.lineCount())
                                    .arg(lagged ? lagSum / lagged : 0, 0, 'f', 2)
                                    .arg(worstLag, 0, 'f', 2);
        std::printf("%s: %s\n", reading.name, qPrintable(figures));
        RecordProperty(reading.name, figures.toStdString());

        model.finishSession();
        EXPECT_EQ(model.phase(), VantoPhase::completed);
        model.returnToScript();
        model.handleDisappear();
        EXPECT_EQ(session.dismissals, 1);
    }
}

TEST(PrompterSessionEndToEnd, ARecordedSessionLeavesOneRecordWhoseMovieMatchesIt)
{
    // The recordings folder comes from a static function, not from the session's temporary
    // directory, so movies left there earlier are cleared first.
    QDir(RecordingItem::recordingsDirectory()).removeRecursively();
    auto script = ScriptItem::make(QStringLiteral("Take one"), QStringLiteral("First line. Second line."));
    script->setRecordVideo(true);
    SessionServiceParts parts;
    parts.recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
    parts.captureSystem = platform::CaptureSystem::synthetic();
    RealSession session(script, parts);
    PrompterSessionModel& model = *session.model;

    model.handleAppear();
    ASSERT_TRUE(session.waitForPhase(VantoPhase::reading)) << model.errorMessage().value_or(QString()).toStdString();
    // With video on, reading starts only once the movie is being written, so the recorder must
    // already report a take here.
    EXPECT_TRUE(model.camera().isRecording());
    // The synthetic camera is live: the take lasts as long as it runs.
    QElapsedTimer recording;
    recording.start();
    QTest::qWait(1500);
    // The timer starts after reading was noticed and is read before the take is stopped, so it can
    // come out a little shorter than the take. The tolerance of 0.5 s further down covers that.
    const double recorded = double(recording.nsecsElapsed()) / 1e9;
    model.finishSession();
    // Finishing only asks the recorder to close the movie. The phase stays at saving until the
    // recorder reports back through the event loop, hence the wait that follows.
    EXPECT_EQ(model.phase(), VantoPhase::saving);
    ASSERT_TRUE(session.waitForPhase(VantoPhase::completed)) << model.errorMessage().value_or(QString()).toStdString();

    auto takes = session.library->mainContext().fetch<RecordingItem>();
    ASSERT_TRUE(takes);
    ASSERT_EQ(takes->size(), 1u);
    const auto record = takes->front();
    EXPECT_EQ(record->scriptID(), script->id());
    EXPECT_EQ(record->title(), QStringLiteral("Take one"));
    ASSERT_TRUE(model.camera().savedMovie());
    // Ties the recorder's movie to the library's record by file name; the probe then opens the
    // file through the path the record gives.
    EXPECT_EQ(model.camera().savedMovie()->fileName(), record->fileName());
    const auto movie = probeMovie(record->filePath());
    ASSERT_TRUE(movie);
    ASSERT_TRUE(movie->video);
    ASSERT_TRUE(movie->audio);
    EXPECT_EQ(movie->video->codec, QStringLiteral("h264"));
    EXPECT_EQ(movie->audio->codec, QStringLiteral("aac"));
    // The record holds the take's length, and the picture spans it but for
    // frames a busy machine loses.
    EXPECT_NEAR(record->duration(), recorded, 0.5);
    // Two frames are about 0.067 s, far tighter than the comparison with the test's own timer,
    // since both lengths describe the same file.
    EXPECT_NEAR(movie->duration, record->duration(), 2 * kFrame);
    const VideoTimeline timeline = videoTimelineOf(*movie->video);
    // A take of 1.5 s at 30 frames per second would hold about 45 frames; asking for more than 10
    // leaves room for a loaded machine.
    ASSERT_GT(timeline.frames, 10u);
    // The pictures may not run past the recorded length, apart from a millisecond for rounding,
    // and may fall short of it only by the allowance for lost frames.
    EXPECT_LE(timeline.span, record->duration() + 1e-3);
    EXPECT_GE(timeline.span, record->duration() - liveFrameLossAllowance);

    // A second take in the same session makes a second record.
    model.startAnotherTake();
    ASSERT_TRUE(session.waitForPhase(VantoPhase::reading)) << model.errorMessage().value_or(QString()).toStdString();
    QTest::qWait(500);
    model.finishSession();
    ASSERT_TRUE(session.waitForPhase(VantoPhase::completed)) << model.errorMessage().value_or(QString()).toStdString();
    takes = session.library->mainContext().fetch<RecordingItem>();
    ASSERT_TRUE(takes);
    // Both takes belong to one script, so a record must not replace an earlier one with the same
    // script.
    EXPECT_EQ(takes->size(), 2u);
    model.returnToScript();
    model.handleDisappear();
}

TEST(PrompterSessionEndToEnd, StoppingATakeAlwaysEndsInAMovieOrAMessage)
{
    InterfaceLanguageGuard chinese(QStringLiteral("zh-Hans"));
    // The session leaves saving only on the recorder's report; the recorder
    // reports every take, also one stopped before its first frame.
    for (const bool waitForFrame : { false, true }) {
        SCOPED_TRACE(waitForFrame ? "after frames" : "before the first frame");
        CameraRecorder recorder(platform::CaptureSystem::synthetic());
        ASSERT_TRUE(QCoro::waitFor(recorder.prepare(false)));
        recorder.startPreview();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.isPreviewRunning(); }, kWaitMs));
        ASSERT_TRUE(recorder.startRecording());
        if (waitForFrame) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.isRecording(); }, kWaitMs));
        }
        recorder.stopRecording();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return recorder.finalizedRecording() || recorder.failureMessage(); }, kWaitMs));
        if (waitForFrame) {
            EXPECT_TRUE(recorder.finalizedRecording());
        } else if (!recorder.finalizedRecording()) { // a frame may still have slipped in
            EXPECT_EQ(recorder.failureMessage(), QStringLiteral("录制结束，但未生成可用视频文件。"));
        }
        recorder.stopSession(true);
    }
}

} // namespace
} // namespace lunavek::test
