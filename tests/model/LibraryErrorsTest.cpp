#include "LibraryFixture.h"
#include "model/LibraryErrors.h"

#include "model/ScriptSaveSnapshot.h"
#include "platform/settings/Preferences.h"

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
        {"en", "The disk is full, so this couldn’t be saved. Nothing was lost: free up some space and try again."},
        {"zh-Hans", "磁盘已满，未能存储。内容都还在：请腾出一些空间后再试。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        platform::Preferences::shared().setAppLanguage(c.language);
        auto script = ScriptItem::makeDraft();
        script->setTitle(QStringLiteral("Toast %1").arg(c.language));
        script->setBody("To the bride and groom.");
        ScriptSaveSnapshot snapshot;
        container->failNextSave({platform::ErrorKind::diskFull, "database or disk is full"});
        const auto saved = snapshot.saveIfNeeded(script, context(), false, clock);
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().kind, platform::ErrorKind::diskFull);
        EXPECT_EQ(saved.error().message.toStdString(), c.sentence);
        EXPECT_EQ(saved.error().logText(), "database or disk is full");
        EXPECT_EQ(script->body(), "To the bride and groom.");

        ASSERT_TRUE(snapshot.saveIfNeeded(script, context(), true, clock));
        auto other = open();
        auto stored = other->mainContext().fetch<ScriptItem>(scriptsWithID(script->id()));
        ASSERT_TRUE(stored.has_value());
        ASSERT_EQ(stored->size(), 1u);
        EXPECT_EQ(stored->front()->body(), "To the bride and groom.");
    }
    platform::Preferences::shared().remove(platform::Preferences::appLanguageKey);

    // Other failures keep the store's own words.
    context().insert(ScriptItem::make("Notes", "Body"));
    container->failNextSave({platform::ErrorKind::database, "disk I/O error"});
    const auto failed = context().save();
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, wordedLibraryError({platform::ErrorKind::database, "disk I/O error"}).message);
}
