#pragma once

#include "platform/async/Error.h"
#include "platform/store/FetchDescriptor.h"
#include "platform/store/LiveQuery.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/Schema.h"

#include <QString>
#include <QUuid>

#include <memory>

namespace lunavek {

class ScriptItem;
class RecordingItem;

// The library's store holds exactly these two record types, in this order:
// ScriptItem, RecordingItem.
const platform::Schema& librarySchema();
// The SQLite application id of a library file: "LNVK".
inline constexpr qint32 libraryApplicationID = 0x4C4E564B;

// <AppDataLocation>/Lunavek.sqlite
QString defaultLibraryPath();
// Opens the library at path (the default location when empty). Its failed
// saves are worded by wordedLibraryError.
platform::Expected<std::unique_ptr<platform::ModelContainer>> openLibrary(
    const QString& path = {}, platform::Scheduler* scheduler = nullptr);

// How screens use the library (main thread only):
//
//   platform::ModelContext& context = app.mainContext();
//   // a live list, kept current through unsaved edits and other contexts' saves
//   auto* scripts = new ScriptQuery(context, liveScripts(), this);
//   connect(scripts, &platform::LiveQuery::changed, this, &HomeView::reload);
//   for (const std::shared_ptr<ScriptItem>& script : scripts->results()) ...
//   // a one-off fetch
//   auto found = context.fetch<RecordingItem>({recordingsWithFileName(name).predicate, {}, 1});
//   // changes are made on the records themselves, then saved
//   script->setDeletedAt(clock.now());
//   if (auto saved = context.save(); !saved) { script->setDeletedAt(std::nullopt); show(saved.error().message); }
//   // work kept apart until it saves (permanent deletion)
//   platform::ModelContext scratch(*context.container());
//
// Records are std::shared_ptr; two pointers to the same row in one context
// are the same record.
using ScriptQuery = platform::Query<ScriptItem>;
using RecordingQuery = platform::Query<RecordingItem>;

// Scripts outside the recently deleted area, most recently edited first;
// scripts edited at the same instant by id.
platform::FetchDescriptor liveScripts();
// Scripts in the recently deleted area, most recently edited first.
platform::FetchDescriptor deletedScripts();
// Takes outside the recently deleted area, newest first.
platform::FetchDescriptor liveRecordings();
// Takes in the recently deleted area, newest first.
platform::FetchDescriptor deletedRecordings();
// Every record (live or deleted) with this id.
platform::FetchDescriptor scriptsWithID(const QUuid& id);
platform::FetchDescriptor recordingsWithID(const QUuid& id);
// Every take (live or deleted) whose movie has this file name.
platform::FetchDescriptor recordingsWithFileName(const QString& fileName);

} // namespace lunavek
