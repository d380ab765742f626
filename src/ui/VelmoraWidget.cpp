/*
 * Connects palette and language changes to two virtual hooks; the base constructor just wires
 * them, since a virtual call there would not reach a subclass, and refresh() does the first run.
 */
#include "ui/VelmoraWidget.h"

#include "ui/VelmoraAppearanceWatcher.h"

#include <QEvent>

#include <QtWidgets/QWidget>

namespace lunavek {

VelmoraWidget::VelmoraWidget(QWidget* parent) : QWidget(parent)
{
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this, [this] {
        applyColors();
        update();
    });
}

void VelmoraWidget::refresh()
{
    retranslate();
    applyColors();
}

void VelmoraWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace lunavek
