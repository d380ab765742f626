#pragma once

#include "model/DateClock.h"
#include "platform/async/Error.h"

#include <QString>

#include <memory>

namespace lunavek {

namespace platform {
class ModelContext;
}
class ScriptItem;

// A script's title and body as last saved (or as opened), which the editor
// keeps to decide whether a save is needed. Holds copies, never the record.
struct ScriptSaveSnapshot {
    QString title;
    QString body;

    ScriptSaveSnapshot() = default;
    explicit ScriptSaveSnapshot(const ScriptItem& script);

    // Saves the script when its title or body differ from the snapshot (or
    // always with force), inserting a new draft on its first real save and
    // stamping updatedAt only when the content changed. Never saves a script
    // in the recently deleted area, nor a blank draft. When the store refuses
    // the save, updatedAt is put back, the snapshot is kept and the store's
    // error is returned; the record keeps the user's text (and stays inserted)
    // so a later save can still store it. A script whose row is gone from
    // the store (deleted for good by another program) fails with
    // ErrorKind::notFound. On success the snapshot takes the script's
    // current title and body.
    platform::Expected<void> saveIfNeeded(const std::shared_ptr<ScriptItem>& script, platform::ModelContext& context,
        bool force, const DateClock& clock = SystemDateClock::shared());

    friend bool operator==(const ScriptSaveSnapshot&, const ScriptSaveSnapshot&) = default;
};

} // namespace lunavek
