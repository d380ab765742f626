/*
 * Keeps an overlay in step with its target. attach creates the ring and stores it in a property of
 * the target; the event filter then turns focus, geometry and visibility events into calls of
 * follow, which places, shows and raises it. scrollToFocus works apart from the ring, on the
 * application's focus changes.
 */
#include "ui/VelmoraFocusRing.h"

#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraShadow.h"

#include <QEvent>
#include <QPainter>

#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

namespace lunavek {

VelmoraFocusRing* VelmoraFocusRing::attach(QWidget* target, qreal cornerRadius)
{
    // The ring becomes a child of the target's parent, so a target without a parent gets none and
    // the caller receives null.
    if (!target || !target->parentWidget())
        return nullptr;
    // An existing ring is returned unchanged: the cornerRadius of a later call has no effect.
    if (auto* existing = target->property("lunavekFocusRing").value<VelmoraFocusRing*>())
        return existing;
    auto* ring = new VelmoraFocusRing(target, cornerRadius);
    target->setProperty("lunavekFocusRing", QVariant::fromValue(ring));
    return ring;
}

VelmoraFocusRing::VelmoraFocusRing(QWidget* target, qreal cornerRadius)
    : QWidget(target->parentWidget()), m_target(target), m_cornerRadius(cornerRadius)
{
    followWidget(this, target);
    follow();
}

void VelmoraFocusRing::follow()
{
    if (!m_target)
        return;
    // Geometry is relative to the parent, so the ring must change parents before it copies the
    // target's. setParent hides a widget; setVisible below settles that.
    if (parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
    setGeometry(m_target->geometry());
    const bool shown = m_target->hasFocus() && m_target->isVisibleTo(parentWidget());
    setVisible(shown);
    if (shown)
        raise();
}

bool VelmoraFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut || movesOrShowsWidget(event)))
        follow();
    return QWidget::eventFilter(watched, event);
}

void VelmoraFocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = VelmoraPalette::accent().resolve(appearanceFor(this));
    ring.setAlphaF(0.85f);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by 1, the 2-pixel pen reaches exactly to the widget's edge and is not clipped.
    painter.drawPath(roundedRectPath(QRectF(rect()).adjusted(1, 1, -1, -1), m_cornerRadius));
}

void scrollToFocus(QScrollArea* area)
{
    area->setFocusPolicy(Qt::NoFocus);
    // With area as the context object the connection ends when area is destroyed. now is null when
    // the application loses the focus.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now, 0, 24);
    });
}

} // namespace lunavek
