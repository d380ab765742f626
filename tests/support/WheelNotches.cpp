#include "support/WheelNotches.h"

#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include <cstdlib>

#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace lunavek::test {

void turnWheel(QWidget* widget, QPoint at, int notches)
{
    QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, at);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWidget* under = window->childAt(inWindow);
        if (!under)
            under = window;
        const QPoint local = under->mapFrom(window, inWindow);
        QWheelEvent event(QPointF(local), QPointF(window->mapToGlobal(inWindow)), QPoint(),
            QPoint(0, notches < 0 ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Spontaneous, as from the window system: only such a wheel event
        // travels on to the parents when the widget under the pointer
        // leaves it.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(under, &event);
        QCoreApplication::processEvents();
    }
}

bool WheelWalk::scrolledAllTheWay() const
{
    auto moved = [this](int from, const std::vector<int>& steps, int direction, int end) {
        for (int value : steps) {
            if (from != end && (value - from) * direction <= 0)
                return false;
            from = value;
        }
        return !steps.empty();
    };
    return moved(start, down, 1, maximum) && moved(turn, up, -1, 0);
}

namespace {

// Scrolls the page so that the control's centre stands at height y of the
// page, as near as the page can; the point where it stands then.
QPoint bring(QScrollArea* page, QWidget* control, int y)
{
    QWidget* viewport = page->viewport();
    QScrollBar* bar = page->verticalScrollBar();
    const QPoint centre = control->mapTo(viewport, control->rect().center());
    bar->setValue(bar->value() + centre.y() - y);
    QCoreApplication::processEvents();
    return control->mapTo(viewport, control->rect().center());
}

} // namespace

WheelWalk readPageWithWheel(QScrollArea* page, QWidget* downOver, QWidget* upOver, int notches)
{
    WheelWalk walk;
    QScrollBar* bar = page->verticalScrollBar();
    QWidget* viewport = page->viewport();
    const QPoint downAt = bring(page, downOver, viewport->height() / 4);
    walk.start = bar->value();
    for (int i = 0; i < notches; ++i) {
        turnWheel(viewport, downAt, -1);
        walk.down.push_back(bar->value());
    }
    const QPoint upAt = bring(page, upOver, viewport->height() * 3 / 4);
    walk.turn = bar->value();
    for (int i = 0; i < notches; ++i) {
        turnWheel(viewport, upAt, 1);
        walk.up.push_back(bar->value());
    }
    walk.maximum = bar->maximum();
    return walk;
}

} // namespace lunavek::test
