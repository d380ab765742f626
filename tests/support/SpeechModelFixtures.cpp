/*
 * Builds a user model folder for a locale from copies of the English model's files, then
 * optionally spoils one of the copies.
 */
#include "support/SpeechModelFixtures.h"

#include "platform/recognizer/SpeechModelInventory.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lunavek::test {

using platform::SpeechModel;
using platform::SpeechModelInventory;

void installEnglishAsUserModel(
    const QString& locale, bool withLanguageModel, const QString& damagedFile, const QByteArray& damage)
{
    const SpeechModel english = *SpeechModelInventory::model(QStringLiteral("en-US"));
    const QString root = SpeechModelInventory::userModelsFolder() + u'/' + locale;
    // QFile::copy refuses to overwrite, so files of an earlier install would survive, including a
    // language model that this call is meant to leave out.
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/acoustic-model"));
    const QDir source(english.acousticModel);
    for (const QString& f : source.entryList(QDir::Files))
        QFile::copy(source.filePath(f), root + QStringLiteral("/acoustic-model/") + f);
    QFile::copy(english.dictionary, root + QStringLiteral("/dictionary.dict"));
    if (withLanguageModel)
        QFile::copy(english.languageModel, root + QStringLiteral("/language-model.lm.bin"));
    if (!damagedFile.isEmpty()) {
        // Truncating replaces the copy's whole content with the damage; the source model stays
        // untouched.
        QFile f(root + QStringLiteral("/acoustic-model/") + damagedFile);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damage);
    }
}

} // namespace lunavek::test
