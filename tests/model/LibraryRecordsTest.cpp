/*
 * Checks how scripts and recordings are stored, found again and watched for changes, on the
 * fixture's library file. The first test reads the schema with plain SQL, past the model layer, so
 * a change of the file format shows up even if the model still reads its own output. The next ones
 * save, open a new container and compare, or insert a row by hand to see how absent values are
 * read. The last two stay within a running container: one follows property signals between two
 * contexts, the other a live query over edits that are never saved.
 */
#include "LibraryFixture.h"

#include "support/SqliteProbe.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>

using namespace lunavek;
using namespace lunavek::test;

TEST_F(LibraryTest, TheLibraryFileHoldsExactlyTheTwoRecordTables)
{
    // Ordering by rowid lists the tables in the order they were created. The whole list is
    // compared, so an extra table or index fails here as well as a missing one.
    EXPECT_EQ(sqliteRows(path, "SELECT type, name FROM sqlite_schema ORDER BY rowid"),
        (QList<QStringList> { { "table", "ScriptItem" }, { "table", "RecordingItem" } }));
    EXPECT_EQ(sqliteRows(path, "PRAGMA journal_mode"), (QList<QStringList> { { "wal" } }));
    const QString columns = R"(SELECT name, type, "notnull", dflt_value, pk FROM pragma_table_info('%1'))";
    // Each row reads name, type, not null, default, primary key. Only deletedAt may be null and
    // only recognitionLanguage has a default; the 0 at the end of every row means that no column
    // is declared a primary key, id included.
    EXPECT_EQ(sqliteRows(path, columns.arg("ScriptItem")),
        (QList<QStringList> {
            { "id", "TEXT", "1", "<null>", "0" },
            { "title", "TEXT", "1", "<null>", "0" },
            { "body", "TEXT", "1", "<null>", "0" },
            { "createdAt", "INTEGER", "1", "<null>", "0" },
            { "updatedAt", "INTEGER", "1", "<null>", "0" },
            { "fontSize", "REAL", "1", "<null>", "0" },
            { "scrollSpeed", "REAL", "1", "<null>", "0" },
            { "recordVideo", "INTEGER", "1", "<null>", "0" },
            { "voiceFollowing", "INTEGER", "1", "<null>", "0" },
            { "language", "TEXT", "1", "<null>", "0" },
            { "recognitionLanguage", "TEXT", "1", "'auto'", "0" },
            { "deletedAt", "INTEGER", "0", "<null>", "0" },
        }));
    EXPECT_EQ(sqliteRows(path, columns.arg("RecordingItem")),
        (QList<QStringList> {
            { "id", "TEXT", "1", "<null>", "0" },
            { "scriptID", "TEXT", "1", "<null>", "0" },
            { "title", "TEXT", "1", "<null>", "0" },
            { "fileName", "TEXT", "1", "<null>", "0" },
            { "createdAt", "INTEGER", "1", "<null>", "0" },
            { "duration", "REAL", "1", "<null>", "0" },
            { "deletedAt", "INTEGER", "0", "<null>", "0" },
        }));
    // SQLite also lists the indexes it makes by itself for UNIQUE constraints, so an empty result
    // rules those out too.
    EXPECT_TRUE(sqliteRows(path, "SELECT name FROM sqlite_schema WHERE type = 'index'").isEmpty());
}

TEST_F(LibraryTest, EveryFieldOfBothRecordsSurvivesSaveAndReopen)
{
    // The times end in odd milliseconds, so storing whole seconds would be noticed.
    clock.set(QDateTime::fromMSecsSinceEpoch(1'765'432'109'876, Qt::UTC));
    auto script
        = ScriptItem::make(QString::fromUtf8("发布会 Keynote"), QString::fromUtf8("第一句。\nSecond line."), clock);
    script->setUpdatedAt(QDateTime::fromMSecsSinceEpoch(1'765'432'999'001, Qt::UTC));
    // 48.5, 87.25 and 93.125 are exact in binary, so they can be compared below without a
    // tolerance.
    script->setFontSize(48.5);
    script->setScrollSpeed(87.25);
    script->setRecordVideo(true);
    script->setVoiceFollowing(true);
    script->setRecognitionLanguage("en-US");
    script->setDeletedAt(QDateTime::fromMSecsSinceEpoch(1'765'500'000'123, Qt::UTC));
    // Seven milliseconds give the take a creation time of its own: 109'876 becomes 109'883, which
    // the check further down expects.
    clock.advance(0.007);
    auto take = RecordingItem::make(*script, "A1B2C3D4-0000-4000-8000-00000000000F.mov", 93.125, clock);
    take->setTitle(QString::fromUtf8("第二条"));
    take->setDeletedAt(QDateTime::fromMSecsSinceEpoch(1'765'600'000'999, Qt::UTC));
    auto plain = ScriptItem::make("Plain", "", clock);
    auto liveTake = RecordingItem::make(*plain, "live.mov", 0.5, clock);
    for (const auto& record :
        std::initializer_list<std::shared_ptr<platform::PersistentObject>> { script, take, plain, liveTake })
        ASSERT_TRUE(context().insert(record));
    ASSERT_TRUE(context().save());
    // The new container is opened before the assignment destroys the old one. From here context()
    // means the new one, while script and take stay alive as the expected values.
    container = open();

    auto scripts = context().fetch<ScriptItem>(scriptsWithID(script->id()));
    ASSERT_EQ(scripts->size(), 1u);
    const auto& s = scripts->front();
    // A different object proves that the values below were read from the file and are not the ones
    // set above.
    EXPECT_NE(s, script);
    EXPECT_EQ(s->id(), script->id());
    EXPECT_EQ(s->title(), script->title());
    EXPECT_EQ(s->body(), script->body());
    EXPECT_EQ(s->createdAt().toMSecsSinceEpoch(), 1'765'432'109'876);
    EXPECT_EQ(s->updatedAt().toMSecsSinceEpoch(), 1'765'432'999'001);
    EXPECT_EQ(s->fontSize(), 48.5);
    EXPECT_EQ(s->scrollSpeed(), 87.25);
    EXPECT_TRUE(s->recordVideo());
    EXPECT_TRUE(s->voiceFollowing());
    // This field was never set, so it keeps its default although recognitionLanguage, a separate
    // column, was changed.
    EXPECT_EQ(s->language(), "auto");
    EXPECT_EQ(s->recognitionLanguage(), "en-US");
    EXPECT_EQ(s->deletedAt(), script->deletedAt());

    auto takes = context().fetch<RecordingItem>(recordingsWithFileName(take->fileName()));
    ASSERT_EQ(takes->size(), 1u);
    const auto& r = takes->front();
    EXPECT_EQ(r->id(), take->id());
    EXPECT_EQ(r->scriptID(), script->id());
    EXPECT_EQ(r->title(), QString::fromUtf8("第二条"));
    EXPECT_EQ(r->fileName(), take->fileName());
    EXPECT_EQ(r->createdAt().toMSecsSinceEpoch(), 1'765'432'109'883);
    EXPECT_EQ(r->duration(), 93.125);
    EXPECT_EQ(r->deletedAt(), take->deletedAt());

    // Live and deleted lists split on deletedAt.
    auto titles = [](const auto& records) {
        QStringList out;
        for (const auto& record : records)
            out << record->title();
        return out;
    };
    EXPECT_EQ(titles(*context().fetch<ScriptItem>(liveScripts())), QStringList { "Plain" });
    EXPECT_EQ(titles(*context().fetch<ScriptItem>(deletedScripts())), QStringList { script->title() });
    // The live take is called "Plain" because a take copies the title of its script; the other
    // take was renamed, so the two lists can't be confused.
    EXPECT_EQ(titles(*context().fetch<RecordingItem>(liveRecordings())), QStringList { "Plain" });
    EXPECT_EQ(
        titles(*context().fetch<RecordingItem>(deletedRecordings())), QStringList { QString::fromUtf8("第二条") });
    EXPECT_FALSE(context().fetch<RecordingItem>(recordingsWithID(liveTake->id()))->front()->deletedAt());
}

TEST_F(LibraryTest, ARowWithoutARecognitionLanguageReadsAsAuto)
{
    // The row leaves out recognitionLanguage and deletedAt. The column default fills in 'auto' for
    // the first, and the second becomes NULL, which reads as not deleted.
    ASSERT_TRUE(sqliteExecute(path,
        "INSERT INTO ScriptItem (id, title, body, createdAt, updatedAt, fontSize, "
        "scrollSpeed, recordVideo, voiceFollowing, language) VALUES "
        "('0b6c1e8e-2f3a-4e1d-9c55-1d2e3f4a5b6c', 'Old', '', 0, 0, 32, 44, 0, 0, 'auto')"));
    container = open();
    auto scripts = context().fetch<ScriptItem>();
    ASSERT_EQ(scripts->size(), 1u);
    EXPECT_EQ(scripts->front()->recognitionLanguage(), "auto");
    EXPECT_FALSE(scripts->front()->deletedAt());
    EXPECT_EQ(scripts->front()->id(), QUuid::fromString(QStringLiteral("0b6c1e8e-2f3a-4e1d-9c55-1d2e3f4a5b6c")));
}

TEST_F(LibraryTest, PropertiesNotifyRealChangesMadeHereOrSavedElsewhere)
{
    auto script = storedScript("Title", "Body");
    QSignalSpy titles(script.get(), &ScriptItem::titleChanged);
    QSignalSpy deletions(script.get(), &ScriptItem::deletedAtChanged);
    script->setTitle("Title");
    EXPECT_EQ(titles.count(), 0) << "writing the same value is no change";
    script->setTitle("Renamed");
    EXPECT_EQ(titles.count(), 1);
    ASSERT_TRUE(context().save());

    // A second context on the same container works on the record separately; its changes reach
    // script, and script's signals, through other.save().
    platform::ModelContext other(*container);
    auto elsewhere = other.fetch<ScriptItem>(scriptsWithID(script->id()))->front();
    elsewhere->setDeletedAt(clock.now());
    // The title is written with the value it already has, so the save must report deletedAt alone:
    // deletions rises to 1 and titles stays at 1.
    elsewhere->setTitle("Renamed");
    ASSERT_TRUE(other.save());
    EXPECT_EQ(deletions.count(), 1);
    EXPECT_EQ(script->deletedAt(), clock.now());
    EXPECT_EQ(titles.count(), 1);
}

// What the sidebar does: count the live scripts that are not blank, and
// follow the editor keystroke by keystroke, before anything is saved.
TEST_F(LibraryTest, ACountOfVisibleScriptsFollowsTyping)
{
    // Both scripts count at first: "Notes" has no body, but its title is enough to keep it from
    // being blank.
    auto talk = storedScript("Talk", "Hello");
    storedScript("Notes", "");
    ScriptQuery scripts(context(), liveScripts());
    int shown = -1;
    auto recount = [&] {
        const auto all = scripts.results();
        shown = int(std::count_if(all.begin(), all.end(), [](const auto& s) { return !s->isBlank(); }));
    };
    QObject::connect(&scripts, &platform::LiveQuery::changed, recount);
    recount();
    EXPECT_EQ(shown, 2);

    // Title and body both have to go before the script turns blank; one letter in the title brings
    // it back.
    talk->setBody("");
    talk->setTitle("");
    // Running the event loop lets the query deliver its change before shown is read; without it
    // the old count could still stand.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    talk->setTitle("T");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 2);

    // A new script counts as soon as it is inserted, a moved one leaves.
    clock.advance(60);
    // The count goes from 2 to 3 with the new script and back to 2 as Talk leaves. The clock was
    // moved on first, so that "Fresh" is clearly the newest and sorts to the front.
    context().insert(ScriptItem::make("Fresh", "Text", clock));
    talk->setDeletedAt(clock.now());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(scripts.at(0)->title(), "Fresh") << "newest first";
    // The two on disk are Talk and Notes, as storedScript saved them. Automatic saving waits for
    // the manual scheduler, which this test doesn't move.
    EXPECT_EQ(scriptsOnDisk().size(), 2u) << "none of this was saved";
}
