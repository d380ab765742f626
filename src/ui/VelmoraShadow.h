#pragma once

#include <QImage>
#include <QPointer>

#include <QtWidgets/QWidget>

namespace lunavek {

// A soft drop shadow under a widget. It is a sibling placed just below the
// widget, so it may spread outside the widget's bounds and needs no graphics
// effect (effects cannot be nested, and the kit nests its pieces). It follows
// the widget's geometry and visibility. The shadow has the widget's outline:
// a rounded rectangle of the given corner radius (a capsule when the radius
// is at least half the height).
class VelmoraShadow : public QWidget {
    Q_OBJECT
public:
    struct ShadowStyle {
        qreal opacity = 0; // of black
        qreal radius = 0; // blur radius
        qreal dx = 0;
        qreal dy = 0;
        qreal cornerRadius = 0;
    };

    // The shadow of target, created on first use and kept for its lifetime.
    static VelmoraShadow* attach(QWidget* target, const ShadowStyle& shadowStyle);
    static VelmoraShadow* of(const QWidget* target);

    const ShadowStyle& shadowStyle() const { return m_shadowStyle; }
    void setShadowStyle(const ShadowStyle& shadowStyle);
    // The shape the shadow is cast by, in the target's coordinates (its whole
    // rectangle unless set).
    void setShapeRect(const QRect& rect);

    // The blurred shadow of a rounded rectangle of size, with the blur margin
    // on every side.
    static QImage render(const QSize& size, const ShadowStyle& shadowStyle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    VelmoraShadow(QWidget* target, const ShadowStyle& shadowStyle);
    void follow();
    QRect shape() const;
    int margin() const;

    QPointer<QWidget> m_target;
    ShadowStyle m_shadowStyle;
    QRect m_shapeRect;
    QImage m_cache;
};

// Whether event, sent to a widget, moves or resizes it, shows or hides it
// (also before its window first shows), or gives it another parent or
// stacking place: what a piece that follows it on screen (a shadow, a focus
// ring) has to follow.
bool movesOrShowsWidget(const QEvent* event);

// Makes piece a drawing that follows target on screen: it lets the mouse
// through, takes no focus, hears target's events through its event filter
// and goes when target goes.
void followWidget(QWidget* piece, QWidget* target);

} // namespace lunavek
