#include "ui/FocusedWheel.h"

#include <QEvent>
#include <QObject>
#include <QVariant>

#include <QtWidgets/QWidget>

namespace lunavek {

namespace {

class FocusedWheelFilter : public QObject {
public:
    explicit FocusedWheelFilter(QWidget* control) : QObject(control), m_control(control) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_control && event->type() == QEvent::Wheel && !m_control->hasFocus()) {
            // Handled here but not taken: the application hands it on to
            // the parents, up to the page's scroll area.
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget* m_control;
};

} // namespace

void takeWheelOnlyWhileFocused(QWidget* control)
{
    static const char* const marked = "lunavekFocusedWheel";
    if (!control || control->property(marked).toBool())
        return;
    control->setProperty(marked, true);
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new FocusedWheelFilter(control));
}

} // namespace lunavek
