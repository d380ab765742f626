#include "NoteFixture.h"
#include "platform/async/ErrorKind.h"

#include "platform/store/SqliteConnection.h"

using namespace lunavek;
using namespace lunavek::test;
using platform::ErrorKind;
using platform::SqliteConnection;

// SQLite's "full" (a full disk, or a store that may not grow) is told apart
// from other database errors, with SQLite's own text.
TEST(StoreDiskFull, AFullStoreIsItsOwnKindOfError)
{
    const QString path = makeTempDir("full") + "/full.sqlite";
    auto opened = SqliteConnection::open(path);
    ASSERT_TRUE(opened.has_value());
    SqliteConnection& db = **opened;
    ASSERT_TRUE(db.execute("CREATE TABLE t (x BLOB)"));
    // No room beyond the pages it has (SQLite raises a smaller limit to the
    // current size).
    ASSERT_TRUE(db.execute("PRAGMA max_page_count = 1"));
    const auto full = db.execute("INSERT INTO t VALUES (zeroblob(1000000))");
    ASSERT_FALSE(full.has_value());
    EXPECT_EQ(full.error().kind, ErrorKind::diskFull);
    EXPECT_EQ(full.error().message, "database or disk is full");

    const auto other = db.execute("INSERT INTO missing VALUES (1)");
    ASSERT_FALSE(other.has_value());
    EXPECT_EQ(other.error().kind, ErrorKind::database);
}

// A failed save reaches the caller as the container words it; the changes
// stay pending.
TEST_F(NoteStore, AFailedSaveIsWordedByTheContainer)
{
    container->setErrorWording([](const platform::Error& error) {
        return platform::Error { error.kind, "worded: " + error.message, error.message };
    });
    context().insert(Note::make("pending"));
    container->failNextSave({ ErrorKind::diskFull, "database or disk is full" });
    const auto saved = context().save();
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind, ErrorKind::diskFull);
    EXPECT_EQ(saved.error().message, "worded: database or disk is full");
    EXPECT_EQ(saved.error().logText(), "database or disk is full");
    EXPECT_TRUE(context().hasChanges());
    ASSERT_TRUE(context().save());
    EXPECT_EQ(storedTexts(), QStringList { "pending" });
}
