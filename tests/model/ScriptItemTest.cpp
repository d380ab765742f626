/*
 * Checks the rules that scripts and recordings follow in memory, without opening a library: when a
 * script is blank, what its preview shows, which defaults it starts with, and how a take names its
 * movie. The language tests cover the way from a stored setting to a recognizer locale, where an
 * explicit language is tried first and the text decides otherwise. Most cases are tables run
 * through one loop. Tests that depend on the interface language go through inBothLanguages, and
 * the folder tests work on real files under the test home.
 */
#include "model/ScriptItem.h"
#include "model/RecognitionLanguage.h"
#include "model/RecordingItem.h"
#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"

#include "support/QtPrinters.h"
#include "support/ScopedPreferences.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// Runs body once with the interface in each language.
template <class F> void inBothLanguages(F body)
{
    // One guard spans both passes and ends the language change when the function returns, also
    // when body leaves early through a failed assertion.
    test::ScopedAppLanguage languageGuard;
    for (const char* language : { "zh-Hans", "en" }) {
        languageGuard.set(language);
        body(QString::fromLatin1(language));
    }
}

} // namespace

TEST(ScriptItem, BlankScripts)
{
    struct Case {
        const char* title;
        const char* body;
        bool blank;
    };
    // A script is blank when its body is only white space and its title is white space too or
    // exactly a placeholder title. Both placeholders count in either interface language; a leading
    // space or a lower-case letter makes the title the user's own.
    const Case cases[] = {
        { "", "", true }, { "   ", " \n \t", true }, { "未命名文稿", "", true }, { "Untitled Script", "\n", true },
        { " 未命名文稿", "", false }, { "untitled script", "", false }, { "Notes", "", false }, { "", "x", false },
        { "未命名文稿", " 讲稿 ", false }, { "", "\u3000", true }, // the ideographic space is white space too
    };
    inBothLanguages([&](const QString& language) {
        for (const auto& c : cases)
            EXPECT_EQ(ScriptItem::make(c.title, c.body)->isBlank(), c.blank)
                << language.toStdString() << ": '" << c.title << "' / '" << c.body << "'";
    });
}

TEST(ScriptItem, PreviewIsTheBodyAsWrittenOrThePlaceholder)
{
    // The body is shown untrimmed, but one of white space alone gives way to the placeholder. The
    // locale is passed in, so the interface language needn't be switched.
    EXPECT_EQ(ScriptItem::make("t", "  word  ")->previewText(localeForLanguage("en")), "  word  ");
    auto empty = ScriptItem::make("t", " \n");
    EXPECT_EQ(empty->previewText(localeForLanguage("en")), "Add a script to start prompting");
    EXPECT_EQ(empty->previewText(localeForLanguage("zh-Hans")), "添加文稿后开始提词");
}

TEST(RecognitionLanguage, DetectionCountsIdeographsAgainstLetters)
{
    // Chinese is chosen when the ideographs number at least a fifth of the letters. The fifth
    // isn't rounded down: six letters and one ideograph compare 1 with 1.2 and give English, while
    // five letters compare 1 with 1 and give Chinese. With neither kind present 0 >= 0 holds, so
    // empty text, digits and kana end up as Chinese.
    const std::pair<const char*, const char*> cases[] = {
        { "", "zh-CN" }, { "123, 456!? ...", "zh-CN" }, { "abcdefghij中文", "zh-CN" }, // 2 >= 10 / 5
        { "abcdefghij中", "en-US" }, { "abcde中", "zh-CN" },
        { "abcde\U00020000", "zh-CN" }, // an ideograph beyond the BMP counts once
        { "abcdef\U00020000", "en-US" }, { "こんにちは", "zh-CN" }, // kana count for neither
        { "한국어 abc", "en-US" }, { "Hello, world", "en-US" },
        { "\U0002EBF0abc", "en-US" }, // just past the last range
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(detectRecognitionLocale(QString::fromUtf8(text)), expected) << text;
}

TEST(RecognitionLanguage, ExplicitLanguagesWinOverTheText)
{
    struct Case {
        const char* language;
        const char* text;
        const char* expected;
    };
    // Any Chinese or English setting here maps to the one locale used for that language, whatever
    // its region or case, even against the text. "auto", an empty setting and a language that
    // isn't supported leave the choice to the text.
    const Case cases[] = {
        { "ZH-TW", "hello world", "zh-CN" },
        { "English", "中文内容", "en-US" },
        { "en-GB", "", "en-US" },
        { "auto", "hello world", "en-US" },
        { "", "hello", "en-US" },
        { "", "", "zh-CN" },
        { "fr-FR", "中文", "zh-CN" },
        { "fr-FR", "bonjour", "en-US" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recognitionLocaleIdentifier(c.language, QString::fromUtf8(c.text)), c.expected) << c.language;
        // The same rows go through the script, whose body serves as the text, so the method and
        // the free function can't drift apart.
        auto script = ScriptItem::make("t", QString::fromUtf8(c.text));
        script->setRecognitionLanguage(c.language);
        EXPECT_EQ(script->effectiveRecognitionLanguage(), c.expected) << c.language;
    }
}

TEST(RecognitionLanguage, DisplayNameInTheInterfaceLanguage)
{
    inBothLanguages([](const QString& language) {
        // Whatever isn't English is shown as Mandarin, "auto" and "de-DE" included. "English"
        // reads the same in both interface languages, so only this name varies.
        const QString mandarin = language == "en" ? "Mandarin Chinese" : "中文普通话";
        EXPECT_EQ(recognitionLanguageDisplayName("EN-us"), "English");
        EXPECT_EQ(recognitionLanguageDisplayName("en-US"), "English");
        EXPECT_EQ(recognitionLanguageDisplayName("zh-CN"), mandarin);
        EXPECT_EQ(recognitionLanguageDisplayName("auto"), mandarin);
        EXPECT_EQ(recognitionLanguageDisplayName("de-DE"), mandarin);
    });
}

TEST(ScriptItem, NewScriptsAndDraftsTakeTheirDefaults)
{
    // The manual clock stands still until it is moved, so both dates can be compared with now()
    // exactly.
    ManualDateClock clock;
    auto script = ScriptItem::make("Title", "Body", clock);
    EXPECT_FALSE(script->id().isNull());
    // Equal title and body don't make equal scripts: each gets an id of its own.
    EXPECT_NE(script->id(), ScriptItem::make("Title", "Body")->id());
    EXPECT_EQ(script->createdAt(), clock.now());
    EXPECT_EQ(script->updatedAt(), clock.now());
    EXPECT_EQ(script->fontSize(), 32);
    EXPECT_EQ(script->scrollSpeed(), 44);
    EXPECT_FALSE(script->recordVideo());
    EXPECT_FALSE(script->voiceFollowing());
    EXPECT_EQ(script->language(), "auto");
    EXPECT_EQ(script->recognitionLanguage(), "auto");
    EXPECT_FALSE(script->deletedAt());
    EXPECT_EQ(script->persistenceState(), platform::PersistentObject::State::transient);

    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> stored;
        double fontSize;
        double scrollSpeed;
        bool recordVideo;
        bool voiceFollowing;
    };
    // Stored defaults are clamped, font size to 20 to 64 and scroll speed to 15 to 120, so 100
    // becomes 64 and 10 becomes 15. With nothing stored a draft follows the voice, unlike the
    // script from make() above.
    const Case cases[] = {
        { "nothing stored", {}, 32, 44, false, true },
        { "in range", { { "defaultFontSize", 40.5 }, { "defaultScrollSpeed", 60 } }, 40.5, 60, false, true },
        { "too large", { { "defaultFontSize", 100 }, { "defaultScrollSpeed", 200 } }, 64, 120, false, true },
        { "too small", { { "defaultFontSize", 5 }, { "defaultScrollSpeed", 10 } }, 20, 15, false, true },
        { "switches", { { "defaultRecordVideo", true }, { "defaultVoiceFollowing", false } }, 32, 44, true, false },
    };
    for (const auto& c : cases) {
        // Each case gets a settings file in a new folder, so no value carries over from the row
        // before or from the shared preferences.
        platform::Preferences prefs(test::makeTempDir("prefs") + "/Lunavek.conf");
        for (const auto& [key, value] : c.stored)
            prefs.setValue(key, value);
        auto draft = ScriptItem::makeDraft(prefs);
        EXPECT_EQ(draft->title(), "") << c.name;
        EXPECT_EQ(draft->body(), "") << c.name;
        EXPECT_EQ(draft->fontSize(), c.fontSize) << c.name;
        EXPECT_EQ(draft->scrollSpeed(), c.scrollSpeed) << c.name;
        EXPECT_EQ(draft->recordVideo(), c.recordVideo) << c.name;
        EXPECT_EQ(draft->voiceFollowing(), c.voiceFollowing) << c.name;
        // Making a draft doesn't put it in the library; it stays transient until a context takes
        // it in.
        EXPECT_EQ(draft->persistenceState(), platform::PersistentObject::State::transient) << c.name;
    }
}

TEST(RecordingItem, ATakeCopiesItsScriptAsItWas)
{
    ManualDateClock clock;
    auto script = ScriptItem::make("Keynote", "Body");
    auto take = RecordingItem::make(*script, "take.mov", 12.5, clock);
    // Renaming the script after the take was made tells a copied title from one looked up through
    // the script; the take stays tied to it by scriptID.
    script->setTitle("Keynote, second draft");
    EXPECT_EQ(take->title(), "Keynote");
    EXPECT_EQ(take->scriptID(), script->id());
    EXPECT_NE(take->id(), script->id());
    EXPECT_EQ(take->fileName(), "take.mov");
    EXPECT_EQ(take->duration(), 12.5);
    EXPECT_EQ(take->createdAt(), clock.now());
    EXPECT_FALSE(take->deletedAt());
}

TEST(RecordingItem, MoviesLieInTheRecordingsFolderUnderPlainNamesOnly)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Recordings";
    EXPECT_EQ(RecordingItem::recordingsDirectory(), folder);
    // The folder has to lie under the test home, because the next test deletes it with everything
    // in it.
    EXPECT_TRUE(folder.startsWith(test::testHome()));
    auto script = ScriptItem::make("t", "b");
    // A plain name is a single path component other than "." and "..". Leading dots are fine, so
    // "..mov" passes. The last entry hides a path behind a null character, where a C string would
    // end and show only "take".
    const std::pair<QString, bool> names[] = {
        { "6F1C1A2E-0000-4000-8000-000000000000.mov", true },
        { ".hidden.mov", true },
        { "..mov", true },
        { "名字 with spaces.mov", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../outside.mov", false },
        { "sub/take.mov", false },
        { "/etc/passwd", false },
        { QString("take") + QChar(u'\0') + "/../../x", false },
    };
    for (const auto& [name, plain] : names) {
        auto take = RecordingItem::make(*script, name, 1);
        EXPECT_EQ(RecordingItem::isPlainFileName(name), plain) << name.toStdString();
        if (plain) {
            EXPECT_EQ(take->filePath(), folder + "/" + name);
            EXPECT_EQ(take->fileURL(), QUrl::fromLocalFile(folder + "/" + name));
            EXPECT_FALSE(QFileInfo::exists(take->filePath())) << "computing the location touches no file";
        } else {
            // A take can still be made with a refused name, but it has no location: path and URL
            // are empty and don't point outside the folder.
            EXPECT_TRUE(take->filePath().isEmpty()) << name.toStdString();
            EXPECT_TRUE(take->fileURL().isEmpty()) << name.toStdString();
        }
    }
}

TEST(RecordingItem, CreatingTheRecordingsFolder)
{
    const QString folder = RecordingItem::recordingsDirectory();
    // Starts without the folder, whatever earlier tests left, so that the first call really has to
    // create it.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(RecordingItem::createRecordingsDirectory());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(RecordingItem::createRecordingsDirectory()) << "an existing folder is fine";

    // A file in the folder's place is the file system's error.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // An empty file takes the folder's name, so no directory can be made there, and the call must
    // return an error of kind io with a message.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto failed = RecordingItem::createRecordingsDirectory();
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, platform::ErrorKind::io);
    EXPECT_FALSE(failed.error().message.isEmpty());
    // The blocking file is removed, or later tests in this home couldn't create the folder.
    QFile::remove(folder);
}
