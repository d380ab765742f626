/*
 * Checks when saveIfNeeded writes an editor's script and when it moves updatedAt. The first test
 * walks a table: each row builds a script and a snapshot of it, moves the clock, calls
 * saveIfNeeded once, and compares script, context and snapshot with the row's outcome. The second
 * arms one failing save and then retries, for a stored script and for a draft. Both depend on the
 * order of steps: the snapshot has to be taken before the edit that should count as a change, and
 * the clock has to move before the save.
 */
#include "LibraryFixture.h"
#include "platform/async/ErrorKind.h"

#include "model/ScriptSaveSnapshot.h"

#include <functional>

using namespace lunavek;
using namespace lunavek::test;
using State = platform::PersistentObject::State;

namespace {

// The three flags vary separately. An unchanged stored script is inserted but not saved, and a
// forced save of it is saved but not stamped.
struct Outcome {
    bool inserted; // the script is in the context afterwards
    bool saved; // the context was saved
    bool stamped; // updatedAt moved to the clock's time
};

} // namespace

TEST_F(LibraryTest, TheSaveRuleSavesOnlyRealChanges)
{
    struct Case {
        const char* name;
        // Makes the script and the editor's snapshot of it.
        std::function<std::shared_ptr<ScriptItem>(LibraryTest&, ScriptSaveSnapshot&)> open;
        bool force;
        Outcome expected;
    };
    // Takes the snapshot after storing and before edit runs, so whatever edit does is the
    // difference that saveIfNeeded sees.
    auto stored = [](const char* title, const char* body, std::function<void(ScriptItem&)> edit) {
        return [=](LibraryTest& t, ScriptSaveSnapshot& snapshot) {
            auto script = t.storedScript(title, body);
            snapshot = ScriptSaveSnapshot(*script);
            edit(*script);
            return script;
        };
    };
    // Builds a script that is not yet in the context. With snapshotAfterTyping the snapshot
    // already holds the typed text, so nothing differs; without it the snapshot holds the empty
    // text from before typing.
    auto draft = [](const char* title, const char* body, bool snapshotAfterTyping) {
        return [=](LibraryTest& t, ScriptSaveSnapshot& snapshot) {
            auto script = ScriptItem::make("", "", t.clock);
            if (!snapshotAfterTyping)
                snapshot = ScriptSaveSnapshot(*script);
            script->setTitle(title);
            script->setBody(body);
            if (snapshotAfterTyping)
                snapshot = ScriptSaveSnapshot(*script);
            return script;
        };
    };
    auto untouched = [](ScriptItem&) {};
    // Rows with force set show its limits: it saves an unchanged stored script, but not a deleted
    // script or a draft that has no real text. The draft whose text equals its snapshot is saved
    // without force, because it is not in the context yet, and it keeps its updatedAt.
    const Case cases[] = {
        { "deleted script, even forced",
            stored("T", "B",
                [](ScriptItem& s) {
                    s.setDeletedAt(QDateTime::currentDateTimeUtc());
                    s.setTitle("T2");
                }),
            true, { true, false, false } },
        { "blank draft, even forced", draft("  ", " \n", false), true, { false, false, false } },
        { "untitled draft, even forced", draft("未命名文稿", "", false), true, { false, false, false } },
        { "draft with text equal to its snapshot", draft("", "Hello", true), false, { true, true, false } },
        { "draft with new text", draft("Talk", "Hello", false), false, { true, true, true } },
        { "stored, unchanged", stored("T", "B", untouched), false, { true, false, false } },
        { "stored, unchanged, forced", stored("T", "B", untouched), true, { true, true, false } },
        { "stored, new title", stored("T", "B", [](ScriptItem& s) { s.setTitle("T2"); }), false, { true, true, true } },
        { "stored, new body", stored("T", "B", [](ScriptItem& s) { s.setBody("B2"); }), false, { true, true, true } },
    };
    for (const auto& c : cases) {
        SetUp();
        ScriptSaveSnapshot snapshot;
        auto script = c.open(*this, snapshot);
        // saveIfNeeded may replace snapshot, so a copy is kept to show that it stays as it was
        // when nothing is saved.
        const ScriptSaveSnapshot before = snapshot;
        const QDateTime updatedBefore = script->updatedAt();
        // A change elsewhere in the context shows whether the context saved.
        auto bystander = storedScript("bystander", "text");
        bystander->setFontSize(50);
        // Without this step a stamped updatedAt would equal the old one and the stamped column
        // would prove nothing.
        clock.advance(60);

        auto result = snapshot.saveIfNeeded(script, context(), c.force, clock);
        ASSERT_TRUE(result.has_value()) << c.name;
        const bool inserted = script->persistenceState() != State::transient;
        const bool saved = !bystander->hasChanges();
        EXPECT_EQ(inserted, c.expected.inserted) << c.name;
        EXPECT_EQ(saved, c.expected.saved) << c.name;
        EXPECT_EQ(script->updatedAt(), c.expected.stamped ? clock.now() : updatedBefore) << c.name;
        if (saved) {
            EXPECT_EQ(snapshot, ScriptSaveSnapshot(*script)) << c.name;
            EXPECT_FALSE(script->hasChanges()) << c.name;
        } else {
            EXPECT_EQ(snapshot, before) << c.name;
        }
    }
}

TEST_F(LibraryTest, AFailedSaveRestoresUpdatedAtAndKeepsTheSnapshot)
{
    // The stored script goes first and leaves one script on disk. The draft round then expects 0
    // there, so it needs the empty library that SetUp gives it.
    for (const bool isDraft : { false, true }) {
        SetUp();
        auto script = isDraft ? ScriptItem::make("", "", clock) : storedScript("Title", "Body");
        ScriptSaveSnapshot snapshot(*script);
        const ScriptSaveSnapshot opened = snapshot;
        const QDateTime updatedBefore = script->updatedAt();
        script->setTitle("New title");
        script->setBody("New body");
        clock.advance(30);
        // Arms one failure only, so the second attempt below goes through.
        container->failNextSave({ platform::ErrorKind::database, "database or disk is full" });

        auto failed = snapshot.saveIfNeeded(script, context(), false, clock);
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error().logText(), "database or disk is full");
        EXPECT_EQ(script->updatedAt(), updatedBefore);
        EXPECT_EQ(snapshot, opened);
        EXPECT_EQ(script->title(), "New title") << "the user's text stays";
        // The failed save leaves the draft inserted in the context although nothing reached the
        // disk; the stored script stays persisted with its old title there.
        EXPECT_EQ(script->persistenceState(), isDraft ? State::inserted : State::persisted);
        const auto disk = scriptsOnDisk();
        EXPECT_EQ(disk.size(), isDraft ? 0u : 1u);
        if (!isDraft) {
            EXPECT_EQ(disk.front()->title(), "Title");
        }

        // The next attempt still sees the change and stamps it anew.
        clock.advance(30);
        // Forcing alone would save without stamping, as the table above shows. The new updatedAt
        // therefore proves that the kept snapshot still differs from the text.
        ASSERT_TRUE(snapshot.saveIfNeeded(script, context(), true, clock));
        EXPECT_EQ(script->updatedAt(), clock.now());
        EXPECT_EQ(snapshot, ScriptSaveSnapshot(*script));
        ASSERT_EQ(scriptsOnDisk().size(), 1u);
        EXPECT_EQ(scriptsOnDisk().front()->updatedAt(), clock.now());
    }
}
