#include "platform/media/MicrophonePipeline.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "speech/LiveSpeechService.h"
#include "support/FakeDevicePermissions.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

const QString kLibriVox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox/");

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
    const QString clip = kLibriVox + QStringLiteral("sense_and_sensibility_01_austen_64kb-0870.wav");
    ASSERT_TRUE(QFile::exists(clip)) << "pocketsphinx-testdata is not installed";
    const QString spoken = QStringLiteral(
        "and mister john dashwood had then leisure to consider how much there might be prudently in his power to do "
        "for them");

    // The recording stands in for the microphone: no device to be allowed.
    test::FakeDevicePermissions permissions;
    auto service = std::make_unique<LiveSpeechService>(
        std::make_shared<PocketSphinxRecognizer>(), MicrophonePipeline::wavFile(clip), permissions);
    QStringList transcripts;
    QObject::connect(
        service.get(), &SpeechFrontEnd::transcriptChanged, [&](const QString& text) { transcripts << text; });
    bool heardAudio = false;
    QObject::connect(service.get(), &SpeechFrontEnd::audioActivityChanged,
        [&](const SpeechAudioActivity& activity) { heardAudio |= activity.receivingAudio; });

    const auto started = QCoro::waitFor(service->start(QStringLiteral("en-US"), { spoken }));
    ASSERT_TRUE(started.has_value()) << started.error().message.toStdString();
    EXPECT_EQ(service->pipelinePhase(), SpeechPipelinePhase::ready);

    // The clip lasts 7 s and plays in real time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heardWords(service->transcript(), spoken).size() >= 8; }, 30000))
        << "transcript: " << service->transcript().toStdString();
    EXPECT_TRUE(heardAudio);
    EXPECT_EQ(service->failureMessage(), std::nullopt);
    // Each published transcript differs from the one before it.
    for (qsizetype i = 1; i < transcripts.size(); ++i)
        EXPECT_NE(transcripts[i], transcripts[i - 1]);
    RecordProperty("transcript", service->transcript().toStdString());
    service->stop();
    EXPECT_FALSE(service->isMicrophoneRunning());
}
