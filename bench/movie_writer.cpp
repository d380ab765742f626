// Writes a synthetic take (a moving test pattern and a 440 Hz tone with
// exact timestamps) through the capture writer coordinator and prints how
// fast it was encoded.
//
//   movie_writer --output FILE --seconds N --size WxH [--pause-at S --pause-for S]
//                [--compare-ffmpeg] [--overwrite]
//
// An existing FILE is replaced only with --overwrite, and only when it is a
// regular file: a device, a pipe, a folder or a link is never touched.
//
// Figures: the encoding real-time factor (wall time over content time; the
// time spent drawing the pattern is shown apart), the peak resident memory,
// and with --compare-ffmpeg the time the ffmpeg command line needs for the
// same content and settings.

#include "capture/CaptureMovieWriterCoordinator.h"
#include "platform/media/MovieAssetWriter.h"
#include "platform/media/MovieFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace lunavek::platform;

namespace {

using Clock = std::chrono::steady_clock;

// Must divide kSampleRate evenly: writeTake turns frame ticks into sample ticks with the whole
// number 48000 / 30 = 1600. A rate that leaves a remainder would shift the audio's start time away
// from the video's.
constexpr int kFrameRate = 30;
constexpr int kSampleRate = 48000;
constexpr int kAudioBuffer = 480; // 10 ms, as a capture source delivers it
// How far, in pixels, the picture may scroll before it wraps. The tiles are larger than the frame
// by this much in both directions, so draw can copy whole rows at an offset without wrapping
// inside a row.
constexpr int kScroll = 512;

// With only --output given, the take is ten seconds at 1920 x 1080 with no pause.
struct Arguments {
    QString output;
    double seconds = 10;
    int width = 1920;
    int height = 1080;
    // Empty means no pause at all, which differs from 0, a pause at the first frame. pauseFor has
    // no effect while this is empty.
    std::optional<double> pauseAt;
    double pauseFor = 0;
    bool compareFfmpeg = false;
    bool overwrite = false;
};

// Returns nothing for an unknown option, an option whose value is missing, or a value out of
// range; the caller then prints the usage. When an option is repeated, the last one wins.
std::optional<Arguments> parse(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // An option that needs a value but comes last matches none of the branches that test this,
        // so it ends in the final else and is rejected like an unknown name.
        const bool hasValue = i + 1 < argc;
        if (name == "--output" && hasValue) {
            args.output = QString::fromLocal8Bit(argv[++i]);
        } else if (name == "--seconds" && hasValue) {
            // atof gives 0 for text that is not a number, and the range check after the loop then
            // refuses the zero length.
            args.seconds = std::atof(argv[++i]);
        } else if (name == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &args.width, &args.height) != 2)
                return std::nullopt;
        } else if (name == "--pause-at" && hasValue) {
            args.pauseAt = std::atof(argv[++i]);
        } else if (name == "--pause-for" && hasValue) {
            args.pauseFor = std::atof(argv[++i]);
        } else if (name == "--compare-ffmpeg") {
            args.compareFfmpeg = true;
        } else if (name == "--overwrite") {
            args.overwrite = true;
        } else {
            return std::nullopt;
        }
    }
    if (args.output.isEmpty() || args.seconds <= 0 || args.width <= 0 || args.height <= 0 || args.pauseFor < 0)
        return std::nullopt;
    return args;
}

// A textured picture that scrolls diagonally, with a bright box crossing it:
// enough detail and motion to give the encoder real work.
class Pattern {
public:
    // Everything costly is computed here once, so that draw is mostly copying and adding. The seed
    // is fixed, so runs of the same size encode the same pictures and their times can be compared.
    Pattern(int width, int height) : m_width(width), m_height(height)
    {
        m_tileWidth = width + kScroll;
        m_tileHeight = height + kScroll;
        m_lumaTile.resize(size_t(m_tileWidth) * size_t(m_tileHeight));
        uint32_t seed = 12345;
        for (int y = 0; y < m_tileHeight; ++y) {
            for (int x = 0; x < m_tileWidth; ++x) {
                // A linear congruential generator that relies on unsigned 32-bit wraparound. The
                // top bits are the ones used below, because the low bits of such a generator
                // repeat after short periods.
                seed = seed * 1664525u + 1013904223u;
                const double wave = 60 * std::sin(x * 0.013) * std::cos(y * 0.017) + 40 * std::sin((x + y) * 0.05);
                // The top three bits give 0 to 7, so the noise is -4 to 3. With the waves adding
                // at most 100 either way, luma stays roughly between 22 and 229, inside the clamp.
                const int noise = int(seed >> 29) - 4;
                m_lumaTile[size_t(y) * size_t(m_tileWidth) + size_t(x)]
                    = uint8_t(std::clamp(126 + int(wave) + noise, 16, 235));
            }
        }
        // Chroma is interleaved in pairs at half resolution both ways: a row has as many bytes as
        // a luma row, but there are half as many rows.
        m_chromaTile.resize(size_t(m_tileWidth) * size_t(m_tileHeight / 2));
        for (int y = 0; y < m_tileHeight / 2; ++y) {
            for (int x = 0; x < m_tileWidth; x += 2) {
                uint8_t* pair = &m_chromaTile[size_t(y) * size_t(m_tileWidth) + size_t(x)];
                pair[0] = uint8_t(128 + 30 * std::sin(x * 0.007));
                pair[1] = uint8_t(128 + 30 * std::cos(y * 0.011));
            }
        }
        // Sensor-like noise that changes from frame to frame.
        m_noise.resize(size_t(1) << 20);
        for (auto& value : m_noise) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give -8 to 7. Added to a tile value within 16 to 235, the sum
            // stays within 8 to 242, so the byte in draw cannot wrap.
            value = int8_t(int(seed >> 28) - 8);
        }
        // Holds one frame, reused by every draw. Chroma sizes round up: a width of 1921 needs 1922
        // bytes per chroma row.
        m_luma.resize(size_t(width) * size_t(height));
        m_chroma.resize(size_t((width + 1) / 2 * 2) * size_t((height + 1) / 2));
    }

    // Overwrites the one frame buffer, so pointers from an earlier frame() then show the new
    // picture. The result depends on index alone, and frames may be drawn again or in another
    // order.
    void draw(int index)
    {
        // Both offsets are kept even so that a chroma pair, which covers two by two pixels, moves
        // together with its luma. Frame 3 gives dx 6 and dy 2; frame 300 gives dx 600 % 512 = 88
        // and dy 300.
        const int dx = (2 * index) % kScroll & ~1;
        const int dy = index % kScroll & ~1;
        // Works as a cheap modulo only because the noise table's length is a power of two; another
        // length would leave entries unused.
        const size_t noiseMask = m_noise.size() - 1;
        // Each frame enters the noise table at a different place, so the grain does not scroll
        // along with the picture.
        size_t noiseAt = size_t(index) * 7919u;
        for (int y = 0; y < m_height; ++y) {
            const uint8_t* from = &m_lumaTile[size_t(y + dy) * size_t(m_tileWidth) + size_t(dx)];
            uint8_t* to = &m_luma[size_t(y) * size_t(m_width)];
            for (int x = 0; x < m_width; ++x)
                to[x] = uint8_t(from[x] + m_noise[noiseAt++ & noiseMask]);
        }
        const int chromaWidth = (m_width + 1) / 2 * 2;
        for (int y = 0; y < (m_height + 1) / 2; ++y)
            std::memcpy(&m_chroma[size_t(y) * size_t(chromaWidth)],
                &m_chromaTile[size_t(y + dy / 2) * size_t(m_tileWidth) + size_t(dx)], size_t(chromaWidth));
        // At 1920 x 1080 the box is 180 pixels wide and its left edge runs from 0 to 1739, so it
        // never crosses the right border. The max keeps the divisor above zero when the box fills
        // a side.
        const int box = std::min(m_width, m_height) / 6;
        const int bx = (index * 7) % std::max(1, m_width - box);
        const int by = (index * 3) % std::max(1, m_height - box);
        for (int y = by; y < by + box; ++y)
            std::memset(&m_luma[size_t(y) * size_t(m_width) + size_t(bx)], 235, size_t(box));
    }

    // Lends pointers into m_luma and m_chroma without copying. They hold this picture only until
    // the next draw, and the Pattern must outlive their use.
    MovieVideoFrame frame(MediaTime time) const
    {
        MovieVideoFrame frame;
        frame.width = m_width;
        frame.height = m_height;
        frame.planes[0] = m_luma.data();
        frame.strides[0] = m_width;
        frame.planes[1] = m_chroma.data();
        frame.strides[1] = (m_width + 1) / 2 * 2;
        frame.presentationTime = time;
        frame.duration = MediaTime { 1, kFrameRate };
        return frame;
    }

    const std::vector<uint8_t>& luma() const { return m_luma; }
    const std::vector<uint8_t>& chroma() const { return m_chroma; }

private:
    int m_width;
    int m_height;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    // The tiles and the noise stay unchanged after construction; draw only reads them.
    std::vector<uint8_t> m_lumaTile;
    std::vector<uint8_t> m_chromaTile;
    std::vector<int8_t> m_noise;
    std::vector<uint8_t> m_luma;
    std::vector<uint8_t> m_chroma;
};

// The phase comes from the absolute sample number, not from the start of the buffer, so
// consecutive buffers of any length join without a jump in the wave.
std::vector<int16_t> tone(int64_t first, int frames)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = int16_t(std::lround(8000 * std::sin(2 * M_PI * 440 * double(first + i) / kSampleRate)));
    return samples;
}

// Reads one kB figure, such as VmRSS or VmHWM, from the process status. Returns 0 when the file or
// the field is not there.
long residentKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        // The key includes the colon, so a longer field name with the same beginning cannot match.
        // atol skips the padding and stops at the unit.
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    }
    return 0;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// wall runs from before beginRecording until the finish callback has been seen, and includes
// drawing. ok needs both a non-empty file and no error.
struct Result {
    double wall = 0;
    double drawing = 0;
    double duration = 0;
    bool ok = false;
    QString error;
};

// Feeds the take through the capture writer coordinator as the camera
// would: frames and 10 ms audio buffers with exact source times, a pause
// and a resume posted between them. The writer waits for room instead of
// dropping, as an offline writer does, so every frame is encoded.
Result writeTake(const Arguments& args, Pattern& pattern)
{
    Result result;
    MovieAssetWriter::Options options;
    options.waitWhenBusy = true;
    lunavek::CaptureMovieWriterCoordinator coordinator(std::make_shared<lunavek::platform::CaptureAudioSampleRelay>(),
        [options](const QString& path) { return MovieAssetWriter::create(path, options); });
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    // The callback writes to locals of this function by reference. That holds because the function
    // does not return before done is set.
    coordinator.setOnDidFinishRecording(
        [&](const QString&, double duration, int64_t size, bool, const std::optional<lunavek::platform::Error>& error) {
            std::lock_guard lock(mutex);
            result.duration = duration;
            result.ok = size > 0 && !error;
            if (error)
                result.error = error->message;
            done = true;
            // Notifying while the lock is held keeps the waiter from returning, and destroying cv,
            // before notify_all is through.
            cv.notify_all();
        });

    const auto start = Clock::now();
    coordinator.beginRecording(args.output);
    // A source clock far from zero, as a capture pipeline's is.
    const int64_t origin = 100 * kFrameRate;
    const int frames = int(std::lround(args.seconds * kFrameRate));
    // Pause and resume become frame numbers: a pause at 2 s for 1.5 s gives frames 60 and 105.
    // Without a pause both are -1, which no frame matches.
    const int pauseFrame = args.pauseAt ? int(std::lround(*args.pauseAt * kFrameRate)) : -1;
    const int resumeFrame = args.pauseAt ? int(std::lround((*args.pauseAt + args.pauseFor) * kFrameRate)) : -1;
    int64_t nextSample = 0;
    for (int i = 0; i < frames; ++i) {
        // Pause is tested before resume, so a zero-length pause issues both at the same frame in
        // the right order. Frames and audio keep coming while paused, as from a running camera.
        if (i == pauseFrame)
            coordinator.performOnQueue([](lunavek::CaptureMovieWriterCoordinator& c) { c.pauseOnQueue(); });
        if (i == resumeFrame)
            coordinator.performOnQueue([](lunavek::CaptureMovieWriterCoordinator& c) { c.resumeOnQueue(); });
        const auto drawStart = Clock::now();
        pattern.draw(i);
        result.drawing += secondsSince(drawStart);
        lunavek::CaptureVideoSample video;
        video.formatDescription = MovieVideoSettings { args.width, args.height };
        video.frame = pattern.frame(MediaTime { origin + i, kFrameRate });
        // The frame's planes are lent for the call; the writer copies them.
        coordinator.queue().sync([&] { coordinator.handleVideoSample(video); });
        // Audio is sent up to the end of the current frame, which keeps both streams in step. Each
        // frame covers 1600 samples, sent as three buffers of 480 and one of 160. The 64-bit
        // product matters: 32 bits would overflow after about 25 minutes.
        const int64_t endSample = int64_t(i + 1) * kSampleRate / kFrameRate;
        while (nextSample < endSample) {
            const int count = int(std::min<int64_t>(kAudioBuffer, endSample - nextSample));
            auto samples = std::make_shared<std::vector<int16_t>>(tone(nextSample, count));
            lunavek::CaptureAudioSample audio;
            audio.formatDescription = lunavek::CaptureAudioFormatDescription {
                lunavek::CaptureAudioFormatDescription::Stream { double(kSampleRate), 1 }
            };
            audio.pcm.format = SampleFormat::int16;
            audio.pcm.sampleRate = kSampleRate;
            audio.pcm.channels = 1;
            audio.pcm.frameCount = count;
            audio.pcm.planes[0] = reinterpret_cast<const uint8_t*>(samples->data());
            // The same origin in sample ticks: 3000 frames at 30 per second and 4,800,000 samples
            // at 48000 per second are both 100 s.
            audio.pcm.presentationTime = MediaTime { origin * (kSampleRate / kFrameRate) + nextSample, kSampleRate };
            // planes[0] is a bare pointer into samples. The buffer is posted and may be handled
            // after this iteration ends, so the copy captured by the lambda has to share ownership
            // of the data.
            audio.pcm.storage = samples;
            coordinator.queue().post([&coordinator, audio] { coordinator.handleAudioSample(audio); });
            nextSample += count;
        }
    }
    coordinator.finishRecording(false);
    std::unique_lock lock(mutex);
    // The predicate covers a callback that ran before this wait began as well as spurious wakeups.
    // There is no time limit.
    cv.wait(lock, [&] { return done; });
    result.wall = secondsSince(start);
    return result;
}

// The same content through the ffmpeg command line: video on a pipe, the
// tone from a file written beforehand.
std::optional<double> ffmpegSeconds(const Arguments& args, Pattern& pattern)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString pcmPath = dir.filePath(QStringLiteral("tone.pcm"));
    const QString moviePath = dir.filePath(QStringLiteral("ffmpeg.mov"));
    const int frames = int(std::lround(args.seconds * kFrameRate));
    {
        // The inner block closes the file, and so flushes it, before ffmpeg opens it.
        QFile pcm(pcmPath);
        if (!pcm.open(QIODevice::WriteOnly))
            return std::nullopt;
        // Exactly as many samples as the frames last: 300 frames give 480,000 samples. The bytes
        // go out in the machine's own order, which the command reads as little-endian.
        const auto samples = tone(0, int(int64_t(frames) * kSampleRate / kFrameRate));
        pcm.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(int16_t)));
    }
    const std::string command
        = QStringLiteral("ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt nv12 -s %1x%2 -framerate %3 -i - "
                         "-f s16le -ar %4 -ac 1 -i '%5' -c:v libx264 -preset veryfast -bf 0 -pix_fmt yuv420p "
                         "-c:a aac -b:a 128000 -f mov '%6'")
              .arg(args.width)
              .arg(args.height)
              .arg(kFrameRate)
              .arg(kSampleRate)
              .arg(pcmPath, moviePath)
              .toStdString();
    // Program start and drawing are both inside this time, as drawing is inside Result::wall, so
    // the two figures can be set against each other.
    const auto start = Clock::now();
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe)
        return std::nullopt;
    for (int i = 0; i < frames; ++i) {
        pattern.draw(i);
        // Raw video has no frame headers, so ffmpeg splits the stream by byte count alone. Each
        // frame must be the full luma plane followed by the full chroma plane, 3,110,400 bytes at
        // 1920 x 1080.
        std::fwrite(pattern.luma().data(), 1, pattern.luma().size(), pipe);
        std::fwrite(pattern.chroma().data(), 1, pattern.chroma().size(), pipe);
    }
    // Closing the pipe tells ffmpeg that the video has ended, then waits for it to exit, so
    // finishing the movie is part of the measured time.
    if (pclose(pipe) != 0)
        return std::nullopt;
    return secondsSince(start);
}

} // namespace

// Exits with 2 for wrong arguments and 1 when the output is refused or writing fails. A failed
// ffmpeg comparison is only reported and still exits with 0.
int main(int argc, char** argv)
{
    const auto args = parse(argc, argv);
    if (!args) {
        std::fprintf(stderr,
            "usage: movie_writer --output FILE --seconds N --size WxH [--pause-at S --pause-for S] "
            "[--compare-ffmpeg] [--overwrite]\n");
        return 2;
    }
    const QByteArray output = QFile::encodeName(args->output);
    // Checked before anything is built or written. The break under regularFile leaves the switch;
    // without --overwrite that case goes on to the refusal.
    switch (movieFileSlot(args->output)) {
    case MovieFileSlot::absent:
        break;
    case MovieFileSlot::regularFile:
        if (args->overwrite)
            break;
        std::fprintf(stderr, "movie_writer: %s exists; pass --overwrite to replace it\n", output.constData());
        return 1;
    case MovieFileSlot::other:
        std::fprintf(stderr, "movie_writer: %s is not a regular file; it is left as it is\n", output.constData());
        return 1;
    }
    Pattern pattern(args->width, args->height);
    // One frame is drawn before memory is read, so the pattern's tiles and buffers count towards
    // the figure before writing and not towards the writer's growth.
    pattern.draw(0);
    const long before = residentKiB("VmRSS");
    const Result result = writeTake(*args, pattern);
    if (!result.ok) {
        std::fprintf(stderr, "writing failed: %s\n", qPrintable(result.error));
        return 1;
    }
    // Encoded content: the take less its pause.
    const double content = result.duration + 1.0 / kFrameRate;
    std::printf("take           %.2f s of camera time at %dx%d, %d fps\n", args->seconds, args->width, args->height,
        kFrameRate);
    std::printf("wall time      %.2f s (drawing the pattern %.2f s)\n", result.wall, result.drawing);
    // Below 1 is faster than real time: 5 s of wall time for 10 s of content is 0.5. The extra
    // frame in content makes a reported 9.967 s count as 10 s and keeps the divisor above zero.
    std::printf("real-time factor %.3f (without drawing %.3f)\n", result.wall / content,
        (result.wall - result.drawing) / content);
    std::printf("reported duration %.3f s\n", result.duration);
    std::printf("file size      %lld bytes\n", static_cast<long long>(QFileInfo(args->output).size()));
    // The peak is read before the ffmpeg comparison runs, so that work cannot raise it.
    std::printf("peak resident  %.1f MB (%.1f MB before writing: the program and its test pattern)\n",
        double(residentKiB("VmHWM")) / 1024.0, double(before) / 1024.0);
    if (args->compareFfmpeg) {
        if (const auto cli = ffmpegSeconds(*args, pattern)) {
            std::printf("ffmpeg CLI     %.2f s (this writer takes %.2f times as long)\n", *cli, result.wall / *cli);
        } else {
            std::printf("ffmpeg CLI     could not be run\n");
        }
    }
    return 0;
}
