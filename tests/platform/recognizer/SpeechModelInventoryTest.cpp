/*
 * Checks how requested locales are matched to the speech models the inventory knows, and how it
 * judges the files of a model on disk. The tests look a model up by locale, hand it to status(),
 * and compare the answer with files they have just written, emptied or removed under the user
 * models folder. That folder is shared state, so the files are cleared before a model is laid down
 * and again at the end. The English model lies under /usr/share, which no test here writes to, so
 * its check rests on what the machine has there.
 */
#include "platform/recognizer/SpeechModelInventory.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace lunavek::platform;

namespace {

// ASSERT_TRUE returns from this helper alone: a failed open marks the test as failed, but the
// caller carries on. WriteOnly truncates, so writing "" over an existing file leaves it with zero
// bytes, which the empty-file cases rely on.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Lays down a complete user model for locale, with placeholder contents.
void layDownUserModel(const QString& locale)
{
    const QString root = SpeechModelInventory::userModelsFolder() + u'/' + locale;
    // Clears leftovers of earlier steps, such as mixture_weights or a language model, that would
    // otherwise change the result.
    QDir(root).removeRecursively();
    for (const char* name : { "mdef", "means", "variances", "transition_matrices", "sendump" })
        writeFile(root + QStringLiteral("/acoustic-model/") + QLatin1String(name));
    writeFile(root + QStringLiteral("/dictionary.dict"));
}

} // namespace

TEST(SpeechModelInventory, MapsRequestsToTheTableLocaleOfTheSameLanguage)
{
    // Language alone decides: en_GB gives en-US and zh-TW gives zh-CN, whatever the case or
    // separator. A longer word such as "english" is not cut down to "en".
    const struct {
        const char* request;
        const char* expected; // null: none
    } cases[] = {
        { "en-US", "en-US" },
        { "en", "en-US" },
        { "EN-us", "en-US" },
        { "en_GB", "en-US" },
        { "zh-CN", "zh-CN" },
        { "zh", "zh-CN" },
        { "zh-Hans-CN", "zh-CN" },
        { "zh-TW", "zh-CN" },
        { "fr-FR", nullptr },
        { "", nullptr },
        { "123", nullptr },
        { "../en-US", nullptr },
        { "e", nullptr },
        { "english", nullptr },
    };
    for (const auto& c : cases) {
        const auto locale = SpeechModelInventory::supportedLocale(QString::fromLatin1(c.request));
        if (c.expected)
            EXPECT_EQ(locale, QString::fromLatin1(c.expected)) << c.request;
        else
            EXPECT_FALSE(locale.has_value()) << c.request << " gave " << qPrintable(locale.value_or(QString()));
    }
    EXPECT_EQ(SpeechModelInventory::languageCode(QStringLiteral("zh-Hans-CN")), QStringLiteral("zh"));
    // A null and an empty QString compare equal, so either one passes.
    EXPECT_EQ(SpeechModelInventory::languageCode(QStringLiteral("-US")), QString());
}

TEST(SpeechModelInventory, FindsModelsOnlyFromTheTable)
{
    const auto english = SpeechModelInventory::model(QStringLiteral("en-US"));
    ASSERT_TRUE(english);
    EXPECT_FALSE(english->userInstalled);
    EXPECT_TRUE(english->acousticModel.startsWith(QStringLiteral("/usr/share/pocketsphinx/model/en-us")));
    EXPECT_FALSE(english->languageModel.isEmpty());

    const auto chinese = SpeechModelInventory::model(QStringLiteral("zh-CN"));
    ASSERT_TRUE(chinese);
    EXPECT_TRUE(chinese->userInstalled);
    // Spelt out from the Qt location instead of userModelsFolder(), so that a change of that
    // folder fails here.
    EXPECT_EQ(chinese->acousticModel,
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/SpeechModels/zh-CN/acoustic-model"));

    // Anything that is not a table locale, however it is spelt, has no model.
    for (const char* other : { "zh-cn", "zh", "../zh-CN", "zh-CN/../en-US", "fr-FR", "" })
        EXPECT_FALSE(SpeechModelInventory::model(QString::fromLatin1(other))) << other;
}

TEST(SpeechModelInventory, PackagedEnglishModelIsInstalled)
{
    EXPECT_EQ(SpeechModelInventory::status(*SpeechModelInventory::model(QStringLiteral("en-US"))),
        SpeechModelStatus::installed);
}

TEST(SpeechModelInventory, UserModelIsCheckedForEveryRequiredFile)
{
    const QString root = SpeechModelInventory::userModelsFolder() + QStringLiteral("/zh-CN");
    QDir(root).removeRecursively();
    // No folder at all counts as missing; a folder lacking one required file counts as incomplete,
    // as the loop below shows.
    EXPECT_EQ(SpeechModelInventory::status(*SpeechModelInventory::model(QStringLiteral("zh-CN"))),
        SpeechModelStatus::missing);

    layDownUserModel(QStringLiteral("zh-CN"));
    auto model = SpeechModelInventory::model(QStringLiteral("zh-CN"));
    EXPECT_EQ(SpeechModelInventory::status(*model), SpeechModelStatus::installed);
    EXPECT_TRUE(model->languageModel.isEmpty());

    // Either mixture-weight file will do.
    QFile::remove(root + QStringLiteral("/acoustic-model/sendump"));
    writeFile(root + QStringLiteral("/acoustic-model/mixture_weights"));
    EXPECT_EQ(SpeechModelInventory::status(*model), SpeechModelStatus::installed);

    // A language model, when present, is used and must not be empty.
    writeFile(root + QStringLiteral("/language-model.lm"), "");
    // Looked up again because the language model path is part of the model, and the file did not
    // exist at the first lookup.
    model = SpeechModelInventory::model(QStringLiteral("zh-CN"));
    EXPECT_EQ(model->languageModel, root + QStringLiteral("/language-model.lm"));
    EXPECT_EQ(SpeechModelInventory::status(*model), SpeechModelStatus::incomplete);
    writeFile(root + QStringLiteral("/language-model.lm.bin"));
    model = SpeechModelInventory::model(QStringLiteral("zh-CN"));
    // The .lm.bin file is preferred, and the empty .lm still lying beside it no longer counts
    // against the model.
    EXPECT_EQ(model->languageModel, root + QStringLiteral("/language-model.lm.bin"));
    EXPECT_EQ(SpeechModelInventory::status(*model), SpeechModelStatus::installed);

    // Each turn swaps sendump for mixture_weights, because with both present, removing
    // mixture_weights would still leave a complete model. The file under test is tried twice,
    // first absent and then with zero bytes.
    for (const char* required : { "acoustic-model/mdef", "acoustic-model/means", "acoustic-model/variances",
             "acoustic-model/transition_matrices", "acoustic-model/mixture_weights", "dictionary.dict" }) {
        layDownUserModel(QStringLiteral("zh-CN"));
        QFile::remove(root + QStringLiteral("/acoustic-model/sendump"));
        writeFile(root + QStringLiteral("/acoustic-model/mixture_weights"));
        QFile::remove(root + u'/' + QLatin1String(required));
        EXPECT_EQ(SpeechModelInventory::status(*SpeechModelInventory::model(QStringLiteral("zh-CN"))),
            SpeechModelStatus::incomplete)
            << required;
        writeFile(root + u'/' + QLatin1String(required), "");
        EXPECT_EQ(SpeechModelInventory::status(*SpeechModelInventory::model(QStringLiteral("zh-CN"))),
            SpeechModelStatus::incomplete)
            << required << " empty";
    }
    QDir(root).removeRecursively();
}
