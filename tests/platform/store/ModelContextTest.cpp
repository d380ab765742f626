/*
 * Follows notes through a ModelContext, from insert or fetch through pending changes to a save,
 * and compares what the context shows with what the file holds. Disk state is read by storedTexts,
 * which opens a second container, or by sqliteRows, so unsaved work cannot leak into it. Further
 * contexts on the same container show how one context's save reaches the records of another.
 * Automatic saving waits for the manual scheduler or for the quit signal, so elsewhere the
 * explicit saves are the ones that write.
 */
#include "NoteFixture.h"
#include "platform/async/ErrorKind.h"

#include "support/SqliteProbe.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace lunavek;
using namespace lunavek::test;
using platform::FetchDescriptor;
using platform::ModelContext;
using platform::PersistentObject;
using platform::Predicate;
using platform::SortDescriptor;
using State = PersistentObject::State;

TEST_F(NoteStore, EveryKindOfValueSurvivesSaveAndReopenExactly)
{
    // The text mixes both quote marks, a line break and a character outside the basic plane. The
    // weight has 17 significant digits, so a store that wrote fewer would fail the exact
    // comparison below.
    auto full = Note::make(QString::fromUtf8("引号 ' \" 和 emoji 😀\nline two"), -12.345678901234567);
    full->setStamp(QDateTime::fromMSecsSinceEpoch(1'234'567'890'987, Qt::UTC));
    full->setPinned(true);
    // A date given in another zone is the same instant.
    full->setArchived(QDateTime::fromMSecsSinceEpoch(1'700'000'000'001, Qt::OffsetFromUTC, 8 * 3600));
    // The text column is required, so a null QString has to be stored as empty text; NULL would
    // break the NOT NULL constraint.
    auto empty = Note::make(QString(), 0);
    ASSERT_TRUE(context().insert(full));
    ASSERT_TRUE(context().insert(empty));
    ASSERT_TRUE(context().save());
    const auto fullId = full->id();
    // With the old container gone, the values compared below come from the file and not from
    // records still in memory.
    container.reset();

    container = open();
    // The three parts of a descriptor are the predicate, the sort order and the limit; empty
    // braces leave a part out.
    auto notes = context().fetch<Note>({ Predicate::equals("id", QVariant::fromValue(fullId)), {}, {} });
    ASSERT_TRUE(notes.has_value());
    ASSERT_EQ(notes->size(), 1u);
    const auto& n = notes->front();
    EXPECT_EQ(n->text(), QString::fromUtf8("引号 ' \" 和 emoji 😀\nline two"));
    EXPECT_EQ(n->weight(), -12.345678901234567);
    EXPECT_EQ(n->stamp().toMSecsSinceEpoch(), 1'234'567'890'987);
    EXPECT_TRUE(n->pinned());
    ASSERT_TRUE(n->archived());
    EXPECT_EQ(n->archived()->toMSecsSinceEpoch(), 1'700'000'000'001);
    auto others = context().fetch<Note>({ Predicate::isNull("archived"), {}, {} });
    ASSERT_EQ(others->size(), 1u);
    EXPECT_EQ(others->front()->text(), "");
    EXPECT_FALSE(others->front()->archived());
    EXPECT_EQ(others->front()->persistenceState(), State::persisted);
}

TEST_F(NoteStore, OneRecordPerRowWhileAnyoneHoldsIt)
{
    auto note = Note::make("a");
    context().insert(note);
    ASSERT_TRUE(context().save());
    auto first = context().fetch<Note>();
    auto second = context().fetch<Note>({ Predicate::equals("text", QString("a")), {}, {} });
    ASSERT_EQ(first->size(), 1u);
    // Comparing shared pointers compares addresses, so this asks for the same object and not
    // merely for equal values.
    EXPECT_EQ(first->front(), note);
    EXPECT_EQ(second->front(), note);

    // A record with unsaved changes stays in the context when callers let go.
    std::weak_ptr<Note> watched = note;
    note->setText("edited");
    note.reset();
    // The fetched vectors hold shared pointers too. Only once they are cleared is the context the
    // one thing that can keep the edited record alive.
    first->clear();
    second->clear();
    EXPECT_FALSE(watched.expired());
    auto again = context().fetch<Note>();
    EXPECT_EQ(again->front()->text(), "edited");
    ASSERT_TRUE(context().save());
    // This was the last reference outside the context, which no longer needs the record now that
    // its change is saved.
    again->clear();
    // Saved and unheld, it goes; the next fetch reads the row afresh.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(texts(*context().fetch<Note>()), QStringList { "edited" });
}

TEST_F(NoteStore, FetchesSeeUnsavedChangesAndSortWithAFixedTieBreak)
{
    for (const auto& [text, weight] :
        std::vector<std::pair<QString, double>> { { "b", 1 }, { "a", 2 }, { "c", 1 }, { "d", 3 } })
        context().insert(Note::make(text, weight));
    ASSERT_TRUE(context().save());
    // Sorting by text makes the indexes below certain: a is 0, b is 1, c is 2 and d is 3.
    auto stored = *context().fetch<Note>({ {}, { SortDescriptor::forward("text") }, {} });
    ASSERT_EQ(texts(stored), (QStringList { "a", "b", "c", "d" }));
    const auto b = stored[1];
    const auto c = stored[2];
    const auto d = stored[3];

    // Unsaved: a new note, a changed weight, an archived note and a deletion.
    auto e = Note::make("e", 1);
    context().insert(e);
    b->setWeight(2);
    c->setArchived(QDateTime::currentDateTimeUtc());
    context().remove(d);

    // With the pending changes counted, a and b weigh 2 and e weighs 1, while c is archived and d
    // deleted. b comes before a because its row was inserted first.
    const FetchDescriptor byWeight { Predicate::isNull("archived"), { SortDescriptor::reverse("weight") }, {} };
    // Equal weights keep store order: older rows first, then new inserts.
    EXPECT_EQ(texts(*context().fetch<Note>(byWeight)), (QStringList { "b", "a", "e" }));
    EXPECT_EQ(texts(*context().fetch<Note>({ Predicate::isNotNull("archived"), {}, {} })), QStringList { "c" });
    // Both a and b match, b only through its unsaved weight. The limit of 1 applies after sorting
    // by text, which leaves a.
    EXPECT_EQ(texts(*context().fetch<Note>({ Predicate::equals("weight", 2.0) && Predicate::isNull("archived"),
                  { SortDescriptor::forward("text") }, 1 })),
        QStringList { "a" });
    // Without a sort order: the store's own.
    EXPECT_EQ(texts(*context().fetch<Note>()), (QStringList { "b", "a", "c", "e" }));
    // Disk still has the old state.
    EXPECT_EQ(storedTexts(), (QStringList { "a", "b", "c", "d" }));
}

TEST_F(NoteStore, ValuesReachSqlOnlyAsParameters)
{
    // Pasted into a statement, the quote would end the literal, OR 1=1 would match every row and
    // the rest would drop the table.
    const QString hostile = QStringLiteral("x' OR 1=1; DROP TABLE Note; --");
    context().insert(Note::make(hostile));
    context().insert(Note::make("plain"));
    ASSERT_TRUE(context().save());
    // The new container is opened before the assignment destroys the old one, so for a moment both
    // have the file open.
    container = open();
    EXPECT_EQ(texts(*context().fetch<Note>({ Predicate::equals("text", hostile), {}, {} })), QStringList { hostile });
    EXPECT_TRUE(context().fetch<Note>({ Predicate::equals("text", QString("x")), {}, {} })->empty());
    EXPECT_EQ(storedTexts().size(), 2);

    // Names outside the entity and values of the wrong type are refused.
    auto unknown = context().fetch<Note>({ Predicate::isNull("text\" IS NULL OR \"1"), {}, {} });
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().kind, platform::ErrorKind::invalidArgument);
    // The text "1" is not converted to a number for the real attribute; the fetch fails instead.
    EXPECT_FALSE(context().fetch<Note>({ Predicate::equals("weight", QString("1")), {}, {} }).has_value());
    EXPECT_FALSE(context().fetch<Note>({ {}, { SortDescriptor::forward("colour") }, {} }).has_value());
}

TEST_F(NoteStore, DeletingAPendingInsertCancelsIt)
{
    auto note = Note::make("draft");
    ASSERT_TRUE(context().insert(note));
    EXPECT_EQ(note->context(), &context());
    ASSERT_TRUE(context().remove(note));
    // The note never had a row, so there is no deletion to save. It goes back to transient, not to
    // deleted, and that is why it may be inserted again below.
    EXPECT_EQ(note->persistenceState(), State::transient);
    EXPECT_EQ(note->context(), nullptr);
    EXPECT_FALSE(context().hasChanges());
    ASSERT_TRUE(context().save());
    EXPECT_TRUE(storedTexts().isEmpty());
    // The record can still be inserted later.
    ASSERT_TRUE(context().insert(note));
    ASSERT_TRUE(context().save());
    EXPECT_EQ(storedTexts(), QStringList { "draft" });
}

TEST_F(NoteStore, AFailedSaveChangesNothingOnDiskAndKeepsEveryChangePending)
{
    auto kept = Note::make("kept");
    auto doomed = Note::make("doomed");
    context().insert(kept);
    context().insert(doomed);
    ASSERT_TRUE(context().save());

    kept->setText("kept, edited");
    context().remove(doomed);
    auto added = Note::make("added");
    context().insert(added);
    // The failure is used up by one save, so the second save below reaches the disk. Pending at
    // this point are one change, one deletion and one insert.
    container->failNextSave({ platform::ErrorKind::database, "disk I/O error" });
    auto failed = context().save();
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, "disk I/O error");

    EXPECT_EQ(storedTexts(), (QStringList { "doomed", "kept" }));
    // Counted over a plain connection, this shows that the insert left no row and the deletion
    // took none away.
    EXPECT_EQ(sqliteRows(path, "SELECT count(*) FROM Note"), (QList<QStringList> { { "2" } }));
    EXPECT_TRUE(context().hasChanges());
    EXPECT_EQ(kept->text(), "kept, edited");
    // A record is deleted while its deletion waits for a save and becomes removed once a save has
    // carried it out.
    EXPECT_EQ(doomed->persistenceState(), State::deleted);
    EXPECT_EQ(added->persistenceState(), State::inserted);
    // Fetches go on applying the pending work after the failure: the new note is listed, the edit
    // shows and the deleted note is left out.
    EXPECT_EQ(texts(*context().fetch<Note>({ {}, { SortDescriptor::forward("text") }, {} })),
        (QStringList { "added", "kept, edited" }));

    ASSERT_TRUE(context().save());
    EXPECT_EQ(storedTexts(), (QStringList { "added", "kept, edited" }));
    EXPECT_EQ(doomed->persistenceState(), State::removed);
    EXPECT_EQ(added->persistenceState(), State::persisted);
}

TEST_F(NoteStore, AFetchCanBeMadeToFailOnce)
{
    container->failNextFetch({ platform::ErrorKind::database, "database is locked" });
    auto failed = context().fetch<Note>();
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, "database is locked");
    // The injected failure is spent on the first fetch, and no reset is needed before the next.
    EXPECT_TRUE(context().fetch<Note>().has_value());
}

TEST_F(NoteStore, ASaveWritesOnlyTheAttributesThatChanged)
{
    context().insert(Note::make("shared", 1));
    ASSERT_TRUE(context().save());
    auto mine = context().fetch<Note>()->front();
    ModelContext other(*container);
    auto theirs = other.fetch<Note>()->front();
    // A row has one record per context, not per container, so the two contexts can hold different
    // unsaved values for it.
    ASSERT_NE(mine, theirs);

    theirs->setWeight(5);
    mine->setText("renamed");
    // This save touches the weight alone. In the first context it refreshes the attributes without
    // unsaved changes, so the weight moves from 1 to 5 and the pending text is kept.
    ASSERT_TRUE(other.save());
    // The other context's weight arrived, the unsaved text stayed.
    EXPECT_EQ(mine->weight(), 5);
    EXPECT_EQ(mine->text(), "renamed");
    ASSERT_TRUE(context().save());
    // The row went from shared, 1 to shared, 5 and then to renamed, 5, so neither save undid the
    // other. The REAL column reads back as 5.0.
    EXPECT_EQ(sqliteRows(path, "SELECT text, weight FROM Note"), (QList<QStringList> { { "renamed", "5.0" } }));
}

TEST_F(NoteStore, ASecondContextsSavesReachTheFirstAndItsDeletionsAreHarmless)
{
    auto note = Note::make("one");
    context().insert(note);
    ASSERT_TRUE(context().save());

    ModelContext worker(*container);
    // Only the container's main context is seen to save by itself; one constructed directly starts
    // with automatic saving off.
    EXPECT_FALSE(worker.autosaveEnabled());
    worker.insert(Note::make("two"));
    auto workersOne = worker.fetch<Note>({ Predicate::equals("text", QString("one")), {}, {} })->front();
    ASSERT_NE(workersOne, note);
    workersOne->setWeight(9);
    EXPECT_EQ(note->weight(), 0) << "unsaved work stays in its context";
    ASSERT_TRUE(worker.save());
    // The new weight is there as soon as save returns, with no event loop running in between.
    EXPECT_EQ(note->weight(), 9);
    EXPECT_EQ(
        texts(*context().fetch<Note>({ {}, { SortDescriptor::forward("text") }, {} })), (QStringList { "one", "two" }));

    // Deleted elsewhere while this context had changed it.
    note->setText("one, edited");
    // The deletion wins over the edit still pending in the first context. That edit is dropped, so
    // the later save has nothing to write for this note and succeeds.
    worker.remove(workersOne);
    ASSERT_TRUE(worker.save());
    EXPECT_EQ(note->persistenceState(), State::removed);
    EXPECT_EQ(note->context(), nullptr);
    EXPECT_EQ(note->text(), "one, edited") << "a held record keeps its values";
    // Setters still work on a removed record, but it has no context left to record the change.
    note->setWeight(1);
    EXPECT_FALSE(context().insert(note)) << "a removed record does not come back";
    ASSERT_TRUE(context().save());
    EXPECT_EQ(storedTexts(), QStringList { "two" });
}

TEST_F(NoteStore, AutomaticSavingCoalescesChangesAndSavesOnQuit)
{
    QSignalSpy saves(&context(), &ModelContext::didSave);
    auto note = Note::make("draft");
    context().insert(note);
    scheduler.advance(ModelContext::autosaveDelay / 2);
    note->setText("typed");
    EXPECT_TRUE(storedTexts().isEmpty());
    // The save comes one full delay after the first change. The edit at half time did not restart
    // the wait; otherwise nothing would be stored yet.
    scheduler.advance(ModelContext::autosaveDelay / 2);
    EXPECT_EQ(storedTexts(), QStringList { "typed" });
    // The insert and the edit went to disk in a single save.
    EXPECT_EQ(saves.count(), 1);

    // A failed automatic save keeps the change for the next one.
    note->setText("typed more");
    container->failNextSave({ platform::ErrorKind::database, "disk full" });
    scheduler.advance(ModelContext::autosaveDelay);
    EXPECT_EQ(storedTexts(), QStringList { "typed" });
    EXPECT_TRUE(context().hasChanges());

    // Quitting saves what is pending, without waiting for the timer.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(storedTexts(), QStringList { "typed more" });

    // A context with automatic saving off leaves its changes alone.
    context().setAutosaveEnabled(false);
    note->setText("not saved");
    // Ten delays pass, so a save that was merely postponed would show up as well.
    scheduler.advance(10 * ModelContext::autosaveDelay);
    EXPECT_EQ(storedTexts(), QStringList { "typed more" });
}

// Another program (here a plain SQLite connection) deletes rows this context
// holds. A change or deletion of such a record is no save: the save fails
// with notFound, keeping SQLite's silence out of the way of the user; the
// record leaves this context, its live queries and the container's other
// contexts; what else the save held is written.
TEST_F(NoteStore, ASaveThatFindsItsRowGoneFailsAndLetsTheRecordGo)
{
    // A change and a deletion take different statements in SQL, yet both must notice the lost row.
    // SQLite reports success for an UPDATE or DELETE that matches nothing, so the store has to
    // look for the loss itself.
    enum class Pending { change, deletion };
    for (const Pending pending : { Pending::change, Pending::deletion }) {
        SCOPED_TRACE(pending == Pending::change ? "change" : "deletion");
        // The first round leaves the row of other behind, so the table is emptied before each
        // round.
        ASSERT_TRUE(sqliteExecute(path, "DELETE FROM Note"));
        auto gone = Note::make("gone");
        auto other = Note::make("other");
        context().insert(gone);
        context().insert(other);
        ASSERT_TRUE(context().save());
        NoteQuery listed(context(), { {}, { SortDescriptor::forward("text") }, {} });
        ModelContext worker(*container);
        auto workersGone = worker.fetch<Note>({ Predicate::equals("text", QString("gone")), {}, {} })->front();
        ASSERT_EQ(texts(listed.results()), (QStringList { "gone", "other" }));

        // This runs on a connection of its own, so neither context hears of the deletion and both
        // still regard their records as persisted.
        ASSERT_TRUE(sqliteExecute(path, "DELETE FROM Note WHERE text = 'gone'"));
        if (pending == Pending::change)
            gone->setText("gone, edited");
        else
            context().remove(gone);
        // This second change must reach the disk although the save reports an error, unlike the
        // injected failure above, where nothing is written.
        other->setWeight(3);
        QSignalSpy saved(&context(), &ModelContext::didSave);
        const auto result = context().save();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, platform::ErrorKind::notFound);
        // didSave is not emitted for a save that returns an error, even though part of its work
        // was written.
        EXPECT_EQ(saved.count(), 0);
        EXPECT_EQ(gone->persistenceState(), State::removed);
        EXPECT_EQ(gone->context(), nullptr);
        EXPECT_EQ(workersGone->persistenceState(), State::removed) << "the other context lets it go too";
        EXPECT_EQ(texts(listed.results()), QStringList { "other" });
        // Nothing is left pending, so the next save does not fail again over the same lost row.
        EXPECT_FALSE(context().hasChanges());
        EXPECT_EQ(sqliteRows(path, "SELECT text, weight FROM Note"), (QList<QStringList> { { "other", "3.0" } }));
        // Writing to the record afterwards stores nothing and fails nothing.
        gone->setText("typed on");
        EXPECT_FALSE(context().hasChanges());
    }
}
