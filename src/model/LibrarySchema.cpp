/*
 * Defines what the library stores, opens it, and describes the fetches made on it. Records in the
 * recently deleted area stay in the same tables: a deletedAt value alone decides whether a live or
 * a deleted listing returns them. The fetch functions touch no store; they return descriptors that
 * a context or live query runs.
 */
#include "model/LibrarySchema.h"

#include "model/LibraryErrors.h"
#include "model/RecordingItem.h"
#include "model/ScriptItem.h"

#include <QStandardPaths>

namespace lunavek {

using platform::FetchDescriptor;
using platform::Predicate;
using platform::SortDescriptor;

const platform::Schema& librarySchema()
{
    // Built on the first call and shared by all later ones.
    static const platform::Schema schema { { &ScriptItem::entityDescription(), &RecordingItem::entityDescription() },
        libraryApplicationID };
    return schema;
}

QString defaultLibraryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Lunavek.sqlite");
}

platform::Expected<std::unique_ptr<platform::ModelContainer>> openLibrary(
    const QString& path, platform::Scheduler* scheduler)
{
    auto library
        = platform::ModelContainer::open(librarySchema(), path.isEmpty() ? defaultLibraryPath() : path, scheduler);
    // Only an opened container can take the wording; when opening fails, the error is returned as
    // the container gave it.
    if (library)
        (*library)->setErrorWording(&wordedLibraryError);
    return library;
}

FetchDescriptor liveScripts()
{
    // Scripts edited at the same instant keep one order, wherever they are
    // listed and however they were loaded.
    return { Predicate::isNull(QStringLiteral("deletedAt")),
        { SortDescriptor::reverse(QStringLiteral("updatedAt")), SortDescriptor::forward(QStringLiteral("id")) }, {} };
}

FetchDescriptor deletedScripts()
{
    return { Predicate::isNotNull(QStringLiteral("deletedAt")),
        { SortDescriptor::reverse(QStringLiteral("updatedAt")) }, {} };
}

FetchDescriptor liveRecordings()
{
    return { Predicate::isNull(QStringLiteral("deletedAt")), { SortDescriptor::reverse(QStringLiteral("createdAt")) },
        {} };
}

FetchDescriptor deletedRecordings()
{
    return { Predicate::isNotNull(QStringLiteral("deletedAt")),
        { SortDescriptor::reverse(QStringLiteral("createdAt")) }, {} };
}

FetchDescriptor scriptsWithID(const QUuid& id)
{
    // No test of deletedAt, no sort order and no limit: deleted records match too, in no promised
    // order.
    return { Predicate::equals(QStringLiteral("id"), QVariant::fromValue(id)), {}, {} };
}

FetchDescriptor recordingsWithID(const QUuid& id)
{
    return { Predicate::equals(QStringLiteral("id"), QVariant::fromValue(id)), {}, {} };
}

FetchDescriptor recordingsWithFileName(const QString& fileName)
{
    return { Predicate::equals(QStringLiteral("fileName"), fileName), {}, {} };
}

} // namespace lunavek
