/*
 * Runs a movie take: callers queue samples under a mutex, and one worker thread takes them out and
 * feeds the encoder. The writer, its inputs and the worker share one State, and the worker's own
 * reference keeps it alive after the writer is gone. append() checks a sample, copies it if its
 * memory is only lent, and queues it in a second locked step; run() encodes in arrival order, then
 * closes the file on a finish or cancel. A status of completed, failed or cancelled is final and
 * is not overwritten.
 */
#include "platform/media/MovieAssetWriter.h"

#include "platform/async/ErrorKind.h"
#include "platform/media/MovieAssetWriterEncoder.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include <pthread.h>

namespace lunavek::platform {

namespace {

// About 16.7 million frames, nearly six minutes at 48 kHz. The cap lets the encoder narrow
// frameCount to int without loss and keeps the sizes from planeBytes() far from overflow.
constexpr int64_t kMaxPcmFrames = int64_t(1) << 24;

// Rows of each plane of a 4:2:0 frame, and the bytes a row needs at least.
int planeRows(const MovieVideoFrame& frame, int plane)
{
    // An odd height rounds up, so the last luma row still has chroma: 1081 rows give 541 chroma
    // rows.
    return plane == 0 ? frame.height : (frame.height + 1) / 2;
}

int planeRowBytes(const MovieVideoFrame& frame, int plane)
{
    if (plane == 0)
        return frame.width;
    const int chromaWidth = (frame.width + 1) / 2;
    // NV12 keeps both chroma samples side by side in one plane. A width of 5 needs 3 bytes per row
    // in a planar chroma plane and 6 in NV12's.
    return frame.layout == MovieVideoFrame::Layout::nv12 ? chromaWidth * 2 : chromaWidth;
}

bool wellFormed(const MovieVideoFrame& frame)
{
    if (frame.width <= 0 || frame.height <= 0 || !frame.presentationTime.isValid())
        return false;
    for (int p = 0; p < frame.planeCount(); ++p) {
        // A stride may exceed the row (padding) but not fall short of it. This also refuses
        // negative strides, which the casts to size_t in append() would turn into huge sizes.
        if (!frame.planes[size_t(p)] || frame.strides[size_t(p)] < planeRowBytes(frame, p))
            return false;
    }
    return true;
}

size_t planeBytes(const MoviePcmBuffer& buffer)
{
    // 1024 stereo int16 frames take 4096 bytes in one interleaved plane, or 2048 in each of two
    // separate planes.
    return size_t(buffer.frameCount) * size_t(bytesPerSample(buffer.format))
        * size_t(buffer.interleaved ? buffer.channels : 1);
}

bool wellFormed(const MoviePcmBuffer& buffer)
{
    if (buffer.frameCount <= 0 || buffer.frameCount > kMaxPcmFrames || buffer.channels < 1
        || buffer.channels > MoviePcmBuffer::maxChannels || buffer.sampleRate <= 0
        || !buffer.presentationTime.isValid())
        return false;
    for (int p = 0; p < buffer.planeCount(); ++p) {
        if (!buffer.planes[size_t(p)])
            return false;
    }
    return true;
}

} // namespace

// The mutex guards the fields from status to completion. path and options are set in create(),
// before State is shared, and do not change afterwards.
struct MovieAssetWriter::State : std::enable_shared_from_this<State> {
    using Item = std::variant<MovieVideoFrame, MoviePcmBuffer>;

    QString path;
    Options options;

    mutable std::mutex mutex;
    // Wakes the worker (new work, finish, stop) and readiness waiters (room).
    mutable std::condition_variable changed;
    MovieWriterStatus status = MovieWriterStatus::unknown;
    std::optional<Error> error;
    std::optional<MovieVideoSettings> videoSettings;
    std::optional<MovieAudioSettings> audioSettings;
    bool videoFinished = false;
    bool audioFinished = false;
    bool sessionStarted = false;
    MediaTime sessionStart;
    MediaTime lastVideoTime;
    std::deque<Item> queue;
    // These counts must change together with queue, under the same lock, since hasRoom() looks at
    // them and not at the queue.
    int queuedVideo = 0;
    int queuedAudio = 0;
    bool finishRequested = false;
    bool stopRequested = false;
    std::function<void()> completion;

    // Used by startWriting before the worker exists, then by the worker only.
    MovieAssetWriterEncoder encoder;
    std::thread worker;

    // The worker's thread function holds a reference, so the last one may be dropped on the worker
    // itself, for example after a completion that owned the writer. A thread cannot join itself,
    // and destroying a joinable std::thread ends the program, so that case detaches.
    ~State()
    {
        if (worker.joinable()) {
            if (worker.get_id() == std::this_thread::get_id())
                worker.detach();
            else
                worker.join();
        }
    }

    bool hasRoom(MovieAssetWriterInput::Kind kind) const
    {
        return kind == MovieAssetWriterInput::Kind::video ? queuedVideo < options.videoQueueLimit
                                                          : queuedAudio < options.audioQueueLimit;
    }

    // Call with the mutex held. A finish or cancel request closes the input at once, even while
    // the status still says writing, so no sample slips in behind it.
    bool accepting(MovieAssetWriterInput::Kind kind) const
    {
        const bool finished = kind == MovieAssetWriterInput::Kind::video ? videoFinished : audioFinished;
        return status == MovieWriterStatus::writing && !finished && !finishRequested && !stopRequested;
    }

    // Waits for room when writing offline; answers at once otherwise.
    bool ready(std::unique_lock<std::mutex>& lock, MovieAssetWriterInput::Kind kind) const
    {
        // The wait also ends when the input stops accepting, so a finish, cancel or encoder
        // failure releases a blocked caller with false.
        if (options.waitWhenBusy)
            changed.wait(lock, [&] { return !accepting(kind) || hasRoom(kind); });
        return accepting(kind) && hasRoom(kind);
    }

    void failWith(Error failure)
    {
        std::lock_guard lock(mutex);
        // A cancel that came while the encoder was busy wins: its status stays and the late error
        // is dropped.
        if (status != MovieWriterStatus::writing)
            return;
        status = MovieWriterStatus::failed;
        error = std::move(failure);
        // The worker lives on after a failure; it closes the file once finishWriting() or
        // cancelWriting() is called.
        queue.clear();
        queuedVideo = queuedAudio = 0;
        changed.notify_all();
    }

    void run()
    {
        pthread_setname_np(pthread_self(), "lunavek.encode");
        // The session start the encoder was last given. startSession() may run on another thread
        // while the encoder works, so the worker passes a new start on itself, ahead of the next
        // sample.
        MediaTime appliedStart;
        for (;;) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stopRequested || finishRequested || !queue.empty(); });
            // Tested before the queue and the finish request, so a cancel also overrides a finish
            // whose flush has not begun.
            if (stopRequested) {
                queue.clear();
                // The completion may own this writer: let it go outside the lock.
                std::function<void()> dropped = std::move(completion);
                lock.unlock();
                encoder.close();
                return;
            }
            // The queue goes before a finish request, so samples accepted before finishWriting()
            // are still encoded.
            if (!queue.empty()) {
                Item item = std::move(queue.front());
                queue.pop_front();
                if (std::holds_alternative<MovieVideoFrame>(item))
                    --queuedVideo;
                else
                    --queuedAudio;
                const bool writing = status == MovieWriterStatus::writing;
                if (!(sessionStart == appliedStart)) {
                    appliedStart = sessionStart;
                    encoder.setSessionStart(appliedStart);
                }
                lock.unlock();
                // Room opens when a sample is taken, not when it is encoded: with a limit of 8, a
                // ninth frame can be in the encoder.
                changed.notify_all();
                if (!writing)
                    continue;
                Expected<void> done = std::holds_alternative<MovieVideoFrame>(item)
                    ? encoder.encodeVideo(std::get<MovieVideoFrame>(item))
                    : encoder.encodeAudio(std::get<MoviePcmBuffer>(item));
                if (!done)
                    failWith(done.error());
                continue;
            }
            // Finish requested and everything queued is encoded.
            const bool writing = status == MovieWriterStatus::writing;
            lock.unlock();
            // Unlocked, because flushing can take a while. After a failure the flush is skipped,
            // and the status check below keeps the failed state although this result is a success.
            Expected<void> finished = writing ? encoder.finish() : Expected<void> {};
            encoder.close();
            lock.lock();
            if (status == MovieWriterStatus::writing) {
                if (finished) {
                    status = MovieWriterStatus::completed;
                } else {
                    status = MovieWriterStatus::failed;
                    error = finished.error();
                }
            }
            // Moved out of State, because a completion that owns the writer would otherwise form a
            // reference cycle with it. It runs unlocked, so it may call back into the writer.
            std::function<void()> done = std::move(completion);
            const bool cancelled = stopRequested;
            lock.unlock();
            changed.notify_all();
            if (done && !cancelled)
                done();
            return;
        }
    }
};

MovieAssetWriter::MovieAssetWriter(std::shared_ptr<State> state) : m_state(std::move(state)) { }

Expected<std::unique_ptr<MovieAssetWriter>> MovieAssetWriter::create(const QString& path, Options options)
{
    if (path.isEmpty())
        return fail(ErrorKind::invalidArgument, QStringLiteral("The movie needs a file path"));
    // With a limit of zero an input would have no room for good, and under waitWhenBusy a caller
    // would block until the writer ended.
    if (options.videoQueueLimit < 1 || options.audioQueueLimit < 1)
        return fail(ErrorKind::invalidArgument, QStringLiteral("The writer's queues need room for one sample"));
    auto state = std::make_shared<State>();
    state->path = path;
    state->options = options;
    return std::unique_ptr<MovieAssetWriter>(new MovieAssetWriter(std::move(state)));
}

MovieAssetWriter::~MovieAssetWriter()
{
    bool abandon = false;
    {
        std::lock_guard lock(m_state->mutex);
        // A finish already requested goes on without this object; the worker completes the file on
        // its own.
        abandon = !m_state->finishRequested;
    }
    if (abandon)
        cancelWriting();
}

QString MovieAssetWriter::path() const
{
    return m_state->path;
}

MovieWriterStatus MovieAssetWriter::status() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->status;
}

std::optional<Error> MovieAssetWriter::error() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->error;
}

bool MovieAssetWriter::canAddVideoInput(const MovieVideoSettings& settings) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->status == MovieWriterStatus::unknown && !m_state->videoSettings
        && MovieAssetWriterEncoder::canEncodeVideo(settings);
}

std::shared_ptr<MovieAssetWriterInput> MovieAssetWriter::addVideoInput(const MovieVideoSettings& settings)
{
    // Checked before locking, because canAddVideoInput() takes the same mutex, which is not
    // recursive.
    if (!canAddVideoInput(settings))
        return nullptr;
    std::lock_guard lock(m_state->mutex);
    m_state->videoSettings = settings;
    return std::make_shared<MovieAssetWriterInput>(m_state, MovieAssetWriterInput::Kind::video);
}

bool MovieAssetWriter::canAddAudioInput(const MovieAudioSettings& settings) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->status == MovieWriterStatus::unknown && !m_state->audioSettings
        && MovieAssetWriterEncoder::canEncodeAudio(settings);
}

std::shared_ptr<MovieAssetWriterInput> MovieAssetWriter::addAudioInput(const MovieAudioSettings& settings)
{
    if (!canAddAudioInput(settings))
        return nullptr;
    std::lock_guard lock(m_state->mutex);
    m_state->audioSettings = settings;
    return std::make_shared<MovieAssetWriterInput>(m_state, MovieAssetWriterInput::Kind::audio);
}

bool MovieAssetWriter::startWriting()
{
    State& s = *m_state;
    std::unique_lock lock(s.mutex);
    if (s.status != MovieWriterStatus::unknown)
        return false;
    if (!s.videoSettings && !s.audioSettings) {
        s.status = MovieWriterStatus::failed;
        s.error = Error { ErrorKind::invalidArgument, QStringLiteral("The movie has no inputs") };
        return false;
    }
    // Copied so that the encoders and the file can be opened without the lock; status() and
    // cancelWriting() stay usable meanwhile.
    const auto video = s.videoSettings;
    const auto audio = s.audioSettings;
    lock.unlock();
    Expected<void> opened = s.encoder.open(s.path, video, audio, s.options.storageCapacity);
    if (!opened)
        s.encoder.close();
    lock.lock();
    if (s.status != MovieWriterStatus::unknown) {
        // Cancelled while opening.
        lock.unlock();
        s.encoder.close();
        return false;
    }
    if (!opened) {
        s.status = MovieWriterStatus::failed;
        s.error = opened.error();
        return false;
    }
    s.status = MovieWriterStatus::writing;
    // Assigned with the mutex held, since finishWriting() tests joinable() under it to learn
    // whether a worker exists.
    s.worker = std::thread([self = m_state] { self->run(); });
    return true;
}

void MovieAssetWriter::startSession(MediaTime sourceTime)
{
    std::lock_guard lock(m_state->mutex);
    // The first valid time stays and later calls change nothing. Until then append() refuses
    // samples.
    if (m_state->sessionStarted || !sourceTime.isValid())
        return;
    m_state->sessionStarted = true;
    m_state->sessionStart = sourceTime;
}

void MovieAssetWriter::finishWriting(std::function<void()> completion)
{
    State& s = *m_state;
    std::unique_lock lock(s.mutex);
    // A repeated call, or one after a cancel, drops its completion without calling it.
    if (s.finishRequested || s.stopRequested)
        return;
    s.finishRequested = true;
    s.videoFinished = s.audioFinished = true;
    if (!s.worker.joinable()) {
        // Never started: nothing to write.
        lock.unlock();
        // Here the completion runs on the calling thread, before finishWriting() returns. A failed
        // startWriting() also ends up here, with its status left as failed.
        if (completion)
            completion();
        return;
    }
    s.completion = std::move(completion);
    lock.unlock();
    s.changed.notify_all();
}

void MovieAssetWriter::cancelWriting()
{
    State& s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopRequested)
            return;
        s.stopRequested = true;
        // A completed or failed result stands.
        if (s.status == MovieWriterStatus::unknown || s.status == MovieWriterStatus::writing)
            s.status = MovieWriterStatus::cancelled;
        s.queue.clear();
        s.queuedVideo = s.queuedAudio = 0;
    }
    // This does not wait for the worker: a sample being encoded is completed first, then the
    // worker closes the file.
    s.changed.notify_all();
}

MovieAssetWriterInput::MovieAssetWriterInput(std::shared_ptr<MovieAssetWriter::State> state, Kind kind)
    : m_state(std::move(state)), m_kind(kind)
{
}

bool MovieAssetWriterInput::isReadyForMoreMediaData() const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->ready(lock, m_kind);
}

void MovieAssetWriterInput::markAsFinished()
{
    std::lock_guard lock(m_state->mutex);
    if (m_kind == Kind::video)
        m_state->videoFinished = true;
    else
        m_state->audioFinished = true;
    // Samples already queued are still encoded; the wake-up is for a caller waiting for room on
    // this input.
    m_state->changed.notify_all();
}

bool MovieAssetWriterInput::append(const MovieVideoFrame& frame)
{
    if (m_kind != Kind::video || !wellFormed(frame))
        return false;
    auto& s = *m_state;
    // Call with the mutex held. The first frame may lie exactly on the session start; after that
    // each must be strictly later than the last one queued.
    const auto inOrder = [&] {
        return s.sessionStarted && frame.presentationTime >= s.sessionStart
            && !(s.lastVideoTime.isValid() && frame.presentationTime <= s.lastVideoTime);
    };
    {
        // Refuses early, before the copy; the decision that counts is taken
        // again below, under the same lock that records the frame.
        std::unique_lock lock(s.mutex);
        if (!s.ready(lock, m_kind) || !inOrder())
            return false;
    }
    MovieVideoFrame queued = frame;
    // A frame with storage is taken to keep its own planes alive and is queued without a copy.
    if (!queued.storage) {
        // Keep a copy: the caller's planes are only lent for this call.
        size_t total = 0;
        for (int p = 0; p < frame.planeCount(); ++p)
            total += size_t(frame.strides[size_t(p)]) * size_t(planeRows(frame, p));
        auto copy = std::make_shared<std::vector<uint8_t>>(total);
        size_t at = 0;
        for (int p = 0; p < frame.planeCount(); ++p) {
            // Whole strides are copied, padding included, so the strides in queued stay right. A
            // 1920x1080 NV12 frame with strides of 1920 takes 2073600 + 1036800 = 3110400 bytes.
            const size_t bytes = size_t(frame.strides[size_t(p)]) * size_t(planeRows(frame, p));
            std::memcpy(copy->data() + at, frame.planes[size_t(p)], bytes);
            queued.planes[size_t(p)] = copy->data() + at;
            at += bytes;
        }
        queued.storage = std::move(copy);
    }
    {
        // Checked and recorded in one locked section, so two threads
        // appending at once cannot queue frames out of order.
        std::lock_guard lock(s.mutex);
        // Unlike ready(), this does not wait: if another thread took the last room during the
        // copy, the frame is refused even with waitWhenBusy set.
        if (!s.accepting(m_kind) || !s.hasRoom(m_kind) || !inOrder())
            return false;
        s.lastVideoTime = frame.presentationTime;
        s.queue.emplace_back(std::move(queued));
        ++s.queuedVideo;
    }
    s.changed.notify_all();
    return true;
}

bool MovieAssetWriterInput::append(const MoviePcmBuffer& buffer)
{
    if (m_kind != Kind::audio || !wellFormed(buffer))
        return false;
    auto& s = *m_state;
    {
        std::unique_lock lock(s.mutex);
        // Audio times are not compared here: the encoder cuts what lies before the session start
        // or overlaps earlier audio, and fills gaps with silence.
        if (!s.ready(lock, m_kind) || !s.sessionStarted)
            return false;
    }
    MoviePcmBuffer queued = buffer;
    if (!queued.storage) {
        const size_t bytes = planeBytes(buffer);
        auto copy = std::make_shared<std::vector<uint8_t>>(bytes * size_t(buffer.planeCount()));
        for (int p = 0; p < buffer.planeCount(); ++p) {
            std::memcpy(copy->data() + size_t(p) * bytes, buffer.planes[size_t(p)], bytes);
            queued.planes[size_t(p)] = copy->data() + size_t(p) * bytes;
        }
        queued.storage = std::move(copy);
    }
    {
        // The lock was released for the copy, so a finish, a cancel or a full queue may have come
        // in between.
        std::lock_guard lock(s.mutex);
        if (!s.accepting(m_kind) || !s.hasRoom(m_kind) || !s.sessionStarted)
            return false;
        s.queue.emplace_back(std::move(queued));
        ++s.queuedAudio;
    }
    s.changed.notify_all();
    return true;
}

} // namespace lunavek::platform
