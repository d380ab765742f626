/*
 * Keeps one table from widgets to their values: install() fills an entry, of() climbs the parent
 * widgets until it meets one, and a widget's destruction drops its entry.
 */
#include "shell/EnvironmentValues.h"

#include "platform/store/ModelContext.h"
#include "recordings/RecordingFileMonitor.h"

#include <QHash>

#include <QtWidgets/QWidget>

namespace lunavek {

namespace {

QHash<const QObject*, EnvironmentValues>& registry()
{
    static QHash<const QObject*, EnvironmentValues> values;
    return values;
}

} // namespace

void EnvironmentValues::install(QWidget* owner, EnvironmentValues values)
{
    if (!owner)
        return;
    // Connects only while owner has no entry, so a repeated install replaces the values without
    // adding a second removal handler.
    if (!registry().contains(owner))
        QObject::connect(owner, &QObject::destroyed, [](QObject* gone) { registry().remove(gone); });
    // Empty actions become no-ops, so callers may invoke them unchecked.
    if (!values.newScript)
        values.newScript = [] {};
    if (!values.presentPrompterSession)
        values.presentPrompterSession = [](const std::shared_ptr<ScriptItem>&) {};
    registry().insert(owner, std::move(values));
}

EnvironmentValues EnvironmentValues::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const auto found = registry().constFind(w);
        if (found != registry().constEnd())
            return *found;
    }
    return {};
}

} // namespace lunavek
