/*
 * Holds two tables keyed by widget, one of window actions and one of save actions, and answers
 * lookups per window. Publishing, withdrawing, the destruction of a publisher and focus moves emit
 * changed(), which carries no value, so listeners have to look up again. Window actions are
 * matched by window, save actions by climbing from the focused widget.
 */
#include "shell/FocusedValues.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace lunavek {

FocusedValues& FocusedValues::instance()
{
    static FocusedValues* values = new FocusedValues();
    return *values;
}

FocusedValues::FocusedValues()
{
    // The first instance() call has to come after the QApplication exists, or focus moves are not
    // relayed.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        setParent(app);
        connect(app, &QApplication::focusChanged, this, &FocusedValues::changed);
    }
}

void FocusedValues::forget(QObject* widget)
{
    // The + runs both removals; || would skip the second once the first succeeded.
    const bool had = m_windowActions.remove(widget) + m_saveActions.remove(widget) > 0;
    if (had)
        emit changed();
}

void FocusedValues::publishWindowActions(QWidget* scene, std::optional<VelmoraWindowActions> actions)
{
    if (!scene)
        return;
    if (actions) {
        // One connection serves both tables. It outlives a withdrawal, and Qt::UniqueConnection
        // stops a later publish from doubling it.
        if (!m_windowActions.contains(scene) && !m_saveActions.contains(scene))
            connect(scene, &QObject::destroyed, this, &FocusedValues::forget, Qt::UniqueConnection);
        m_windowActions.insert(scene, { QPointer<QWidget>(scene), std::move(*actions) });
    } else if (!m_windowActions.remove(scene)) {
        return;
    }
    emit changed();
}

void FocusedValues::publishSaveAction(QWidget* view, std::function<void()> action)
{
    if (!view)
        return;
    if (action) {
        if (!m_windowActions.contains(view) && !m_saveActions.contains(view))
            connect(view, &QObject::destroyed, this, &FocusedValues::forget, Qt::UniqueConnection);
        m_saveActions.insert(view, std::move(action));
    } else if (!m_saveActions.remove(view)) {
        return;
    }
    emit changed();
}

std::optional<VelmoraWindowActions> FocusedValues::velmoraWindowActions(const QWidget* window) const
{
    if (!window)
        return std::nullopt;
    for (const auto& [scene, actions] : m_windowActions) {
        if (scene && scene->window() == window)
            return actions;
    }
    return std::nullopt;
}

std::function<void()> FocusedValues::velmoraSaveAction(const QWidget* window) const
{
    if (!window)
        return {};
    for (const QWidget* w = window->focusWidget(); w; w = w->parentWidget()) {
        const auto found = m_saveActions.constFind(w);
        if (found != m_saveActions.constEnd())
            return *found;
        // Stops at window itself, so an editor in a parent window is not consulted.
        if (w == window)
            break;
    }
    return {};
}

} // namespace lunavek
