#pragma once

#include "prompter/PresentedValue.h"
#include "prompter/PrompterSessionModel.h"
#include "ui/VelmoraAlert.h"

#include <QPointer>

#include <QtWidgets/QWidget>

class QAbstractButton;

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

namespace lunavek {

class PrompterStage;

// The prompter session over the whole window: a thin widget over its
// PrompterSessionModel. It shows the stage in every phase but the last and
// the completion screen in `completed`; owns the keyboard focus (its pieces
// never take it) and turns Space, Up, Down and Escape into the session's
// keys, letting a key the session ignores travel on to the window. Once no
// reading is in progress, on the completion screen and the failure panel,
// Tab and Shift+Tab move the focus round their buttons, Space presses the
// focused one and Return the screen's default one; binds the
// stage to the session's values, running the animations the session asks
// for; hands the stage's taps, drags and measurements back to the session;
// and shows the end-session alert whenever the session asks for it. It is
// dark whatever the desktop's appearance.
//
// Whoever lays it over the window calls appear() once it is shown and
// disappear() when it is taken away; hiding the window (minimising it) ends
// nothing. The view owns the session and releases it when it goes.
class PrompterSessionView : public QWidget {
    Q_OBJECT
public:
    // Where the stage's animations take their time from (the Qt event loop
    // and the system's uptime when null).
    struct Environment {
        platform::Scheduler* scheduler = nullptr;
        const platform::Clock* clock = nullptr;
    };

    explicit PrompterSessionView(std::unique_ptr<PrompterSessionModel> model, QWidget* parent = nullptr);
    PrompterSessionView(
        std::unique_ptr<PrompterSessionModel> model, const Environment& environment, QWidget* parent = nullptr);
    ~PrompterSessionView() override;

    PrompterSessionModel& model() const { return *m_model; }
    PrompterStage* stage() const { return m_stage; }

    void appear();
    void disappear();

    // Places for the pieces of the controls column and for the completion
    // screen. The view makes each its child and keeps every control in it
    // out of the keyboard focus, but for the buttons of the completion
    // screen and of the failed phase's overlay while they are shown, which
    // Tab reaches. The top bar shows while the session's top
    // controls are visible (or its end-session alert is open); the phase
    // overlay of the current phase between the top bar and the reading
    // overlay; the reading overlay only while reading or paused.
    void setTopBar(QWidget* bar);
    void setPhaseOverlay(VantoPhase phase, QWidget* overlay);
    void setReadingOverlay(QWidget* overlay);
    void setCompletionScreen(QWidget* screen);
    QWidget* completionPage() const { return m_completionPage; }

    // The end-session alert while it is shown.
    VelmoraAlert* exitAlert() const { return m_exitAlert; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The screen whose buttons take the keys now (the completion screen,
    // the failure panel), if any.
    QWidget* keyScreen() const;
    void updateKeyScreen();
    std::vector<QAbstractButton*> keyScreenButtons() const;
    void connectModel();
    std::optional<Motion> takeMotion(AnimatedValue value);
    void updatePhase();
    void updateTopBar();
    void updateCamera();
    void updateFallbackNotice();
    void updateExitAlert();
    void closeExitAlert();
    void reportRowPositions(const std::vector<double>& tops);

    std::unique_ptr<PrompterSessionModel> m_model;
    QStackedLayout* m_pages;
    PrompterStage* m_stage;
    QWidget* m_completionPage;
    QPointer<QWidget> m_completionScreen;
    QPointer<QWidget> m_readingOverlay;
    QPointer<QWidget> m_keyScreen;
    std::map<VantoPhase, QPointer<QWidget>> m_phaseOverlays;
    std::map<AnimatedValue, AnimationRequest> m_pendingAnimations;
    QPointer<VelmoraAlert> m_exitAlert;
    std::vector<ExitAlertAction> m_exitAlertActions;
    std::optional<ExitAlertAction> m_exitAlertChoice;
    bool m_appeared = false;
};

} // namespace lunavek
