// Start-up of a session and of a further take: the camera, the recogniser,
// the countdown, the preview poll, the recording start and the wait for the
// first written frame.

#include "prompter/PrompterSessionModel.h"

#include "model/ScriptItem.h"
#include "platform/async/TaskResultCompat.h"
#include "platform/i18n/Localization.h"
#include "speech/RecordingFollowFailure.h"

namespace lunavek {

namespace {

// With previewCheckInterval this bounds the wait for the preview: 40 checks, 0.1 second apart,
// give up after about 4 seconds.
constexpr int previewChecks = 40;
constexpr double previewCheckInterval = 0.1;
constexpr double movieStartTimeout = 5.0;
constexpr double startupWarmup = 0.8;

} // namespace

void PrompterSessionModel::runSessionTask()
{
    m_sessionTask = startTask([this](platform::CancelToken token) { return runSessionBody(token); });
}

platform::Task<> PrompterSessionModel::runSessionBody(platform::CancelToken token)
{
    // Must come before startSession(): startupEnded() is also true while the session is inactive,
    // so the first check after an await would end the start-up.
    setSessionActive(true);
    platform::Task<> startup = startSession(token);
    co_await startup;
}

// Other code can cancel the task or end the session during an await, so the start-up asks this
// after resuming and leaves without touching the state.
bool PrompterSessionModel::startupEnded(const platform::CancelToken& token) const
{
    return token.isCancelled() || !m_sessionActive;
}

// For failures at a point where the follower may already run. The message is set before the phase,
// so whoever reacts to the phase change finds the text in place.
void PrompterSessionModel::failStartup(const QString& message)
{
    setErrorMessage(message);
    setPhase(VantoPhase::failed);
    // The follower started for this take must not listen on.
    if (recordMode())
        m_recordingSpeech->stop();
}

platform::Task<> PrompterSessionModel::startSession(platform::CancelToken token)
{
    if (recordMode()) {
        const platform::Expected<void> prepared = co_await m_camera->prepare(voiceFollowing());
        // Asked before the result is looked at: a late camera error must not put a session that
        // has ended into the failed phase.
        if (startupEnded(token))
            co_return;
        if (!prepared) {
            if (prepared.error().isCancellation())
                co_return;
            // failStartup() is not needed here, because no follower has been started yet.
            setErrorMessage(prepared.error().message);
            setPhase(VantoPhase::failed);
            co_return;
        }
        m_camera->startPreview();
        if (voiceFollowing()) {
            const bool goOn = co_await startFollowerForStartup(token);
            if (!goOn)
                co_return;
        }
    } else if (voiceFollowing() && !m_useFixedFallback) {
        const platform::Expected<void> started
            = co_await m_speech->start(m_script->effectiveRecognitionLanguage(), m_cachedLines, token);
        if (!started) {
            // A start cancelled from elsewhere (the follow-mode switch, a
            // retry) leaves the start-up going with the state as it stands.
            if (started.error().isCancellation()) {
                if (startupEnded(token))
                    co_return;
            } else {
                // A failed voice start is not fatal: the session goes on at fixed speed. Message
                // and flag are set together because the check after the countdown needs both to
                // open paused.
                setErrorMessage(started.error().message);
                setUseFixedFallback(true);
            }
        }
    }
    // Also covers a follower start that succeeded although the session ended meanwhile.
    if (startupEnded(token))
        co_return;
    const bool counted = co_await runCountdown(token);
    if (!counted)
        co_return;
    if (!recordMode()) {
        enterReading(startupWarmup);
        // Opens paused on the fallback notice when voice following failed;
        // a switch to fixed speed the reader made meanwhile just reads.
        if (m_useFixedFallback && m_errorMessage)
            pause();
        co_return;
    }
    // Reading does not begin here when recording; handleCameraRecordingChange() enters it once the
    // camera reports that it records.
    platform::Task<> recording = pollPreviewAndRecord(token, false);
    co_await recording;
}

// The result says whether the start-up goes on, not whether the follower runs: a fall back to
// fixed speed also answers true.
platform::Task<bool> PrompterSessionModel::startFollowerForStartup(platform::CancelToken token)
{
    if (m_useFixedFallback)
        co_return true;
    if (!m_camera->supportsSharedSpeech()) {
        setErrorMessage(errorDescription(RecordingFollowFailure::noAudioOutput));
        setUseFixedFallback(true);
        co_return true;
    }
    const platform::Expected<void> started = co_await m_recordingSpeech->start(
        m_script->effectiveRecognitionLanguage(), m_camera->audioRelay(), m_cachedLines, token);
    if (!started) {
        if (started.error().isCancellation())
            co_return !startupEnded(token);
        setErrorMessage(started.error().message);
        setUseFixedFallback(true);
    }
    co_return true;
}

// Shows 3, 2 and 1 for one second each, so about 3 seconds in all. False means that the start-up
// ended meanwhile and the caller must stop; a disabled countdown answers true at once and leaves
// the phase alone.
platform::Task<bool> PrompterSessionModel::runCountdown(platform::CancelToken token)
{
    if (!countdownEnabled())
        co_return true;
    setPhase(VantoPhase::countdown);
    for (int value = 3; value >= 1; --value) {
        setCountdown(value);
        const bool waited = co_await platform::sleepFor(m_scheduler, 1.0, token);
        if (!waited || startupEnded(token))
            co_return false;
    }
    co_return true;
}

// Shared by the first take and later ones; nextTake only selects the message shown when the
// preview does not come up.
platform::Task<> PrompterSessionModel::pollPreviewAndRecord(platform::CancelToken token, bool nextTake)
{
    for (int check = 0; check < previewChecks; ++check) {
        if (m_camera->isPreviewRunning())
            continue;
        const bool waited = co_await platform::sleepFor(m_scheduler, previewCheckInterval, token);
        if (!waited)
            co_return;
    }
    if (startupEnded(token))
        co_return;
    if (!m_camera->isPreviewRunning()) {
        failStartup(
            nextTake ? localized(LUNAVEK_KEY("摄像头重启失败。")) : localized(LUNAVEK_KEY("摄像头启动超时，请重试。")));
        co_return;
    }
    // Set before startRecording(), because handleCameraRecordingChange() drops a report that
    // arrives while this flag is false.
    setAwaitingMovieStart(true);
    m_abandonedTakeStopping = false;
    const platform::Expected<void> recording = m_camera->startRecording();
    if (!recording) {
        setAwaitingMovieStart(false);
        failStartup(recording.error().message);
        co_return;
    }
    startRecordingStartTimeout();
}

// Acts only on the first report of a take that is being waited for; later reports, and one that
// comes after the timeout has given up, change nothing here.
void PrompterSessionModel::handleCameraRecordingChange(bool isRecording)
{
    if (!isRecording || !m_awaitingMovieStart)
        return;
    m_recordingStartTimeoutTask.cancel();
    setAwaitingMovieStart(false);
    // Also without voice following: the follower only keeps the wish then.
    m_recordingSpeech->setFeedEnabled(true);
    enterReading(startupWarmup);
}

void PrompterSessionModel::startRecordingStartTimeout()
{
    m_recordingStartTimeoutTask.cancel();
    m_recordingStartTimeoutTask
        = startTask([this](platform::CancelToken token) { return recordingStartTimeout(token); });
}

platform::Task<> PrompterSessionModel::recordingStartTimeout(platform::CancelToken token)
{
    const bool waited = co_await platform::sleepFor(m_scheduler, movieStartTimeout, token);
    // The camera's report and this timeout race for m_awaitingMovieStart: the first to run clears
    // it, and the other then does nothing.
    if (!waited || token.isCancelled() || !m_awaitingMovieStart)
        co_return;
    setAwaitingMovieStart(false);
    setErrorMessage(localized(LUNAVEK_KEY("摄像头未能开始录像，请重试。")));
    setPhase(VantoPhase::failed);
    m_recordingSpeech->stop();
    // The camera reports this take as one that ended without a movie; the
    // reader is better told that it never started.
    m_abandonedTakeStopping = true;
    m_camera->stopRecording();
}

// Cancelling the earlier task first keeps two restarts from running side by side when another take
// is asked for twice in a row.
void PrompterSessionModel::startAnotherTake()
{
    m_speechStartupTask.cancel();
    m_nextTakeTask.cancel();
    m_nextTakeTask = startTask([this](platform::CancelToken token) { return restartTake(token); });
}

platform::Task<> PrompterSessionModel::restartTake(platform::CancelToken token)
{
    if (startupEnded(token))
        co_return;
    // A timeout left from the previous take would otherwise find the new take waiting and fail it
    // too early.
    m_recordingStartTimeoutTask.cancel();
    setScrollOffset(0);
    setCurrentLine(0);
    m_pendingAnchorLine.reset();
    setHasInitialTextLayout(false);
    setScrollWarmup(startupWarmup);
    resetMatchGate();
    setReadingTicks(0);
    setErrorMessage(std::nullopt);
    // Voice following gets a fresh try in each take, even if the last one fell back to fixed
    // speed.
    setUseFixedFallback(false);
    setAwaitingMovieStart(false);
    setPendingRecording(std::nullopt);
    m_persistedRecordingFileName.reset();
    setPhase(VantoPhase::preparing);

    if (!recordMode()) {
        // A named task: GCC 12 destroys a task temporary awaited here twice.
        platform::Task<> startup = startSession(token);
        co_await startup;
        co_return;
    }
    // The camera is prepared and normally still previewing.
    if (voiceFollowing()) {
        const bool goOn = co_await startFollowerForStartup(token);
        if (!goOn)
            co_return;
    }
    if (startupEnded(token))
        co_return;
    m_camera->startPreview();
    // From here the steps match a first recording; camera->prepare() is not repeated.
    const bool counted = co_await runCountdown(token);
    if (!counted)
        co_return;
    platform::Task<> recording = pollPreviewAndRecord(token, true);
    co_await recording;
}

} // namespace lunavek
