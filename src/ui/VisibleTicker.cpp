/*
 * Ties a repeating timer to a widget's Show and Hide events, watched through an event filter. The
 * first Show starts it, Hide cancels it, and destruction cancels it too, since the callback
 * captures this.
 */
#include "ui/VisibleTicker.h"

#include <QEvent>

#include <QtWidgets/QWidget>

namespace lunavek {

VisibleTicker::VisibleTicker(
    QWidget* widget, platform::Scheduler& scheduler, double intervalSeconds, std::function<void()> tick)
    : QObject(widget), m_widget(widget), m_scheduler(scheduler), m_interval(intervalSeconds), m_tick(std::move(tick))
{
    widget->installEventFilter(this);
    // A widget already on screen sends no further Show event, so the timer has to start here.
    if (widget->isVisible())
        start();
}

VisibleTicker::~VisibleTicker()
{
    m_timer.cancel();
}

void VisibleTicker::start()
{
    if (m_timer.isActive())
        return;
    m_timer = m_scheduler.repeating(m_interval, [this] {
        if (m_tick)
            m_tick();
    });
}

bool VisibleTicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Show)
            start();
        else if (event->type() == QEvent::Hide)
            m_timer.cancel();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lunavek
