#pragma once

#include "shell/VelmoraWindowActions.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

#include <QtWidgets/QWidget>

namespace lunavek {

// Values that the focused part of a window offers to the menu commands.
// A main window publishes its window actions for the whole window; an editor
// publishes its save action for itself, so the action exists only while the
// keyboard focus is inside it. changed() fires whenever what a window offers
// may have changed (a value published or withdrawn, the focus moved).
// Main thread only.
class FocusedValues : public QObject {
    Q_OBJECT
public:
    static FocusedValues& instance();

    // Publishes (or, with none, withdraws) the actions of scene's window.
    void publishWindowActions(QWidget* scene, std::optional<VelmoraWindowActions> actions);
    // Publishes (or, with an empty action, withdraws) view's save action.
    void publishSaveAction(QWidget* view, std::function<void()> action);

    // The actions offered in window, or none.
    std::optional<VelmoraWindowActions> velmoraWindowActions(const QWidget* window) const;
    // The save action of the view holding window's keyboard focus (the view
    // itself or one of its ancestors), or an empty action.
    std::function<void()> velmoraSaveAction(const QWidget* window) const;

signals:
    void changed();

private:
    FocusedValues();
    void forget(QObject* widget);

    QHash<const QObject*, std::pair<QPointer<QWidget>, VelmoraWindowActions>> m_windowActions;
    QHash<const QObject*, std::function<void()>> m_saveActions;
};

} // namespace lunavek
