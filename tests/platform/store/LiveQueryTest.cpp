/*
 * Checks that a live query keeps its filtered and sorted list in step with the store, and that it
 * signals when the list has changed. The tests write through the fixture's context or a second
 * one, let settle run the event loop, then compare the texts in order and often the number of
 * signals. Reading the results catches up at once, while the signal waits for the event loop. The
 * fixture's three saved notes are the starting point for every expected list.
 */
#include "NoteFixture.h"
#include "platform/async/ErrorKind.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace lunavek;
using namespace lunavek::test;
using platform::ModelContext;
using platform::Predicate;
using platform::SortDescriptor;

namespace {

const platform::FetchDescriptor liveByWeight { Predicate::isNull("archived"), { SortDescriptor::reverse("weight") },
    {} };

// Lets the queries deliver what the last changes did.
void settle()
{
    QCoreApplication::processEvents();
}

} // namespace

// Every test starts with a, b and c saved at weights 3, 2 and 1, which liveByWeight lists in that
// order.
class LiveNotes : public NoteStore {
protected:
    void SetUp() override
    {
        NoteStore::SetUp();
        for (const auto& [text, weight] :
            std::vector<std::pair<QString, double>> { { "a", 3 }, { "b", 2 }, { "c", 1 } })
            context().insert(Note::make(text, weight));
        ASSERT_TRUE(context().save());
    }
    // Also finds notes by unsaved text, as "a2" below. There has to be a match, since front() is
    // taken unchecked.
    std::shared_ptr<Note> note(const QString& text)
    {
        return context().fetch<Note>({ Predicate::equals("text", text), {}, {} })->front();
    }
};

TEST_F(LiveNotes, FollowsUnsavedInsertsDeletionsAndEveryWrite)
{
    NoteQuery query(context(), liveByWeight);
    QSignalSpy changed(&query, &platform::LiveQuery::changed);
    EXPECT_EQ(texts(query.results()), (QStringList { "a", "b", "c" }));

    // The steps run on the same notes, so each expected list builds on the steps before it and
    // their order matters.
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList expected;
        bool notifies;
    };
    // At 2.5 the draft belongs between a (3) and b (2). Once c weighs 4 the order is c, a, d, b.
    std::shared_ptr<Note> draft = Note::make("d", 2.5);
    const Step steps[] = {
        { "insert", [&] { context().insert(draft); }, { "a", "d", "b", "c" }, true },
        { "sort key", [&] { note("c")->setWeight(4); }, { "c", "a", "d", "b" }, true },
        { "other attribute of a listed record", [&] { note("b")->setText("b2"); }, { "c", "a", "d", "b2" }, true },
        { "leaves by its predicate", [&] { note("a")->setArchived(QDateTime::currentDateTimeUtc()); },
            { "c", "d", "b2" }, true },
        { "an unlisted record", [&] { note("a")->setText("a2"); }, { "c", "d", "b2" }, false },
        { "comes back", [&] { note("a2")->setArchived(std::nullopt); }, { "c", "a2", "d", "b2" }, true },
        { "delete", [&] { context().remove(note("c")); }, { "a2", "d", "b2" }, true },
        { "cancelled insert", [&] { context().remove(draft); }, { "a2", "b2" }, true },
    };
    for (const auto& step : steps) {
        // Cleared for each step, so the count below is that step's own: exactly one signal, or
        // none when the changed note is not listed.
        changed.clear();
        step.act();
        settle();
        EXPECT_EQ(texts(query.results()), step.expected) << step.what;
        EXPECT_EQ(changed.count(), step.notifies ? 1 : 0) << step.what;
    }
    // Saving changes what is on disk, not what the query lists.
    changed.clear();
    ASSERT_TRUE(context().save());
    settle();
    EXPECT_EQ(texts(query.results()), (QStringList { "a2", "b2" }));
    // The draft was inserted and removed between two saves, so it never reaches the disk.
    EXPECT_EQ(storedTexts(), (QStringList { "a2", "b2" }));
}

TEST_F(LiveNotes, SeveralSortKeysChangedAtOnceComeOutInOrder)
{
    context().insert(Note::make("d", 0));
    ASSERT_TRUE(context().save());
    NoteQuery query(context(), liveByWeight);
    EXPECT_EQ(texts(query.results()), (QStringList { "a", "b", "c", "d" }));
    // While "a" finds its new place, "c" still stands at its old one.
    note("a")->setWeight(2.5);
    // Both changes are still pending when the results are read. With a at 2.5 and c at 4 the order
    // is c, a, b (2), d (0); placing one note at a time must not be misled by another whose place
    // is out of date.
    note("c")->setWeight(4);
    EXPECT_EQ(texts(query.results()), (QStringList { "c", "a", "b", "d" }));
    EXPECT_EQ(texts(query.results()), texts(*context().fetch<Note>(liveByWeight)));
}

TEST_F(LiveNotes, ABurstOfWritesSignalsOnceAndReadingCatchesUpAtOnce)
{
    NoteQuery query(context(), liveByWeight);
    QSignalSpy changed(&query, &platform::LiveQuery::changed);
    auto c = note("c");
    for (int i = 0; i < 5; ++i)
        c->setWeight(10 + i);
    // This read already brings the list up to date, yet the signal for the five writes still has
    // to follow, and only once.
    EXPECT_EQ(query.at(0), c) << "results read before the event loop turns are current";
    settle();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LiveNotes, FollowsWhatAnotherContextSaves)
{
    NoteQuery query(context(), liveByWeight);
    QSignalSpy changed(&query, &platform::LiveQuery::changed);
    // A second context on the same container: its changes reach the query through save, not when
    // they are made.
    ModelContext worker(*container);
    worker.insert(Note::make("new", 5));
    auto workersB = worker.fetch<Note>({ Predicate::equals("text", QString("b")), {}, {} })->front();
    workersB->setArchived(QDateTime::currentDateTimeUtc());
    settle();
    EXPECT_EQ(changed.count(), 0) << "unsaved work of another context is not seen";
    ASSERT_TRUE(worker.save());
    settle();
    EXPECT_EQ(texts(query.results()), (QStringList { "new", "a", "c" }));
    EXPECT_EQ(changed.count(), 1);

    // A record this context never loaded comes in when it starts to match.
    NoteQuery archived(context(), { Predicate::isNotNull("archived"), {}, {} });
    EXPECT_EQ(texts(archived.results()), QStringList { "b" });
    auto workersA = worker.fetch<Note>({ Predicate::equals("text", QString("a")), {}, {} })->front();
    workersA->setArchived(QDateTime::currentDateTimeUtc());
    // One save both removes b and brings in a, so the archived query has to drop one note and take
    // up another together.
    worker.remove(workersB);
    ASSERT_TRUE(worker.save());
    settle();
    EXPECT_EQ(texts(archived.results()), QStringList { "a" });
    EXPECT_EQ(texts(query.results()), (QStringList { "new", "c" }));
}

TEST_F(LiveNotes, ALimitedQueryFillsTheGapFromTheStore)
{
    // With a limit the list alone is not enough: when a goes, the next note, c, has to come from
    // the store. The heavier note then pushes c out again.
    NoteQuery topTwo(context(), { Predicate::isNull("archived"), { SortDescriptor::reverse("weight") }, 2 });
    EXPECT_EQ(texts(topTwo.results()), (QStringList { "a", "b" }));
    context().remove(note("a"));
    settle();
    EXPECT_EQ(texts(topTwo.results()), (QStringList { "b", "c" }));
    auto heavy = Note::make("heavy", 9);
    context().insert(heavy);
    settle();
    EXPECT_EQ(texts(topTwo.results()), (QStringList { "heavy", "b" }));
}

TEST_F(LiveNotes, AFailedRefetchKeepsTheListAndRetries)
{
    NoteQuery topTwo(context(), { Predicate::isNull("archived"), { SortDescriptor::reverse("weight") }, 2 });
    // Fetched before the failure is armed, because note() fetches as well and would use it up.
    auto c = note("c");
    container->failNextFetch({ platform::ErrorKind::database, "database is locked" });
    c->setWeight(7); // the refetch takes the failure
    settle();
    ASSERT_TRUE(topTwo.error());
    EXPECT_EQ(topTwo.error()->message, "database is locked");
    // The old list stands although c now weighs 7, since the failed refetch must not leave it
    // empty or half changed.
    EXPECT_EQ(texts(topTwo.results()), (QStringList { "a", "b" }));
    // Another change triggers the retry. With c at 7, a at 3 and b at 0 the first two are c and a,
    // and the error is cleared.
    note("b")->setWeight(0);
    settle();
    EXPECT_FALSE(topTwo.error());
    EXPECT_EQ(texts(topTwo.results()), (QStringList { "c", "a" }));
}
