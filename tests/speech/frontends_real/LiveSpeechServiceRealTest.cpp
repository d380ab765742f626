#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "speech/LiveSpeechService.h"
#include "support/FakeDevicePermissions.h"
#include "support/LibriVoxClips.h"
#include "support/PacedMicrophone.h"

#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

// The recording's words that the transcript window holds.
QStringList heardWords(const QString& transcript, const QString& spoken)
{
    const QStringList expected = spoken.split(u' ', Qt::SkipEmptyParts);
    QStringList heard;
    for (const QString& word : transcript.toLower().split(u' ', Qt::SkipEmptyParts))
        if (expected.contains(word) && !heard.contains(word))
            heard << word;
    return heard;
}

} // namespace

TEST(LiveSpeechServiceWithRealPieces, FollowsARecordingOfRealSpeechPlayedAsTheMicrophone)
{
    const auto clips = test::loadLibriVoxClips();
    ASSERT_TRUE(clips) << "pocketsphinx-testdata is not installed";
    // The first clip, "and mister john dashwood had then leisure ...".
    const QString spoken = clips->clipTexts.front();
    const std::vector<int16_t> clip(clips->samples.begin(), clips->samples.begin() + qsizetype(clips->clipStarts[1]));
    const double clipSeconds = double(clip.size()) / clips->sampleRate;
    const QString wav = test::writeSpeechWav(QStringLiteral("clip.wav"), clip, clips->sampleRate);
    ASSERT_FALSE(wav.isEmpty());

    // The recording stands in for the microphone: no device to be allowed.
    // It plays in real time, or as fast as this machine decodes.
    test::FakeDevicePermissions permissions;
    const auto recognizer = std::make_shared<PocketSphinxRecognizer>();
    auto service
        = std::make_unique<LiveSpeechService>(recognizer, test::PacedMicrophone::wavFile(wav, recognizer), permissions);
    QStringList transcripts;
    QObject::connect(
        service.get(), &SpeechFrontEnd::transcriptChanged, [&](const QString& text) { transcripts << text; });
    bool heardAudio = false;
    QObject::connect(service.get(), &SpeechFrontEnd::audioActivityChanged,
        [&](const SpeechAudioActivity& activity) { heardAudio |= activity.receivingAudio; });

    const auto started = QCoro::waitFor(service->start(QStringLiteral("en-US"), { spoken }));
    ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
    EXPECT_EQ(service->pipelinePhase(), SpeechPipelinePhase::ready);

    // The clip lasts 7 s.
    EXPECT_TRUE(test::waitWhileDecoding(
        [&] { return heardWords(service->transcript(), spoken).size() >= 8; }, *recognizer, clipSeconds))
        << "decoded " << recognizer->statistics().audioSeconds
        << " s; transcript: " << service->transcript().toStdString();
    EXPECT_TRUE(heardAudio);
    EXPECT_EQ(service->failureMessage(), std::nullopt);
    // Each published transcript differs from the one before it.
    for (qsizetype i = 1; i < transcripts.size(); ++i)
        EXPECT_NE(transcripts[i], transcripts[i - 1]);
    RecordProperty("transcript", service->transcript().toStdString());
    service->stop();
    EXPECT_FALSE(service->isMicrophoneRunning());
}
