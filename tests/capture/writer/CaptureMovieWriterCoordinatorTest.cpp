#include "capture/CaptureMovieWriterCoordinator.h"
#include "platform/async/ErrorKind.h"

#include "support/MovieProbe.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <functional>
#include <mutex>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace lunavek;
using lunavek::test::probeMovie;
using platform::MediaTime;

namespace {

constexpr int kRate = 48000;
// Source times of the camera clock start far from zero.
constexpr int64_t kOrigin = 300; // in frames of 1/30 s

struct Report {
    QString path;
    double duration = -1;
    int64_t size = -1;
    bool discarded = false;
    std::optional<platform::Error> error;
};

// Collects the coordinator's callbacks from whatever thread they come.
class Reports {
public:
    void attach(CaptureMovieWriterCoordinator& coordinator)
    {
        coordinator.setOnDidStartRecording([this] {
            std::lock_guard lock(m_mutex);
            ++m_starts;
        });
        coordinator.setOnDidFinishRecording([this](const QString& path, double duration, int64_t size, bool discarded,
                                                const std::optional<platform::Error>& error) {
            std::lock_guard lock(m_mutex);
            m_reports.push_back({ path, duration, size, discarded, error });
            m_changed.notify_all();
        });
    }
    // The first report, waiting for the writer to finish if need be.
    std::optional<Report> first()
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return !m_reports.empty(); }))
            return std::nullopt;
        return m_reports.front();
    }
    size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_reports.size();
    }
    int starts()
    {
        std::lock_guard lock(m_mutex);
        return m_starts;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
    int m_starts = 0;
};

platform::MovieAssetWriter::Options offline()
{
    platform::MovieAssetWriter::Options options;
    // Tests feed faster than real time: wait for the encoder rather than
    // drop, so every frame counts.
    options.waitWhenBusy = true;
    return options;
}

CaptureMovieWriterCoordinator::AssetWriterFactory factoryWith(platform::MovieAssetWriter::Options options)
{
    return [options](const QString& path) { return platform::MovieAssetWriter::create(path, options); };
}

class CoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override { make(factoryWith(offline())); }

    void make(CaptureMovieWriterCoordinator::AssetWriterFactory factory)
    {
        coordinator.reset();
        reports = std::make_unique<Reports>();
        coordinator = std::make_unique<CaptureMovieWriterCoordinator>(relay, std::move(factory));
        reports->attach(*coordinator);
    }

    // Camera frame number k (source time (origin + k) / 30 s), reporting
    // `format` as its format description.
    void frame(int k, std::optional<platform::MovieVideoSettings> format = platform::MovieVideoSettings { 64, 48 })
    {
        auto image = std::make_shared<lunavek::test::Nv12Image>(lunavek::test::makeNv12Pattern(64, 48, k));
        CaptureVideoSample sample;
        sample.formatDescription = format;
        sample.frame.width = 64;
        sample.frame.height = 48;
        sample.frame.planes[0] = image->luma.data();
        sample.frame.strides[0] = 64;
        sample.frame.planes[1] = image->chroma.data();
        sample.frame.strides[1] = 64;
        sample.frame.presentationTime = MediaTime { kOrigin + k, 30 };
        sample.frame.storage = image;
        coordinator->queue().post([this, sample] { coordinator->handleVideoSample(sample); });
    }

    // Camera audio: `count` samples from sample `first` on the same clock.
    void audio(int64_t first, int count, CaptureAudioFormatDescription format = mono(), int channels = 1)
    {
        auto tone = std::make_shared<std::vector<int16_t>>(lunavek::test::makeTone(kRate, channels, first, count));
        CaptureAudioSample sample;
        sample.formatDescription = format;
        sample.pcm.format = platform::SampleFormat::int16;
        sample.pcm.sampleRate = kRate;
        sample.pcm.channels = channels;
        sample.pcm.frameCount = count;
        sample.pcm.planes[0] = reinterpret_cast<const uint8_t*>(tone->data());
        sample.pcm.presentationTime = MediaTime { kOrigin * (kRate / 30) + first, kRate };
        sample.pcm.storage = tone;
        coordinator->queue().post([this, sample] { coordinator->handleAudioSample(sample); });
    }

    // Buffers of at most 10 ms covering the stretch of frame k.
    void audioFor(int k, CaptureAudioFormatDescription format = mono())
    {
        const int64_t end = int64_t(k + 1) * kRate / 30;
        for (int64_t s = int64_t(k) * kRate / 30; s < end; s += 480)
            audio(s, int(std::min<int64_t>(480, end - s)), format);
    }

    // Frames first..last with the audio covering their stretch.
    void take(int first, int last)
    {
        for (int k = first; k <= last; ++k) {
            audioFor(k);
            frame(k);
        }
    }

    static CaptureAudioFormatDescription mono() { return { CaptureAudioFormatDescription::Stream { kRate, 1 } }; }

    void pause()
    {
        coordinator->performOnQueue([](CaptureMovieWriterCoordinator& c) { c.pauseOnQueue(); });
    }
    void resume()
    {
        coordinator->performOnQueue([](CaptureMovieWriterCoordinator& c) { c.resumeOnQueue(); });
    }
    void settle()
    {
        coordinator->queue().sync([] {});
    }

    // The movie's frame times, which must sit exactly 1/30 s apart from 0.
    static void expectEvenFrames(const lunavek::test::ProbedMovie& movie, size_t frames)
    {
        ASSERT_TRUE(movie.video);
        ASSERT_EQ(movie.video->packetTimes.size(), frames);
        for (size_t i = 0; i < frames; ++i)
            EXPECT_NEAR(movie.video->packetTimes[i], double(i) / 30.0, 1e-6) << "frame " << i;
    }

    QString dir = lunavek::test::makeTempDir(QStringLiteral("coordinator"));
    QString moviePath = dir + QStringLiteral("/take.mov");
    std::shared_ptr<platform::CaptureAudioSampleRelay> relay = std::make_shared<platform::CaptureAudioSampleRelay>();
    std::unique_ptr<Reports> reports;
    std::unique_ptr<CaptureMovieWriterCoordinator> coordinator;
};

TEST_F(CoordinatorTest, WritesAKeptTakeWithTheTracksItWasGiven)
{
    using Stream = CaptureAudioFormatDescription::Stream;
    struct Case {
        const char* name;
        std::optional<platform::MovieVideoSettings> videoFormat;
        // The audio format seen before the first frame, if any.
        std::optional<CaptureAudioFormatDescription> audioFormat;
        int width, height, rate, channels;
    };
    const Case cases[] = {
        { "as described", platform::MovieVideoSettings { 64, 48 },
            CaptureAudioFormatDescription { Stream { 44100, 2 } }, 64, 48, 44100, 2 },
        { "0 x 0 frame", platform::MovieVideoSettings { 0, 0 }, std::nullopt, 1920, 1080, 48000, 1 },
        { "no audio yet", platform::MovieVideoSettings { 64, 48 }, std::nullopt, 64, 48, 48000, 1 },
        { "more than two channels", platform::MovieVideoSettings { 64, 48 },
            CaptureAudioFormatDescription { Stream { 32000, 6 } }, 64, 48, 32000, 2 },
        { "rate of 0", platform::MovieVideoSettings { 64, 48 }, CaptureAudioFormatDescription { Stream { 0, 1 } }, 64,
            48, 48000, 1 },
        { "no stream description", platform::MovieVideoSettings { 64, 48 }, CaptureAudioFormatDescription {}, 64, 48,
            48000, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(factoryWith(offline()));
        coordinator->beginRecording(moviePath);
        if (c.audioFormat)
            audio(-480, 480, *c.audioFormat);
        for (int k = 0; k < 10; ++k) {
            audioFor(k, c.audioFormat.value_or(mono()));
            frame(k, c.videoFormat);
        }
        coordinator->finishRecording(false);
        const auto report = reports->first();
        ASSERT_TRUE(report);
        EXPECT_EQ(reports->starts(), 1);
        EXPECT_EQ(report->path, moviePath);
        EXPECT_FALSE(report->discarded);
        EXPECT_FALSE(report->error) << report->error->message.toStdString();
        EXPECT_NEAR(report->duration, 9.0 / 30.0, 1e-9);
        EXPECT_EQ(report->size, QFileInfo(moviePath).size());
        EXPECT_GT(report->size, 0);

        const auto movie = probeMovie(moviePath);
        ASSERT_TRUE(movie && movie->video && movie->audio);
        EXPECT_EQ(movie->majorBrand, QStringLiteral("qt  "));
        EXPECT_EQ(movie->video->codec, QStringLiteral("h264"));
        EXPECT_EQ(movie->video->width, c.width);
        EXPECT_EQ(movie->video->height, c.height);
        EXPECT_EQ(movie->audio->codec, QStringLiteral("aac"));
        EXPECT_EQ(movie->audio->sampleRate, c.rate);
        EXPECT_EQ(movie->audio->channels, c.channels);
        expectEvenFrames(*movie, 10);
        // Audio older than the first frame is left out: the track starts at
        // the movie's start and lasts as long as the frames' stretch.
        EXPECT_NEAR(movie->audio->startTime + movie->audio->duration, 10.0 / 30.0, 0.002);
    }
}

TEST_F(CoordinatorTest, PausesLeaveTheFramesEvenlySpaced)
{
    struct Case {
        const char* name;
        int lastBeforePause;
        int firstAfterResume;
    };
    const Case cases[] = {
        // The camera runs on for 5 s while paused: the gap shrinks to one
        // frame period.
        { "5 s pause", 29, 180 },
        // Pause and resume between two consecutive frames: no offset.
        { "pause within one frame", 9, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(factoryWith(offline()));
        coordinator->beginRecording(moviePath);
        take(0, c.lastBeforePause);
        pause();
        // Frames and audio while paused are dropped.
        take(c.lastBeforePause + 1, c.firstAfterResume - 1);
        resume();
        // Audio between the resume and the next frame is dropped too: with
        // the old offset it would land seconds late.
        audio(int64_t(c.firstAfterResume) * kRate / 30 - 960, 960);
        take(c.firstAfterResume, c.firstAfterResume + 29);
        coordinator->finishRecording(false);
        const auto report = reports->first();
        ASSERT_TRUE(report);
        EXPECT_FALSE(report->error);
        const size_t frames = size_t(c.lastBeforePause + 1 + 30);
        EXPECT_NEAR(report->duration, double(frames - 1) / 30.0, 1e-9);
        const auto movie = probeMovie(moviePath);
        ASSERT_TRUE(movie && movie->audio);
        expectEvenFrames(*movie, frames);
        EXPECT_NEAR(movie->audio->startTime + movie->audio->duration, double(frames) / 30.0, 0.002);
    }
}

TEST_F(CoordinatorTest, PauseBeforeTheFirstFrameStartsTheTakeAtTheResume)
{
    coordinator->beginRecording(moviePath);
    pause();
    take(0, 9);
    settle();
    EXPECT_EQ(reports->starts(), 0);
    resume();
    take(10, 19);
    coordinator->finishRecording(false);
    const auto report = reports->first();
    ASSERT_TRUE(report);
    EXPECT_EQ(reports->starts(), 1);
    EXPECT_NEAR(report->duration, 9.0 / 30.0, 1e-9);
    const auto movie = probeMovie(moviePath);
    ASSERT_TRUE(movie);
    expectEvenFrames(*movie, 10);
}

TEST_F(CoordinatorTest, AudioOverlappingThePauseKeepsTheTake)
{
    // Audio runs on for 20 ms after the last frame before the pause; after
    // the resume, the first audio retimed lands inside that stretch.
    coordinator->beginRecording(moviePath);
    take(0, 29);
    audio(30 * kRate / 30, 960);
    pause();
    take(30, 179);
    resume();
    take(180, 209);
    coordinator->finishRecording(false);
    const auto report = reports->first();
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->error);
    EXPECT_GT(report->size, 0);
    const auto movie = probeMovie(moviePath);
    ASSERT_TRUE(movie && movie->audio);
    expectEvenFrames(*movie, 60);
    const auto& times = movie->audio->packetTimes;
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]) << "audio packet " << i;
    EXPECT_NEAR(movie->audio->startTime + movie->audio->duration, 2.0, 0.025);
}

TEST_F(CoordinatorTest, DiscardDeletesTheMovieAndReportsItsDuration)
{
    coordinator->beginRecording(moviePath);
    take(0, 14);
    coordinator->finishRecording(true);
    const auto report = reports->first();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->discarded);
    EXPECT_EQ(report->size, 0);
    EXPECT_NEAR(report->duration, 14.0 / 30.0, 1e-9);
    EXPECT_FALSE(report->error);
    EXPECT_FALSE(QFileInfo::exists(moviePath));
}

TEST_F(CoordinatorTest, TakeWithoutAFrameEndsEmptyAndStaysEnded)
{
    for (bool discard : { false, true }) {
        SCOPED_TRACE(discard ? "discarded" : "kept");
        make(factoryWith(offline()));
        coordinator->beginRecording(moviePath);
        audio(0, 480);
        settle();
        // Whatever lies at the take's path goes.
        QFile stray(moviePath);
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("stray");
        stray.close();
        coordinator->finishRecording(discard);
        // A second finish, and a frame after the stop, change nothing: no
        // writer opens, no file appears, no second report.
        coordinator->finishRecording(discard);
        take(0, 4);
        settle();
        const auto report = reports->first();
        ASSERT_TRUE(report);
        EXPECT_EQ(reports->count(), 1u);
        EXPECT_EQ(reports->starts(), 0);
        EXPECT_EQ(report->path, moviePath);
        EXPECT_EQ(report->duration, 0);
        EXPECT_EQ(report->size, 0);
        EXPECT_EQ(report->discarded, discard);
        EXPECT_FALSE(report->error);
        EXPECT_FALSE(QFileInfo::exists(moviePath));
    }
}

TEST_F(CoordinatorTest, SecondFinishWhileTheFirstCompletesDoesNothing)
{
    coordinator->beginRecording(moviePath);
    take(0, 29);
    coordinator->finishRecording(false);
    coordinator->finishRecording(true);
    const auto report = reports->first();
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->discarded);
    EXPECT_GT(report->size, 0);
    settle();
    EXPECT_EQ(reports->count(), 1u);
    EXPECT_TRUE(QFileInfo::exists(moviePath));
}

TEST_F(CoordinatorTest, CompletedButEmptyFileIsReportedEmptyAndOnlyARegularFileIsRemoved)
{
    coordinator->beginRecording(moviePath);
    settle();
    // After the take began, its path came to lead to a file that keeps
    // nothing. The take ends empty; the link is not the take's to remove.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), moviePath));
    take(0, 9);
    coordinator->finishRecording(false);
    const auto report = reports->first();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->size, 0);
    EXPECT_FALSE(report->error);
    EXPECT_TRUE(QFileInfo(moviePath).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/null")));
}

// What stands at the movie's path and is not a regular file (a device, a
// pipe, a folder, a link) is never removed, replaced or written through: the
// take fails with a message saying why. A regular file left there makes way.
TEST_F(CoordinatorTest, ATakeNeverReplacesWhatIsNotARegularFile)
{
    struct Case {
        const char* name;
        std::function<bool(const QString&)> place;
        mode_t type;
    };
    const Case cases[] = {
        { "character device",
            [](const QString& path) {
                // The null device's numbers: harmless even if written to.
                return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
            },
            S_IFCHR },
        { "pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
            S_IFIFO },
        { "folder", [](const QString& path) { return QDir().mkdir(path); }, S_IFDIR },
        { "link to a file",
            [this](const QString& path) {
                QFile target(dir + QStringLiteral("/target.txt"));
                return target.open(QIODevice::WriteOnly) && target.write("keep me") == 7
                    && QFile::link(target.fileName(), path);
            },
            S_IFLNK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QStringLiteral("/") + QString::fromUtf8(c.name).replace(' ', '-') + ".mov";
        if (!c.place(path)) {
            // Making device nodes takes privileges a test run may lack.
            EXPECT_EQ(c.type, mode_t(S_IFCHR)) << "could not set up the case";
            continue;
        }
        make(factoryWith(offline()));
        coordinator->beginRecording(path);
        take(0, 9);
        coordinator->finishRecording(false);
        const auto report = reports->first();
        ASSERT_TRUE(report);
        EXPECT_EQ(report->size, 0);
        ASSERT_TRUE(report->error);
        EXPECT_EQ(report->error->message.toStdString(),
            "The movie couldn’t be written: something that isn’t a regular file is already in its place.");
        EXPECT_EQ(reports->starts(), 0);
        // The frames after the first are still queued for this coordinator.
        settle();
        struct stat info { };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << "it is still there";
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
    }
    QFile target(dir + QStringLiteral("/target.txt"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "keep me");

    // A leftover regular file is replaced by the take.
    {
        QFile leftover(moviePath);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("an old take");
    }
    make(factoryWith(offline()));
    coordinator->beginRecording(moviePath);
    take(0, 9);
    coordinator->finishRecording(false);
    const auto report = reports->first();
    ASSERT_TRUE(report);
    EXPECT_FALSE(report->error);
    EXPECT_TRUE(probeMovie(moviePath));
}

TEST_F(CoordinatorTest, TakeThatCannotBeWrittenIsNeverKept)
{
    struct Case {
        const char* name;
        CaptureMovieWriterCoordinator::AssetWriterFactory factory;
        bool describedFrames;
        bool starts;
        // The writer's own error; nullptr: none, the take ends empty.
        const char* errorText;
    };
    auto full = [](int64_t bytes) {
        auto options = offline();
        options.storageCapacity = bytes;
        return factoryWith(options);
    };
    const Case cases[] = {
        { "no room for the header", full(0), true, false, "No space left on device" },
        { "writer cannot be created",
            [](const QString&) -> platform::Expected<std::unique_ptr<platform::MovieAssetWriter>> {
                return platform::fail(platform::ErrorKind::io, QStringLiteral("no writer"));
            },
            true, false, "no writer" },
        { "frame without a format description", factoryWith(offline()), false, false, nullptr },
        { "disk full during the take", full(2000), true, true, "No space left on device" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.factory);
        coordinator->beginRecording(moviePath);
        for (int k = 0; k < 30; ++k) {
            if (c.describedFrames)
                frame(k);
            else
                frame(k, std::nullopt);
        }
        coordinator->finishRecording(false);
        const auto report = reports->first();
        ASSERT_TRUE(report);
        settle();
        EXPECT_EQ(reports->count(), 1u);
        EXPECT_EQ(reports->starts(), c.starts ? 1 : 0);
        EXPECT_EQ(report->path, moviePath);
        EXPECT_FALSE(report->discarded);
        if (!c.starts) {
            EXPECT_EQ(report->size, 0);
        }
        if (c.errorText) {
            ASSERT_TRUE(report->error);
            EXPECT_TRUE(report->error->message.contains(QLatin1String(c.errorText)))
                << report->error->message.toStdString();
        } else {
            EXPECT_FALSE(report->error) << "a writer that gave no reason reports an empty take";
            EXPECT_EQ(report->duration, 0);
        }
        EXPECT_FALSE(QFileInfo::exists(moviePath)) << "the partial file is removed";
    }
}

} // namespace
