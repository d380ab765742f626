/*
 * Wraps one QSettings object and keeps start-up going when the file behind it is damaged or is not
 * a regular file. Both constructors check the path before anything opens it, then pass the new
 * object to init(), which looks at its status and may rebuild it from what can still be read.
 * After that, reads turn missing or unusable values into defaults held here in code, and writes go
 * through setValue() or remove(), which signal only real changes. A raw pointer to the shared
 * instance is kept beside the class and cleared by the destructor.
 */
#include "platform/settings/Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lunavek::platform {

namespace {
// Does not own the instance. It stays null until setShared() or the first call of shared().
Preferences* g_shared = nullptr;

// Settings that read as empty and are never stored: the run's settings when
// what is in the file's place can neither be read nor set aside.
QString unusedSettingsPath()
{
    return QStringLiteral("/dev/null");
}
} // namespace

// The path check has to come first, because constructing QSettings already reads the file.
// m_settings is still null while it runs, so setAsideIfNotRegular() must not use it.
Preferences::Preferences(QObject* parent) : QObject(parent)
{
    // Where QSettings keeps the native format of an application without an
    // organisation, known before the file is opened.
    if (setAsideIfNotRegular(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Lunavek.conf")))
        m_settings
            = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lunavek"));
    else
        m_settings = std::make_unique<QSettings>(unusedSettingsPath(), QSettings::IniFormat);
    init();
}

Preferences::Preferences(const QString& iniPath, QObject* parent) : QObject(parent)
{
    m_settings = std::make_unique<QSettings>(
        setAsideIfNotRegular(iniPath) ? iniPath : unusedSettingsPath(), QSettings::IniFormat);
    init();
}

// Only the shared instance clears the pointer; destroying another one, such as one opened on an
// explicit path, leaves shared() as it was.
Preferences::~Preferences()
{
    if (g_shared == this)
        g_shared = nullptr;
}

void Preferences::init()
{
    // Without this, a key missing from the file could be answered from a system-wide settings
    // file, and contains() would no longer mean that the user's own file holds it.
    m_settings->setFallbacksEnabled(false);
    const auto status = m_settings->status();
    // A parse error is repaired only while the file is still there to be copied and renamed; any
    // other error takes the branch below.
    if (status == QSettings::FormatError && QFileInfo::exists(m_settings->fileName())) {
        recoverFromFormatError();
    } else if (status != QSettings::NoError) {
        // A file that cannot be read at all (permissions, I/O): defaults
        // apply, and the file is left where it is.
        m_unreadable = true;
        // Both arguments are taken from the old object before the assignment destroys it.
        m_settings = reopen(m_settings->fileName(), m_settings->format());
    }
}

// The path counts only for IniFormat. The native format finds its file from the scope and
// application name, so these must match the ones in the constructor. Fallbacks are switched off
// again because each new QSettings starts with them on.
std::unique_ptr<QSettings> Preferences::reopen(const QString& path, QSettings::Format format)
{
    std::unique_ptr<QSettings> settings;
    if (format == QSettings::IniFormat)
        settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    else
        settings
            = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lunavek"));
    settings->setFallbacksEnabled(false);
    return settings;
}

namespace {

// A section header without its closing bracket is the one line the settings
// parser cannot get past: the lines after it would land in a section that
// is not there. Every other line reads as it did.
QByteArray withoutBrokenSectionHeaders(const QByteArray& text)
{
    QByteArrayList kept;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // "[scenes" is dropped, while "[scenes]" and "size=[3" are kept. The keys after a dropped
        // header then read as part of the section before it.
        if (trimmed.startsWith('[') && !trimmed.contains(']'))
            continue;
        kept << line;
    }
    return kept.join('\n');
}

// The first free name of path + ".unreadable", "-2", "-3" and on.
QString setAsideName(const QString& path)
{
    const QString base = path + QStringLiteral(".unreadable");
    QString candidate = base;
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well; such a name is taken too. With ".unreadable" and ".unreadable-2" present, the
    // result ends in "-3".
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

} // namespace

bool Preferences::setAsideIfNotRegular(const QString& path)
{
    // Only a regular file is read: opening a named pipe, a device or a
    // socket waits for a writer that never comes, and a folder holds no
    // settings. Whatever else is there is set aside as an unreadable file is.
    const QFileInfo info(path);
    // Nothing at the path is fine too: the settings then start empty. A link counts as what it
    // points to, so a linked regular file is accepted.
    if (!info.exists() || info.isFile())
        return true;
    // Set before the rename is tried, so wasUnreadable() is true even if the rename fails;
    // m_setAsidePath is filled in only when it succeeds.
    m_unreadable = true;
    const QString aside = setAsideName(path);
    const bool setAside = QFile::rename(path, aside);
    if (setAside)
        m_setAsidePath = aside;
    const QString line = setAside
        ? QStringLiteral("Lunavek: the settings file %1 is not a regular file; it was kept as %2, and the defaults "
                         "apply.\n")
              .arg(path, aside)
        : QStringLiteral("Lunavek: the settings file %1 is not a regular file and could not be set aside; the "
                         "defaults apply.\n")
              .arg(path);
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
    return setAside;
}

// Works in a fixed order: salvage the values into memory, release the old QSettings, rename the
// file, open a new one at the same path and write the values back.
void Preferences::recoverFromFormatError()
{
    m_unreadable = true;
    // Path and format are copied now because m_settings is reset before they are needed again.
    const QString path = m_settings->fileName();
    const QSettings::Format format = m_settings->format();

    // Read what can be read, from a copy without the lines that stop the
    // parser.
    QVariantMap readable;
    {
        QFile original(path);
        // Created next to the original and removed by its destructor at the end of this block,
        // after the values have been copied into the map.
        QTemporaryFile cleaned(path + QStringLiteral(".reading-XXXXXX"));
        if (original.open(QIODevice::ReadOnly) && cleaned.open()) {
            cleaned.write(withoutBrokenSectionHeaders(original.readAll()));
            // Closing flushes the text to disk, so that the parser below, which opens the file by
            // name, sees all of it. The file itself stays until cleaned is destroyed.
            cleaned.close();
            QSettings parsed(cleaned.fileName(), QSettings::IniFormat);
            for (const QString& key : parsed.allKeys())
                readable.insert(key, parsed.value(key));
        } else {
            // If either file cannot be opened, the values the first parse did yield are used.
            for (const QString& key : m_settings->allKeys())
                readable.insert(key, m_settings->value(key));
        }
    }

    // Keep the file as the user had it, under a name no later backup takes.
    m_settings.reset();
    const QString aside = setAsideName(path);
    // The old QSettings is gone by now, so it cannot write pending data to the path once the file
    // has moved.
    const bool setAside = QFile::rename(path, aside);
    if (setAside)
        m_setAsidePath = aside;

    m_settings = reopen(path, format);
    // Values are written back only when the original has moved away; otherwise this would write
    // over the user's file, of which there is no copy.
    if (setAside) {
        for (auto it = readable.cbegin(); it != readable.cend(); ++it)
            m_settings->setValue(it.key(), it.value());
        m_settings->sync();
    }

    const QString line = setAside
        ? QStringLiteral("Lunavek: the settings file %1 could not be read in full; it was kept as %2, and the %3 "
                         "settings that could be read were kept.\n")
              .arg(path, aside)
              .arg(readable.size())
        : QStringLiteral("Lunavek: the settings file %1 could not be read in full and could not be set aside; "
                         "the %2 settings that could be read are used.\n")
              .arg(path)
              .arg(readable.size());
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Creates the user's settings on first use if setShared() has not supplied an instance. Nothing
// here deletes that object.
Preferences& Preferences::shared()
{
    if (!g_shared)
        g_shared = new Preferences();
    return *g_shared;
}

// Ownership stays with the caller, and a previous instance is not deleted. After a null pointer,
// the next shared() creates a new instance.
void Preferences::setShared(Preferences* preferences)
{
    g_shared = preferences;
}

bool Preferences::contains(const QString& key) const
{
    return m_settings->contains(key);
}

QVariant Preferences::value(const QString& key, const QVariant& fallback) const
{
    return m_settings->value(key, fallback);
}

// Storing an equal value again does nothing and sends no signal. A key that is absent is written
// even if the value equals its default: setDefaultFontSize(32) on an empty file stores 32, and
// contains() is true from then on.
void Preferences::setValue(const QString& key, const QVariant& value)
{
    if (m_settings->contains(key) && m_settings->value(key) == value)
        return;
    m_settings->setValue(key, value);
    emit changed(key);
}

// Works on single keys: contains() is false for a bare group name such as "scenes", so passing one
// removes nothing.
void Preferences::remove(const QString& key)
{
    if (!m_settings->contains(key))
        return;
    m_settings->remove(key);
    emit changed(key);
}

// " TRUE " and 1 read as true; "yes", "2" and an empty text give the fallback.
bool Preferences::boolValue(const char* key, bool fallback) const
{
    const QVariant v = m_settings->value(QLatin1String(key));
    if (!v.isValid())
        return fallback;
    // INI files hand back strings; accept what QVariant can read as a bool.
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("0"))
        return false;
    return fallback;
}

double boundedSetting(double value, double minimum, double maximum, double fallback)
{
    // Tested before the clamp, since NaN compares false with both bounds and would pass through
    // it. With bounds 20 to 64 and fallback 32, 200 gives 64 and NaN gives 32. minimum must not
    // exceed maximum.
    if (!std::isfinite(value))
        return fallback;
    return std::clamp(value, minimum, maximum);
}

double Preferences::doubleValue(const char* key, double fallback, double minimum, double maximum) const
{
    const QVariant v = m_settings->value(QLatin1String(key));
    if (!v.isValid())
        return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that is no number, such as "abc", gives the fallback; "nan" can convert successfully
    // and is caught by boundedSetting().
    return ok ? boundedSetting(d, minimum, maximum, fallback) : fallback;
}

QString Preferences::appLanguage() const
{
    const QVariant v = m_settings->value(QLatin1String(appLanguageKey));
    return v.isValid() ? v.toString() : QStringLiteral("system");
}
void Preferences::setAppLanguage(const QString& value)
{
    setValue(QLatin1String(appLanguageKey), value);
}

double Preferences::defaultFontSize() const
{
    return doubleValue(defaultFontSizeKey, 32, 20, 64);
}
// Stores the number as given; the range is applied on reading. After 100 is set, the file holds
// 100 and defaultFontSize() returns 64.
void Preferences::setDefaultFontSize(double value)
{
    setValue(QLatin1String(defaultFontSizeKey), value);
}
double Preferences::defaultScrollSpeed() const
{
    return doubleValue(defaultScrollSpeedKey, 44, 15, 120);
}
void Preferences::setDefaultScrollSpeed(double value)
{
    setValue(QLatin1String(defaultScrollSpeedKey), value);
}
bool Preferences::defaultRecordVideo() const
{
    return boolValue(defaultRecordVideoKey, false);
}
void Preferences::setDefaultRecordVideo(bool value)
{
    setValue(QLatin1String(defaultRecordVideoKey), value);
}
bool Preferences::defaultVoiceFollowing() const
{
    return boolValue(defaultVoiceFollowingKey, true);
}
void Preferences::setDefaultVoiceFollowing(bool value)
{
    setValue(QLatin1String(defaultVoiceFollowingKey), value);
}
bool Preferences::countdownEnabled() const
{
    return boolValue(countdownEnabledKey, true);
}
void Preferences::setCountdownEnabled(bool value)
{
    setValue(QLatin1String(countdownEnabledKey), value);
}
bool Preferences::keepScreenAwake() const
{
    return boolValue(keepScreenAwakeKey, true);
}
void Preferences::setKeepScreenAwake(bool value)
{
    setValue(QLatin1String(keepScreenAwakeKey), value);
}
bool Preferences::prompterMirrored() const
{
    return boolValue(prompterMirroredKey, false);
}
void Preferences::setPrompterMirrored(bool value)
{
    setValue(QLatin1String(prompterMirroredKey), value);
}
double Preferences::prompterFocusRatio() const
{
    return doubleValue(prompterFocusRatioKey, 0.02, 0, 0.46);
}
void Preferences::setPrompterFocusRatio(double value)
{
    setValue(QLatin1String(prompterFocusRatioKey), value);
}
double Preferences::recordingFocusRatio() const
{
    return doubleValue(recordingFocusRatioKey, 0, 0, 0.46);
}
void Preferences::setRecordingFocusRatio(double value)
{
    setValue(QLatin1String(recordingFocusRatioKey), value);
}
bool Preferences::prompterGuideEnabled() const
{
    return boolValue(prompterGuideEnabledKey, true);
}
void Preferences::setPrompterGuideEnabled(bool value)
{
    setValue(QLatin1String(prompterGuideEnabledKey), value);
}
bool Preferences::scriptSortByTitle() const
{
    return boolValue(scriptSortByTitleKey, false);
}
void Preferences::setScriptSortByTitle(bool value)
{
    setValue(QLatin1String(scriptSortByTitleKey), value);
}

// Window "w1" and key "selectedRootTab" give "scenes/w1/selectedRootTab"; QSettings treats the
// slashes as nested groups. Both parts are filled in by one arg() call, so a "%2" inside windowId
// is not replaced.
static QString sceneKey(const QString& windowId, const QString& key)
{
    return QStringLiteral("scenes/%1/%2").arg(windowId, key);
}

QVariant Preferences::sceneValue(const QString& windowId, const QString& key) const
{
    return m_settings->value(sceneKey(windowId, key));
}

bool Preferences::sceneContains(const QString& windowId, const QString& key) const
{
    return m_settings->contains(sceneKey(windowId, key));
}

// Goes through setValue(), so changed() carries the full "scenes/..." key, not the short one given
// here.
void Preferences::setSceneValue(const QString& windowId, const QString& key, const QVariant& value)
{
    setValue(sceneKey(windowId, key), value);
}

// QSettings also takes in changes other processes made to the file; changed() is not emitted for
// those.
void Preferences::sync()
{
    m_settings->sync();
}

QString Preferences::fileName() const
{
    return m_settings->fileName();
}

} // namespace lunavek::platform
