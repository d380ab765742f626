#pragma once

#include <QPoint>

#include <vector>

class QScrollArea;
class QWidget;

namespace lunavek::test {

// Turns the mouse wheel by whole notches over a point of a shown widget, as
// the window system delivers it: to the widget under the pointer, and on to
// its parents while none takes it. Negative notches turn it towards the
// user, which moves a page down.
void turnWheel(QWidget* widget, QPoint at, int notches);

// What a reader does to read a page, made sure to meet its controls: the
// page scrolled so that `downOver` stands in its upper quarter, the pointer
// on it and `notches` notches down; then the page scrolled so that `upOver`
// stands in its lower quarter, the pointer on it and as many notches up. The
// scroll offset after each notch.
struct WheelWalk {
    int start = 0;
    std::vector<int> down;
    int turn = 0;
    std::vector<int> up;
    int maximum = 0;

    // Whether every notch moved the page until it reached its end.
    bool scrolledAllTheWay() const;
};
WheelWalk readPageWithWheel(QScrollArea* page, QWidget* downOver, QWidget* upOver, int notches = 10);

} // namespace lunavek::test
