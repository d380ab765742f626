/*
 * Binds the session model to the widgets that show it, in both directions. Model signals are
 * copied into the stage, while taps, drags, measured heights and row positions from the stage go
 * back to the model. An animation request is stored first and used up by the next update of the
 * value it names, so it has to arrive before that value's change signal. A phase change runs
 * through updatePhase(), which picks the page and overlays and then refreshes the top bar, camera,
 * exit alert and key screen. Keyboard focus stays on the view itself, except on the completion
 * screen and the failure overlay, whose buttons Tab can reach.
 */
#include "prompter/PrompterSessionView.h"

#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "prompter/PrompterStage.h"
#include "prompter/StageColors.h"
#include "prompter/VantoLinePositions.h"
#include "ui/CameraPreview.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraDarkAppearance.h"

#include <QKeyEvent>

#include <algorithm>
#include <utility>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {

// The switch has no default, so compilers can warn when a new curve is not mapped; the return
// after it covers a value outside the enumerators.
MotionCurve motionCurve(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::easeIn:
        return MotionCurve::easeIn;
    case AnimationCurve::easeOut:
        return MotionCurve::easeOut;
    case AnimationCurve::easeInOut:
        return MotionCurve::easeInOut;
    }
    return MotionCurve::easeInOut;
}

// An empty result makes keyPressEvent() hand the event to QWidget, which lets it travel on to the
// parent.
std::optional<SessionKey> sessionKey(const QKeyEvent& event)
{
    // Shortcuts with a command modifier belong to the window.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Space:
        return SessionKey::space;
    case Qt::Key_Up:
        return SessionKey::upArrow;
    case Qt::Key_Down:
        return SessionKey::downArrow;
    case Qt::Key_Escape:
        return SessionKey::escape;
    default:
        return std::nullopt;
    }
}

// The session keeps the keyboard: no control placed on it takes the focus.
void keepOutOfFocus(QWidget* widget)
{
    // The setters pass their argument straight on, and null is how a piece is taken away.
    if (!widget)
        return;
    widget->setFocusPolicy(Qt::NoFocus);
    // Reaches nested children too, but only those that exist now; the focusChanged handler in the
    // constructor deals with controls added later.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
}

} // namespace

PrompterSessionView::PrompterSessionView(std::unique_ptr<PrompterSessionModel> model, QWidget* parent)
    : PrompterSessionView(std::move(model), Environment {}, parent)
{
}

PrompterSessionView::PrompterSessionView(
    std::unique_ptr<PrompterSessionModel> model, const Environment& environment, QWidget* parent)
    : QWidget(parent), m_model(std::move(model))
{
    // Either pointer may be null on its own, so a caller can replace just the clock or just the
    // scheduler. Given objects are used by reference and not owned.
    platform::Scheduler& scheduler = environment.scheduler ? *environment.scheduler : platform::QtScheduler::shared();
    const platform::Clock& clock = environment.clock ? *environment.clock : platform::SystemClock::shared();
    // Dark, and so is every dialog opened over the session.
    forceDarkAppearance(this);
    setPalette(stageColors::palette());
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);

    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_stage = new PrompterStage(scheduler, clock);
    m_pages->addWidget(m_stage);
    m_completionPage = new QWidget;
    m_completionPage->setFocusPolicy(Qt::NoFocus);
    m_completionPage->setAutoFillBackground(true);
    auto* completionLayout = new QVBoxLayout(m_completionPage);
    completionLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_completionPage);

    // The signals connected below report only later changes, so the current values are copied once
    // here, without motion. The lines have no change signal in connectModel() and are set only at
    // this point.
    const PrompterSessionModel& m = *m_model;
    m_stage->setLines(m.cachedLines());
    m_stage->setRecordMode(m.recordMode());
    m_stage->setFontSize(m.fontSize());
    m_stage->setCurrentLine(m.currentLine());
    m_stage->setMirrored(m.prompterMirrored());
    m_stage->setGuideEnabled(m.guideEnabled());
    m_stage->setFocusRatio(m.focusRatioBinding());
    m_stage->setBottomControlsHeight(m.bottomControlsHeight());
    m_stage->setScrollOffset(m.scrollOffset());
    updateFallbackNotice();
    connectModel();
    updatePhase();

    // A control added to a piece later, or one that takes the focus on a
    // click, hands it straight back: the keys are the session's. Dialogs
    // and sheets are windows of their own and keep theirs.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The null test covers the application losing the focus altogether, and the test against
        // this keeps setFocus() from answering its own signal. Buttons of the key screen are
        // exempt, or Tab could never rest on them.
        if (now && now != this && isAncestorOf(now) && now->window() == window()
            && !(m_keyScreen && m_keyScreen->isAncestorOf(now)))
            setFocus(Qt::OtherFocusReason);
    });
}

// The stage is a child widget and is destroyed only after this body, when m_model is already
// empty. Its handlers use the model, so they are disconnected before the model is handed to
// release().
PrompterSessionView::~PrompterSessionView()
{
    closeExitAlert();
    m_stage->disconnect(this);
    m_model->disconnect(this);
    PrompterSessionModel::release(std::move(m_model));
}

void PrompterSessionView::connectModel()
{
    PrompterSessionModel* m = m_model.get();
    // Keyed by value, so a second request for the same value replaces one not yet used.
    connect(m, &PrompterSessionModel::animationRequested, this,
        [this](const AnimationRequest& request) { m_pendingAnimations[request.value] = request; });
    connect(m, &PrompterSessionModel::scrollOffsetChanged, this,
        [this] { m_stage->setScrollOffset(m_model->scrollOffset(), takeMotion(AnimatedValue::scrollOffset)); });
    connect(m, &PrompterSessionModel::focusRatioBindingChanged, this,
        [this] { m_stage->setFocusRatio(m_model->focusRatioBinding(), takeMotion(AnimatedValue::focusRatio)); });
    connect(m, &PrompterSessionModel::currentLineChanged, this,
        [this] { m_stage->setCurrentLine(m_model->currentLine()); });
    connect(m, &PrompterSessionModel::fontSizeChanged, this, [this] { m_stage->setFontSize(m_model->fontSize()); });
    connect(m, &PrompterSessionModel::prompterMirroredChanged, this,
        [this] { m_stage->setMirrored(m_model->prompterMirrored()); });
    connect(m, &PrompterSessionModel::guideEnabledChanged, this,
        [this] { m_stage->setGuideEnabled(m_model->guideEnabled()); });
    connect(m, &PrompterSessionModel::bottomControlsHeightChanged, this,
        [this] { m_stage->setBottomControlsHeight(m_model->bottomControlsHeight()); });
    connect(m, &PrompterSessionModel::errorMessageChanged, this, &PrompterSessionView::updateFallbackNotice);
    connect(m, &PrompterSessionModel::useFixedFallbackChanged, this, &PrompterSessionView::updateFallbackNotice);
    connect(m, &PrompterSessionModel::phaseChanged, this, &PrompterSessionView::updatePhase);
    connect(m, &PrompterSessionModel::showRecordingTopControlsChanged, this, &PrompterSessionView::updateTopBar);
    connect(m, &PrompterSessionModel::topControlsVisibleChanged, this, &PrompterSessionView::updateTopBar);
    connect(m, &PrompterSessionModel::showExitConfirmationChanged, this, [this] {
        updateTopBar();
        updateExitAlert();
    });
    // Readiness is a signal of the camera, not of the model, so it needs a connection of its own;
    // phase changes refresh the camera as well.
    connect(&m->camera(), &SessionCamera::isReadyChanged, this, &PrompterSessionView::updateCamera);

    connect(m_stage, &PrompterStage::rowTapped, this, [this](int row) { m_model->jumpToLine(row); });
    connect(m_stage, &PrompterStage::stageTapped, this, [this] { m_model->handleStageTap(); });
    connect(m_stage, &PrompterStage::dragChanged, this, [this](double y) { m_model->handleDragChanged(y); });
    connect(m_stage, &PrompterStage::dragEnded, this, [this] { m_model->handleDragEnded(); });
    connect(m_stage, &PrompterStage::rowPositionsReported, this, &PrompterSessionView::reportRowPositions);
    connect(m_stage, &PrompterStage::readingOverlayHeightReported, this,
        [this](double height) { m_model->handleBottomControlsHeight(height); });
}

// Taking a motion removes it, so one request animates one change. With no request waiting the
// result is empty and the stage gets no motion for the new value.
std::optional<Motion> PrompterSessionView::takeMotion(AnimatedValue value)
{
    const auto it = m_pendingAnimations.find(value);
    if (it == m_pendingAnimations.end())
        return std::nullopt;
    const Motion motion { it->second.duration, motionCurve(it->second.curve) };
    m_pendingAnimations.erase(it);
    return motion;
}

// Only the first call counts: m_appeared is never reset, so calling this again after disappear()
// does not start the session a second time.
void PrompterSessionView::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    m_model->handleAppear();
    setFocus(Qt::OtherFocusReason);
}

void PrompterSessionView::disappear()
{
    closeExitAlert();
    m_model->handleDisappear();
}

void PrompterSessionView::setTopBar(QWidget* bar)
{
    keepOutOfFocus(bar);
    m_stage->setTopBar(bar);
    updateTopBar();
}

void PrompterSessionView::setPhaseOverlay(VantoPhase phase, QWidget* overlay)
{
    keepOutOfFocus(overlay);
    // The explicit hide() keeps Qt from showing the overlay along with the stage; it appears only
    // when updatePhase() hands it to the stage.
    if (overlay && overlay->parentWidget() != m_stage) {
        overlay->setParent(m_stage);
        overlay->hide();
    }
    // Held in a QPointer, so an overlay deleted elsewhere reads as null and its phase simply has
    // none.
    m_phaseOverlays[phase] = overlay;
    updatePhase();
    updateKeyScreen();
}

void PrompterSessionView::setReadingOverlay(QWidget* overlay)
{
    keepOutOfFocus(overlay);
    if (overlay && overlay->parentWidget() != m_stage) {
        overlay->setParent(m_stage);
        overlay->hide();
    }
    m_readingOverlay = overlay;
    updatePhase();
}

void PrompterSessionView::setCompletionScreen(QWidget* screen)
{
    if (m_completionScreen == screen)
        return;
    // The former screen is hidden but not deleted, and a box layout gives a hidden widget no room.
    if (m_completionScreen)
        m_completionScreen->hide();
    m_completionScreen = screen;
    if (screen) {
        keepOutOfFocus(screen);
        m_completionPage->layout()->addWidget(screen);
        screen->show();
    }
    updateKeyScreen();
}

// Safe to repeat for an unchanged phase: the setters call it again when an overlay is replaced, so
// that the new one shows at once if its phase is the current one.
void PrompterSessionView::updatePhase()
{
    const VantoPhase phase = m_model->phase();
    m_pages->setCurrentWidget(phase == VantoPhase::completed ? m_completionPage : m_stage);
    const auto overlay = m_phaseOverlays.find(phase);
    m_stage->setPhaseOverlay(overlay != m_phaseOverlays.end() ? overlay->second.data() : nullptr);
    const bool reading = phase == VantoPhase::reading || phase == VantoPhase::paused;
    m_stage->setReadingOverlay(reading ? m_readingOverlay.data() : nullptr);
    updateTopBar();
    updateCamera();
    updateExitAlert();
    updateKeyScreen();
}

QWidget* PrompterSessionView::keyScreen() const
{
    switch (m_model->phase()) {
    case VantoPhase::completed:
        return m_completionScreen;
    case VantoPhase::failed: {
        const auto overlay = m_phaseOverlays.find(VantoPhase::failed);
        return overlay != m_phaseOverlays.end() ? overlay->second.data() : nullptr;
    }
    default:
        return nullptr;
    }
}

// Moves Tab access from the old key screen to the new one. Does nothing while the screen stays the
// same, so the focus is not disturbed by unrelated updates.
void PrompterSessionView::updateKeyScreen()
{
    QWidget* screen = keyScreen();
    if (screen == m_keyScreen)
        return;
    if (m_keyScreen) {
        // If a button of the old screen had the focus, the session takes it back; otherwise Space
        // and the arrows would go on to that button.
        const bool hadFocus = m_keyScreen->isAncestorOf(QApplication::focusWidget());
        keepOutOfFocus(m_keyScreen);
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
    m_keyScreen = screen;
    // Reached by Tab only: a click leaves the keys where they were.
    if (screen) {
        for (QAbstractButton* button : screen->findChildren<QAbstractButton*>())
            button->setFocusPolicy(Qt::TabFocus);
    }
}

std::vector<QAbstractButton*> PrompterSessionView::keyScreenButtons() const
{
    std::vector<QAbstractButton*> buttons;
    if (!m_keyScreen)
        return buttons;
    for (QAbstractButton* button : m_keyScreen->findChildren<QAbstractButton*>()) {
        // Visibility is judged relative to the key screen, so only buttons hidden within it drop
        // out, not those whose page is not shown yet.
        if (button->isVisibleTo(m_keyScreen) && button->isEnabled() && button->focusPolicy() != Qt::NoFocus)
            buttons.push_back(button);
    }
    // In reading order: rows from the top, each from the left.
    const auto place = [this](const QWidget* w) {
        const QPoint p = w->mapTo(this, QPoint(0, 0));
        return std::pair(p.y(), p.x());
    };
    // Pairs compare y first, then x: buttons at (x 300, y 400), (x 100, y 400) and (x 100, y 460)
    // come out as 100, 300, then the lower one. Mapping to the view makes buttons from different
    // parents comparable.
    std::stable_sort(
        buttons.begin(), buttons.end(), [&](const QWidget* a, const QWidget* b) { return place(a) < place(b); });
    return buttons;
}

bool PrompterSessionView::focusNextPrevChild(bool next)
{
    const std::vector<QAbstractButton*> buttons = keyScreenButtons();
    if (!m_keyScreen)
        return QWidget::focusNextPrevChild(next);
    // Answering true without moving anything keeps Qt from looking for another widget to focus.
    if (buttons.empty())
        return true;
    const auto at = std::find(buttons.begin(), buttons.end(), QApplication::focusWidget());
    const int count = int(buttons.size());
    int index = next ? 0 : count - 1;
    // Adding count - 1 steps back without going negative: with 3 buttons, Shift+Tab on index 0
    // gives (0 + 2) % 3 = 2, the last. When no button has the focus, Tab starts at the first and
    // Shift+Tab at the last.
    if (at != buttons.end())
        index = (int(at - buttons.begin()) + (next ? 1 : count - 1)) % count;
    buttons[std::size_t(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void PrompterSessionView::updateTopBar()
{
    // An alert asked for while the bar was hidden brings the bar with it.
    const bool shown = m_model->topControlsVisible() || m_model->exitAlertRequested();
    m_stage->setTopBarShown(shown, takeMotion(AnimatedValue::topControls));
}

void PrompterSessionView::updateCamera()
{
    SessionCamera& camera = m_model->camera();
    const bool shown = m_model->recordMode() && camera.isReady();
    // The preview gets its session and device before it is shown, and only once the camera is
    // ready.
    if (shown)
        m_stage->cameraPreview()->configure(camera.session(), camera.videoDevice());
    m_stage->setCameraShown(shown);
}

// Both conditions are needed: a message alone may belong to a failed start, and the flag alone
// says nothing about why. Each has its own signal, so this runs after either changes.
void PrompterSessionView::updateFallbackNotice()
{
    m_stage->setShowsFallbackNotice(m_model->errorMessage().has_value() && m_model->useFixedFallback());
}

// The index in tops is the row number, which the model uses as the line number.
void PrompterSessionView::reportRowPositions(const std::vector<double>& tops)
{
    VantoLinePositions positions;
    for (int i = 0; i < int(tops.size()); ++i)
        positions.set(i, tops[std::size_t(i)]);
    m_model->handleLinePositions(positions);
}

// Brings the alert in line with the model, and may be called at any time: it closes, opens or
// refreshes as needed and reuses an alert that is already open.
void PrompterSessionView::updateExitAlert()
{
    if (!m_model->exitAlertRequested()) {
        closeExitAlert();
        return;
    }
    if (!m_exitAlert) {
        auto* alert = new VelmoraAlert(PrompterSessionModel::exitAlertTitleKey(), m_model->exitAlertMessageKey(), this);
        m_exitAlert = alert;
        m_exitAlertChoice.reset();
        connect(alert, &QDialog::finished, this, [this, alert] {
            // closeExitAlert() clears m_exitAlert first, so an alert taken down by the code is not
            // mistaken for an answer from the reader.
            if (alert != m_exitAlert)
                return;
            // Cleared before the model hears the answer, because its signals can lead back into
            // updateExitAlert() while this handler still runs.
            m_exitAlert = nullptr;
            m_exitAlertActions.clear();
            // The window the alert was over, taken before the answer can
            // take the session off it.
            const QPointer<QWidget> host = window();
            // The answer may end in this view being deleted, so self is tested before any member
            // is used again.
            const QPointer<PrompterSessionView> self = this;
            // Escape and closing the window answer as the cancel button does.
            if (const std::optional<ExitAlertAction> choice = std::exchange(m_exitAlertChoice, std::nullopt))
                m_model->triggerExitAlertAction(*choice);
            else
                m_model->dismissExitAlert();
            // Back to the window, whatever it now shows, so that the keys
            // work there; to the session when it is still on it.
            if (host && host->isVisible())
                host->activateWindow();
            if (self && isVisible())
                setFocus(Qt::OtherFocusReason);
        });
    }
    // The buttons follow the phase the session is in now.
    const std::vector<ExitAlertAction> actions = m_model->exitAlertActions();
    // Buttons are rebuilt only when the actions differ or a new alert has none yet; rebuilding on
    // each call would replace buttons the reader may be pressing.
    if (actions != m_exitAlertActions || m_exitAlert->buttons().isEmpty()) {
        m_exitAlertActions = actions;
        m_exitAlert->clearButtons();
        for (const ExitAlertAction& action : actions) {
            const VelmoraAlert::Role role = action.role == ExitAlertAction::Role::cancel ? VelmoraAlert::Role::cancel
                                                                                         : VelmoraAlert::Role::normal;
            // The button only notes the choice; the finished handler passes it to the model once
            // the alert is done.
            m_exitAlert->addButton(action.titleKey, role, [this, action] { m_exitAlertChoice = action; });
        }
    }
    // open() returns at once, unlike exec(), so the session keeps running under the alert.
    if (!m_exitAlert->isVisible())
        m_exitAlert->open();
}

void PrompterSessionView::closeExitAlert()
{
    if (!m_exitAlert)
        return;
    VelmoraAlert* alert = m_exitAlert;
    m_exitAlert = nullptr;
    m_exitAlertActions.clear();
    m_exitAlertChoice.reset();
    alert->hide();
    // Deleted later, since this can be reached from a signal while the alert is still on the call
    // stack.
    alert->deleteLater();
}

void PrompterSessionView::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter press the default button of the screen shown.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_keyScreen && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        for (QPushButton* button : m_keyScreen->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisibleTo(m_keyScreen) && button->isEnabled()) {
                event->accept();
                // A held Return is swallowed without pressing again, so it clicks once. Nothing is
                // touched after click(), which may change the screen or the phase.
                if (!event->isAutoRepeat())
                    button->click();
                return;
            }
        }
    }
    const std::optional<SessionKey> key = sessionKey(*event);
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Holding Space down pauses or resumes once, not on every repeat.
    if (*key == SessionKey::space && event->isAutoRepeat()) {
        const VantoPhase phase = m_model->phase();
        event->setAccepted(phase == VantoPhase::reading || phase == VantoPhase::paused);
        return;
    }
    // A key the model does not handle stays unaccepted, and Qt then offers it to the parent
    // widget.
    event->setAccepted(m_model->handleKey(*key) == KeyAnswer::handled);
}

} // namespace lunavek
