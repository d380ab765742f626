#pragma once

#include "model/DateClock.h"
#include "platform/store/PersistentObject.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace lunavek {

namespace platform {
class Preferences;
}

// One script with its prompter settings, as stored in the library.
//
// Owned through std::shared_ptr (make it with make() or makeDraft()); see
// platform::PersistentObject for how records live in the store. Every
// property reads and writes the store-backed value; its NOTIFY signal fires
// on each real change, whether written here or saved by another context.
// Main thread only.
class ScriptItem : public platform::PersistentObject {
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QDateTime updatedAt READ updatedAt WRITE setUpdatedAt NOTIFY updatedAtChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(double scrollSpeed READ scrollSpeed WRITE setScrollSpeed NOTIFY scrollSpeedChanged)
    Q_PROPERTY(bool recordVideo READ recordVideo WRITE setRecordVideo NOTIFY recordVideoChanged)
    Q_PROPERTY(bool voiceFollowing READ voiceFollowing WRITE setVoiceFollowing NOTIFY voiceFollowingChanged)
    Q_PROPERTY(QString language READ language CONSTANT)
    Q_PROPERTY(QString recognitionLanguage READ recognitionLanguage WRITE setRecognitionLanguage NOTIFY
            recognitionLanguageChanged)
    Q_PROPERTY(std::optional<QDateTime> deletedAt READ deletedAt WRITE setDeletedAt NOTIFY deletedAtChanged)
public:
    // The stored attributes, in schema order.
    enum Attribute {
        idAttribute,
        titleAttribute,
        bodyAttribute,
        createdAtAttribute,
        updatedAtAttribute,
        fontSizeAttribute,
        scrollSpeedAttribute,
        recordVideoAttribute,
        voiceFollowingAttribute,
        languageAttribute,
        recognitionLanguageAttribute,
        deletedAtAttribute,
    };

    static constexpr double defaultFontSize = 32;
    static constexpr double defaultScrollSpeed = 44;

    static const platform::EntityDescription& entityDescription();

    // A new script, not in any store: a fresh id, created and updated now,
    // font size 32, speed 44, no recording, no voice following, languages
    // "auto", live.
    static std::shared_ptr<ScriptItem> make(
        const QString& title, const QString& body, const DateClock& clock = SystemDateClock::shared());
    // The script the new-script action opens: empty, with the user's default
    // font size (20…64) and speed (15…120) when set, recording as set (off
    // when unset), voice following as set (on when unset). Not inserted.
    static std::shared_ptr<ScriptItem> makeDraft(
        const platform::Preferences& preferences, const DateClock& clock = SystemDateClock::shared());
    static std::shared_ptr<ScriptItem> makeDraft();

    QUuid id() const;
    QString title() const;
    void setTitle(const QString& title);
    QString body() const;
    void setBody(const QString& body);
    QDateTime createdAt() const;
    QDateTime updatedAt() const;
    void setUpdatedAt(const QDateTime& date);
    double fontSize() const;
    void setFontSize(double points);
    double scrollSpeed() const;
    void setScrollSpeed(double pointsPerSecond);
    bool recordVideo() const;
    void setRecordVideo(bool record);
    bool voiceFollowing() const;
    void setVoiceFollowing(bool follow);
    QString language() const;
    QString recognitionLanguage() const;
    void setRecognitionLanguage(const QString& language);
    // None while live; the time of the move into the recently deleted area.
    std::optional<QDateTime> deletedAt() const;
    void setDeletedAt(const std::optional<QDateTime>& date);

    // No visible body, and a title that is blank or the untitled text (in
    // English or Chinese, compared exactly).
    bool isBlank() const;
    // The body as it is when it has visible text, else the placeholder in locale.
    QString previewText(const QLocale& locale) const;
    // "zh-CN" or "en-US": the recognition language, or the body's when "auto".
    QString effectiveRecognitionLanguage() const;

signals:
    void titleChanged();
    void bodyChanged();
    void updatedAtChanged();
    void fontSizeChanged();
    void scrollSpeedChanged();
    void recordVideoChanged();
    void voiceFollowingChanged();
    void recognitionLanguageChanged();
    void deletedAtChanged();

protected:
    void attributeChanged(int attribute) override;

private:
    ScriptItem();
};

// Whether text holds anything besides white space and line breaks.
bool hasVisibleText(QStringView text);

} // namespace lunavek
