#pragma once

#include "platform/async/Scheduler.h"

#include <QObject>

#include <functional>

class QWidget;

namespace lunavek {

// Runs a function at a steady interval while a widget is shown, for texts
// that age on screen ("3 minutes ago"). The timer stops while the widget is
// hidden (another page over it, the window minimised) and starts again when
// it shows, so a screen nobody sees costs nothing. Lives as long as the widget.
class VisibleTicker : public QObject {
    Q_OBJECT
public:
    VisibleTicker(QWidget* widget, platform::Scheduler& scheduler, double intervalSeconds, std::function<void()> tick);
    ~VisibleTicker() override;

    bool isTicking() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();

    QWidget* m_widget;
    platform::Scheduler& m_scheduler;
    double m_interval;
    std::function<void()> m_tick;
    platform::TimerHandle m_timer;
};

} // namespace lunavek
