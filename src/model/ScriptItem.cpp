/*
 * Keeps a script's fields as store attributes numbered by the Attribute enum, and builds new
 * scripts with their starting values. Getters convert the QVariant that value() returns and
 * setters hand theirs to setValue(), so the class holds no second copy of a field.
 * attributeChanged() turns an attribute's number into the matching Qt signal. Drafts start from
 * make() and are then adjusted to the preferences. The blank check and the preview share
 * hasVisibleText() as their notion of empty text.
 */
#include "model/ScriptItem.h"

#include "model/RecognitionLanguage.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"

#include <algorithm>

namespace lunavek {

using platform::AttributeType;

const platform::EntityDescription& ScriptItem::entityDescription()
{
    // Built once, on the first call. The rows must keep the order of the Attribute enum, since
    // values are read and written by that number: titleAttribute is 1, and title is the second
    // row. The factory uses new because the constructor is private and out of std::make_shared's
    // reach.
    static const platform::EntityDescription entity {
        QStringLiteral("ScriptItem"),
        {
            { QStringLiteral("id"), AttributeType::uuid, false, {} },
            { QStringLiteral("title"), AttributeType::string, false, {} },
            { QStringLiteral("body"), AttributeType::string, false, {} },
            { QStringLiteral("createdAt"), AttributeType::date, false, {} },
            { QStringLiteral("updatedAt"), AttributeType::date, false, {} },
            { QStringLiteral("fontSize"), AttributeType::real, false, {} },
            { QStringLiteral("scrollSpeed"), AttributeType::real, false, {} },
            { QStringLiteral("recordVideo"), AttributeType::boolean, false, {} },
            { QStringLiteral("voiceFollowing"), AttributeType::boolean, false, {} },
            { QStringLiteral("language"), AttributeType::string, false, {} },
            { QStringLiteral("recognitionLanguage"), AttributeType::string, false, QStringLiteral("auto") },
            { QStringLiteral("deletedAt"), AttributeType::date, true, {} },
        },
        [] { return std::shared_ptr<platform::PersistentObject>(new ScriptItem()); },
    };
    return entity;
}

ScriptItem::ScriptItem() : PersistentObject(entityDescription()) { }

std::shared_ptr<ScriptItem> ScriptItem::make(const QString& title, const QString& body, const DateClock& clock)
{
    std::shared_ptr<ScriptItem> script(new ScriptItem());
    // One reading serves both dates, so a new script has createdAt equal to updatedAt; two
    // readings could differ.
    const QDateTime now = clock.now();
    script->setValue(idAttribute, QVariant::fromValue(QUuid::createUuid()));
    script->setValue(titleAttribute, title);
    script->setValue(bodyAttribute, body);
    script->setValue(createdAtAttribute, now);
    script->setValue(updatedAtAttribute, now);
    script->setValue(fontSizeAttribute, defaultFontSize);
    script->setValue(scrollSpeedAttribute, defaultScrollSpeed);
    script->setValue(recordVideoAttribute, false);
    script->setValue(voiceFollowingAttribute, false);
    script->setValue(languageAttribute, QStringLiteral("auto"));
    script->setValue(recognitionLanguageAttribute, QStringLiteral("auto"));
    return script;
}

std::shared_ptr<ScriptItem> ScriptItem::makeDraft(const platform::Preferences& preferences, const DateClock& clock)
{
    auto draft = make(QString(), QString(), clock);
    using platform::Preferences;
    // With no stored preference the 32 set by make() stays. A stored value is forced into range:
    // 80 becomes 64 and 10 becomes 20. setFontSize() itself checks nothing, so the limit has to be
    // applied here.
    if (preferences.contains(QLatin1String(Preferences::defaultFontSizeKey)))
        draft->setFontSize(std::clamp(preferences.defaultFontSize(), 20.0, 64.0));
    if (preferences.contains(QLatin1String(Preferences::defaultScrollSpeedKey)))
        draft->setScrollSpeed(std::clamp(preferences.defaultScrollSpeed(), 15.0, 120.0));
    // Neither flag is guarded by contains(), so the preference getters decide the value when
    // nothing is stored, and the false from make() is overwritten either way.
    draft->setRecordVideo(preferences.defaultRecordVideo());
    draft->setVoiceFollowing(preferences.defaultVoiceFollowing());
    return draft;
}

std::shared_ptr<ScriptItem> ScriptItem::makeDraft()
{
    return makeDraft(platform::Preferences::shared());
}

QUuid ScriptItem::id() const
{
    return value(idAttribute).value<QUuid>();
}
QString ScriptItem::title() const
{
    return value(titleAttribute).toString();
}
void ScriptItem::setTitle(const QString& title)
{
    setValue(titleAttribute, title);
}
QString ScriptItem::body() const
{
    return value(bodyAttribute).toString();
}
void ScriptItem::setBody(const QString& body)
{
    setValue(bodyAttribute, body);
}
QDateTime ScriptItem::createdAt() const
{
    return value(createdAtAttribute).toDateTime();
}
QDateTime ScriptItem::updatedAt() const
{
    return value(updatedAtAttribute).toDateTime();
}
// setTitle() and setBody() leave this date alone; ScriptSaveSnapshot::saveIfNeeded() stamps it
// when the content has changed.
void ScriptItem::setUpdatedAt(const QDateTime& date)
{
    setValue(updatedAtAttribute, date);
}
double ScriptItem::fontSize() const
{
    return value(fontSizeAttribute).toDouble();
}
void ScriptItem::setFontSize(double points)
{
    setValue(fontSizeAttribute, points);
}
double ScriptItem::scrollSpeed() const
{
    return value(scrollSpeedAttribute).toDouble();
}
void ScriptItem::setScrollSpeed(double pointsPerSecond)
{
    setValue(scrollSpeedAttribute, pointsPerSecond);
}
bool ScriptItem::recordVideo() const
{
    return value(recordVideoAttribute).toBool();
}
void ScriptItem::setRecordVideo(bool record)
{
    setValue(recordVideoAttribute, record);
}
bool ScriptItem::voiceFollowing() const
{
    return value(voiceFollowingAttribute).toBool();
}
void ScriptItem::setVoiceFollowing(bool follow)
{
    setValue(voiceFollowingAttribute, follow);
}
QString ScriptItem::language() const
{
    return value(languageAttribute).toString();
}
QString ScriptItem::recognitionLanguage() const
{
    return value(recognitionLanguageAttribute).toString();
}
void ScriptItem::setRecognitionLanguage(const QString& language)
{
    setValue(recognitionLanguageAttribute, language);
}

std::optional<QDateTime> ScriptItem::deletedAt() const
{
    // An invalid QVariant stands for a live script. Testing it first keeps a missing date from
    // becoming an optional that holds an invalid QDateTime.
    const QVariant& v = value(deletedAtAttribute);
    return v.isValid() ? std::optional<QDateTime>(v.toDateTime()) : std::nullopt;
}

void ScriptItem::setDeletedAt(const std::optional<QDateTime>& date)
{
    setValue(deletedAtAttribute, date ? QVariant(*date) : QVariant());
}

bool ScriptItem::isBlank() const
{
    if (hasVisibleText(body()))
        return false;
    const QString t = title();
    if (!hasVisibleText(t))
        return true;
    // Both languages are tried whatever the interface language is, so an untitled text set in one
    // is still recognised in the other. One extra space in the title makes the script count as not
    // blank.
    return t == appLocalizedString(QStringLiteral("未命名文稿"), localeForLanguage(kLanguageEnglish))
        || t == appLocalizedString(QStringLiteral("未命名文稿"), localeForLanguage(kLanguageChinese));
}

QString ScriptItem::previewText(const QLocale& locale) const
{
    const QString text = body();
    if (hasVisibleText(text))
        return text;
    return appLocalizedString(QStringLiteral("添加文稿后开始提词"), locale);
}

QString ScriptItem::effectiveRecognitionLanguage() const
{
    // Worked out anew at each call. With "auto" an edit to the body can change the answer, so a
    // kept result goes stale after bodyChanged as well as recognitionLanguageChanged.
    return recognitionLocaleIdentifier(recognitionLanguage(), body());
}

void ScriptItem::attributeChanged(int attribute)
{
    switch (Attribute(attribute)) {
    case titleAttribute:
        emit titleChanged();
        break;
    case bodyAttribute:
        emit bodyChanged();
        break;
    case updatedAtAttribute:
        emit updatedAtChanged();
        break;
    case fontSizeAttribute:
        emit fontSizeChanged();
        break;
    case scrollSpeedAttribute:
        emit scrollSpeedChanged();
        break;
    case recordVideoAttribute:
        emit recordVideoChanged();
        break;
    case voiceFollowingAttribute:
        emit voiceFollowingChanged();
        break;
    case recognitionLanguageAttribute:
        emit recognitionLanguageChanged();
        break;
    case deletedAtAttribute:
        emit deletedAtChanged();
        break;
    // Declared CONSTANT, so they have no signal to emit. As the switch has no default label, a
    // compiler that checks enum switches can point out a new attribute without a case.
    case idAttribute:
    case createdAtAttribute:
    case languageAttribute:
        break;
    }
}

bool hasVisibleText(QStringView text)
{
    // Empty text gives false, as does " \n"; " a" gives true at its second character.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace lunavek
