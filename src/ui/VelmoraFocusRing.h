#pragma once

#include <QPointer>

#include <QtWidgets/QWidget>

class QScrollArea;

namespace lunavek {

// The focus ring of a control that draws none itself (a list of rows): a
// rounded two-pixel ring in the accent colour along the control's edge
// while it has the keyboard focus. Like VelmoraShadow it is a sibling of
// the control (placed over it, above its scrolling content) and follows
// the control's geometry and visibility.
class VelmoraFocusRing : public QWidget {
    Q_OBJECT
public:
    // The ring of target, created on first use and kept for its lifetime.
    static VelmoraFocusRing* attach(QWidget* target, qreal cornerRadius = 6);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    VelmoraFocusRing(QWidget* target, qreal cornerRadius);
    void follow();

    QPointer<QWidget> m_target;
    qreal m_cornerRadius;
};

// Makes area a page's scroll area for the keyboard: no Tab stop of its own
// (where a focus would show nowhere), and the control with the focus kept
// in view, also when the focus comes in from outside it (Tab from the
// sidebar, or round from the window's last control), which the scroll area
// alone does not do.
void scrollToFocus(QScrollArea* area);

} // namespace lunavek
