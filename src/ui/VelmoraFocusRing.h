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

// Keeps the control with the keyboard focus in view in area's page, also
// when the focus comes in from outside it (Tab from the sidebar or round
// from the last control of the window), where the scroll area itself does not.
void scrollToFocus(QScrollArea* area);

} // namespace lunavek
