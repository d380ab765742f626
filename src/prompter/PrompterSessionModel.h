#pragma once

#include "capture/FinalizedRecording.h"
#include "platform/async/Clock.h"
#include "platform/async/Coro.h"
#include "platform/async/Error.h"
#include "platform/async/Scheduler.h"
#include "platform/async/TaskGroup.h"
#include "platform/desktop/LunavekPermission.h"
#include "prompter/SessionClock.h"
#include "prompter/SessionServices.h"
#include "prompter/SessionStatusTexts.h"
#include "prompter/VantoLinePositions.h"
#include "prompter/VantoPhase.h"
#include "speech/ForwardMatchGate.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lunavek {

namespace platform {
class DevicePermissions;
class ModelContext;
class Preferences;
} // namespace platform
class ScriptItem;

// How a view moves a presentation value towards a value the session model
// has just changed. The model changes its values at once; a request comes
// right before the change it belongs to, and every change without one is
// shown at once.
enum class AnimationCurve { easeIn, easeOut, easeInOut };
enum class AnimatedValue {
    scrollOffset, // the text column's position
    topControls, // the top bar appearing or disappearing in record mode
    focusRatio, // the reading line's height on the stage
};
struct AnimationRequest {
    AnimatedValue value = AnimatedValue::scrollOffset;
    double duration = 0; // seconds
    AnimationCurve curve = AnimationCurve::easeInOut;
    friend bool operator==(const AnimationRequest&, const AnimationRequest&) = default;
};

// A key the session handles, and its answer: an ignored key travels on to
// the window.
enum class SessionKey { space, upArrow, downArrow, escape };
enum class KeyAnswer { handled, ignored };

// One button of the end-session alert.
struct ExitAlertAction {
    enum class Role { primary, cancel };
    enum class Effect { confirmEndSession, returnToScript, dismissAlert };
    QString title; // already looked up in the interface language
    Role role = Role::primary;
    Effect effect = Effect::dismissAlert;
    QString titleKey; // the key title was looked up from, for a later language
    friend bool operator==(const ExitAlertAction&, const ExitAlertAction&) = default;
};

// The widget-free model of one prompter session over one script: its state,
// its settings, its three services and every operation of the session under
// its own name. The session view renders it and turns keys and pointer
// events into its calls; the model never looks at widgets.
//
// Life of a session, for whoever lays it over the window:
//
//   auto model = std::make_unique<PrompterSessionModel>(script, onDismiss, std::move(services), environment);
//   model->handleAppear();          // when the overlay is shown: focus, clock, keep-awake, start-up
//   ...                             // the view renders it; hide events never end a session
//   model->handleDisappear();       // when the overlay is taken away (after onDismiss)
//   PrompterSessionModel::release(std::move(model));  // destroyed once no task is suspended
//
// The operations live in several files by topic: phases and keys
// (PrompterSessionPhases.cpp), the clock and anchoring
// (PrompterSessionScrolling.cpp), start-up and the next take
// (PrompterSessionStartup.cpp), saving the take (PrompterSessionSaving.cpp),
// voice-follow control (PrompterSessionVoice.cpp), and what the stage and its
// controls change (PrompterSessionChrome.cpp).
//
// Every NOTIFY signal fires only on a real change. Main thread only.
class PrompterSessionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool sessionActive READ sessionActive NOTIFY sessionActiveChanged)
    Q_PROPERTY(bool awaitingMovieStart READ awaitingMovieStart NOTIFY awaitingMovieStartChanged)
    Q_PROPERTY(lunavek::VantoPhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(double scrollOffset READ scrollOffset NOTIFY scrollOffsetChanged)
    Q_PROPERTY(int currentLine READ currentLine NOTIFY currentLineChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedTextChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool useFixedFallback READ useFixedFallback NOTIFY useFixedFallbackChanged)
    Q_PROPERTY(bool usesFixedSpeed READ usesFixedSpeed NOTIFY usesFixedSpeedChanged)
    Q_PROPERTY(bool showExitConfirmation READ showExitConfirmation NOTIFY showExitConfirmationChanged)
    Q_PROPERTY(bool exitAlertRequested READ exitAlertRequested NOTIFY showExitConfirmationChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(bool hasInitialTextLayout READ hasInitialTextLayout NOTIFY hasInitialTextLayoutChanged)
    Q_PROPERTY(double scrollWarmup READ scrollWarmup NOTIFY scrollWarmupChanged)
    Q_PROPERTY(bool showDisplaySettings READ showDisplaySettings NOTIFY showDisplaySettingsChanged)
    Q_PROPERTY(bool showRecordingTopControls READ showRecordingTopControls NOTIFY showRecordingTopControlsChanged)
    Q_PROPERTY(bool topControlsVisible READ topControlsVisible NOTIFY topControlsVisibleChanged)
    Q_PROPERTY(std::optional<lunavek::FinalizedRecording> pendingRecording READ pendingRecording NOTIFY
            pendingRecordingChanged)
    Q_PROPERTY(double bottomControlsHeight READ bottomControlsHeight NOTIFY bottomControlsHeightChanged)
    Q_PROPERTY(bool stageFocused READ stageFocused NOTIFY stageFocusedChanged)
    Q_PROPERTY(bool countdownEnabled READ countdownEnabled NOTIFY countdownEnabledChanged)
    Q_PROPERTY(bool keepScreenAwake READ keepScreenAwake NOTIFY keepScreenAwakeChanged)
    Q_PROPERTY(bool prompterMirrored READ prompterMirrored NOTIFY prompterMirroredChanged)
    Q_PROPERTY(bool guideEnabled READ guideEnabled NOTIFY guideEnabledChanged)
    Q_PROPERTY(double focusRatio READ focusRatio NOTIFY focusRatioChanged)
    Q_PROPERTY(double recordingFocusRatio READ recordingFocusRatio NOTIFY recordingFocusRatioChanged)
    Q_PROPERTY(double focusRatioBinding READ focusRatioBinding NOTIFY focusRatioBindingChanged)

public:
    // Limits and constants of the session.
    static constexpr double minFontSize = 20, maxFontSize = 64;
    static constexpr double minSpeed = 15, maxSpeed = 120;
    static constexpr double maxFocusRatio = 0.46;
    // The double nearest to 1/30: one clock tick of session time.
    static constexpr double tickDuration = 1.0 / 30;
    // A line counts as reached when its top is at most this far below the
    // reading position.
    static constexpr double reachTolerance = 10;

    // What the session uses of the application around it.
    struct Environment {
        // Saved when the session closes; finds and stores takes. May be null
        // (nothing is saved then, and a take cannot be stored).
        platform::ModelContext* context = nullptr;
        platform::Preferences* preferences = nullptr; // the shared one when null
        platform::Scheduler* scheduler = nullptr; // the Qt event loop when null
        const platform::Clock* clock = nullptr; // the system's uptime when null
        // The keep-awake registry (PrompterActivity::setSessionActive).
        std::function<void(bool active, const QUuid& owner)> keepAwake;
    };

    // Splits the script into lines and clamps its font size and speed.
    // onDismiss closes the overlay; without one, returnToScript emits
    // dismissRequested().
    PrompterSessionModel(std::shared_ptr<ScriptItem> script, std::function<void()> onDismiss,
        PrompterSessionServices services, Environment environment, QObject* parent = nullptr);
    // Destroy through release() once the session was shown: a suspended
    // task would otherwise resume into a dead model.
    ~PrompterSessionModel() override;

    // Ends the session if it still runs (handleDisappear), cancels every
    // task and destroys the model once none of them is suspended.
    static void release(std::unique_ptr<PrompterSessionModel> model);

    // --- The script and the services ---
    const std::shared_ptr<ScriptItem>& script() const { return m_script; }
    bool recordMode() const; // the script's recordVideo
    bool voiceFollowing() const; // the script's voiceFollowing
    SessionCamera& camera() const { return *m_camera; }
    SessionLiveSpeech& speech() const { return *m_speech; }
    SessionRecordingSpeech& recordingSpeech() const { return *m_recordingSpeech; }
    // The recogniser of the script's mode, whether it runs or not.
    SessionSpeech& activeSpeech() const;
    SpeechPipelinePhase speechPipelinePhase() const;
    SpeechAudioActivity microphoneActivity() const;
    QString recognizedText() const;

    // --- State, in declaration order ---
    bool sessionActive() const { return m_sessionActive; }
    const QUuid& awakeOwner() const { return m_awakeOwner; }
    bool awaitingMovieStart() const { return m_awaitingMovieStart; }
    const ForwardMatchGate& matchGate() const { return m_matchGate; }
    const QStringList& cachedLines() const { return m_cachedLines; }
    int lineCount() const { return int(m_cachedLines.size()); }
    VantoPhase phase() const { return m_phase; }
    int countdown() const { return m_countdown; }
    double scrollOffset() const { return m_scrollOffset; }
    const VantoLinePositions& linePositions() const { return m_linePositions; }
    int currentLine() const { return m_currentLine; }
    // Reading time: whole clock ticks while reading, each 1/30 s.
    double elapsed() const { return double(m_readingTicks) / SessionClock::ticksPerSecond; }
    qint64 readingTicks() const { return m_readingTicks; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool useFixedFallback() const { return m_useFixedFallback; }
    bool showExitConfirmation() const { return m_showExitConfirmation; }
    double fontSize() const { return m_fontSize; }
    double speed() const { return m_speed; }
    std::optional<int> pendingAnchorLine() const { return m_pendingAnchorLine; }
    bool hasInitialTextLayout() const { return m_hasInitialTextLayout; }
    double scrollWarmup() const { return m_scrollWarmup; }
    std::optional<double> dragStartOffset() const { return m_dragStartOffset; }
    bool showDisplaySettings() const { return m_showDisplaySettings; }
    bool showRecordingTopControls() const { return m_showRecordingTopControls; }
    const std::optional<FinalizedRecording>& pendingRecording() const { return m_pendingRecording; }
    const std::optional<QString>& persistedRecordingFileName() const { return m_persistedRecordingFileName; }
    double bottomControlsHeight() const { return m_bottomControlsHeight; }
    bool stageFocused() const { return m_stageFocused; }

    // Tasks of the session: each a handle that is running while its work
    // is under way.
    const platform::TaskGroup::Handle& sessionTask() const { return m_sessionTask; }
    const platform::TaskGroup::Handle& speechStartupTask() const { return m_speechStartupTask; }
    const platform::TaskGroup::Handle& nextTakeTask() const { return m_nextTakeTask; }
    const platform::TaskGroup::Handle& recordingStartTimeoutTask() const { return m_recordingStartTimeoutTask; }
    const platform::TaskGroup::Handle& topControlsHideTask() const { return m_topControlsHideTask; }
    const platform::TaskGroup& tasks() const { return *m_tasks; }

    // --- Settings, read live ---
    bool countdownEnabled() const;
    bool keepScreenAwake() const;
    bool prompterMirrored() const;
    bool guideEnabled() const;
    double focusRatio() const; // prompt-only mode
    double recordingFocusRatio() const; // record mode

    // --- Derived values ---
    // Voice following is off for the script, or fell back to fixed speed.
    bool usesFixedSpeed() const;
    // The largest measured top; none with no row measured (counts as 0).
    std::optional<double> maxLinePosition() const;
    // In record mode while reading, showRecordingTopControls; else true.
    bool topControlsVisible() const;
    // The focus ratio of the current mode (recordingFocusRatio in record
    // mode, focusRatio otherwise); written through setFocusRatio.
    double focusRatioBinding() const;
    // Whether the end-session alert is to be shown. The top bar shows it
    // whenever it is requested, also when the bar was hidden: it then
    // shows the bar with it.
    bool exitAlertRequested() const { return m_showExitConfirmation; }

    // --- Phases and transport ---
    void enterReading(double warmup);
    void pause();
    void resume();
    void togglePause();
    KeyAnswer handleSpaceKey();
    KeyAnswer handleUpArrow();
    KeyAnswer handleDownArrow();
    KeyAnswer handleEscapeKey();
    KeyAnswer handleKey(SessionKey key);
    void requestExit();
    // The end-session alert, for the phase and mode as they are now.
    static QString exitAlertTitle();
    static QString exitAlertTitleKey();
    QString exitAlertMessage() const;
    QString exitAlertMessageKey() const;
    std::vector<ExitAlertAction> exitAlertActions() const;
    // Runs an alert button's effect; every button closes the alert.
    void triggerExitAlertAction(const ExitAlertAction& action);
    // The alert was closed without a button (the system dismissed it).
    void dismissExitAlert();
    void confirmEndSession();
    void finishSession();
    void handleCameraFailure(const std::optional<QString>& message);
    void continueAtFixedSpeed();
    void returnToScript();
    void handleAppear();
    void handleDisappear();
    void handleKeepAwakeChange(bool keepAwake);
    void handlePhaseChange(VantoPhase phase);

    // --- Clock and anchoring ---
    void handleClockTick();
    void updateCurrentLine();
    bool isLineReached(double top) const;
    void handleSpeechTranscript(const QString& transcript);
    void handleRecordingTranscript(const QString& transcript);
    void applyTranscript(const QString& transcript);
    void jumpToLine(int line);
    // Moves to the line's measured top (nothing when it has none); with an
    // animation request, the view animates the move.
    void scrollToLine(int line, std::optional<AnimationRequest> animation = std::nullopt);
    // The drag's vertical translation in points (downwards positive).
    void handleDragChanged(double translationY);
    void handleDragEnded();
    // The stage reports every row's top after every relayout, changed or not.
    void handleLinePositions(const VantoLinePositions& positions);
    // Whether the session clock runs (from appear to disappear).
    bool isClockRunning() const { return m_clock.isRunning(); }

    // --- Start-up and the next take ---
    void runSessionTask();
    void startAnotherTake();
    void handleCameraRecordingChange(bool isRecording);
    void startRecordingStartTimeout();

    // --- Saving the take ---
    void handleFinalizedRecording(const std::optional<FinalizedRecording>& recording);
    void persistRecording(const FinalizedRecording& recording);
    void markRecordingSaved(const QUrl& url);
    void discardVideoAndReturn();

    // --- Voice-follow control ---
    void handleRecordingSpeechFailure(const std::optional<QString>& message);
    void handleSpeechFailure(const std::optional<QString>& message);
    void retryVoiceFollowing();
    void toggleFollowMode();
    void switchToFixedScrolling();

    // --- What the stage, the control bar and the display settings change ---
    void setScrollSpeed(double speed);
    void setFontSize(double size);
    void decreaseSpeedOrFontSize();
    void increaseSpeedOrFontSize();
    void setFocusRatio(double ratio);
    void restoreRecommendedReadingPosition();
    void setPrompterMirrored(bool mirrored);
    void setGuideEnabled(bool enabled);
    void openDisplaySettings();
    void closeDisplaySettings();
    // The stage's measured reading-overlay height; kept when it moved by
    // more than half a point.
    void handleBottomControlsHeight(double height);
    // A tap on the text area: in record mode while reading, shows the top
    // bar and hides it again 3 s after the last tap.
    void handleStageTap();

    // --- Texts ---
    // The reading time as minutes and seconds, "01:15"; minutes not capped.
    QString elapsedText() const;
    static QString elapsedText(double elapsed);
    // What the active recogniser is doing, as one sentence in the interface
    // language ("正在收音，等待朗读"); it changes with the recogniser's
    // pipelinePhaseChanged and audioActivityChanged.
    QString speechStatusText() const;
    static QString speechStatusText(SpeechPipelinePhase phase, const SpeechAudioActivity& activity);

    // --- What the top bar, the overlays and the control bar show ---
    // (PrompterSessionStatus.cpp.) Texts are in the interface language as
    // it is when they are asked for; a view asks again when the language
    // changes.
    // The permissions the script's mode needs, in the order camera,
    // microphone, speech: from recordVideo and voiceFollowing (a fall-back
    // to fixed speed still needs speech).
    std::vector<LunavekPermission> requiredPermissions() const;
    // Whether the system refuses one of them, so the failure panel offers
    // the system settings.
    bool hasDeniedPermission(const platform::DevicePermissions& permissions) const;
    // The first line of the top bar's status; it follows the camera's
    // isRecording and isPaused, the phase and the reading time.
    SessionStatusLine firstStatusLine() const;
    // The second line: only while reading, "匀速滚动中" in fixed-speed mode,
    // else the speech status sentence.
    std::optional<QString> secondStatusLine() const;
    // The line under the countdown overlay's spinner while preparing.
    QString preparingStatusText() const;
    // The problem text of the failure panel: errorMessage looked up as a key
    // (shown as it stands when it is none), or "无法继续提词".
    QString failureMessage() const;
    SessionFailureWayOn failureWayOn() const;
    // The control bar's information row.
    std::optional<SessionRecordingBadge> recordingBadge() const; // record mode only
    QString recognitionLanguageText() const;
    QString modeText() const; // "匀速 44 pt/s" or "语音跟随"
    int displayedLineNumber() const; // currentLine + 1, at most the line count
    QString lineCounterText() const; // "3/10 句"

signals:
    void sessionActiveChanged();
    void awaitingMovieStartChanged();
    void phaseChanged(lunavek::VantoPhase phase);
    void countdownChanged();
    void scrollOffsetChanged();
    void currentLineChanged();
    void elapsedChanged();
    // Once a whole second of reading time has passed, not on every tick.
    void elapsedTextChanged();
    void errorMessageChanged();
    void useFixedFallbackChanged();
    void usesFixedSpeedChanged();
    void showExitConfirmationChanged();
    void fontSizeChanged();
    void speedChanged();
    void hasInitialTextLayoutChanged();
    void scrollWarmupChanged();
    void showDisplaySettingsChanged();
    void showRecordingTopControlsChanged();
    void topControlsVisibleChanged();
    void pendingRecordingChanged();
    void bottomControlsHeightChanged();
    void stageFocusedChanged();
    void countdownEnabledChanged();
    void keepScreenAwakeChanged();
    void prompterMirroredChanged();
    void guideEnabledChanged();
    void focusRatioChanged();
    void recordingFocusRatioChanged();
    void focusRatioBindingChanged();
    // Comes right before the change of the value it names.
    void animationRequested(const lunavek::AnimationRequest& request);
    // returnToScript without an onDismiss action.
    void dismissRequested();

private:
    // Setters that notify on a real change.
    void setSessionActive(bool value);
    void setAwaitingMovieStart(bool value);
    void setPhase(VantoPhase phase);
    void setCountdown(int value);
    void setScrollOffset(double value, std::optional<AnimationRequest> animation = std::nullopt);
    void setCurrentLine(int line);
    void setReadingTicks(qint64 ticks);
    void setErrorMessage(std::optional<QString> message);
    void setUseFixedFallback(bool value);
    void setShowExitConfirmation(bool value);
    void setFontSizeValue(double value);
    void setSpeedValue(double value);
    void setHasInitialTextLayout(bool value);
    void setScrollWarmup(double value);
    void setShowDisplaySettings(bool value);
    void setShowRecordingTopControls(bool value, std::optional<AnimationRequest> animation = std::nullopt);
    void setPendingRecording(std::optional<FinalizedRecording> recording);
    void setBottomControlsHeight(double value);
    // Runs fn and notifies the derived values that may have moved.
    template <typename Fn> void changingDerived(Fn&& fn);
    void notifyDerived();

    void connectHandlers();
    void handlePreferenceChange(const QString& key);
    void registerKeepAwake(bool active);
    void resetMatchGate() { m_matchGate.reset(); }
    // failed, saving or completed: the reading of this take is over.
    bool readingHasEnded() const;
    void resynchroniseRecognizer();
    void rebuildPositionIndex();
    QString localized(const char* key) const;

    // Tasks.
    platform::TaskGroup::Handle startTask(platform::TaskGroup::Body body);
    platform::Task<> runSessionBody(platform::CancelToken token);
    platform::Task<> startSession(platform::CancelToken token);
    platform::Task<bool> runCountdown(platform::CancelToken token);
    platform::Task<> restartTake(platform::CancelToken token);
    platform::Task<bool> startFollowerForStartup(platform::CancelToken token);
    bool startupEnded(const platform::CancelToken& token) const;
    platform::Task<> pollPreviewAndRecord(platform::CancelToken token, bool nextTake);
    platform::Task<> recordingStartTimeout(platform::CancelToken token);
    platform::Task<> startSpeechFollowing(platform::CancelToken token);
    platform::Task<> restartLiveSpeech(platform::CancelToken token);
    platform::Task<> autoHideTopControls(platform::CancelToken token);
    void armTopControlsHide();
    void failStartup(const QString& message);
    void handleStorageFailure(const platform::Error& error);

    const std::shared_ptr<ScriptItem> m_script;
    const std::function<void()> m_onDismiss;
    platform::ModelContext* const m_context;
    platform::Preferences& m_preferences;
    platform::Scheduler& m_scheduler;
    const platform::Clock& m_clockSource;
    const std::function<void(bool, const QUuid&)> m_keepAwake;

    std::unique_ptr<SessionCamera> m_camera;
    std::unique_ptr<SessionLiveSpeech> m_speech;
    std::unique_ptr<SessionRecordingSpeech> m_recordingSpeech;
    bool m_stageFocused = false;

    // The view state, in declaration order.
    bool m_sessionActive = false;
    platform::TaskGroup::Handle m_speechStartupTask;
    const QUuid m_awakeOwner = QUuid::createUuid();
    platform::TaskGroup::Handle m_recordingStartTimeoutTask;
    bool m_awaitingMovieStart = false;
    ForwardMatchGate m_matchGate;
    QStringList m_cachedLines;
    VantoPhase m_phase = VantoPhase::preparing;
    int m_countdown = 3;
    double m_scrollOffset = 0;
    VantoLinePositions m_linePositions;
    int m_currentLine = 0;
    qint64 m_readingTicks = 0;
    std::optional<QString> m_errorMessage;
    bool m_useFixedFallback = false;
    bool m_showExitConfirmation = false;
    double m_fontSize = 32;
    double m_speed = 44;
    std::optional<int> m_pendingAnchorLine;
    bool m_hasInitialTextLayout = false;
    double m_scrollWarmup = 0.8;
    std::optional<double> m_dragStartOffset;
    bool m_showDisplaySettings = false;
    bool m_showRecordingTopControls = false;
    platform::TaskGroup::Handle m_topControlsHideTask;
    std::optional<FinalizedRecording> m_pendingRecording;
    std::optional<QString> m_persistedRecordingFileName;
    // The start-up stopped a take whose first frame never came; until the
    // camera reports that take, its report is not a failure of its own.
    bool m_abandonedTakeStopping = false;
    double m_bottomControlsHeight = 0;

    // The start-up task and a further take's start-up.
    platform::TaskGroup::Handle m_sessionTask;
    platform::TaskGroup::Handle m_nextTakeTask;
    // Measured tops sorted by top, for the clock's queries: (top, line).
    std::vector<std::pair<double, int>> m_topsByPosition;
    // The last values the derived notifications were sent for.
    bool m_lastUsesFixedSpeed = false;
    bool m_lastTopControlsVisible = true;
    bool m_lastKeepScreenAwake = true;
    double m_lastFocusRatio = 0;
    double m_lastRecordingFocusRatio = 0;
    bool m_appeared = false;
    bool m_disappeared = false;

    SessionClock m_clock;
    // Last, so that it goes first: its tasks are cancelled before the
    // state they use.
    std::unique_ptr<platform::TaskGroup> m_tasks;
};

} // namespace lunavek

Q_DECLARE_METATYPE(lunavek::AnimationRequest)
