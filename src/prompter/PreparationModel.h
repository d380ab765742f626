#pragma once

#include "platform/desktop/LunavekPermission.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lunavek {

namespace platform {
class DevicePermissions;
class ModelContext;
} // namespace platform
class ScriptItem;

// The line under the recognition-language picker.
struct PreparationLanguageHint {
    enum class Kind {
        // The script reads as another language than the one chosen; shown
        // as a warning.
        mismatch,
        // "auto": names the language the script will be recognised as.
        automatic,
        // A chosen language that fits the script (or an empty script).
        chosen,
    };
    Kind kind = Kind::automatic;
    QString text;
};

// What the screen before a prompter session decides: the choices go straight
// into the script record (the model keeps no copy), and the launch stores
// the script with them and asks the window to present the session.
//
// The model owns no widgets; the preparation screen renders it. Main thread
// only.
class PreparationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canLaunch READ canLaunch NOTIFY canLaunchChanged)
    Q_PROPERTY(bool showsPermissionCard READ showsPermissionCard NOTIFY showsPermissionCardChanged)
    Q_PROPERTY(QUuid permissionRefresh READ permissionRefresh NOTIFY permissionRefreshChanged)
public:
    using PresentPrompterSession = std::function<void(const std::shared_ptr<ScriptItem>&)>;

    struct Services {
        // The store the launch inserts into and saves.
        platform::ModelContext* context = nullptr;
        // Lays the prompter session over the window.
        PresentPrompterSession presentPrompterSession;
        // The system's device permissions when null.
        const platform::DevicePermissions* permissions = nullptr;
    };

    // The three tags of the recognition-language picker.
    static const QString automaticLanguage; // "auto"
    static const QString chineseLanguage; // "zh-CN"
    static const QString englishLanguage; // "en-US"

    // The ranges and steps of the two sliders.
    static constexpr double minimumSpeed = 15;
    static constexpr double maximumSpeed = 120;
    static constexpr double speedStep = 5;
    static constexpr double minimumFontSize = 20;
    static constexpr double maximumFontSize = 64;
    static constexpr double fontSizeStep = 2;

    PreparationModel(std::shared_ptr<ScriptItem> script, Services services, QObject* parent = nullptr);

    const std::shared_ptr<ScriptItem>& script() const { return m_script; }

    // The picker's value: "zh-CN" for a stored language beginning with "zh",
    // "en-US" for one beginning with "en" (in any case), else "auto". Reading
    // never rewrites the stored text.
    QString recognitionLanguageSelection() const;
    // The user picked tag: stored as it is.
    void setRecognitionLanguageSelection(const QString& tag);
    // "zh-CN" or "en-US", from the script's text.
    QString detectedLanguage() const;
    // A chosen language other than the one the (non-empty) script reads as.
    bool hasLanguageMismatch() const;
    // The hint or warning in locale (the interface language when none).
    PreparationLanguageHint languageHint(const std::optional<QLocale>& locale = std::nullopt) const;

    // What the chosen mode needs: camera and microphone to record, the
    // microphone and speech recognition to follow the voice.
    std::vector<LunavekPermission> requiredPermissions() const;
    // Whether the camera or the microphone the mode needs is refused.
    // Speech, and a device never asked for, do not count. Read from the
    // system when the mode changes and when the window becomes active again.
    bool showsPermissionCard() const { return m_showsPermissionCard; }
    // Renewed each time the window becomes active again; the permissions are
    // then read anew.
    QUuid permissionRefresh() const { return m_permissionRefresh; }
    void handleScenePhaseChange(bool active);

    // The script's speed and font size as this screen shows them: within the
    // sliders' ranges, the default for a stored value that is not a finite
    // number.
    double scrollSpeed() const;
    double fontSize() const;
    // The value texts of the two sliders: the value cut to a whole number,
    // "44 pt/s" and "32 pt".
    QString speedText(const std::optional<QLocale>& locale = std::nullopt) const;
    QString fontSizeText(const std::optional<QLocale>& locale = std::nullopt) const;

    // The keys and symbols of the launch bar for the chosen mode.
    QString modeLabelKey() const;
    QString modeSymbol() const;
    QString launchButtonLabelKey() const;
    QString launchButtonSymbol() const;

    // Only a script with visible text can be launched.
    bool canLaunch() const;
    // Inserts a script that is in no store yet, saves the store and presents
    // the session. A failed save sets operationError and presents nothing
    // (an inserted script stays inserted). Does nothing when canLaunch is
    // false. Returns whether the session was presented.
    bool launchSession();

    // The text of the last failed save, until the alert clears it.
    const std::optional<QString>& operationError() const { return m_operationError; }
    void setOperationError(std::optional<QString> message);

signals:
    void canLaunchChanged(bool canLaunch);
    void showsPermissionCardChanged(bool shows);
    void permissionRefreshChanged(const QUuid& token);
    void operationErrorChanged(const std::optional<QString>& message);

private:
    const platform::DevicePermissions& permissions() const;
    void readPermissions();
    void updateCanLaunch();

    std::shared_ptr<ScriptItem> m_script;
    QPointer<platform::ModelContext> m_context;
    PresentPrompterSession m_presentPrompterSession;
    const platform::DevicePermissions* m_permissions;
    std::optional<QString> m_operationError;
    QUuid m_permissionRefresh = QUuid::createUuid();
    bool m_canLaunch = false;
    bool m_showsPermissionCard = false;
};

} // namespace lunavek
