/*
 * Runs one speech analysis with pocketsphinx on a serial worker queue, while the coroutine methods
 * stay with the caller and await its jobs. Preparing loads or reuses a decoder, analysing pulls
 * audio from the stream until it ends and pushes recognised text to the results of each module,
 * and cancelling queues a last job that gives the decoder up. The caller's side and the worker
 * share one Work object, held by shared_ptr so that queued jobs keep it alive. Analysis needs a
 * successful prepare first. A process-wide park hands a healthy decoder from one analysis to the
 * next.
 */
#include "platform/recognizer/PocketSphinxAnalyzer.h"

#include "platform/async/ErrorKind.h"
#include "platform/async/Scheduler.h"
#include "platform/async/SerialQueue.h"
#include "platform/i18n/Localization.h"
#include "platform/recognizer/PocketSphinxDecoder.h"
#include "platform/recognizer/PocketSphinxModelCheck.h"
#include "platform/recognizer/PocketSphinxTranscriber.h"
#include "platform/recognizer/PocketSphinxUtterances.h"
#include "platform/recognizer/PocketSphinxWorkQueue.h"

#include <QCryptographicHash>

#include <atomic>
#include <chrono>
#include <ctime>

namespace lunavek::platform {

namespace {

// CPU time of the calling thread, so waiting for audio or being preempted does not count. A
// difference means something only between two calls on the same thread. With tv_sec 2 and tv_nsec
// 500000000 it gives 2.5.
double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

Error notPrepared()
{
    return { ErrorKind::invalidArgument, appLocalizedString(QStringLiteral("识别器尚未准备好。")) };
}

// One decoder kept after its analysis, for the next analysis with the same
// model and context. Any thread; the decoder is never in use while parked.
// A recogniser worker may still be parking its decoder while the program
// exits, so the park is never destroyed.
class DecoderPark {
public:
    // Hands out the parked decoder when the key matches and it has waited less than
    // kLingerSeconds, otherwise null. After 31 seconds, for example, even a matching decoder is
    // refused.
    static std::unique_ptr<PocketSphinxDecoder> take(const QByteArray& key)
    {
        Place& place = thePlace();
        std::unique_ptr<PocketSphinxDecoder> found;
        std::lock_guard lock(place.mutex);
        if (place.decoder && place.key == key && place.age() < PocketSphinxAnalyzer::kLingerSeconds)
            found = std::move(place.decoder);
        // The place is emptied on a mismatch too, so an unsuitable decoder is freed before the
        // caller opens its own and the two do not fill memory together.
        place.decoder.reset();
        return found;
    }

    static void park(QByteArray key, std::unique_ptr<PocketSphinxDecoder> decoder)
    {
        Place& place = thePlace();
        // Declared before the lock and so destroyed after it: a replaced decoder is freed with the
        // mutex already released, and freeing a large one holds nobody up.
        std::unique_ptr<PocketSphinxDecoder> previous;
        std::lock_guard lock(place.mutex);
        previous = std::move(place.decoder);
        place.decoder = std::move(decoder);
        place.key = std::move(key);
        place.since = std::chrono::steady_clock::now();
    }

    // Lets go of a decoder that has waited its time.
    static void expire()
    {
        Place& place = thePlace();
        std::unique_ptr<PocketSphinxDecoder> old;
        std::lock_guard lock(place.mutex);
        // The age is checked again because the park may have been refilled since the timer was
        // set: a decoder parked 10 seconds ago stays when an older timer fires. The 0.01 seconds
        // of slack let a timer that fires slightly early still do its job.
        if (place.decoder && place.age() >= PocketSphinxAnalyzer::kLingerSeconds - 0.01)
            old = std::move(place.decoder);
    }

private:
    struct Place {
        std::mutex mutex;
        std::unique_ptr<PocketSphinxDecoder> decoder;
        QByteArray key;
        std::chrono::steady_clock::time_point since;

        // Call with the mutex held, as since is rewritten by park(). The steady clock keeps the
        // age right when the system time is changed.
        double age() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count(); }
    };

    static Place& thePlace()
    {
        static Place* const place = new Place;
        return *place;
    }
};

} // namespace

void PocketSphinxStatisticsCounter::add(const PocketSphinxStatistics& more)
{
    std::lock_guard lock(m_mutex);
    m_statistics.inputs += more.inputs;
    m_statistics.results += more.results;
    m_statistics.audioSeconds += more.audioSeconds;
    m_statistics.decodingSeconds += more.decodingSeconds;
}

PocketSphinxStatistics PocketSphinxStatisticsCounter::read() const
{
    // Copying under the lock gives sums that belong together, so a real-time factor worked out
    // from the copy never mixes two updates.
    std::lock_guard lock(m_mutex);
    return m_statistics;
}

// What the worker thread works on. The decoder fields belong to the worker.
struct PocketSphinxAnalyzer::Work {
    std::optional<SpeechModel> model;
    std::vector<std::shared_ptr<TranscriptionResults>> results;
    std::shared_ptr<PocketSphinxStatisticsCounter> statistics;
    bool lingering = false;
    // Set by the owner's side and read by the worker between steps; it is never cleared, so a
    // cancelled analyzer stays cancelled.
    std::atomic<bool> cancelled = false;

    // Guards the stream pointer, which analyzeSequence() sets and closeStream() reads.
    std::mutex streamMutex;
    std::shared_ptr<AnalyzerInputStream> stream;

    // Worker thread only.
    std::unique_ptr<PocketSphinxDecoder> decoder;
    QByteArray decoderKey;
    // Turns false once decoding has failed, which keeps release() from parking the decoder for
    // another analysis.
    bool decoderHealthy = true;

    void push(const RecognizedText& text, int sampleRate)
    {
        const TranscriptionResult result { text.text, MediaTime::fromSeconds(text.start, sampleRate),
            MediaTime::fromSeconds(text.duration, sampleRate) };
        for (const auto& r : results)
            r->push(result);
    }

    void finishResults()
    {
        for (const auto& r : results)
            r->finish();
    }

    void failResults(const Error& error)
    {
        for (const auto& r : results)
            r->fail(error);
    }

    void closeStream()
    {
        std::lock_guard lock(streamMutex);
        if (stream)
            stream->close();
    }

    Expected<void> load(const QStringList& phrases, const AudioFormat& format)
    {
        if (cancelled)
            return std::unexpected(Error::cancelled());
        if (!model)
            return fail(ErrorKind::unsupported, appLocalizedString(QStringLiteral("没有适用于此语言的语音模型。")));
        if (!PocketSphinxModelCheck::isUsable(*model))
            return fail(ErrorKind::unavailable,
                appLocalizedString(QStringLiteral("无法加载设备端语音模型，请安装后重试或改用匀速提词。")));
        // The separators keep different contexts apart: the phrases "ab", "c" and "a", "bc" would
        // otherwise join to the same text. The phrases belong in the key because a parked decoder
        // already carries their bias and is not biased again.
        decoderKey = QCryptographicHash::hash(
            (PocketSphinxModelCheck::signature(*model) + u'\x1f' + phrases.join(u'\x1e')).toUtf8(),
            QCryptographicHash::Sha256);
        decoder = DecoderPark::take(decoderKey);
        if (!decoder) {
            auto opened = PocketSphinxDecoder::open(*model);
            if (!opened)
                return std::unexpected(opened.error());
            decoder = std::move(*opened);
            // The bias is a help, not a need: without it the general model runs.
            const auto biased = phrases.isEmpty() ? Expected<int>(0)
                                                  : decoder->biasTowards(phrases, PocketSphinxAnalyzer::kScriptWeight);
            // A model without a general language model can still run on the script alone, so it is
            // refused only if biasing failed or returned 0 known words. The decoder would then
            // have no search and could not start an utterance.
            if (!decoder->hasGeneralModel() && !(biased && *biased > 0)) {
                decoder.reset();
                return fail(ErrorKind::unavailable,
                    appLocalizedString(QStringLiteral("语音模型没有语言模型，文稿中也没有它认识的词。")));
            }
        }
        if (!(format == AudioFormat(decoder->sampleRate(), 1, SampleFormat::int16, true)))
            return fail(ErrorKind::unsupported, appLocalizedString(QStringLiteral("识别器无法解码这种格式的音频。")));
        // Loading can take long, so a cancellation that came meanwhile is caught here.
        if (cancelled)
            return std::unexpected(Error::cancelled());
        return {};
    }

    Expected<void> decode(AnalyzerInputStream& input)
    {
        // The decoder can be missing even after a successful prepare, when a later prepare failed.
        if (!decoder) {
            failResults(notPrepared());
            return std::unexpected(notPrepared());
        }
        const int rate = decoder->sampleRate();
        const AudioFormat expected(rate, 1, SampleFormat::int16, true);
        PocketSphinxUtterances utterances(*decoder);
        double nextStart = 0;
        while (!cancelled) {
            const auto next = input.waitNext();
            if (!next || cancelled)
                break;
            const PcmBuffer* buffer = next->buffer.get();
            if (!buffer || buffer->frameLength() == 0)
                continue;
            // A wrong format is the input's failure, not the decoder's: the utterance is finished
            // and decoderHealthy stays true, so the decoder may still be parked.
            if (!(buffer->format() == expected)) {
                const Error error { ErrorKind::format,
                    appLocalizedString(QStringLiteral("送达识别器的音频格式有误。")) };
                (void)utterances.finish();
                failResults(error);
                return std::unexpected(error);
            }
            // A buffer without a valid start time follows the one before it. At 16000 frames per
            // second, 1600 frames starting at 2.0 seconds put the next such buffer at 2.1.
            const double start = next->bufferStartTime.isValid() ? next->bufferStartTime.seconds() : nextStart;
            const double seconds = double(buffer->frameLength()) / rate;
            nextStart = start + seconds;
            const double cpu = threadCpuSeconds();
            const auto recognised
                = utterances.feed({ buffer->channelData<int16_t>(0), size_t(buffer->frameLength()) }, start);
            const double decoding = threadCpuSeconds() - cpu;
            if (!recognised) {
                decoderHealthy = false;
                failResults(recognised.error());
                return std::unexpected(recognised.error());
            }
            for (const RecognizedText& text : *recognised)
                push(text, rate);
            if (statistics)
                statistics->add({ 1, std::int64_t(recognised->size()), seconds, decoding });
        }
        // Finishing comes before the check for cancellation, so the utterance is closed either
        // way; after a cancellation its last texts are dropped.
        const auto last = utterances.finish();
        if (cancelled) {
            finishResults();
            return std::unexpected(Error::cancelled());
        }
        if (!last) {
            decoderHealthy = false;
            failResults(last.error());
            return std::unexpected(last.error());
        }
        for (const RecognizedText& text : *last)
            push(text, rate);
        // The inputs were counted in the loop, so the closing texts add 0 inputs and 0 seconds.
        if (statistics && !last->empty())
            statistics->add({ 0, std::int64_t(last->size()), 0, 0 });
        finishResults();
        return {};
    }

    // Last job on the queue. It also finishes the results, so their readers see an end even if no
    // sequence was ever analysed; after decode() they may be finished a second time.
    void release()
    {
        if (decoder && lingering && decoderHealthy)
            DecoderPark::park(decoderKey, std::move(decoder));
        decoder.reset();
        finishResults();
    }
};

PocketSphinxAnalyzer::PocketSphinxAnalyzer(
    SpeechModules modules, AnalyzerOptions options, std::shared_ptr<PocketSphinxStatisticsCounter> statistics)
    : m_work(std::make_shared<Work>()), m_control(std::make_shared<Control>())
{
    for (const auto& module : modules) {
        if (!module)
            continue;
        m_work->results.push_back(module->results());
        // Each module gets the recognised text, but once a model is set, later transcribers no
        // longer change it.
        if (const auto* ours = dynamic_cast<PocketSphinxTranscriber*>(module.get()); ours && !m_work->model)
            m_work->model = ours->model();
    }
    m_work->statistics = std::move(statistics);
    m_work->lingering = options.modelRetention == ModelRetention::lingering;
    m_control->queue = std::make_shared<SerialQueue>(QStringLiteral("lunavek.speech.recognizer"));
}

PocketSphinxAnalyzer::~PocketSphinxAnalyzer()
{
    if (!m_control->queue)
        return;
    // Not finished by its owner: stop the worker and wait for it here.
    m_work->cancelled = true;
    // The flag is set before the stream is closed: closing wakes the worker from waitNext(), and
    // decode() would otherwise take it for a normal end and push its last texts.
    m_work->closeStream();
    m_control->queue->post([work = m_work] { work->release(); });
    m_control->queue.reset();
}

Task<Expected<void>> PocketSphinxAnalyzer::setContext(AnalysisContext context)
{
    m_control->phrases = std::move(context.contextualStrings);
    co_return Expected<void> {};
}

Task<Expected<void>> PocketSphinxAnalyzer::prepareToAnalyze(AudioFormat format)
{
    // The coroutine keeps its own references, so what follows the await does not touch the
    // analyzer, which may be gone by then.
    const auto control = m_control;
    const auto work = m_work;
    if (!control->queue || work->cancelled)
        co_return std::unexpected(Error::cancelled());
    // Copied here because Control belongs to the main thread; a later setContext() takes effect
    // with the next prepare.
    const QStringList phrases = control->phrases;
    // Tasks are named before they are awaited: GCC 12 destroys temporaries
    // of an awaited expression twice.
    auto loading
        = runOnQueue<Expected<void>>(control->queue, [work, phrases, format] { return work->load(phrases, format); });
    auto prepared = co_await loading;
    if (prepared)
        control->prepared = true;
    co_return prepared;
}

Task<Expected<void>> PocketSphinxAnalyzer::analyzeSequence(std::shared_ptr<AnalyzerInputStream> stream)
{
    const auto control = m_control;
    const auto work = m_work;
    if (!stream)
        co_return std::unexpected(
            Error { ErrorKind::invalidArgument, appLocalizedString(QStringLiteral("没有音频流。")) });
    {
        std::lock_guard lock(work->streamMutex);
        work->stream = stream;
    }
    // Checked after the stream is stored: a cancellation either finds the stream and closes it, or
    // is noticed here.
    if (!control->queue || work->cancelled) {
        stream->close();
        co_return std::unexpected(Error::cancelled());
    }
    if (!control->prepared || control->analyzing) {
        stream->close();
        work->failResults(notPrepared());
        co_return std::unexpected(notPrepared());
    }
    // Never set back, so one analyzer decodes a single sequence.
    control->analyzing = true;
    auto decoding = runOnQueue<Expected<void>>(control->queue, [work, stream] { return work->decode(*stream); });
    co_return co_await decoding;
}

Task<> PocketSphinxAnalyzer::cancelAndFinishNow()
{
    const auto control = m_control;
    const auto work = m_work;
    work->cancelled = true;
    work->closeStream();
    if (!control->queue)
        co_return;
    // Taking the queue out before the await makes a second cancel, a later prepare and the
    // destructor see that the work is over.
    auto queue = std::exchange(control->queue, nullptr);
    auto releasing = runOnQueue<bool>(queue, [work] {
        work->release();
        return true;
    });
    co_await releasing;
    // Every job of the worker has run: joining its thread returns at once.
    queue.reset();
    // A lingering decoder is let go later.
    if (work->lingering)
        QtScheduler::shared().singleShot(kLingerSeconds, [] { DecoderPark::expire(); });
}

} // namespace lunavek::platform
