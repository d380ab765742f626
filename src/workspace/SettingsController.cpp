/*
 * Connects the settings screen to the stored preferences and to the state of permissions, storage
 * and version. Toggles and sliders are tables of member pointers, so one pair of value() and
 * setValue() overloads serves them all. Writes go straight to Preferences, whose change signal is
 * passed on as settingChanged. Permissions are read live at each query, while the storage size is
 * kept from the last refreshStatus().
 */
#include "workspace/SettingsController.h"

#include "platform/desktop/LunavekPermission.h"
#include "platform/desktop/SystemServices.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "recordings/RecordingFileSize.h"

#include <algorithm>
#include <cmath>

namespace lunavek {

using platform::Preferences;

// Each toggle names its title key, its preference key, and the getter and setter that value() and
// setValue() call through. The key must belong to the same preference as the two functions, since
// nothing here checks it.
const SettingsController::Toggle SettingsController::defaultVoiceFollowing { LUNAVEK_KEY("默认启用语音跟读"),
    Preferences::defaultVoiceFollowingKey, &Preferences::defaultVoiceFollowing,
    &Preferences::setDefaultVoiceFollowing };
const SettingsController::Toggle SettingsController::countdown { LUNAVEK_KEY("开始前 3 秒倒计时"),
    Preferences::countdownEnabledKey, &Preferences::countdownEnabled, &Preferences::setCountdownEnabled };
const SettingsController::Toggle SettingsController::screenAwake { LUNAVEK_KEY("提词时保持屏幕常亮"),
    Preferences::keepScreenAwakeKey, &Preferences::keepScreenAwake, &Preferences::setKeepScreenAwake };
const SettingsController::Toggle SettingsController::guideEnabled { LUNAVEK_KEY("显示阅读参考线"),
    Preferences::prompterGuideEnabledKey, &Preferences::prompterGuideEnabled, &Preferences::setPrompterGuideEnabled };
const SettingsController::Toggle SettingsController::prompterMirrored { LUNAVEK_KEY("镜像提词文字"),
    Preferences::prompterMirroredKey, &Preferences::prompterMirrored, &Preferences::setPrompterMirrored };

// The numbers are minimum, maximum, step and display scale. The reading positions are stored as
// fractions and shown as percentages: 0 to 0.46 in steps of 0.01 reads as 0 % to 46 %, while scale
// 1 shows the stored number itself.
const std::array<SettingsController::Slider, 4> SettingsController::sliders { {
    { LUNAVEK_KEY("默认文字大小"), Preferences::defaultFontSizeKey, 20, 64, 2, 1, "pt", &Preferences::defaultFontSize,
        &Preferences::setDefaultFontSize },
    { LUNAVEK_KEY("默认滚动速度"), Preferences::defaultScrollSpeedKey, 15, 120, 5, 1, "pt/s",
        &Preferences::defaultScrollSpeed, &Preferences::setDefaultScrollSpeed },
    { LUNAVEK_KEY("提词阅读位置"), Preferences::prompterFocusRatioKey, 0, 0.46, 0.01, 100, "%",
        &Preferences::prompterFocusRatio, &Preferences::setPrompterFocusRatio },
    { LUNAVEK_KEY("录制阅读位置"), Preferences::recordingFocusRatioKey, 0, 0.46, 0.01, 100, "%",
        &Preferences::recordingFocusRatio, &Preferences::setRecordingFocusRatio },
} };

// Following the system has a value of its own, "system", beside the two language codes.
const std::array<SettingsController::LanguageOption, 3> SettingsController::languageOptions { {
    { LUNAVEK_KEY("跟随系统"), "system" },
    { LUNAVEK_KEY("简体中文"), "zh-Hans" },
    { LUNAVEK_KEY("English"), "en" },
} };

// m_services is declared before m_preferences and so is initialised first, which the fallback to
// the shared preferences relies on. The storage size stays 0 until the first refreshStatus(),
// which is not called here.
SettingsController::SettingsController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)),
      m_preferences(m_services.preferences ? m_services.preferences : &Preferences::shared())
{
    // Signal to signal: the setters below emit nothing themselves, and a change made elsewhere
    // through the same Preferences object arrives the same way.
    connect(m_preferences, &Preferences::changed, this, &SettingsController::settingChanged);
}

bool SettingsController::value(const Toggle& toggle) const
{
    // Calls the getter that the toggle points to on the preferences in use.
    return (m_preferences->*toggle.read)();
}

void SettingsController::setValue(const Toggle& toggle, bool on)
{
    (m_preferences->*toggle.write)(on);
}

double SettingsController::value(const Slider& slider) const
{
    return (m_preferences->*slider.read)();
}

void SettingsController::setValue(const Slider& slider, double value)
{
    (m_preferences->*slider.write)(value);
}

bool SettingsController::defaultRecordVideo() const
{
    return m_preferences->defaultRecordVideo();
}

void SettingsController::setDefaultRecordVideo(bool recordVideo)
{
    m_preferences->setDefaultRecordVideo(recordVideo);
}

QString SettingsController::appLanguage() const
{
    return m_preferences->appLanguage();
}

void SettingsController::setAppLanguage(const QString& language)
{
    m_preferences->setAppLanguage(language);
}

QString SettingsController::sliderValueText(double value, double scale, const QString& unit)
{
    // std::round rounds halves away from zero; 0.29 × 100 (just under 29 in
    // binary) still shows 29.
    // Beyond 2^53 a double holds no fraction to show; the bound keeps the
    // conversion to an integer defined for any value.
    constexpr double largest = 9007199254740992.0;
    const double scaled = std::round(value * scale);
    // A NaN or infinite product shows as 0, while a finite but huge one is held at the bound. For
    // a reading position, 0.46 × 100 gives "46 %".
    const qlonglong whole = std::isfinite(scaled) ? qlonglong(std::clamp(scaled, -largest, largest)) : 0;
    return QString::number(whole) + QLatin1Char(' ') + unit;
}

// Returns a reference, so permissions passed in through the services must live as long as this
// controller uses them.
const platform::DevicePermissions& SettingsController::permissions() const
{
    if (m_services.permissions)
        return *m_services.permissions;
    return devicePermissions();
}

std::vector<SettingsController::PermissionRow> SettingsController::permissionRows() const
{
    struct Look {
        const char* titleKey;
        const char* symbol;
    };
    // Paired by index with allLunavekPermissions, so both must keep the same order, and a
    // permission added there needs an entry here.
    static constexpr std::array<Look, 3> looks { {
        { LUNAVEK_KEY("相机"), "camera.fill" },
        { LUNAVEK_KEY("麦克风"), "mic.fill" },
        { LUNAVEK_KEY("语音识别"), "waveform" },
    } };
    std::vector<PermissionRow> rows;
    for (std::size_t i = 0; i < allLunavekPermissions.size(); ++i) {
        const LunavekPermission permission = allLunavekPermissions[i];
        rows.push_back({ permission, looks[i].titleKey, looks[i].symbol, statusText(permission, permissions()),
            isDenied(permission, permissions()) });
    }
    return rows;
}

bool SettingsController::showsOpenSettingsButton() const
{
    // A refused speech recognition alone does not show the button, though its row is still marked
    // as denied.
    return isDenied(LunavekPermission::camera, permissions()) || isDenied(LunavekPermission::microphone, permissions());
}

void SettingsController::openPrivacySettings()
{
    // The lunavek:: prefix is needed: inside this method the bare name finds the method itself,
    // and the call without arguments would recurse without end.
    if (m_services.launcher)
        lunavek::openPrivacySettings(*m_services.launcher);
    else
        lunavek::openPrivacySettings();
}

void SettingsController::refreshStatus()
{
    // No permission is read here. The new id changes the permissionRefresh property, so whatever
    // depends on it can ask permissionRows() again. Both members are set before the signal, so its
    // receivers see the new values.
    m_permissionRefresh = QUuid::createUuid();
    m_storageBytes = m_services.measureStorage ? m_services.measureStorage() : recordingsDirectorySize();
    emit statusRefreshed();
}

void SettingsController::handleScenePhaseChange(Qt::ApplicationState oldPhase, Qt::ApplicationState newPhase)
{
    Q_UNUSED(oldPhase);
    // Permissions and files may have changed while another application was in front, so only the
    // arrival in the active state matters, not the state before it.
    if (newPhase == Qt::ApplicationActive)
        refreshStatus();
}

QString SettingsController::versionString() const
{
    // A null or empty text counts as missing, so an empty version definition shows as a dash, not
    // as a blank.
    auto built = [](const char* text) -> std::optional<QString> {
        if (!text || !*text)
            return std::nullopt;
        return QString::fromUtf8(text);
    };
#ifdef LUNAVEK_VERSION
    const std::optional<QString> shortVersion = built(LUNAVEK_VERSION);
#else
    const std::optional<QString> shortVersion = built(nullptr);
#endif
#ifdef LUNAVEK_BUILD_NUMBER
    const std::optional<QString> buildNumber = built(LUNAVEK_BUILD_NUMBER);
#else
    const std::optional<QString> buildNumber = built(nullptr);
#endif
    // The services hold an optional inside an optional: an unset outer one falls back to the
    // build's value, while an outer one set to an empty inner one states that the part is missing.
    return versionString(m_services.shortVersion.value_or(shortVersion), m_services.buildNumber.value_or(buildNumber));
}

QString SettingsController::versionString(
    const std::optional<QString>& shortVersion, const std::optional<QString>& buildNumber)
{
    const QString dash = QStringLiteral("\u2014");
    // A missing version with build 45 gives "— (45)". Passing both parts in one arg() call keeps a
    // "%2" inside the version text from being replaced.
    return QStringLiteral("%1 (%2)").arg(shortVersion.value_or(dash), buildNumber.value_or(dash));
}

} // namespace lunavek
