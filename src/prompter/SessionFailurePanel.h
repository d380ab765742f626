#pragma once

#include "capture/FinalizedRecording.h"
#include "prompter/SessionChromeStyle.h"
#include "ui/VelmoraWidget.h"

#include <functional>
#include <optional>

namespace lunavek {

namespace platform {
class DevicePermissions;
class FileReveal;
} // namespace platform
class ParagraphView;
class PrompterSessionModel;
class ReadableWidthContainer;
class SessionLabel;
class SessionPanel;
class VelmoraPrimaryButton;

// The panel of a failed session: the problem text as it stands, the way on
// by mode (fixed speed in prompt-only mode; in record mode, storing the
// waiting take again and sharing its movie, or a note that the recording
// never started), the system settings when the system refuses a device the
// mode needs, and the way out (back to the preview, or throwing the waiting
// take away). The first button shown is the default one, which Return
// presses.
class SessionFailurePanel : public VelmoraWidget {
    Q_OBJECT
public:
    // What the panel hands to the desktop (the shared ones when null).
    struct Environment {
        platform::DevicePermissions* permissions = nullptr;
        platform::FileReveal* fileReveal = nullptr;
        std::function<void()> openSystemSettings; // openPrivacySettings() when empty
    };

    explicit SessionFailurePanel(PrompterSessionModel& model, QWidget* parent = nullptr);
    SessionFailurePanel(PrompterSessionModel& model, Environment environment, QWidget* parent = nullptr);

    ParagraphView* message() const { return m_message; }
    VelmoraPrimaryButton* fixedSpeedButton() const { return m_fixedSpeed; }
    VelmoraPrimaryButton* retrySaveButton() const { return m_retrySave; }
    SessionBorderedButton* shareButton() const { return m_share; }
    ParagraphView* notStartedNote() const { return m_notStarted; }
    SessionBorderedButton* systemSettingsButton() const { return m_settings; }
    SessionBorderedButton* returnButton() const { return m_return; }
    SessionBorderedButton* discardButton() const { return m_discard; }

    // Reads the mode, the take and the device permissions again.
    void sync();

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    PrompterSessionModel& m_model;
    Environment m_environment;
    // The take the buttons act on, as it was when the panel was built.
    std::optional<FinalizedRecording> m_take;
    SessionPanel* m_panel;
    SessionLabel* m_symbol;
    ParagraphView* m_message;
    VelmoraPrimaryButton* m_fixedSpeed;
    VelmoraPrimaryButton* m_retrySave;
    SessionBorderedButton* m_share;
    ParagraphView* m_notStarted;
    SessionBorderedButton* m_settings;
    SessionBorderedButton* m_return;
    SessionBorderedButton* m_discard;
    ReadableWidthContainer* m_place = nullptr;
};

} // namespace lunavek
