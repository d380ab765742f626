#pragma once

#include "platform/desktop/LunavekPermission.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace lunavek {

namespace platform {
class DevicePermissions;
class Preferences;
class SystemSettingsLauncher;
} // namespace platform

// What the settings screen shows and changes, apart from drawing it: the
// eleven preferences it edits (each written at once under its key, read
// back with the same default every other reader uses), the status of the
// three permissions, the size of the recordings folder, and the product's
// version. Main thread only.
class SettingsController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid permissionRefresh READ permissionRefresh NOTIFY statusRefreshed)
    Q_PROPERTY(qint64 storageBytes READ storageBytes NOTIFY statusRefreshed)
public:
    struct Services {
        platform::Preferences* preferences = nullptr; // the shared one when null
        const platform::DevicePermissions* permissions = nullptr; // the system's when null
        platform::SystemSettingsLauncher* launcher = nullptr; // the desktop's when null
        std::function<qint64()> measureStorage; // the recordings folder when empty
        // The product's version and build number; the build's own when not set.
        std::optional<std::optional<QString>> shortVersion;
        std::optional<std::optional<QString>> buildNumber;
    };

    // An on/off preference and the switch that edits it.
    struct Toggle {
        const char* titleKey;
        const char* key;
        bool (platform::Preferences::*read)() const;
        void (platform::Preferences::*write)(bool);
    };
    // A number preference and the slider row that edits it.
    struct Slider {
        const char* titleKey;
        const char* key;
        double minimum;
        double maximum;
        double step;
        // The value is shown multiplied by this, rounded, with the unit.
        double scale;
        const char* unit;
        double (platform::Preferences::*read)() const;
        void (platform::Preferences::*write)(double);
    };
    struct LanguageOption {
        const char* labelKey;
        const char* value;
    };
    // One permission as its row shows it, read when asked for.
    struct PermissionRow {
        LunavekPermission permission;
        const char* titleKey;
        const char* symbol;
        QString statusKey;
        bool denied = false;
    };

    static const Toggle defaultVoiceFollowing;
    static const Toggle countdown;
    static const Toggle screenAwake;
    static const Toggle guideEnabled;
    static const Toggle prompterMirrored;
    // Font size, scroll speed, the reading position while prompting and
    // while recording, in the order the screen shows them.
    static const std::array<Slider, 4> sliders;
    // Follow the system, Simplified Chinese, English.
    static const std::array<LanguageOption, 3> languageOptions;

    explicit SettingsController(Services services, QObject* parent = nullptr);

    platform::Preferences& preferences() const { return *m_preferences; }

    bool value(const Toggle& toggle) const;
    void setValue(const Toggle& toggle, bool on);
    double value(const Slider& slider) const;
    void setValue(const Slider& slider, double value);
    bool defaultRecordVideo() const;
    void setDefaultRecordVideo(bool recordVideo);
    QString appLanguage() const;
    void setAppLanguage(const QString& language);

    // The value text of a slider row: value × scale rounded to a whole
    // number (halves away from zero), a space, the unit.
    static QString sliderValueText(double value, double scale, const QString& unit);

    // Camera, microphone, speech recognition, each read now.
    std::vector<PermissionRow> permissionRows() const;
    // Whether the screen offers the system settings: the camera or the
    // microphone is refused or restricted.
    bool showsOpenSettingsButton() const;
    void openPrivacySettings();

    // Reads the permissions and measures the recordings folder again.
    void refreshStatus();
    // The window's state changed; becoming active refreshes the status.
    void handleScenePhaseChange(Qt::ApplicationState oldPhase, Qt::ApplicationState newPhase);
    QUuid permissionRefresh() const { return m_permissionRefresh; }
    qint64 storageBytes() const { return m_storageBytes; }

    // "1.2 (45)"; a part that is missing shows as an em dash.
    QString versionString() const;
    static QString versionString(const std::optional<QString>& shortVersion, const std::optional<QString>& buildNumber);

signals:
    // A preference changed, here or anywhere else.
    void settingChanged(const QString& key);
    void statusRefreshed();

private:
    const platform::DevicePermissions& permissions() const;

    Services m_services;
    platform::Preferences* m_preferences;
    QUuid m_permissionRefresh = QUuid::createUuid();
    qint64 m_storageBytes = 0;
};

} // namespace lunavek
