/*
 * Decides whether a script needs saving by comparing it with the copied title and body, then
 * inserts, stamps and saves in that order. A skipped save also returns success, so callers cannot
 * tell it from a real one.
 */
#include "model/ScriptSaveSnapshot.h"

#include "model/LibraryErrors.h"
#include "model/ScriptItem.h"
#include "platform/async/ErrorKind.h"
#include "platform/store/ModelContext.h"

namespace lunavek {

using State = platform::PersistentObject::State;

ScriptSaveSnapshot::ScriptSaveSnapshot(const ScriptItem& script) : title(script.title()), body(script.body()) { }

platform::Expected<void> ScriptSaveSnapshot::saveIfNeeded(
    const std::shared_ptr<ScriptItem>& script, platform::ModelContext& context, bool force, const DateClock& clock)
{
    // A script whose row another program deleted is saved nowhere.
    if (script->persistenceState() == State::removed)
        return std::unexpected(wordedLibraryError(
            { platform::ErrorKind::notFound, QStringLiteral("the script is no longer in the store") }));
    // Comes before force is looked at, so even a forced save skips a deleted script.
    if (script->deletedAt())
        return {};
    // A draft is a script that never entered a store.
    const bool isDraft = script->persistenceState() == State::transient;
    if (isDraft && script->isBlank())
        return {};
    const QString currentTitle = script->title();
    const bool changed = currentTitle != title || script->body() != body;
    if (!changed && !isDraft && !force)
        return {};
    // Read before the stamp below, or a failed save would have no earlier date to restore.
    const QDateTime previousUpdate = script->updatedAt();
    if (isDraft)
        context.insert(script);
    if (changed)
        script->setUpdatedAt(clock.now());
    if (auto saved = context.save(); !saved) {
        script->setUpdatedAt(previousUpdate);
        return saved;
    }
    // Reached only after a successful save; following a failure, edited text still differs from
    // the snapshot and the next call tries again.
    title = script->title();
    body = script->body();
    return {};
}

} // namespace lunavek
