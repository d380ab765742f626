/*
 * Paces a wrapped microphone source by blocking its audio thread inside the buffer callback. Each
 * buffer goes to the listener first, is then counted in seconds, and hold keeps the thread until
 * the decoder has caught up, has made no progress for too long, or the run is stopping.
 * waitWhileDecoding stands apart and measures a test's deadline in decoded audio.
 */
#include "support/PacedMicrophone.h"

#include "platform/media/MicrophonePipeline.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"

#include <QTest>

#include <thread>

namespace lunavek::test {

namespace {

// Audio decoded after the speech before waitWhileDecoding gives up.
constexpr double kSettleSeconds = 5;
// Only a machine that stops decoding altogether reaches this.
constexpr int kDecodingWaitMs = 300000;

} // namespace

bool waitWhileDecoding(
    const std::function<bool()>& done, const platform::PocketSphinxRecognizer& recognizer, double speechSeconds)
{
    const double enough = speechSeconds + kSettleSeconds;
    (void)QTest::qWaitFor([&] { return done() || recognizer.statistics().audioSeconds >= enough; }, kDecodingWaitMs);
    if (!done())
        QTest::qWait(500); // results of what was decoded just now
    return done();
}

// One start-to-stop life of the source, shared with its audio thread.
struct PacedMicrophone::Run {
    // Set by stop and read on the audio thread, hence atomic.
    std::atomic<bool> stopping = false;
};

PacedMicrophone::PacedMicrophone(std::unique_ptr<platform::MicrophoneSource> source,
    std::function<double()> decodedSeconds, double maxBacklogSeconds)
    : m_source(std::move(source)), m_decodedSeconds(std::move(decodedSeconds)), m_maxBacklogSeconds(maxBacklogSeconds)
{
}

PacedMicrophone::~PacedMicrophone()
{
    stop();
}

std::shared_ptr<PacedMicrophone> PacedMicrophone::wavFile(
    const QString& path, std::shared_ptr<platform::PocketSphinxRecognizer> recognizer)
{
    return std::make_shared<PacedMicrophone>(
        platform::MicrophonePipeline::wavFile(path), [recognizer] { return recognizer->statistics().audioSeconds; });
}

platform::Task<platform::Expected<void>> PacedMicrophone::start(BufferHandler handler)
{
    // Ends an earlier run first, so that two audio threads do not share m_unheardSeconds.
    stop();
    auto run = std::make_shared<Run>();
    m_run = run;
    // The callback owns a share of run, so the flag outlives the reset in stop.
    return m_source->start([this, run, handler = std::move(handler)](const platform::PcmBuffer& buffer) {
        handler(buffer);
        const double rate = buffer.format().sampleRate();
        // A separate load and store is enough, as only the audio thread writes this total. 480
        // frames at 48000 Hz add 0.01 seconds.
        if (rate > 0)
            m_deliveredSeconds = m_deliveredSeconds.load() + double(buffer.frameLength()) / rate;
        hold(*run);
    });
}

void PacedMicrophone::stop()
{
    // Lets a held audio thread go before the source waits for it.
    if (m_run)
        m_run->stopping = true;
    m_run.reset();
    m_source->stop();
}

void PacedMicrophone::hold(const Run& run)
{
    using Clock = std::chrono::steady_clock;
    double decoded = m_decodedSeconds();
    Clock::time_point progressed = Clock::now();
    // With 10 seconds delivered, 3 unheard and 6.8 decoded, the backlog is 0.2 and the default
    // limit of 0.5 lets the source go on.
    while (!run.stopping && m_deliveredSeconds.load() - m_unheardSeconds - decoded > m_maxBacklogSeconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double now = m_decodedSeconds();
        if (now != decoded) {
            decoded = now;
            progressed = Clock::now();
        } else if (Clock::now() - progressed > std::chrono::duration<double>(idleSeconds)) {
            // Assigned, not added: the gap already contains what was written off before. With 10
            // delivered and 6 decoded it becomes 4, and the backlog falls to zero.
            m_unheardSeconds = m_deliveredSeconds.load() - decoded;
            return;
        }
    }
}

} // namespace lunavek::test
