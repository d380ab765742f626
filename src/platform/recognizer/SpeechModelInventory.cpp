/*
 * Maps locale identifiers to table entries, entries to file paths, and paths to an install status.
 * A request is parsed into language and region and answered with the table's own spelling, which
 * then selects the model. Its paths are either the packaged constants or built under the user's
 * data folder. The disk is looked at when choosing a user's language model and when checking the
 * status, so answers follow the files as they are at each call.
 */
#include "platform/recognizer/SpeechModelInventory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace lunavek::platform {

namespace {

struct TableEntry {
    const char* locale;
    // The packaged model's files, or null for a model the user installs.
    const char* acousticModel;
    // Read only when acousticModel is set; that field alone tells a packaged entry from a user's.
    const char* dictionary;
    const char* languageModel;
};

// Order matters: the first entry of a language serves requests for regions that have no entry of
// their own.
constexpr std::array kTable {
    TableEntry { "en-US", "/usr/share/pocketsphinx/model/en-us/en-us",
        "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict", "/usr/share/pocketsphinx/model/en-us/en-us.lm.bin" },
    TableEntry { "zh-CN", nullptr, nullptr, nullptr },
};

// Fixed names inside a user-installed model's folder.
constexpr auto kAcousticFolder = "acoustic-model";
constexpr auto kDictionaryFile = "dictionary.dict";
constexpr auto kBinaryLanguageModel = "language-model.lm.bin";
constexpr auto kTextLanguageModel = "language-model.lm";

// Both are empty when the identifier does not start with a language; the region alone is empty
// when none was recognised.
struct LocaleParts {
    QString language;
    QString region;
};

// True for an empty string, as is isDigits, so callers test the length as well.
bool isAlpha(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0x7f || !c.isLetter())
            return false;
    return true;
}

bool isDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Reads a language, an optional script and a region, and ignores what follows: "zh_Hans_CN" gives
// "zh" and "CN".
LocaleParts parse(const QString& identifier)
{
    QString text = identifier.trimmed();
    text.replace(u'_', u'-');
    const QStringList tags = text.split(u'-');
    LocaleParts parts;
    if (tags.isEmpty() || tags[0].size() < 2 || tags[0].size() > 3 || !isAlpha(tags[0]))
        return parts;
    parts.language = tags[0].toLower();
    for (qsizetype i = 1; i < tags.size(); ++i) {
        const QString& tag = tags[i];
        if (tag.size() == 4 && isAlpha(tag) && i == 1)
            continue; // script, e.g. "Hans"
        if ((tag.size() == 2 && isAlpha(tag)) || (tag.size() == 3 && isDigits(tag)))
            parts.region = tag.toUpper();
        // Stops at the first tag that is not a script in second place, so later tags are not taken
        // for a region: "en-x-us" has none.
        break;
    }
    return parts;
}

// A folder of that name fails too.
bool nonEmptyFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

QStringList SpeechModelInventory::supportedLocales()
{
    QStringList locales;
    for (const TableEntry& e : kTable)
        locales << QString::fromLatin1(e.locale);
    return locales;
}

QString SpeechModelInventory::languageCode(const QString& identifier)
{
    return parse(identifier).language;
}

std::optional<QString> SpeechModelInventory::supportedLocale(const QString& identifier)
{
    const LocaleParts wanted = parse(identifier);
    if (wanted.language.isEmpty())
        return std::nullopt;
    const TableEntry* sameLanguage = nullptr;
    for (const TableEntry& e : kTable) {
        const LocaleParts entry = parse(QString::fromLatin1(e.locale));
        if (entry.language != wanted.language)
            continue;
        // A matching region wins over an earlier entry of the same language, so the loop cannot
        // stop at the first language match.
        if (entry.region == wanted.region)
            return QString::fromLatin1(e.locale);
        if (!sameLanguage)
            sameLanguage = &e;
    }
    // "zh-TW" ends here: the language matches, the region does not, and the result is "zh-CN".
    if (sameLanguage)
        return QString::fromLatin1(sameLanguage->locale);
    return std::nullopt;
}

// Compares the exact spelling that supportedLocale returns; "en_US" finds nothing here.
std::optional<SpeechModel> SpeechModelInventory::model(const QString& supportedLocale)
{
    for (const TableEntry& e : kTable) {
        if (supportedLocale != QLatin1String(e.locale))
            continue;
        SpeechModel m;
        m.locale = QString::fromLatin1(e.locale);
        if (e.acousticModel) {
            m.acousticModel = QString::fromLatin1(e.acousticModel);
            m.dictionary = QString::fromLatin1(e.dictionary);
            m.languageModel = QString::fromLatin1(e.languageModel);
            return m;
        }
        // The folder name is the table's own string, never the caller's.
        const QString folder = userModelsFolder() + QLatin1Char('/') + m.locale;
        m.userInstalled = true;
        m.acousticModel = folder + QLatin1Char('/') + QLatin1String(kAcousticFolder);
        m.dictionary = folder + QLatin1Char('/') + QLatin1String(kDictionaryFile);
        const QString binary = folder + QLatin1Char('/') + QLatin1String(kBinaryLanguageModel);
        const QString text = folder + QLatin1Char('/') + QLatin1String(kTextLanguageModel);
        // The binary file is taken when both exist. With neither, the path stays empty, which
        // status accepts as a model without a language model.
        if (QFileInfo::exists(binary))
            m.languageModel = binary;
        else if (QFileInfo::exists(text))
            m.languageModel = text;
        return m;
    }
    return std::nullopt;
}

SpeechModelStatus SpeechModelInventory::status(const SpeechModel& model)
{
    const QFileInfo acoustic(model.acousticModel);
    // dir() is the parent, the model's own folder. If that exists without the acoustic model
    // inside, the answer is incomplete rather than missing, so a half-copied model can be told
    // from none.
    if (model.userInstalled) {
        if (!acoustic.dir().exists())
            return SpeechModelStatus::missing;
    } else if (!acoustic.exists()) {
        return SpeechModelStatus::missing;
    }
    if (!acoustic.isDir() || !nonEmptyFile(model.dictionary))
        return SpeechModelStatus::incomplete;
    const QDir dir(model.acousticModel);
    // Checks presence and size only; whether the contents load is for PocketSphinxModelCheck to
    // find out.
    for (const char* name : { "mdef", "means", "variances", "transition_matrices" })
        if (!nonEmptyFile(dir.filePath(QLatin1String(name))))
            return SpeechModelStatus::incomplete;
    // Either of these two files is enough.
    if (!nonEmptyFile(dir.filePath(QStringLiteral("sendump")))
        && !nonEmptyFile(dir.filePath(QStringLiteral("mixture_weights"))))
        return SpeechModelStatus::incomplete;
    // An empty path is fine, but a language model that is named must have content.
    if (!model.languageModel.isEmpty() && !nonEmptyFile(model.languageModel))
        return SpeechModelStatus::incomplete;
    return SpeechModelStatus::installed;
}

// Qt builds this location from the organisation and application names, so they must be set before
// the first call, or the folder changes between calls.
QString SpeechModelInventory::userModelsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/SpeechModels");
}

} // namespace lunavek::platform
