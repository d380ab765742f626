/*
 * Plays recorded speech, silence and synthetic noise through a speech engine with a real
 * PocketSphinx recogniser and checks where the reading position ends up. The fixture owns the
 * engine, and its transcript callback offers every window to the gate, which may step the current
 * line. A test starts the engine, enables the returned sink, feeds samples and then reads what the
 * callbacks collected. The last test covers starts that must fail, so it feeds nothing.
 */
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "platform/recognizer/SpeechModelInventory.h"
#include "speech/ForwardMatchGate.h"
#include "speech/LongFormSpeechEngine.h"
#include "speech/ScriptLines.h"
#include "speech/SpeechErrors.h"

#include "support/LibriVoxClips.h"
#include "support/SpeechModelFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

const AudioFormat kClipFormat(16000, 1, SampleFormat::int16, true);

// Real speech through the whole road: audio sink, speech engine with the
// pocketsphinx recogniser, transcript window and forward line matching.
struct VoiceFollowing {
    // Shared with the engine so that feed() can read its statistics. It has to be declared before
    // the engine, whose initialiser uses it, because members are built in declaration order.
    std::shared_ptr<PocketSphinxRecognizer> recognizer = std::make_shared<PocketSphinxRecognizer>();
    LongFormSpeechEngine engine { recognizer };
    QStringList lines;
    ForwardMatchGate gate;
    qsizetype current = 0;
    std::vector<qsizetype> moves;
    std::int64_t transcripts = 0;
    std::optional<Error> failure;

    explicit VoiceFollowing(QStringList scriptLines) : lines(std::move(scriptLines))
    {
        engine.onTranscript = [this](const QString& window) {
            // Counted even when the window moves nothing, because feed() compares this number with
            // the recogniser's result count to know that the callbacks have caught up.
            ++transcripts;
            // An empty answer leaves the position alone, so moves holds accepted steps and its
            // last entry equals current.
            if (const auto next = gate.advance(window, lines, current)) {
                moves.push_back(*next);
                current = *next;
            }
        };
        engine.onFailure = [this](const Error& error) { failure = error; };
    }
    ~VoiceFollowing()
    {
        // The callbacks capture this and write to members that are destroyed before the engine.
        // Stopping it and waiting for its cleanup first keeps a late result from touching them.
        engine.stop();
        QCoro::waitFor(engine.cleanupTask());
    }

    Expected<LongFormSpeechEngine::SinkPointer> start(const QString& locale, const QStringList& phrases)
    {
        return QCoro::waitFor(engine.start(locale, phrases));
    }

    // Feeds the samples in microphone-sized buffers, holding back while the
    // recogniser has more than half a second to decode, so that its queue
    // drops nothing; then waits until every result has been handled.
    void feed(AnalyzerAudioSink& sink, const std::vector<int16_t>& samples)
    {
        const double rate = sink.analyzerFormat().sampleRate();
        // Seconds of audio handed in but not yet decoded. With 16000 frames submitted at 16000 Hz
        // and 0.4 s decoded it gives 0.6, which is over the limit of 0.5 and makes the loop below
        // wait.
        auto backlog = [&] { return double(sink.submittedFrames()) / rate - recognizer->statistics().audioSeconds; };
        auto pump = [] {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        };
        for (size_t off = 0; off < samples.size() && !failure; off += 1024) {
            // The last buffer may be shorter: 2500 samples go out as 1024, 1024 and 452.
            const auto n = std::uint32_t(std::min<size_t>(1024, samples.size() - off));
            auto buffer = PcmBuffer::make(kClipFormat, n);
            std::copy_n(samples.data() + off, n, buffer->channelData<int16_t>(0));
            buffer->setFrameLength(n);
            sink.append(*buffer);
            QCoreApplication::processEvents();
            // The failure check is needed here as well, since after an error the decoded time may
            // stop growing and the backlog would never shrink.
            while (backlog() > 0.5 && !failure)
                pump();
        }
        // The backlog is a difference of doubles and may not reach exactly zero, hence the tiny
        // tolerance. Decoding everything is not enough either: a result may still be waiting for
        // its callback, which runs while events are pumped.
        while (!failure && (backlog() > 1e-9 || transcripts < recognizer->statistics().results))
            pump();
    }
};

std::vector<int16_t> withSilenceAfter(std::vector<int16_t> samples, double seconds)
{
    // The count assumes the 16 kHz mono format of the clips: 1.5 seconds append 24000 zero
    // samples.
    samples.insert(samples.end(), size_t(seconds * 16000), 0);
    return samples;
}

} // namespace

TEST(VoiceFollowing, ReadingTheLibriVoxPassageMovesForwardToTheLastLine)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips) << "pocketsphinx-testdata is not installed";
    VoiceFollowing follow(segmentScriptLines(clips->passage()));
    // Guards the meaning of the final check: in a script of one line the last index would be 0,
    // where the position already starts.
    ASSERT_GE(follow.lines.size(), 8);
    auto sink = follow.start(QStringLiteral("en-US"), follow.lines);
    ASSERT_TRUE(sink) << qPrintable(sink.error().message);
    (*sink)->setEnabled(true);
    follow.feed(**sink, withSilenceAfter(clips->samples, 1.5));

    EXPECT_FALSE(follow.failure) << qPrintable(follow.failure->message);
    // Stops the test here when nothing moved, because back() on an empty vector is undefined.
    ASSERT_FALSE(follow.moves.empty());
    for (size_t i = 1; i < follow.moves.size(); ++i)
        EXPECT_GT(follow.moves[i], follow.moves[i - 1]);
    EXPECT_EQ(follow.moves.back(), follow.lines.size() - 1);
}

TEST(VoiceFollowing, SilenceAndNoiseAloneNeverMoveTheReadingPosition)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips);
    VoiceFollowing follow(segmentScriptLines(clips->passage()));
    auto sink = follow.start(QStringLiteral("en-US"), follow.lines);
    ASSERT_TRUE(sink);
    (*sink)->setEnabled(true);
    std::vector<int16_t> audio(16000 * 4, 0);
    // The fixed seed repeats the same noise from run to run.
    std::mt19937 random(11);
    std::normal_distribution<double> hiss(0, 300);
    // Six seconds of quiet hiss follow four of pure silence. Samples are clamped before the cast
    // because converting an out-of-range double to int16_t is undefined.
    for (int i = 0; i < 16000 * 6; ++i)
        audio.push_back(int16_t(std::clamp(hiss(random), -32767.0, 32767.0)));
    // Loud bursts of noise, a quarter of a second each.
    std::uniform_int_distribution<int> burst(-12000, 12000);
    for (int b = 0; b < 6; ++b) {
        // Each round is 4000 noise samples (0.25 s) and 12000 zeros (0.75 s), so six rounds add
        // six seconds and the whole input lasts 16.
        for (int i = 0; i < 4000; ++i)
            audio.push_back(int16_t(burst(random)));
        audio.insert(audio.end(), 12000, 0);
    }
    follow.feed(**sink, audio);
    EXPECT_FALSE(follow.failure);
    // Transcripts are allowed here; what must not happen is that the gate accepts one as a step.
    EXPECT_TRUE(follow.moves.empty());
    EXPECT_EQ(follow.current, 0);
}

TEST(VoiceFollowing, ScriptWithoutKnownWordsStartsOnTheGeneralModel)
{
    const auto clips = lunavek::test::loadLibriVoxClips();
    ASSERT_TRUE(clips);
    VoiceFollowing follow({ QStringLiteral("Zorblax quibbleworth fnargle."), QStringLiteral("《》——") });
    auto sink = follow.start(QStringLiteral("en"), follow.lines);
    ASSERT_TRUE(sink) << qPrintable(sink.error().message);
    (*sink)->setEnabled(true);
    // The half-open range between two clip starts cuts out the second clip alone.
    const std::vector<int16_t> clip(clips->samples.begin() + qsizetype(clips->clipStarts[1]),
        clips->samples.begin() + qsizetype(clips->clipStarts[2]));
    follow.feed(**sink, withSilenceAfter(clip, 1.0));
    EXPECT_FALSE(follow.failure);
    EXPECT_GT(follow.transcripts, 0);
    // These words do not occur in the script, so hearing them shows that recognition is not
    // confined to the script's vocabulary.
    EXPECT_TRUE(follow.engine.transcriptAccumulator().joinedText().contains(QStringLiteral("young man")))
        << qPrintable(follow.engine.transcriptAccumulator().joinedText());
}

TEST(VoiceFollowing, MissingOrDamagedModelsFailTheStartWithTheirError)
{
    const QString root = SpeechModelInventory::userModelsFolder() + QStringLiteral("/zh-CN");
    const struct {
        const char* locale;
        bool damagedModel;
        LongFormSpeechError expected;
    } cases[] = {
        { "zh-CN", false, LongFormSpeechError::modelUnavailable }, // nothing installed
        { "zh-CN", true, LongFormSpeechError::modelUnavailable },
        { "fr-FR", false, LongFormSpeechError::unsupportedLocale },
    };
    for (const auto& c : cases) {
        // Clears what an earlier case or run left behind, so that the undamaged zh-CN case really
        // finds no model there.
        QDir(root).removeRecursively();
        if (c.damagedModel)
            lunavek::test::installEnglishAsUserModel(
                QStringLiteral("zh-CN"), false, QStringLiteral("mdef"), "not a model definition\n");
        VoiceFollowing follow({ QStringLiteral("你好") });
        const auto sink = follow.start(QString::fromLatin1(c.locale), follow.lines);
        ASSERT_FALSE(sink) << c.locale;
        EXPECT_EQ(sink.error(), makeSpeechError(c.expected)) << c.locale << ": " << qPrintable(sink.error().message);
    }
    QDir(root).removeRecursively();
}
