#include "platform/recognizer/PocketSphinxModelCheck.h"

#include "platform/recognizer/PocketSphinxDecoder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace lunavek::platform::PocketSphinxModelCheck {

namespace {

std::mutex g_mutex;
QHash<QString, bool> g_verdicts;

QString describe(const QFileInfo& info)
{
    // An absent file still gets a line, so its later arrival changes the signature.
    if (!info.exists())
        return info.absoluteFilePath() + QStringLiteral(" absent\n");
    return QStringLiteral("%1 %2 %3\n")
        .arg(info.absoluteFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

// Whether everything the library may open is a plain file. A named pipe,
// a socket or a device would hold the check (or the decoder) on its first
// read.
bool holdsOnlyPlainFiles(const SpeechModel& model)
{
    const QDir acoustic(model.acousticModel);
    const QFileInfoList entries
        = acoustic.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries)
        if (!info.isDir() && !info.isFile())
            return false;
    const QFileInfo dictionary(model.dictionary);
    if (!dictionary.isFile())
        return false;
    return model.languageModel.isEmpty() || QFileInfo(model.languageModel).isFile();
}

} // namespace

QString signature(const SpeechModel& model)
{
    QString text;
    const QDir acoustic(model.acousticModel);
    for (const QFileInfo& info : acoustic.entryInfoList(QDir::Files, QDir::Name))
        text += describe(info);
    text += describe(QFileInfo(model.dictionary));
    if (!model.languageModel.isEmpty())
        text += describe(QFileInfo(model.languageModel));
    return text;
}

bool isUsable(const SpeechModel& model)
{
    if (SpeechModelInventory::status(model) != SpeechModelStatus::installed || !holdsOnlyPlainFiles(model))
        return false;
    // Every model is checked, the packaged one too: a damaged file there
    // would end the program as surely as one the user installed.
    const QString key = signature(model);
    {
        std::lock_guard lock(g_mutex);
        const auto known = g_verdicts.constFind(key);
        if (known != g_verdicts.cend())
            return *known;
    }
    const bool usable = PocketSphinxDecoder::loadsSafely(model);
    std::lock_guard lock(g_mutex);
    g_verdicts.insert(key, usable);
    return usable;
}

} // namespace lunavek::platform::PocketSphinxModelCheck
