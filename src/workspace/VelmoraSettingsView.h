#pragma once

#include "ui/NavigationStack.h"
#include "ui/VelmoraWidget.h"
#include "workspace/RecentlyDeletedController.h"
#include "workspace/SettingsController.h"

#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lunavek {

class SegmentedPicker;
class SteppedSlider;
class SwitchToggle;

// The settings screen, on the "设置" tab and at the root of the Settings
// window: the defaults of new scripts, the prompter session's behaviour, the
// text and display of the prompter, the three permissions with the way to
// the system settings, the interface language, the space the recordings
// take with the way into the recently deleted area, and the product's name,
// version and platform. Every control writes its setting at once, and
// follows it when anything else (a session's display settings) writes it.
// The permissions and the storage figure are read again whenever the screen
// is shown or its window becomes active.
class VelmoraSettingsView : public VelmoraWidget, public NavigationPageEvents {
    Q_OBJECT
public:
    struct Services {
        SettingsController::Services settings;
        // The window's store, for the recently deleted screen.
        RecentlyDeletedController::Services recentlyDeleted;
    };

    // The form's widest extent; wider windows centre it.
    static constexpr int maximumFormWidth = 880;

    explicit VelmoraSettingsView(Services services, QWidget* parent = nullptr);
    ~VelmoraSettingsView() override;

    SettingsController& controller() const { return *m_controller; }

    // The parts, for tests.
    SegmentedPicker* usageModePicker() const { return m_usageMode; }
    SegmentedPicker* languagePicker() const { return m_language; }
    // In the order of SettingsController's toggles: voice following,
    // countdown, keep awake, guide, mirroring.
    SwitchToggle* toggle(const SettingsController::Toggle& toggle) const;
    // In the order of SettingsController::sliders.
    SteppedSlider* slider(int index) const { return m_sliders.at(size_t(index)).slider; }
    QLabel* sliderValueLabel(int index) const { return m_sliders.at(size_t(index)).value; }
    QLabel* permissionStatusLabel(int index) const { return m_permissionRows.at(size_t(index)).status; }
    QPushButton* openSettingsButton() const { return m_openSettings; }
    QLabel* storageLabel() const { return m_storage; }
    QAbstractButton* recentlyDeletedLink() const { return m_recentlyDeletedLink; }
    QLabel* versionLabel() const { return m_version; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // Pushes the recently deleted screen onto the stack that holds this one.
    void openRecentlyDeleted();

protected:
    void retranslate() override;
    void applyColors() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct SliderRow {
        const SettingsController::Slider* setting;
        SteppedSlider* slider;
        QLabel* value;
    };
    struct PermissionRowWidgets {
        QLabel* icon;
        QLabel* status;
    };
    struct ToggleRow {
        const SettingsController::Toggle* setting;
        SwitchToggle* toggle;
    };

    QWidget* buildDefaultsSection();
    QWidget* buildSessionSection();
    QWidget* buildTextAndDisplaySection();
    QWidget* buildPermissionsSection();
    QWidget* buildLanguageSection();
    QWidget* buildPrivacyStorageSection();
    QWidget* buildAboutSection();
    // A section: its header, a card holding rows, and a footer when given.
    QWidget* section(const char* headerKey, const std::vector<QWidget*>& rows, const char* footerKey = nullptr);
    SwitchToggle* addToggle(const SettingsController::Toggle& setting);
    QWidget* sliderRow(const SettingsController::Slider& setting);
    QWidget* labelledValue(const char* labelKey, QLabel* value);
    QLabel* keyedLabel(const char* key, QWidget* parent);

    void settingChanged(const QString& key);
    void showSettings();
    void showStatus();

    SettingsController* m_controller;
    RecentlyDeletedController::Services m_recentlyDeletedServices;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_title = nullptr;
    SegmentedPicker* m_usageMode = nullptr;
    SegmentedPicker* m_language = nullptr;
    std::vector<ToggleRow> m_toggles;
    std::vector<SliderRow> m_sliders;
    std::vector<PermissionRowWidgets> m_permissionRows;
    QPushButton* m_openSettings = nullptr;
    QLabel* m_storage = nullptr;
    QAbstractButton* m_recentlyDeletedLink = nullptr;
    QLabel* m_localOnlyIcon = nullptr;
    QLabel* m_version = nullptr;
    // Texts looked up again when the language changes.
    std::vector<std::pair<QPointer<QLabel>, QString>> m_keyedLabels;
    std::vector<QPointer<QLabel>> m_headers;
    std::vector<QPointer<QLabel>> m_secondaryLabels;
    std::vector<QPointer<QWidget>> m_cards;
};

} // namespace lunavek
