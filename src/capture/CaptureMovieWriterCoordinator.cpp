/*
 * Turns camera and microphone buffers into one movie per take, as a state machine whose members
 * are touched on m_queue. beginRecording clears the state and arms a take; the first usable video
 * frame creates the writer through startWriter, and audio is taken only once a frame has been
 * written. Video also leads the clock: appendVideo measures a pause and grows m_timeOffset, which
 * appendAudio merely applies. A take ends in failToStart or finishOnQueue, and both clear the
 * state before another can begin.
 */
#include "capture/CaptureMovieWriterCoordinator.h"

#include "capture/MovieWriterMessages.h"
#include "platform/media/MovieFiles.h"

#include <cmath>
#include <limits>

namespace lunavek {

using platform::MediaTime;

CaptureMovieWriterCoordinator::CaptureMovieWriterCoordinator(
    std::shared_ptr<platform::CaptureAudioSampleRelay> audioRelay, AssetWriterFactory makeAssetWriter)
    : m_audioRelay(std::move(audioRelay)), m_makeAssetWriter(std::move(makeAssetWriter))
{
    // An empty factory is replaced here, so startWriter can call it without a check.
    if (!m_makeAssetWriter)
        m_makeAssetWriter = [](const QString& path) { return platform::MovieAssetWriter::create(path); };
}

CaptureMovieWriterCoordinator::~CaptureMovieWriterCoordinator()
{
    // Waits its turn behind work already posted. A take still running is reported as discarded
    // from here, so the finish callback must still be callable while the owner is being torn down.
    m_queue.sync([this] { finishOnQueue(true); });
}

void CaptureMovieWriterCoordinator::attachOutputs(
    std::weak_ptr<const void> videoOutput, std::weak_ptr<const void> audioOutput)
{
    m_queue.post([this, videoOutput = std::move(videoOutput), audioOutput = std::move(audioOutput)] {
        m_videoOutput = videoOutput;
        m_audioOutput = audioOutput;
    });
}

void CaptureMovieWriterCoordinator::beginRecording(const QString& moviePath)
{
    // The owner calls from the main thread, where the interface language
    // can be read; messages made later on other threads use it.
    auto locale = movieWriterMessageLocale();
    m_queue.post([this, moviePath, locale] {
        // Must come first, since it also clears the path and the refusal set below. A refusal is
        // only stored here; the first video frame finds it and ends the take through failToStart.
        resetState();
        // A leftover movie of ours makes way; anything else that stands
        // there (a device, a pipe, a link) is left alone and the take fails.
        if (platform::movieFileSlot(moviePath) == platform::MovieFileSlot::other)
            m_outputRefusal = movieFileOccupiedError(locale);
        else
            platform::removeMovieFile(moviePath);
        m_outputPath = moviePath;
        m_locale = locale;
        m_isRecordingRequested = true;
    });
}

void CaptureMovieWriterCoordinator::performOnQueue(std::function<void(CaptureMovieWriterCoordinator&)> work)
{
    m_queue.post([this, work = std::move(work)] { work(*this); });
}

void CaptureMovieWriterCoordinator::finishRecording(bool discard)
{
    m_queue.post([this, discard] { finishOnQueue(discard); });
}

void CaptureMovieWriterCoordinator::pauseOnQueue()
{
    if (!m_isRecordingRequested || m_isPaused)
        return;
    m_isPaused = true;
    // Set on pause, not on resume, and cleared only by a video frame. If a second pause comes
    // before any frame, both pauses are therefore measured and cut as one gap.
    m_needsOffsetUpdateAfterPause = true;
}

void CaptureMovieWriterCoordinator::resumeOnQueue()
{
    if (!m_isRecordingRequested || !m_isPaused)
        return;
    // The offset is measured by the next video frame.
    m_isPaused = false;
}

// Leaves the attached outputs, m_locale and the latest audio format in place, so a new take can
// set up its audio track from a buffer heard before it began.
void CaptureMovieWriterCoordinator::resetState()
{
    m_writer.reset();
    m_videoWriterInput.reset();
    m_audioWriterInput.reset();
    m_outputPath.reset();
    m_outputRefusal.reset();
    m_isRecordingRequested = false;
    m_hasStartedSession = false;
    m_isPaused = false;
    m_needsOffsetUpdateAfterPause = false;
    m_timeOffset = MediaTime::zero();
    m_lastVideoPTS = MediaTime::invalid();
    m_firstWrittenPTS = MediaTime::invalid();
    m_lastWrittenPTS = MediaTime::invalid();
}

void CaptureMovieWriterCoordinator::captureOutput(const void* output, const platform::CaptureSampleBuffer& sample)
{
    // The null test also protects the comparisons below: an output that has expired or was not
    // attached locks to null, and a null pointer would match it.
    if (!output || !sample.isDataReady())
        return;
    if (output == m_audioOutput.lock().get()) {
        const CaptureAudioSample audio = makeCaptureAudioSample(sample);
        // Remembered even outside a take, because startWriter needs the format as soon as the
        // first video frame arrives.
        if (audio.formatDescription)
            m_latestAudioFormatDescription = audio.formatDescription;
        if (m_audioRelay)
            m_audioRelay->forward(sample);
        appendAudio(audio);
    } else if (output == m_videoOutput.lock().get()) {
        appendVideo(makeCaptureVideoSample(sample));
    }
}

void CaptureMovieWriterCoordinator::handleVideoSample(const CaptureVideoSample& sample)
{
    if (!sample.isDataReady)
        return;
    appendVideo(sample);
}

void CaptureMovieWriterCoordinator::handleAudioSample(const CaptureAudioSample& sample)
{
    if (!sample.isDataReady)
        return;
    if (sample.formatDescription)
        m_latestAudioFormatDescription = sample.formatDescription;
    appendAudio(sample);
}

MediaTime CaptureMovieWriterCoordinator::retimed(MediaTime time) const
{
    if (!m_timeOffset.isValid() || m_timeOffset == MediaTime::zero())
        return time;
    return time - m_timeOffset;
}

void CaptureMovieWriterCoordinator::appendVideo(const CaptureVideoSample& sample)
{
    if (!m_isRecordingRequested || m_isPaused)
        return;
    const MediaTime pts = sample.frame.presentationTime;
    if (!pts.isValid())
        return;
    // Cuts the pause out. With the last frame at 10 s, this one at 15 s and no earlier offset, the
    // gap is 5 s and the offset grows by 5 s less 1/30 s, so this frame lands at 10 s plus 1/30 s.
    // A pause before the first frame leaves nothing to cut.
    if (m_needsOffsetUpdateAfterPause) {
        m_needsOffsetUpdateAfterPause = false;
        if (m_lastVideoPTS.isValid()) {
            const MediaTime gap = pts - m_lastVideoPTS;
            if (gap > framePeriod)
                m_timeOffset = m_timeOffset + (gap - framePeriod);
        }
    }
    // Kept in source time and updated even if the writer drops the frame below, so the next gap is
    // measured from the last frame seen.
    m_lastVideoPTS = pts;

    const MediaTime rpts = retimed(pts);
    if (!rpts.isValid())
        return;
    if (!m_writer) {
        std::optional<platform::Error> whyNot = m_outputRefusal;
        // The refusal is tested first, so no writer is created for an occupied path. A frame
        // without a format description also ends the take, with no error to report.
        if (whyNot || !m_outputPath || !sample.formatDescription
            || !startWriter(*m_outputPath, *sample.formatDescription, rpts, whyNot)) {
            failToStart(std::move(whyNot));
            return;
        }
        if (m_onDidStartRecording)
            m_onDidStartRecording();
    }
    if (m_writer->status() != platform::MovieWriterStatus::writing || !m_videoWriterInput)
        return;
    if (!m_videoWriterInput->isReadyForMoreMediaData())
        return;
    platform::MovieVideoFrame frame = sample.frame;
    frame.presentationTime = rpts;
    if (!m_videoWriterInput->append(frame))
        return;
    // Set only after a successful append, since this value opens the gate for audio in
    // appendAudio.
    if (!m_firstWrittenPTS.isValid())
        m_firstWrittenPTS = rpts;
    m_lastWrittenPTS = rpts;
}

// Inputs are added before startWriting, and m_writer is set only when everything has succeeded. On
// failure the local writer is destroyed on return, and failToStart clears any input already
// stored.
bool CaptureMovieWriterCoordinator::startWriter(const QString& path, const platform::MovieVideoSettings& format,
    MediaTime start, std::optional<platform::Error>& whyNot)
{
    auto created = m_makeAssetWriter(path);
    if (!created) {
        whyNot = created.error();
        return false;
    }
    std::unique_ptr<platform::MovieAssetWriter> writer = std::move(*created);
    // Each side falls back on its own: a format of 1280 by 0 becomes 1280 by 1080.
    const platform::MovieVideoSettings video {
        format.width <= 0 ? fallbackWidth : format.width,
        format.height <= 0 ? fallbackHeight : format.height,
    };
    m_videoWriterInput = writer->addVideoInput(video);
    if (!m_videoWriterInput)
        return false;
    if (m_latestAudioFormatDescription) {
        addAudioInput(*writer, *m_latestAudioFormatDescription);
    } else {
        m_audioWriterInput = writer->addAudioInput(
            platform::MovieAudioSettings { fallbackSampleRate, fallbackChannels, audioBitRate });
    }
    if (!writer->startWriting()) {
        whyNot = writer->error();
        return false;
    }
    writer->startSession(start);
    m_writer = std::move(writer);
    m_hasStartedSession = true;
    return true;
}

void CaptureMovieWriterCoordinator::addAudioInput(
    platform::MovieAssetWriter& writer, const CaptureAudioFormatDescription& format)
{
    if (m_audioWriterInput)
        return;
    // A rate of zero or below keeps 48000 and a missing stream keeps both fallbacks. Channels are
    // held to one or two, so 0 gives 1 and 6 gives 2.
    int rate = fallbackSampleRate;
    int channels = fallbackChannels;
    if (format.stream) {
        const double sourceRate = format.stream->sampleRate;
        // A rate that is no number of samples at all cannot be encoded.
        if (!std::isfinite(sourceRate) || sourceRate > std::numeric_limits<int>::max())
            rate = 0;
        else if (sourceRate > 0)
            rate = int(std::lround(sourceRate));
        channels = format.stream->channelsPerFrame < 2 ? 1 : 2;
    }
    m_audioWriterInput = writer.addAudioInput(platform::MovieAudioSettings { rate, channels, audioBitRate });
}

void CaptureMovieWriterCoordinator::appendAudio(const CaptureAudioSample& sample)
{
    // After a resume, audio waits until a video frame has measured the pause. Written earlier, it
    // would carry the old offset and land late by the length of the pause.
    if (!m_isRecordingRequested || m_isPaused || !m_hasStartedSession || m_needsOffsetUpdateAfterPause || !m_writer
        || m_writer->status() != platform::MovieWriterStatus::writing)
        return;
    if (!m_audioWriterInput && sample.formatDescription)
        addAudioInput(*m_writer, *sample.formatDescription);
    if (!m_audioWriterInput || !m_audioWriterInput->isReadyForMoreMediaData())
        return;
    const MediaTime rpts = retimed(sample.pcm.presentationTime);
    if (!rpts.isValid())
        return;
    // Keeps sound from preceding the picture: with the first frame written at 10 s, a buffer
    // stamped 9.98 s is dropped whole, even if it runs past 10 s.
    if (!m_firstWrittenPTS.isValid() || rpts < m_firstWrittenPTS)
        return;
    platform::MoviePcmBuffer buffer = sample.pcm;
    buffer.presentationTime = rpts;
    if (m_audioWriterInput->append(buffer) && rpts > m_lastWrittenPTS)
        m_lastWrittenPTS = rpts;
}

void CaptureMovieWriterCoordinator::failToStart(std::optional<platform::Error> error)
{
    // Copied because resetState clears it, while the removal and the report below still need it.
    const std::optional<QString> path = m_outputPath;
    resetState();
    // The failed writer may have created the file; a take that ends here
    // leaves nothing behind. It ends as an empty take, carrying the
    // writer's own error when it gave one (a full disk, say) so the reader
    // learns the cause.
    if (path)
        platform::removeMovieFile(*path);
    if (m_onDidFinishRecording)
        m_onDidFinishRecording(path.value_or(placeholderPath), 0, 0, false, path ? error : std::nullopt);
}

void CaptureMovieWriterCoordinator::finishOnQueue(bool discard)
{
    // Lets a take be reported only once: after failToStart or an earlier finish the flag is down,
    // and a further call does nothing.
    if (!m_isRecordingRequested)
        return;
    m_isRecordingRequested = false;
    m_isPaused = false;
    if (!m_outputPath) {
        resetState();
        return;
    }
    const QString path = *m_outputPath;
    double duration = 0;
    // Measured between the starts of the first and last written samples, with pauses already cut
    // out. The last sample's own length is not counted, so a take of a single frame measures 0.
    if (m_lastWrittenPTS.isValid() && m_firstWrittenPTS.isValid()) {
        duration = (m_lastWrittenPTS - m_firstWrittenPTS).seconds();
        if (!std::isfinite(duration) || duration < 0)
            duration = 0;
    }

    // The take ended before any frame started the writer. It is reported with zero length and
    // size, and without an error.
    if (!m_writer || !m_hasStartedSession) {
        if (m_writer)
            m_writer->cancelWriting();
        platform::removeMovieFile(path);
        resetState();
        if (m_onDidFinishRecording)
            m_onDidFinishRecording(path, 0, 0, discard, std::nullopt);
        return;
    }
    if (discard) {
        // Cancelled before the file is removed, so the writer does not go on writing to a path
        // already cleared.
        m_writer->cancelWriting();
        platform::removeMovieFile(path);
        resetState();
        if (m_onDidFinishRecording)
            m_onDidFinishRecording(path, duration, 0, true, std::nullopt);
        return;
    }

    if (m_videoWriterInput)
        m_videoWriterInput->markAsFinished();
    if (m_audioWriterInput)
        m_audioWriterInput->markAsFinished();
    // The report and locale are copied, and the writer is moved out before resetState would
    // destroy it. The completion then needs nothing from this object, which may start another take
    // or be gone by that time.
    MovieWriterFinishReport report = m_onDidFinishRecording;
    const std::optional<QLocale> locale = m_locale;
    auto finalizing = std::make_unique<FinalizingMovieWriter>(std::move(m_writer));
    resetState();
    FinalizingMovieWriter::finish(std::move(finalizing), path, std::move(report), duration, locale);
}

} // namespace lunavek
