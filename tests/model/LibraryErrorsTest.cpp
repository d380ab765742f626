/*
 * Provokes library failures and checks the two texts an error then carries: message, the sentence
 * for the user, and logText, the database's own words. The first test goes through a real save on
 * the fixture's library, with the failure planted by failNextSave, and reads the retry back
 * through a second container. The second hands errors straight to wordedLibraryError and needs no
 * library. Both switch the interface language in shared preferences, so the first removes the key
 * after its loop and the second holds a scoped guard for each wording.
 */
#include "model/LibraryErrors.h"
#include "LibraryFixture.h"
#include "platform/async/ErrorKind.h"

#include "model/ScriptSaveSnapshot.h"
#include "platform/settings/Preferences.h"

#include "support/ScopedPreferences.h"

using namespace lunavek;
using namespace lunavek::test;

// A full disk during a save reads as one sentence in the interface language,
// not as SQLite's English; SQLite's text stays for the log, and the script
// keeps what was typed, so a later save stores it.
TEST_F(LibraryTest, AFullDiskIsToldInTheInterfaceLanguageAndLosesNothing)
{
    struct Case {
        const char* language;
        const char* sentence;
    };
    const Case cases[] = {
        { "en", "The disk is full, so this couldn’t be saved. Nothing was lost: free up some space and try again." },
        { "zh-Hans", "磁盘已满，未能存储。内容都还在：请腾出一些空间后再试。" },
    };
    // Both passes use the same open library, so the second one also shows that a planted failure
    // and its retry leave the container usable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        platform::Preferences::shared().setAppLanguage(c.language);
        auto script = ScriptItem::makeDraft();
        script->setTitle(QStringLiteral("Toast %1").arg(c.language));
        script->setBody("To the bride and groom.");
        ScriptSaveSnapshot snapshot;
        // Planted for one save only: the attempt below uses it up, and the retry further down must
        // succeed without anything being reset.
        container->failNextSave({ platform::ErrorKind::diskFull, "database or disk is full" });
        const auto saved = snapshot.saveIfNeeded(script, context(), false, clock);
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().kind, platform::ErrorKind::diskFull);
        EXPECT_EQ(saved.error().message.toStdString(), c.sentence);
        EXPECT_EQ(saved.error().logText(), "database or disk is full");
        // The failed save must leave the edited object alone, because it holds the only copy of
        // the text at this point.
        EXPECT_EQ(script->body(), "To the bride and groom.");

        // The same snapshot serves the failed attempt and the retry, so whatever it noted during
        // the failure must not keep the script from being stored.
        ASSERT_TRUE(snapshot.saveIfNeeded(script, context(), true, clock));
        // A second container on the same file, so the body comes from what was written and not
        // from the object still in memory.
        auto other = open();
        auto stored = other->mainContext().fetch<ScriptItem>(scriptsWithID(script->id()));
        ASSERT_TRUE(stored.has_value());
        // Each pass makes a draft with its own id, so exactly one row matches although the second
        // pass finds the first draft stored as well.
        ASSERT_EQ(stored->size(), 1u);
        EXPECT_EQ(stored->front()->body(), "To the bride and groom.");
    }
    // With the key removed, the block below runs in whatever language is the default, which is why
    // it compares with wordedLibraryError and not with a fixed sentence.
    platform::Preferences::shared().remove(platform::Preferences::appLanguageKey);

    // Other failures keep the store's own words.
    context().insert(ScriptItem::make("Notes", "Body"));
    container->failNextSave({ platform::ErrorKind::database, "disk I/O error" });
    const auto failed = context().save();
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, wordedLibraryError({ platform::ErrorKind::database, "disk I/O error" }).message);
}

// Every kind of failure of the library reads as a sentence of its own in the
// interface language, never as SQLite's English, which stays as the detail
// for the log; the kinds without a sentence of their own share one.
TEST(LibraryErrors, EveryKindReadsAsASentenceInBothLanguages)
{
    using platform::ErrorKind;
    struct Case {
        ErrorKind kind;
        const char* sqlite;
        const char* chinese;
        const char* english;
    };
    // The diskFull row repeats the sentences of the test above, so a new wording has to be changed
    // in both places. The last two rows expect the same pair of sentences, told apart only by kind
    // and log text.
    const Case cases[] = {
        { ErrorKind::busy, "database is locked", "资料库正被另一个程序占用。内容都还在：请稍后再试。",
            "The library is in use by another program. Nothing was lost: try again in a moment." },
        { ErrorKind::readOnly, "attempt to write a readonly database",
            "资料库是只读的，无法写入。请检查它所在文件夹的权限。",
            "The library is read-only, so nothing can be written to it. Check the permissions of the folder it is "
            "in." },
        { ErrorKind::io, "disk I/O error", "读写资料库时磁盘出错。请检查磁盘后再试。",
            "The disk failed while the library was read or written. Check the disk and try again." },
        { ErrorKind::corrupt, "database disk image is malformed", "资料库文件已损坏，无法读写。",
            "The library file is damaged and can’t be read or written." },
        { ErrorKind::constraint, "NOT NULL constraint failed: ScriptItem.title",
            "这项更改不符合资料库的规则，未能存储。",
            "This change breaks one of the library’s rules, so it couldn’t be saved." },
        { ErrorKind::notFound, "no row changed", "这一项已不在资料库中，可能已在另一个 Lunavek 中被删除。",
            "This item is no longer in the library; it may have been deleted in another copy of Lunavek." },
        { ErrorKind::diskFull, "database or disk is full", "磁盘已满，未能存储。内容都还在：请腾出一些空间后再试。",
            "The disk is full, so this couldn’t be saved. Nothing was lost: free up some space and try again." },
        { ErrorKind::database, "SQL logic error", "资料库出错，未能完成这项操作。",
            "Something went wrong with the library, so this couldn’t be done." },
        { ErrorKind::unavailable, "the store is closed", "资料库出错，未能完成这项操作。",
            "Something went wrong with the library, so this couldn’t be done." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlite);
        for (const auto& [language, sentence] : { std::pair { "zh-Hans", c.chinese }, std::pair { "en", c.english } }) {
            test::ScopedAppLanguage guard(language);
            const platform::Error worded = wordedLibraryError({ c.kind, c.sqlite });
            // Only the message is replaced. The kind has to survive the wording, so that code
            // further up can still tell a full disk from a locked library.
            EXPECT_EQ(worded.kind, c.kind);
            EXPECT_EQ(worded.message.toStdString(), sentence) << language;
            EXPECT_EQ(worded.logText(), c.sqlite);
        }
    }
    // A cancellation is compared as a whole: it has no row in the table and must come through with
    // nothing changed.
    const platform::Error cancelled = platform::Error::cancelled();
    EXPECT_EQ(wordedLibraryError(cancelled), cancelled);
}
