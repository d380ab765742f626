/*
 * Drives a movie writer through its whole life and then, where a movie results, reads the file
 * back with a probe, so that the checks rest on the written file as well as on the writer's own
 * status. The usual path is startTake, which creates the writer, adds inputs, starts writing and
 * opens the session, then feed, then finishWriting with a Completion to wait on, then probeMovie.
 * That order matters: inputs are fixed once writing starts, and samples are refused until a
 * session is open. Tests of refusal, a full disk, cancelling and a stuck output call the writer
 * directly where they need other options.
 */
#include "platform/media/MovieAssetWriter.h"
#include "platform/async/ErrorKind.h"

#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lunavek::platform;
using lunavek::test::makeNv12Pattern;
using lunavek::test::makeTone;
using lunavek::test::probeMovie;

namespace {

// Waits for a writer's finishing completion.
class Completion {
public:
    // The returned function keeps a pointer to this object, so the Completion must outlive every
    // call the writer may still make. It counts calls instead of setting a flag, which lets a test
    // prove that a second finish did not report again.
    std::function<void()> callback()
    {
        return [this] {
            std::lock_guard lock(m_mutex);
            ++m_calls;
            // Notified with the lock held: a waiter cannot leave wait() and destroy this object
            // until the lock is released.
            m_done.notify_all();
        };
    }
    // The predicate also covers a completion that came before the wait began. Returns false after
    // 60 s without one, so a hung writer fails its test instead of blocking the run.
    bool wait()
    {
        std::unique_lock lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::seconds(60), [this] { return m_calls > 0; });
    }
    int calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    // Guards m_calls, which the writer's callback may change on another thread.
    std::mutex m_mutex;
    std::condition_variable m_done;
    int m_calls = 0;
};

// A time is value / timescale seconds: at(3000, 30) is 100 s and at(4800, 48000) is 0.1 s.
MediaTime at(int64_t value, int32_t timescale)
{
    return MediaTime { value, timescale };
}

// The frame only points into the image's planes, so the image must stay alive and unchanged while
// the frame is in use.
MovieVideoFrame frameOf(const lunavek::test::Nv12Image& image, MediaTime time)
{
    MovieVideoFrame frame;
    frame.width = image.width;
    frame.height = image.height;
    frame.planes[0] = image.luma.data();
    frame.strides[0] = image.width;
    frame.planes[1] = image.chroma.data();
    // Chroma is one interleaved pair of bytes for every two pixels, rounded up for odd widths: 321
    // pixels give 161 pairs, or 322 bytes a row.
    frame.strides[1] = (image.width + 1) / 2 * 2;
    frame.presentationTime = time;
    return frame;
}

// Wraps interleaved samples without copying them; the vector must outlive the buffer. The channel
// count must not be zero here, because it divides.
MoviePcmBuffer pcmOf(const std::vector<int16_t>& samples, int rate, int channels, MediaTime time)
{
    MoviePcmBuffer buffer;
    buffer.format = SampleFormat::int16;
    buffer.sampleRate = rate;
    buffer.channels = channels;
    // A frame is one sample of each channel, so 960 stereo samples are 480 frames.
    buffer.frameCount = int64_t(samples.size()) / channels;
    buffer.planes[0] = reinterpret_cast<const uint8_t*>(samples.data());
    buffer.presentationTime = time;
    return buffer;
}

// What a running take needs. The audio input stays null when the take was started without audio
// settings, and feed relies on that.
struct Take {
    std::unique_ptr<MovieAssetWriter> writer;
    std::shared_ptr<MovieAssetWriterInput> video;
    std::shared_ptr<MovieAssetWriterInput> audio;
};

// Returns a take that is ready for samples. Its checks are EXPECT rather than ASSERT because
// gtest's ASSERT macros can only be used in functions that return void.
Take startTake(const QString& path, MovieVideoSettings video, std::optional<MovieAudioSettings> audio, MediaTime start,
    MovieAssetWriter::Options options = {})
{
    // Set whatever the caller passed: tests append faster than real time and feed asserts that
    // each append succeeds, so a busy encoder has to hold the caller up rather than refuse.
    options.waitWhenBusy = true;
    Take take;
    auto created = MovieAssetWriter::create(path, options);
    EXPECT_TRUE(created.has_value());
    take.writer = std::move(*created);
    take.video = take.writer->addVideoInput(video);
    EXPECT_TRUE(take.video);
    if (audio) {
        take.audio = take.writer->addAudioInput(*audio);
        EXPECT_TRUE(take.audio);
    }
    EXPECT_TRUE(take.writer->startWriting());
    // Source time `start` becomes time zero of the movie. The session is opened only after
    // startWriting.
    take.writer->startSession(start);
    return take;
}

// Appends `frames` frames 1/30 s apart from source time `first` (in 1/30 s
// units), and 10 ms tone buffers covering the same stretch.
void feed(Take& take, int width, int height, int first, int frames, int rate = 0, int channels = 0)
{
    // Each frame is followed by the audio of the same stretch, so neither track runs far ahead of
    // the other. A failing ASSERT leaves only this function, not the test that called it.
    for (int i = 0; i < frames; ++i) {
        const auto image = makeNv12Pattern(width, height, first + i);
        ASSERT_TRUE(take.video->isReadyForMoreMediaData());
        ASSERT_TRUE(take.video->append(frameOf(image, at(first + i, 30))));
        if (take.audio && rate > 0) {
            // Buffers of at most 10 ms covering this frame's stretch.
            const int perBuffer = rate / 100;
            // Multiplying before dividing makes each stretch begin exactly where the last one
            // ended, even for a rate that 30 does not divide. At 48000 Hz frame 1 covers samples
            // 1600 up to 3200.
            const int64_t firstSample = int64_t(first + i) * rate / 30;
            const int64_t endSample = int64_t(first + i + 1) * rate / 30;
            for (int64_t s = firstSample; s < endSample; s += perBuffer) {
                // The last buffer of a stretch is shorter: 1600 samples go out as 480, 480, 480
                // and 160.
                const int count = int(std::min<int64_t>(perBuffer, endSample - s));
                const auto tone = makeTone(rate, channels, s, count);
                ASSERT_TRUE(take.audio->isReadyForMoreMediaData());
                ASSERT_TRUE(take.audio->append(pcmOf(tone, rate, channels, at(s, rate))));
            }
        }
    }
}

// gtest builds a new fixture object for each test, so the directory is made anew for each of them.
class MovieAssetWriterTest : public ::testing::Test {
protected:
    QString dir = lunavek::test::makeTempDir(QStringLiteral("writer"));
    QString path(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }
};

TEST_F(MovieAssetWriterTest, WritesQuickTimeMovieReadableBack)
{
    struct Case {
        MovieVideoSettings video;
        MovieAudioSettings audio;
        int sourceRate;
        int sourceChannels;
        int expectWidth;
        int expectHeight;
    };
    // Each row gives the video settings, the audio settings, the rate and channels of the tone
    // that is fed, and the size expected in the file. The last row feeds 321x241 frames and
    // expects one column and one row fewer.
    const Case cases[] = {
        { { 320, 240 }, { 48000, 1, 128000 }, 48000, 1, 320, 240 },
        { { 320, 240 }, { 44100, 2, 128000 }, 44100, 2, 320, 240 },
        // Resampled and downmixed to what the input was set up with.
        { { 320, 240 }, { 48000, 1, 128000 }, 44100, 2, 320, 240 },
        // 4:2:0 needs even sizes.
        { { 321, 241 }, { 48000, 2, 128000 }, 48000, 1, 320, 240 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.video.width << "x" << c.video.height << " " << c.audio.sampleRate << "/"
                                        << c.audio.channels << " from " << c.sourceRate << "/" << c.sourceChannels);
        const QString file = path("movie.mov");
        // The session starts at a source time far from zero.
        Take take = startTake(file, c.video, c.audio, at(3000, 30));
        // 30 frames at 1/30 s make a take of exactly one second, which the packet count and the
        // durations below rely on.
        feed(take, c.video.width, c.video.height, 3000, 30, c.sourceRate, c.sourceChannels);
        Completion done;
        take.writer->finishWriting(done.callback());
        ASSERT_TRUE(done.wait());
        ASSERT_EQ(take.writer->status(), MovieWriterStatus::completed);

        const auto movie = probeMovie(file);
        ASSERT_TRUE(movie);
        // A brand is always four characters, hence the two trailing spaces.
        EXPECT_EQ(movie->majorBrand, QStringLiteral("qt  "));
        ASSERT_TRUE(movie->video && movie->audio);
        EXPECT_EQ(movie->video->codec, QStringLiteral("h264"));
        EXPECT_EQ(movie->video->width, c.expectWidth);
        EXPECT_EQ(movie->video->height, c.expectHeight);
        EXPECT_EQ(movie->video->pixelFormat, QStringLiteral("yuv420p"));
        // Without B-frames packets are stored in display order, which is what lets the loop below
        // compare packet i with time i / 30.
        EXPECT_FALSE(movie->video->hasBFrames);
        ASSERT_EQ(movie->video->packetTimes.size(), 30u);
        // The first frame was stamped 100 s but must land at 0: times in the file count from the
        // session start.
        for (size_t i = 0; i < movie->video->packetTimes.size(); ++i)
            EXPECT_NEAR(movie->video->packetTimes[i], double(i) / 30.0, 1e-6) << "frame " << i;
        EXPECT_EQ(movie->audio->codec, QStringLiteral("aac"));
        EXPECT_EQ(movie->audio->sampleRate, c.audio.sampleRate);
        EXPECT_EQ(movie->audio->channels, c.audio.channels);
        // A wide band, 88 to 168 kbit/s, since an encoder only aims at its bit rate and one second
        // is a short sample.
        EXPECT_NEAR(double(movie->audio->bitRate), 128000.0, 40000.0);
        // The encoder's priming stays in the file, hidden by an edit list.
        ASSERT_FALSE(movie->audio->packetTimes.empty());
        // One AAC packet holds 1024 samples, so the priming packet sits at -1024 / 48000, about
        // -0.0213 s, for the 48 kHz cases.
        EXPECT_NEAR(movie->audio->packetTimes.front(), -1024.0 / c.audio.sampleRate, 1e-6);
        EXPECT_NEAR(movie->audio->duration, 1.0, 0.01);
        // The next case writes to the same path.
        QFile::remove(file);
    }
}

TEST_F(MovieAssetWriterTest, KeepsTheAudioTrackContinuousAcrossOverlapsAndGaps)
{
    // Buffers of 100 ms at 48 kHz placed by their timestamps. An overlap
    // loses the overlapping head, a gap is filled with silence: the track
    // ends where the last buffer ends and its timestamps only go forward.
    struct Case {
        const char* name;
        std::vector<int64_t> starts; // in samples from the session start
        int64_t end;
    };
    // Each buffer is 4800 samples long. In the 20 ms overlap the second buffer starts at 3840, 960
    // samples before the first ends, and the last one ends at 7680 + 4800 = 12480. The wholly
    // older buffer covers 2400 to 7200, all of it already written. The gap runs from 9600 to
    // 12960, which is 3360 samples or 70 ms.
    const Case cases[] = {
        { "contiguous", { 0, 4800, 9600 }, 14400 },
        { "overlapping by 20 ms", { 0, 3840, 7680 }, 12480 },
        { "wholly older", { 0, 4800, 2400, 9600 }, 14400 },
        { "gap of 70 ms", { 0, 4800, 12960 }, 17760 },
        { "starting late", { 2400, 7200 }, 12000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("audio.mov");
        Take take = startTake(file, { 64, 48 }, MovieAudioSettings { 48000, 1, 128000 }, at(0, 1));
        const auto image = makeNv12Pattern(64, 48, 0);
        ASSERT_TRUE(take.video->append(frameOf(image, at(0, 1))));
        for (int64_t start : c.starts) {
            const auto tone = makeTone(48000, 1, start, 4800);
            // Append must succeed even for a buffer that is wholly older and adds nothing, unlike
            // a late video frame, which is refused.
            ASSERT_TRUE(take.audio->append(pcmOf(tone, 48000, 1, at(start, 48000))));
        }
        Completion done;
        take.writer->finishWriting(done.callback());
        ASSERT_TRUE(done.wait());
        ASSERT_EQ(take.writer->status(), MovieWriterStatus::completed);
        const auto movie = probeMovie(file);
        ASSERT_TRUE(movie && movie->audio);
        const auto& times = movie->audio->packetTimes;
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GT(times[i], times[i - 1]) << "packet " << i;
        // Start plus duration gives the end of the track, so a late start needs no case of its
        // own. The tolerance of 1 ms is 48 samples.
        EXPECT_NEAR(movie->audio->startTime + movie->audio->duration, double(c.end) / 48000.0, 1e-3);
        QFile::remove(file);
    }
}

// Walks one writer through its states and tries at each what that state must refuse: before the
// start, before the session, during it, after the input is finished and after the writer is
// finishing.
TEST_F(MovieAssetWriterTest, RefusesSamplesItCannotWrite)
{
    const QString file = path("refuse.mov");
    auto created = MovieAssetWriter::create(file);
    ASSERT_TRUE(created);
    MovieAssetWriter& writer = **created;
    auto video = writer.addVideoInput({ 64, 48 });
    auto audio = writer.addAudioInput({ 48000, 1, 128000 });
    ASSERT_TRUE(video && audio);
    EXPECT_FALSE(writer.addVideoInput({ 64, 48 })) << "one video input only";
    EXPECT_FALSE(writer.canAddAudioInput({ 47999, 1, 128000 }));
    EXPECT_FALSE(writer.canAddVideoInput({ 0, 0 }));

    const auto image = makeNv12Pattern(64, 48, 0);
    EXPECT_FALSE(video->isReadyForMoreMediaData()) << "not started";
    EXPECT_FALSE(video->append(frameOf(image, at(10, 30))));
    ASSERT_TRUE(writer.startWriting());
    EXPECT_FALSE(writer.canAddAudioInput({ 44100, 2, 128000 })) << "inputs are fixed once writing";
    EXPECT_FALSE(video->append(frameOf(image, at(10, 30)))) << "no session yet";
    writer.startSession(at(10, 30));
    EXPECT_TRUE(video->isReadyForMoreMediaData());

    const auto tone = makeTone(48000, 1, 0, 480);
    struct Refused {
        const char* name;
        bool appended;
    };
    // The malformed frames carry 12/30, a time inside the session, so the time cannot be the
    // reason for their refusal. The frame at 11/30 accepted further down then shows that a refused
    // frame does not move the input's last time forward.
    MovieVideoFrame noPlanes = frameOf(image, at(12, 30));
    noPlanes.planes[1] = nullptr;
    MovieVideoFrame narrowStride = frameOf(image, at(12, 30));
    // A row of this image needs 64 bytes.
    narrowStride.strides[0] = 10;
    MoviePcmBuffer noChannels = pcmOf(tone, 48000, 1, at(0, 48000));
    // Cleared only after pcmOf has run, because pcmOf divides by the channel count.
    noChannels.channels = 0;
    // The appends run here, in the order listed, while the array is being filled; the loop below
    // only reports their results.
    const Refused refused[] = {
        { "frame before the session", video->append(frameOf(image, at(9, 30))) },
        { "frame without a time", video->append(frameOf(image, MediaTime {})) },
        { "frame without chroma", video->append(noPlanes) },
        { "stride narrower than a row", video->append(narrowStride) },
        { "audio on the video input", video->append(pcmOf(tone, 48000, 1, at(0, 48000))) },
        { "video on the audio input", audio->append(frameOf(image, at(12, 30))) },
        { "audio without channels", audio->append(noChannels) },
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(r.appended) << r.name;

    EXPECT_TRUE(video->append(frameOf(image, at(11, 30))));
    EXPECT_FALSE(video->append(frameOf(image, at(11, 30)))) << "same time as the previous frame";
    // 21/60 equals 10.5/30, so times must be compared as fractions: by value alone, 21 would look
    // later than 11.
    EXPECT_FALSE(video->append(frameOf(image, at(21, 60)))) << "earlier than the previous frame";
    video->markAsFinished();
    EXPECT_FALSE(video->isReadyForMoreMediaData());
    EXPECT_FALSE(video->append(frameOf(image, at(12, 30)))) << "marked as finished";
    // Finishing the video input leaves the audio input open.
    EXPECT_TRUE(audio->append(pcmOf(tone, 48000, 1, at(11, 30))));

    Completion done;
    writer.finishWriting(done.callback());
    // Refused as soon as finishWriting has been called, whether or not the completion has come
    // yet.
    EXPECT_FALSE(audio->append(pcmOf(tone, 48000, 1, at(12, 30)))) << "finishing";
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(writer.status(), MovieWriterStatus::completed);
    writer.finishWriting(done.callback());
    EXPECT_EQ(done.calls(), 1) << "a second finish does nothing";
    const auto movie = probeMovie(file);
    ASSERT_TRUE(movie && movie->video);
    // Of all the frames tried, only the one at 11/30 was accepted.
    EXPECT_EQ(movie->video->packetTimes.size(), 1u);
}

TEST_F(MovieAssetWriterTest, FramesAppendedFromTwoThreadsAtOnceAreQueuedInOrder)
{
    // Each thread takes the next time and appends it; a frame overtaken by
    // a later one between its check and its queueing must be refused, not
    // queued behind it.
    const QString file = path("two-threads.mov");
    Take take = startTake(file, { 640, 480 }, std::nullopt, at(0, 30));
    const auto image = makeNv12Pattern(640, 480, 0);
    std::atomic<int> next { 0 };
    std::atomic<int> accepted { 0 };
    const auto appendFrames = [&] {
        for (int i = 0; i < 150; ++i) {
            // Taking a time and appending it are two separate steps, so the threads can swap in
            // between: one takes 5, the other takes 6 and appends it first, and then 5 comes too
            // late.
            const int t = next.fetch_add(1);
            // A refusal is an expected outcome here, so it is counted rather than asserted.
            if (take.video->append(frameOf(image, at(t, 30))))
                accepted.fetch_add(1);
        }
    };
    std::thread first(appendFrames);
    std::thread second(appendFrames);
    // Both threads must be done before finishing, or late appends would be refused for another
    // reason and the count would still be moving.
    first.join();
    second.join();
    Completion done;
    take.writer->finishWriting(done.callback());
    ASSERT_TRUE(done.wait());
    ASSERT_EQ(take.writer->status(), MovieWriterStatus::completed)
        << (take.writer->error() ? take.writer->error()->message.toStdString() : std::string());
    const auto movie = probeMovie(file);
    ASSERT_TRUE(movie && movie->video);
    std::vector<double> times = movie->video->packetTimes;
    // An append that returned true is a promise: its frame must be in the file.
    EXPECT_EQ(int(times.size()), accepted.load());
    // adjacent_find sees only neighbours, so equal times have to be brought together first.
    std::sort(times.begin(), times.end());
    EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end()) << "no time written twice";
}

TEST_F(MovieAssetWriterTest, FullDiskEndsInFailureNeverInCompletion)
{
    struct Case {
        const char* name;
        QString file;
        // The number of bytes the writer may store; nullopt sets no limit, since /dev/full already
        // fails each write with a full-disk error.
        std::optional<int64_t> capacity;
        // Whether startWriting succeeds. With no room at all it fails at once, while 60000 bytes
        // let the take begin and run out later.
        bool starts;
    };
    const Case cases[] = {
        { "/dev/full", QStringLiteral("/dev/full"), std::nullopt, false },
        { "no room for the header", path("empty.mov"), 0, false },
        { "full during the take", path("full.mov"), 60000, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieAssetWriter::Options options;
        options.storageCapacity = c.capacity;
        options.waitWhenBusy = true;
        auto created = MovieAssetWriter::create(c.file, options);
        // Creating the writer succeeds in all three cases; the lack of space shows only once
        // writing starts.
        ASSERT_TRUE(created);
        MovieAssetWriter& writer = **created;
        auto video = writer.addVideoInput({ 320, 240 });
        auto audio = writer.addAudioInput({ 48000, 1, 128000 });
        ASSERT_TRUE(video && audio);
        const bool started = writer.startWriting();
        ASSERT_EQ(started, c.starts);
        if (started) {
            writer.startSession(at(0, 30));
            // Frames of fresh detail, so the movie outgrows the disk.
            for (int i = 0; i < 60 && writer.status() == MovieWriterStatus::writing; ++i) {
                auto image = makeNv12Pattern(320, 240, i);
                for (size_t p = 0; p < image.luma.size(); ++p)
                    image.luma[p] = uint8_t((p * 7919u + size_t(i) * 104729u) >> 3);
                // The result is ignored because the disk is meant to fill up at some unknown
                // frame. The loop's condition then ends it when the status leaves `writing`.
                if (video->isReadyForMoreMediaData())
                    video->append(frameOf(image, at(i, 30)));
            }
            Completion done;
            writer.finishWriting(done.callback());
            // The completion must come for a failed take too, or an owner waiting for it would
            // hang.
            ASSERT_TRUE(done.wait());
        }
        EXPECT_EQ(writer.status(), MovieWriterStatus::failed);
        ASSERT_TRUE(writer.error());
        EXPECT_EQ(writer.error()->kind, ErrorKind::io);
        EXPECT_TRUE(writer.error()->message.contains(QStringLiteral("No space left on device")))
            << writer.error()->message.toStdString();
    }
}

TEST_F(MovieAssetWriterTest, CancelledWriterStopsWithoutCompletion)
{
    const QString file = path("cancel.mov");
    Take take = startTake(file, { 64, 48 }, std::nullopt, at(0, 30));
    feed(take, 64, 48, 0, 5);
    Completion done;
    take.writer->cancelWriting();
    EXPECT_EQ(take.writer->status(), MovieWriterStatus::cancelled);
    EXPECT_FALSE(take.video->isReadyForMoreMediaData());
    // A finish after a cancel must neither report nor change anything.
    take.writer->finishWriting(done.callback());
    // Destroyed before the count is read, so that a completion made during destruction would be
    // caught as well.
    take.writer.reset();
    EXPECT_EQ(done.calls(), 0);
    // Removing succeeds only if the file exists, which proves that cancelling did not delete it.
    EXPECT_TRUE(QFile::remove(file)) << "the file is left for the owner to remove";
}

TEST_F(MovieAssetWriterTest, AudioInputWithoutSamplesStillGivesAPlayableMovie)
{
    const QString file = path("silent.mov");
    Take take = startTake(file, { 64, 48 }, MovieAudioSettings { 48000, 1, 128000 }, at(0, 30));
    // Called without a rate, so feed appends no audio although the take has an audio input.
    feed(take, 64, 48, 0, 10);
    Completion done;
    take.writer->finishWriting(done.callback());
    ASSERT_TRUE(done.wait());
    ASSERT_EQ(take.writer->status(), MovieWriterStatus::completed);
    const auto movie = probeMovie(file);
    ASSERT_TRUE(movie && movie->video);
    EXPECT_EQ(movie->video->packetTimes.size(), 10u);
    // Ten frames last a third of a second, and the empty audio track must not change that.
    EXPECT_NEAR(movie->duration, 10.0 / 30.0, 0.01);
}

TEST_F(MovieAssetWriterTest, BusyEncoderMakesTheInputNotReadyInsteadOfWaiting)
{
    // The movie goes into a pipe nobody reads: once the pipe is full the
    // writer's thread is stuck, and appending must refuse rather than wait.
    const QString pipe = path("pipe.mov");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // O_NONBLOCK lets this open return although nobody writes yet. With a reader in place, the
    // writer can open its end without waiting.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    MovieAssetWriter::Options options;
    // A short queue that fills soon after the pipe does. waitWhenBusy is left unset, as this test
    // is about refusing.
    options.videoQueueLimit = 2;
    auto created = MovieAssetWriter::create(pipe, options);
    ASSERT_TRUE(created);
    std::unique_ptr<MovieAssetWriter> writer = std::move(*created);
    auto video = writer->addVideoInput({ 320, 240 });
    ASSERT_TRUE(video && writer->startWriting());
    writer->startSession(at(0, 30));
    // Back to blocking reads, so that the draining loop at the end waits for more data instead of
    // stopping when the pipe is briefly empty.
    ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);

    int accepted = 0;
    bool refused = false;
    auto image = makeNv12Pattern(320, 240, 0);
    uint32_t seed = 1;
    // The bound keeps the test finite if the input never refuses.
    for (int i = 0; i < 5000 && !refused; ++i) {
        for (auto& byte : image.luma) {
            // Noise hardly compresses, so a few frames fill the pipe. The top byte is used because
            // the low bits of such a generator repeat quickly.
            seed = seed * 1664525u + 1013904223u;
            byte = uint8_t(seed >> 24);
        }
        if (video->isReadyForMoreMediaData() && video->append(frameOf(image, at(i, 30))))
            ++accepted;
        else
            refused = true;
    }
    EXPECT_TRUE(refused);
    EXPECT_GT(accepted, 0);

    // Cancelling frees the writer's thread once the pipe is read again.
    writer->cancelWriting();
    char drain[65536];
    // Read returns 0 once the writing end is closed, so the loop lasts until the writer has let go
    // of the file. Closing the reader earlier would turn a pending write into SIGPIPE.
    while (::read(reader, drain, sizeof drain) > 0) { }
    ::close(reader);
    writer.reset();
}

} // namespace
