/*
 * Opens store files and checks what becomes of them: a new or empty file gains the schema, an
 * unsuitable file is refused with a given message, and a matching file without an application id
 * is adopted. Tests on the NoteStore fixture start from a store already open at path, while the
 * plain ones prepare a file of their own and open it without a scheduler. The files are prepared
 * and inspected by path through sqliteExecute and sqliteRows, so the expectations concern the file
 * itself and not the records in a context.
 */
#include "NoteFixture.h"
#include "platform/async/ErrorKind.h"

#include "platform/store/SqliteConnection.h"

#include "support/SqliteProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <tuple>

#include <cerrno>

#include <sqlite3.h>

using namespace lunavek;
using namespace lunavek::test;
using platform::ModelContainer;

TEST_F(NoteStore, NewStoreHasExactlyTheSchemaInWalMode)
{
    ASSERT_TRUE(container);
    // WAL mode is recorded in the database file, so a separate connection sees it here without
    // having set it.
    EXPECT_EQ(sqliteRows(path, "PRAGMA journal_mode"), (QList<QStringList> { { "wal" } }));
    EXPECT_EQ(sqliteRows(path, "PRAGMA application_id"),
        (QList<QStringList> { { QString::number(Note::noteApplicationID) } }));
    // The query has no filter, so the single row also shows that no index was created. A TEXT
    // primary key on id would have added an automatic index as a second row.
    EXPECT_EQ(sqliteRows(path, "SELECT type, name FROM sqlite_schema"), (QList<QStringList> { { "table", "Note" } }));
    // name, type, required, default, key
    const QList<QStringList> expected {
        { "id", "TEXT", "1", "<null>", "0" },
        { "text", "TEXT", "1", "<null>", "0" },
        { "stamp", "INTEGER", "1", "<null>", "0" },
        { "weight", "REAL", "1", "<null>", "0" },
        { "pinned", "INTEGER", "1", "<null>", "0" },
        { "archived", "INTEGER", "0", "<null>", "0" },
    };
    // The quotes around notnull are needed because NOTNULL is an SQLite keyword. Dates and
    // booleans are both stored as INTEGER, and archived is the one column that may be null, as in
    // the entity's description.
    EXPECT_EQ(
        sqliteRows(path, R"(SELECT name, type, "notnull", dflt_value, pk FROM pragma_table_info('Note'))"), expected);
    // Closing first makes the second open meet a finished store on disk, so the schema check has
    // to accept the very table that the first open created.
    container.reset();
    EXPECT_TRUE(open());
}

TEST(ModelContainer, AnEmptyFileBecomesAnEmptyStore)
{
    const QString path = makeTempDir("empty") + "/empty.sqlite";
    QFile file(path);
    // Opening for writing creates a file of zero bytes. SQLite reads such a file as a database
    // without tables, so it counts as a new store and not as a foreign one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto container = ModelContainer::open(Note::schema(), path);
    ASSERT_TRUE(container.has_value()) << container.error().message.toStdString();
    EXPECT_TRUE((*container)->mainContext().fetch<Note>()->empty());
}

TEST(ModelContainer, FilesThatAreNotThisStoreFailToOpenWithTheDatabaseText)
{
    // One unsuitable file: prepare puts it at the path before the store is opened, message is
    // compared in full, and name only labels a failure.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> prepare;
        const char* message;
    };
    // The inner lambda captures just the pointer, which stays valid because each statement is a
    // string literal. ASSERT_TRUE leaves only that lambda, not the test around it.
    auto withSql
        = [](const char* sql) { return [sql](const QString& path) { ASSERT_TRUE(sqliteExecute(path, sql)); }; };
    // The cases also fix the order of the checks. A foreign application id is reported even when
    // the Note table matches (-5) or a user version is set as well (1234567 with 7). A file with
    // application id 0 and tables gets as far as the comparison of tables, where a missing table
    // or column is reported in SQLite's words and a differing one in the store's own.
    const Case cases[] = {
        { "garbage",
            [](const QString& path) {
                // The file is closed when the lambda returns, so all 8192 bytes are written before
                // the store is opened.
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(8192, 'x'));
            },
            "file is not a database" },
        { "foreign database", withSql("CREATE TABLE Contacts (name TEXT)"), "no such table: Note" },
        { "another program's file without tables", withSql("PRAGMA application_id = 1234567; PRAGMA user_version = 7"),
            "the file belongs to another program (application id 1234567)" },
        { "another program's id on the store's own tables",
            withSql("CREATE TABLE Note (id TEXT NOT NULL, text TEXT NOT NULL, stamp INTEGER NOT NULL, "
                    "weight REAL NOT NULL, pinned INTEGER NOT NULL, archived INTEGER); PRAGMA application_id = -5"),
            "the file belongs to another program (application id -5)" },
        { "a file without tables that another program versions", withSql("PRAGMA user_version = 3"),
            "the file belongs to another program (user version 3)" },
        { "missing column",
            withSql("CREATE TABLE Note (id TEXT NOT NULL, text TEXT NOT NULL, stamp INTEGER NOT NULL, "
                    "weight REAL NOT NULL, archived INTEGER)"),
            "no such column: pinned" },
        { "optional where required",
            withSql("CREATE TABLE Note (id TEXT NOT NULL, text TEXT, stamp INTEGER NOT NULL, weight REAL NOT NULL, "
                    "pinned INTEGER NOT NULL, archived INTEGER)"),
            "table Note does not match the store's schema: column text is optional" },
        { "other type",
            withSql(
                "CREATE TABLE Note (id TEXT NOT NULL, text TEXT NOT NULL, stamp TEXT NOT NULL, weight REAL NOT NULL, "
                "pinned INTEGER NOT NULL, archived INTEGER)"),
            "table Note does not match the store's schema: column stamp has type TEXT" },
        { "extra column",
            withSql("CREATE TABLE Note (id TEXT NOT NULL, text TEXT NOT NULL, stamp INTEGER NOT NULL, "
                    "weight REAL NOT NULL, pinned INTEGER NOT NULL, archived INTEGER, colour TEXT)"),
            "table Note does not match the store's schema: unexpected column colour" },
        { "folder in the way", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
            "unable to open database file" },
    };
    for (const auto& c : cases) {
        const QString path = makeTempDir("bad") + "/notes.sqlite";
        c.prepare(path);
        // The bytes are read before the open so that they can be compared afterwards. The folder
        // case has no bytes to read and skips the comparison.
        const QByteArray before = QFileInfo(path).isFile() ? [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }()
                                                          : QByteArray();
        auto container = ModelContainer::open(Note::schema(), path);
        ASSERT_FALSE(container.has_value()) << c.name;
        EXPECT_EQ(container.error().message, c.message) << c.name;
        if (QFileInfo(path).isFile()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            // Setting WAL mode or an application id changes the database header, so neither may be
            // left behind in a refused file.
            EXPECT_EQ(f.readAll(), before) << c.name << ": a file that failed to open must stay as it was";
        }
    }
}

// A store of the schema's tables made before the schema had an application id
// opens as it always did and is marked as the store's from then on.
TEST_F(NoteStore, AStoreWithoutAnApplicationIdOpensAndGetsIt)
{
    auto note = Note::make("kept");
    context().insert(note);
    ASSERT_TRUE(context().save());
    container.reset();
    // Zero is SQLite's default application id, so the file now looks like one that was never given
    // an id.
    ASSERT_TRUE(sqliteExecute(path, "PRAGMA application_id = 0"));
    container = open();
    ASSERT_TRUE(container);
    // Nothing was inserted or saved since the reopening, so the id was written by open itself.
    EXPECT_EQ(sqliteRows(path, "PRAGMA application_id"),
        (QList<QStringList> { { QString::number(Note::noteApplicationID) } }));
    EXPECT_EQ(sqliteRows(path, "SELECT text FROM Note"), (QList<QStringList> { { "kept" } }));
}

// SQLite's result codes, extended ones included, sort into the kinds of
// failure the library words for the user.
TEST(ModelContainer, SqliteResultCodesSortIntoKindsOfFailure)
{
    using platform::ErrorKind;
    // Each row holds a result code, the system's errno and the expected kind. An extended code
    // carries its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
    // SQLITE_BUSY. For write and sync errors the errno decides: ENOSPC and EDQUOT mean a full
    // disk, while EIO stays a plain io error.
    const std::tuple<int, int, ErrorKind> cases[] = {
        { SQLITE_BUSY, 0, ErrorKind::busy },
        { SQLITE_BUSY_SNAPSHOT, 0, ErrorKind::busy },
        { SQLITE_LOCKED_SHAREDCACHE, 0, ErrorKind::busy },
        { SQLITE_READONLY, 0, ErrorKind::readOnly },
        { SQLITE_READONLY_DBMOVED, 0, ErrorKind::readOnly },
        { SQLITE_PERM, 0, ErrorKind::readOnly },
        { SQLITE_IOERR_WRITE, EIO, ErrorKind::io },
        { SQLITE_IOERR_WRITE, ENOSPC, ErrorKind::diskFull },
        { SQLITE_IOERR_FSYNC, EDQUOT, ErrorKind::diskFull },
        { SQLITE_FULL, 0, ErrorKind::diskFull },
        { SQLITE_CANTOPEN, ENOENT, ErrorKind::io },
        { SQLITE_CORRUPT, 0, ErrorKind::corrupt },
        { SQLITE_NOTADB, 0, ErrorKind::corrupt },
        { SQLITE_CONSTRAINT_NOTNULL, 0, ErrorKind::constraint },
        { SQLITE_ERROR, 0, ErrorKind::database },
        { SQLITE_MISUSE, 0, ErrorKind::database },
    };
    for (const auto& [code, systemError, kind] : cases) {
        SCOPED_TRACE(sqlite3_errstr(code));
        EXPECT_EQ(platform::errorKindOfResult(code, systemError), kind);
    }
}

// A store another program holds locked fails as busy, and a file that is
// not a database as corrupt, with SQLite's text kept for the log.
TEST_F(NoteStore, RealFailuresCarryTheirKind)
{
    auto note = Note::make("locked out");
    context().insert(note);
    ASSERT_TRUE(context().save());
    note->setText("written while locked");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // In WAL mode an exclusive transaction shuts out other writers but not readers, which is
    // enough to stop the save below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The result is kept and checked only after the other connection is closed, since a failing
    // ASSERT would leave the test with the lock still held.
    const auto locked = context().save();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_FALSE(locked.has_value());
    EXPECT_EQ(locked.error().kind, platform::ErrorKind::busy);
    EXPECT_EQ(locked.error().logText(), "database is locked");
    // The edit stayed pending through the busy failure, so the same save succeeds once the lock is
    // gone.
    EXPECT_TRUE(context().save().has_value());

    const QString garbage = makeTempDir("garbage") + "/not-a-store.sqlite";
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const auto opened = platform::ModelContainer::open(Note::schema(), garbage, &scheduler);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().kind, platform::ErrorKind::corrupt);
}
