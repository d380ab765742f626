#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace lunavek::platform {

// A stored number as the program may use it: within [minimum, maximum], and
// fallback (the key's default) when it is not a number or is infinite, so no
// value read from a file reaches a conversion to an integer out of range.
double boundedSetting(double value, double minimum, double maximum, double fallback);

// The one writer of the user's settings (QSettings, native format, application
// "Lunavek"). Defaults live in code; nothing is registered, so contains()
// tells a stored value from an absent one. Every write emits changed(key), so
// each screen that shows a setting follows a change made elsewhere.
// Main thread only.
class Preferences : public QObject {
    Q_OBJECT
public:
    // Keys.
    static constexpr const char* appLanguageKey = "appLanguage";
    static constexpr const char* defaultFontSizeKey = "defaultFontSize";
    static constexpr const char* defaultScrollSpeedKey = "defaultScrollSpeed";
    static constexpr const char* defaultRecordVideoKey = "defaultRecordVideo";
    static constexpr const char* defaultVoiceFollowingKey = "defaultVoiceFollowing";
    static constexpr const char* countdownEnabledKey = "countdownEnabled";
    static constexpr const char* keepScreenAwakeKey = "keepScreenAwake";
    static constexpr const char* prompterMirroredKey = "prompterMirrored";
    static constexpr const char* prompterFocusRatioKey = "prompterFocusRatio";
    static constexpr const char* recordingFocusRatioKey = "recordingFocusRatio";
    static constexpr const char* prompterGuideEnabledKey = "prompterGuideEnabled";
    static constexpr const char* scriptSortByTitleKey = "scriptSortByTitle";

    // The user's own settings file.
    Preferences(QObject* parent = nullptr);
    // A settings file at an explicit path (tests, tools).
    explicit Preferences(const QString& iniPath, QObject* parent = nullptr);
    ~Preferences() override;

    // The application-wide instance; set once by the application object.
    static Preferences& shared();
    static void setShared(Preferences* preferences);

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    QString appLanguage() const;
    void setAppLanguage(const QString& value);
    // The numbers read back within their ranges (font size 20–64, speed
    // 15–120, reading positions 0–0.46), the default for a value that is not
    // a finite number.
    double defaultFontSize() const;
    void setDefaultFontSize(double value);
    double defaultScrollSpeed() const;
    void setDefaultScrollSpeed(double value);
    bool defaultRecordVideo() const;
    void setDefaultRecordVideo(bool value);
    bool defaultVoiceFollowing() const;
    void setDefaultVoiceFollowing(bool value);
    bool countdownEnabled() const;
    void setCountdownEnabled(bool value);
    bool keepScreenAwake() const;
    void setKeepScreenAwake(bool value);
    bool prompterMirrored() const;
    void setPrompterMirrored(bool value);
    double prompterFocusRatio() const;
    void setPrompterFocusRatio(double value);
    double recordingFocusRatio() const;
    void setRecordingFocusRatio(double value);
    bool prompterGuideEnabled() const;
    void setPrompterGuideEnabled(bool value);
    bool scriptSortByTitle() const;
    void setScriptSortByTitle(bool value);

    // Per-window scene storage ("selectedRootTab" and the like), kept under
    // the window's own identifier.
    QVariant sceneValue(const QString& windowId, const QString& key) const;
    bool sceneContains(const QString& windowId, const QString& key) const;
    void setSceneValue(const QString& windowId, const QString& key, const QVariant& value);

    // Writes pending changes to disk.
    void sync();
    // Whether the settings file could not be read in full when opened. A
    // file that cannot be parsed is set aside under a name of its own (the
    // file name + ".unreadable", then ".unreadable-2" and on; no backup is
    // ever overwritten), every setting that could still be read is kept in a
    // fresh file, and one line on standard error says so. Defaults apply to
    // the rest. Only a regular file is read: anything else in its place (a
    // named pipe, a folder) is set aside the same way, unread.
    bool wasUnreadable() const { return m_unreadable; }
    // Where the unreadable file was set aside; empty when it was not.
    const QString& setAsidePath() const { return m_setAsidePath; }
    QString fileName() const;

signals:
    void changed(const QString& key);

private:
    void init();
    // False when something other than a regular file is at path and stays
    // there: the path must not be opened.
    bool setAsideIfNotRegular(const QString& path);
    void recoverFromFormatError();
    static std::unique_ptr<QSettings> reopen(const QString& path, QSettings::Format format);
    bool boolValue(const char* key, bool fallback) const;
    double doubleValue(const char* key, double fallback, double minimum, double maximum) const;

    std::unique_ptr<QSettings> m_settings;
    bool m_unreadable = false;
    QString m_setAsidePath;
};

} // namespace lunavek::platform
