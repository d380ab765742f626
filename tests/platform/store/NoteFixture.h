/*
 * Supplies the record type and the fixture that the store tests run on. Note describes its
 * attributes in entityDescription and reads and writes them by position through PersistentObject.
 * NoteStore opens a container on a file in a temporary directory before each test, and open can be
 * called again on the same path to reopen the store or to look at it through a second container.
 * Those containers share one manual scheduler, so delayed saves wait until a test advances it.
 */
#pragma once

#include "platform/async/Scheduler.h"
#include "platform/store/LiveQuery.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/store/PersistentObject.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lunavek::test {

// A record type of the tests' own, holding one attribute of every kind the
// store knows, so the store is tested apart from the library's records.
class Note : public platform::PersistentObject {
public:
    // These are positions in the attribute list of entityDescription, so both must keep the same
    // order: weightAttribute is 3 and weight is the fourth entry.
    enum { idAttribute, textAttribute, stampAttribute, weightAttribute, pinnedAttribute, archivedAttribute };

    static const platform::EntityDescription& entityDescription()
    {
        using platform::AttributeType;
        // The third field says whether the attribute is optional, which holds for archived alone.
        // The closing function creates blank notes for the store.
        static const platform::EntityDescription entity {
            QStringLiteral("Note"),
            {
                { QStringLiteral("id"), AttributeType::uuid, false, {} },
                { QStringLiteral("text"), AttributeType::string, false, {} },
                { QStringLiteral("stamp"), AttributeType::date, false, {} },
                { QStringLiteral("weight"), AttributeType::real, false, {} },
                { QStringLiteral("pinned"), AttributeType::boolean, false, {} },
                { QStringLiteral("archived"), AttributeType::date, true, {} },
            },
            [] { return std::shared_ptr<platform::PersistentObject>(new Note()); },
        };
        return entity;
    }
    static constexpr qint32 noteApplicationID = 0x4E4F5445;
    static const platform::Schema& schema()
    {
        // The schema keeps the address of the entity, which stays valid because both are statics.
        static const platform::Schema s { { &entityDescription() }, noteApplicationID };
        return s;
    }

    // Returns a note that belongs to no context yet, with a random id and a fixed stamp; pinned
    // and archived are not set here.
    static std::shared_ptr<Note> make(const QString& text, double weight = 0)
    {
        // std::make_shared could not reach the private constructor.
        std::shared_ptr<Note> note(new Note());
        note->setValue(idAttribute, QVariant::fromValue(QUuid::createUuid()));
        note->setText(text);
        note->setStamp(QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC));
        note->setWeight(weight);
        return note;
    }

    QUuid id() const { return value(idAttribute).value<QUuid>(); }
    QString text() const { return value(textAttribute).toString(); }
    void setText(const QString& v) { setValue(textAttribute, v); }
    QDateTime stamp() const { return value(stampAttribute).toDateTime(); }
    void setStamp(const QDateTime& v) { setValue(stampAttribute, v); }
    double weight() const { return value(weightAttribute).toDouble(); }
    void setWeight(double v) { setValue(weightAttribute, v); }
    bool pinned() const { return value(pinnedAttribute).toBool(); }
    void setPinned(bool v) { setValue(pinnedAttribute, v); }
    std::optional<QDateTime> archived() const
    {
        // An invalid QVariant stands for no date, which setArchived stores when given nullopt.
        const QVariant& v = value(archivedAttribute);
        return v.isValid() ? std::optional<QDateTime>(v.toDateTime()) : std::nullopt;
    }
    void setArchived(const std::optional<QDateTime>& v) { setValue(archivedAttribute, v ? QVariant(*v) : QVariant()); }

private:
    Note() : PersistentObject(entityDescription()) { }
};

using NoteQuery = platform::Query<Note>;

// A fresh store file per test, with automatic saving on a manual scheduler.
class NoteStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = makeTempDir(QStringLiteral("store")) + QStringLiteral("/notes.sqlite");
        container = open();
    }

    std::unique_ptr<platform::ModelContainer> open()
    {
        auto opened = platform::ModelContainer::open(Note::schema(), path, &scheduler);
        // A failed open is recorded without ending the test and yields null, so tests check
        // container before using it.
        EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().message.toStdString());
        return opened ? std::move(*opened) : nullptr;
    }

    // The reference ends with its container, so call this again after reopening.
    platform::ModelContext& context() { return container->mainContext(); }

    // The texts stored on disk, read by a container of its own.
    QStringList storedTexts()
    {
        // The second container sees saved rows only. The result is sorted by text, not by
        // insertion.
        auto other = open();
        QStringList texts;
        auto notes = other->mainContext().fetch<Note>({ {}, { platform::SortDescriptor::forward("text") }, {} });
        EXPECT_TRUE(notes.has_value());
        for (const auto& n : notes.value_or(std::vector<std::shared_ptr<Note>> {}))
            texts << n->text();
        return texts;
    }

    static QStringList texts(const std::vector<std::shared_ptr<Note>>& notes)
    {
        QStringList out;
        for (const auto& n : notes)
            out << n->text();
        return out;
    }

    // Declared before container and therefore destroyed after it, since the container was given
    // its address.
    platform::ManualScheduler scheduler;
    QString path;
    std::unique_ptr<platform::ModelContainer> container;
};

} // namespace lunavek::test
