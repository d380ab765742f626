/*
 * Holds the state of one session and announces its changes. The setters compare first, then store,
 * then emit, so a slot that reads the model finds the new value and a repeated value stays silent.
 * Values computed from several sources go through notifyDerived(), which compares them with those
 * last announced. Signals of the services, the preferences and the script are wired to handlers
 * once, at construction. A shown session ends through release(), which ends the session, cancels
 * the tasks and deletes the model when the task group is idle.
 */
#include "prompter/PrompterSessionModel.h"

#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContext.h"
#include "speech/ScriptLines.h"

#include <QCoreApplication>

#include <cmath>

namespace lunavek {

namespace {

// Raised to lo first, so a value that is not a number becomes lo.
double clampLowerFirst(double value, double lo, double hi)
{
    if (!(value >= lo))
        value = lo;
    if (value > hi)
        value = hi;
    return value;
}

} // namespace

// Null entries of environment fall back to shared objects. Preferences, scheduler and clock are
// held by reference and the context by pointer, so the caller's objects must outlive the model.
// m_clock is built from m_scheduler and m_clockSource, which works because both are declared
// before it.
PrompterSessionModel::PrompterSessionModel(std::shared_ptr<ScriptItem> script, std::function<void()> onDismiss,
    PrompterSessionServices services, Environment environment, QObject* parent)
    : QObject(parent), m_script(std::move(script)), m_onDismiss(std::move(onDismiss)), m_context(environment.context),
      m_preferences(environment.preferences ? *environment.preferences : platform::Preferences::shared()),
      m_scheduler(environment.scheduler ? *environment.scheduler : platform::QtScheduler::shared()),
      m_clockSource(environment.clock ? *environment.clock : platform::SystemClock::shared()),
      m_keepAwake(std::move(environment.keepAwake)), m_camera(std::move(services.camera)),
      m_speech(std::move(services.speech)), m_recordingSpeech(std::move(services.recordingSpeech)),
      m_clock(m_scheduler, m_clockSource, [this] { handleClockTick(); }),
      m_tasks(std::make_unique<platform::TaskGroup>())
{
    // The script and all three services are required; later code dereferences them without a
    // check.
    Q_ASSERT(m_script && m_camera && m_speech && m_recordingSpeech);

    const QString body = m_script->body();
    m_cachedLines = segmentScriptLines(body);
    if (m_cachedLines.isEmpty())
        m_cachedLines = QStringList { body };
    // Only the session's copies are clamped; the script keeps its own values until a setter writes
    // them. A stored font size of 80 is shown as 64.
    m_fontSize = clampLowerFirst(m_script->fontSize(), minFontSize, maxFontSize);
    m_speed = clampLowerFirst(m_script->scrollSpeed(), minSpeed, maxSpeed);

    // Seeds the last announced values from the current state, before any handler is connected.
    // Left at their defaults, they could make the first notification report a change that never
    // happened, or swallow a real one.
    m_lastUsesFixedSpeed = usesFixedSpeed();
    m_lastTopControlsVisible = topControlsVisible();
    m_lastKeepScreenAwake = keepScreenAwake();
    m_lastFocusRatio = focusRatio();
    m_lastRecordingFocusRatio = recordingFocusRatio();
    connectHandlers();
}

PrompterSessionModel::~PrompterSessionModel()
{
    // A tick calls back into this object, so the clock stops before anything is taken apart.
    m_clock.stop();
    m_tasks->cancelAll();
}

void PrompterSessionModel::release(std::unique_ptr<PrompterSessionModel> model)
{
    if (!model)
        return;
    // A model that never appeared has no session to end, and one that has already disappeared must
    // not be ended twice.
    if (model->m_appeared && !model->m_disappeared)
        model->handleDisappear();
    model->m_tasks->cancelAll();
    // From here no smart pointer owns the model; the idle callback below is what has it deleted,
    // through the event loop.
    PrompterSessionModel* raw = model.release();
    // Deferred, so that the last task's frame has unwound before the model goes.
    raw->m_tasks->whenIdle([raw] { raw->deleteLater(); });
}

void PrompterSessionModel::connectHandlers()
{
    // In this order, so that handlers of one event run as the session expects.
    connect(m_speech.get(), &SessionSpeech::transcriptChanged, this,
        [this] { handleSpeechTranscript(m_speech->transcript()); });
    connect(m_recordingSpeech.get(), &SessionSpeech::transcriptChanged, this,
        [this] { handleRecordingTranscript(m_recordingSpeech->transcript()); });
    connect(m_recordingSpeech.get(), &SessionSpeech::failureMessageChanged, this,
        [this] { handleRecordingSpeechFailure(m_recordingSpeech->failureMessage()); });
    connect(m_camera.get(), &SessionCamera::isRecordingChanged, this,
        [this] { handleCameraRecordingChange(m_camera->isRecording()); });
    connect(m_speech.get(), &SessionSpeech::failureMessageChanged, this,
        [this] { handleSpeechFailure(m_speech->failureMessage()); });
    connect(m_camera.get(), &SessionCamera::finalizedRecordingChanged, this,
        [this] { handleFinalizedRecording(m_camera->finalizedRecording()); });
    connect(m_camera.get(), &SessionCamera::failureMessageChanged, this,
        [this] { handleCameraFailure(m_camera->failureMessage()); });
    // The preferences may be the shared ones and outlive the session; with this as the receiver,
    // Qt drops the connection when the model is destroyed.
    connect(&m_preferences, &platform::Preferences::changed, this, &PrompterSessionModel::handlePreferenceChange);
    // The model listens to its own signal, so handlePhaseChange() runs inside the emit of
    // setPhase(), ahead of slots connected after construction.
    connect(this, &PrompterSessionModel::phaseChanged, this, &PrompterSessionModel::handlePhaseChange);

    // Both properties are read from the script live, so a change there can move a derived value
    // without any setter of this class running.
    connect(m_script.get(), &ScriptItem::voiceFollowingChanged, this, &PrompterSessionModel::notifyDerived);
    connect(m_script.get(), &ScriptItem::recordVideoChanged, this, &PrompterSessionModel::notifyDerived);
}

void PrompterSessionModel::handlePreferenceChange(const QString& key)
{
    // A released model can stay connected while its tasks wind down; a late preference change must
    // not reach handleKeepAwakeChange() then.
    if (m_disappeared)
        return;
    if (key == QLatin1String(platform::Preferences::countdownEnabledKey))
        emit countdownEnabledChanged();
    else if (key == QLatin1String(platform::Preferences::prompterMirroredKey))
        emit prompterMirroredChanged();
    else if (key == QLatin1String(platform::Preferences::prompterGuideEnabledKey))
        emit guideEnabledChanged();
    else if (key == QLatin1String(platform::Preferences::keepScreenAwakeKey)) {
        const bool value = keepScreenAwake();
        if (value == m_lastKeepScreenAwake)
            return;
        m_lastKeepScreenAwake = value;
        emit keepScreenAwakeChanged();
        handleKeepAwakeChange(value);
    } else if (key == QLatin1String(platform::Preferences::prompterFocusRatioKey)) {
        const double value = focusRatio();
        if (value == m_lastFocusRatio)
            return;
        // Stored before the emit, so a slot that changes the ratio again is compared with this
        // value and not with the older one.
        m_lastFocusRatio = value;
        emit focusRatioChanged();
        // The binding shows the ratio of the current mode only, so a change to the other mode's
        // ratio leaves it alone.
        if (!recordMode())
            emit focusRatioBindingChanged();
    } else if (key == QLatin1String(platform::Preferences::recordingFocusRatioKey)) {
        const double value = recordingFocusRatio();
        if (value == m_lastRecordingFocusRatio)
            return;
        m_lastRecordingFocusRatio = value;
        emit recordingFocusRatioChanged();
        if (recordMode())
            emit focusRatioBindingChanged();
    }
}

// --- Script, services and settings ---

bool PrompterSessionModel::recordMode() const
{
    return m_script->recordVideo();
}

bool PrompterSessionModel::voiceFollowing() const
{
    return m_script->voiceFollowing();
}

// Chosen anew on each call: after recordVideo changes, a reference kept from before may name the
// recogniser of the other mode.
SessionSpeech& PrompterSessionModel::activeSpeech() const
{
    if (recordMode())
        return *m_recordingSpeech;
    return *m_speech;
}

SpeechPipelinePhase PrompterSessionModel::speechPipelinePhase() const
{
    return activeSpeech().pipelinePhase();
}

SpeechAudioActivity PrompterSessionModel::microphoneActivity() const
{
    return activeSpeech().audioActivity();
}

QString PrompterSessionModel::recognizedText() const
{
    return activeSpeech().transcript();
}

bool PrompterSessionModel::countdownEnabled() const
{
    return m_preferences.countdownEnabled();
}

bool PrompterSessionModel::keepScreenAwake() const
{
    return m_preferences.keepScreenAwake();
}

bool PrompterSessionModel::prompterMirrored() const
{
    return m_preferences.prompterMirrored();
}

bool PrompterSessionModel::guideEnabled() const
{
    return m_preferences.prompterGuideEnabled();
}

double PrompterSessionModel::focusRatio() const
{
    return m_preferences.prompterFocusRatio();
}

double PrompterSessionModel::recordingFocusRatio() const
{
    return m_preferences.recordingFocusRatio();
}

// --- Derived values ---

bool PrompterSessionModel::usesFixedSpeed() const
{
    // With voice following off, the fallback flag makes no difference; with it on, the flag alone
    // decides.
    return !voiceFollowing() || m_useFixedFallback;
}

std::optional<double> PrompterSessionModel::maxLinePosition() const
{
    if (m_topsByPosition.empty())
        return std::nullopt;
    // The index is sorted by top in ascending order, so the last entry is the largest.
    return m_topsByPosition.back().first;
}

bool PrompterSessionModel::topControlsVisible() const
{
    if (recordMode() && m_phase == VantoPhase::reading)
        return m_showRecordingTopControls;
    return true;
}

double PrompterSessionModel::focusRatioBinding() const
{
    return recordMode() ? recordingFocusRatio() : focusRatio();
}

// Call this after the inputs have changed. Each value is stored before its signal goes out, so a
// nested call from a slot does not announce it a second time.
void PrompterSessionModel::notifyDerived()
{
    const bool fixed = usesFixedSpeed();
    if (fixed != m_lastUsesFixedSpeed) {
        m_lastUsesFixedSpeed = fixed;
        emit usesFixedSpeedChanged();
    }
    const bool visible = topControlsVisible();
    if (visible != m_lastTopControlsVisible) {
        m_lastTopControlsVisible = visible;
        emit topControlsVisibleChanged();
    }
}

QString PrompterSessionModel::localized(const char* key) const
{
    return appLocalizedString(QString::fromUtf8(key));
}

QString PrompterSessionModel::elapsedText() const
{
    return elapsedText(elapsed());
}

QString PrompterSessionModel::elapsedText(double elapsed)
{
    // Negative input becomes 0, and so does NaN, because std::max returns its first argument when
    // the comparison is false; swapping the arguments would lose that. For example, 3725.9 is
    // floored to 3725 and gives "62:05".
    const auto seconds = qint64(std::floor(std::max(0.0, elapsed)));
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// --- Setters ---

void PrompterSessionModel::setSessionActive(bool value)
{
    if (m_sessionActive == value)
        return;
    m_sessionActive = value;
    emit sessionActiveChanged();
}

void PrompterSessionModel::setAwaitingMovieStart(bool value)
{
    if (m_awaitingMovieStart == value)
        return;
    m_awaitingMovieStart = value;
    emit awaitingMovieStartChanged();
}

void PrompterSessionModel::setPhase(VantoPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    // Derived values go first, so handlePhaseChange() and the views find topControlsVisible
    // already announced for the new phase.
    notifyDerived();
    emit phaseChanged(phase);
}

void PrompterSessionModel::setCountdown(int value)
{
    if (m_countdown == value)
        return;
    m_countdown = value;
    emit countdownChanged();
}

void PrompterSessionModel::setScrollOffset(double value, std::optional<AnimationRequest> animation)
{
    // An unchanged offset sends no animation request either, since a request must be followed by
    // its change.
    if (m_scrollOffset == value)
        return;
    if (animation)
        emit animationRequested(*animation);
    m_scrollOffset = value;
    emit scrollOffsetChanged();
}

void PrompterSessionModel::setCurrentLine(int line)
{
    if (m_currentLine == line)
        return;
    m_currentLine = line;
    emit currentLineChanged();
}

void PrompterSessionModel::setReadingTicks(qint64 ticks)
{
    if (m_readingTicks == ticks)
        return;
    // Has to be worked out before the old count is overwritten. At 30 ticks a second, going from
    // 29 to 30 moves the quotient from 0 to 1 and refreshes the text, while 30 to 31 does not. A
    // reset from 45 to 0 counts as well, because the test is for a difference, not an increase.
    const bool newSecond = ticks / SessionClock::ticksPerSecond != m_readingTicks / SessionClock::ticksPerSecond;
    m_readingTicks = ticks;
    emit elapsedChanged();
    if (newSecond)
        emit elapsedTextChanged();
}

void PrompterSessionModel::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void PrompterSessionModel::setUseFixedFallback(bool value)
{
    if (m_useFixedFallback == value)
        return;
    m_useFixedFallback = value;
    emit useFixedFallbackChanged();
    // usesFixedSpeed() depends on this flag, but only while the script follows the voice, so the
    // call may find nothing to announce.
    notifyDerived();
}

void PrompterSessionModel::setShowExitConfirmation(bool value)
{
    if (m_showExitConfirmation == value)
        return;
    m_showExitConfirmation = value;
    emit showExitConfirmationChanged();
    // The top bar stayed up while the alert was open; it hides again later.
    if (!value && !m_disappeared && recordMode() && m_phase == VantoPhase::reading && m_showRecordingTopControls)
        armTopControlsHide();
}

// Changes the session's value only; setFontSize() clamps it, sets the anchor line and writes the
// script.
void PrompterSessionModel::setFontSizeValue(double value)
{
    if (m_fontSize == value)
        return;
    m_fontSize = value;
    emit fontSizeChanged();
}

void PrompterSessionModel::setSpeedValue(double value)
{
    if (m_speed == value)
        return;
    m_speed = value;
    emit speedChanged();
}

void PrompterSessionModel::setHasInitialTextLayout(bool value)
{
    if (m_hasInitialTextLayout == value)
        return;
    m_hasInitialTextLayout = value;
    emit hasInitialTextLayoutChanged();
}

void PrompterSessionModel::setScrollWarmup(double value)
{
    if (m_scrollWarmup == value)
        return;
    m_scrollWarmup = value;
    emit scrollWarmupChanged();
}

void PrompterSessionModel::setShowDisplaySettings(bool value)
{
    if (m_showDisplaySettings == value)
        return;
    m_showDisplaySettings = value;
    emit showDisplaySettingsChanged();
}

void PrompterSessionModel::setShowRecordingTopControls(bool value, std::optional<AnimationRequest> animation)
{
    if (m_showRecordingTopControls == value)
        return;
    if (animation)
        emit animationRequested(*animation);
    m_showRecordingTopControls = value;
    emit showRecordingTopControlsChanged();
    // topControlsVisible() follows this flag only while reading in record mode; otherwise it stays
    // true and nothing more is emitted.
    notifyDerived();
}

void PrompterSessionModel::setPendingRecording(std::optional<FinalizedRecording> recording)
{
    if (m_pendingRecording == recording)
        return;
    m_pendingRecording = std::move(recording);
    emit pendingRecordingChanged();
}

void PrompterSessionModel::setBottomControlsHeight(double value)
{
    // An exact comparison is enough here, as handleBottomControlsHeight() has already dropped
    // small differences.
    if (m_bottomControlsHeight == value)
        return;
    m_bottomControlsHeight = value;
    emit bottomControlsHeightChanged();
}

// --- Tasks ---

platform::TaskGroup::Handle PrompterSessionModel::startTask(platform::TaskGroup::Body body)
{
    // Tasks belong in this group because release() cancels it and waits for it; one started
    // elsewhere would not hold back the deletion and could resume into a destroyed model.
    return m_tasks->start(std::move(body));
}

} // namespace lunavek
