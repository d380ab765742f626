/*
 * Derives a button's colours from its state and paints the button with them. The style's shorter
 * overloads use the application's palette and appearance; paintEvent passes the widget's own for
 * fill, edge and label, so a button in a forced-dark window is drawn dark. Pressing and releasing
 * start an animation that writes m_scale and asks for a repaint. Language and enabled changes
 * arrive in changeEvent and run the same two helpers that the constructor calls last to set up the
 * first state.
 */
#include "ui/VelmoraPrimaryButtonStyle.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraShadow.h"
#include "ui/VelmoraSymbols.h"

#include <QEasingCurve>
#include <QGuiApplication>

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QtWidgets/QWidget>

namespace lunavek {

namespace {
constexpr int kIconSpacing = 6;
} // namespace

QColor VelmoraPrimaryButtonStyle::foreground(bool enabled) const
{
    return foreground(enabled, QGuiApplication::palette());
}

QColor VelmoraPrimaryButtonStyle::fill(bool enabled) const
{
    return fill(enabled, currentAppearance());
}

QColor VelmoraPrimaryButtonStyle::stroke(bool enabled) const
{
    return stroke(enabled, currentAppearance());
}

QColor VelmoraPrimaryButtonStyle::foreground(bool enabled, const QPalette& palette) const
{
    if (enabled)
        return Qt::white;
    // Taken from the Active group because the Disabled group may already hold a dimmed colour,
    // which the alpha below would dim a second time.
    QColor secondary = palette.color(QPalette::Active, QPalette::WindowText);
    secondary.setAlphaF(0.58f);
    return secondary;
}

QColor VelmoraPrimaryButtonStyle::fill(bool enabled, VelmoraAppearance appearance) const
{
    return enabled ? color.resolve(appearance) : VelmoraPalette::raisedSurface().resolve(appearance);
}

QColor VelmoraPrimaryButtonStyle::stroke(bool enabled, VelmoraAppearance appearance) const
{
    // Transparent makes paintShape skip the outline, so only a disabled button has an edge.
    return enabled ? QColor(Qt::transparent) : VelmoraPalette::hairline().resolve(appearance);
}

VelmoraPrimaryButton::VelmoraPrimaryButton(QString titleKey, QString symbol, QWidget* parent)
    : QPushButton(parent), m_titleKey(std::move(titleKey)), m_symbol(std::move(symbol)),
      m_animation(new QVariantAnimation(this))
{
    setFont(velmoraSystemFont(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the pointer enters or leaves, which the hover veil in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    m_animation->setDuration(VelmoraPrimaryButtonStyle::pressAnimationMs);
    // The standard ease-out curve, cubic Bézier (0, 0) (0.58, 1).
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    // The last point has to be (1, 1), where the curve ends at full progress.
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_animation->setEasingCurve(easeOut);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal scale = value.toReal();
        // Starting an animation can report the scale already in place; that causes neither a
        // signal nor a repaint.
        if (qFuzzyCompare(scale, m_scale))
            return;
        m_scale = scale;
        emit scaleChanged(m_scale);
        update();
    });
    connect(this, &QPushButton::pressed, this, [this] { animateTo(VelmoraPrimaryButtonStyle::pressedScale); });
    connect(this, &QPushButton::released, this, [this] { animateTo(1.0); });
    // Colours are resolved while painting, so a repaint is enough to take over a new palette.
    connect(
        &VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this, [this] { update(); });
    retranslate();
    applyEnabledLook();
}

void VelmoraPrimaryButton::setColor(const VelmoraColor& color)
{
    m_style.color = color;
    update();
}

void VelmoraPrimaryButton::setTitleKey(QString titleKey, QString symbol)
{
    if (titleKey == m_titleKey && symbol == m_symbol)
        return;
    m_titleKey = std::move(titleKey);
    m_symbol = std::move(symbol);
    retranslate();
    update();
}

void VelmoraPrimaryButton::setMinimumBodyHeight(int height)
{
    m_minimumBodyHeight = height;
    // sizeHint depends on this height, so the layout has to ask for it again.
    updateGeometry();
}

void VelmoraPrimaryButton::animateTo(qreal scale)
{
    m_animation->stop();
    // Starts from the scale reached so far, so a release in the middle of the press animation
    // turns back from there without a jump.
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void VelmoraPrimaryButton::retranslate()
{
    // The translated text is kept as the button's own text(), which sizeHint measures and
    // paintEvent draws.
    setText(appLocalizedString(m_titleKey));
    updateGeometry();
}

void VelmoraPrimaryButton::applyEnabledLook()
{
    // The shadow's opacity depends on the enabled state, so it is passed again at each change.
    VelmoraShadow::attach(
        this, { m_style.shadowOpacity(isEnabled()), 2, 0, 1, VelmoraPrimaryButtonStyle::cornerRadius });
    update();
}

QSize VelmoraPrimaryButton::sizeHint() const
{
    const QFontMetrics fm(font());
    int width = fm.horizontalAdvance(text()) + 2 * VelmoraPrimaryButtonStyle::horizontalPadding;
    // Reserves a little more than paintEvent uses: with a font height of 16 this adds 22, while
    // the symbol and its gap take 14 + 6 = 20. The height is then 28, unless the minimum body
    // height is larger.
    if (!m_symbol.isEmpty())
        width += fm.height() + kIconSpacing;
    const int height = qMax(m_minimumBodyHeight, fm.height() + 12);
    return { width, height };
}

QSize VelmoraPrimaryButton::minimumSizeHint() const
{
    return sizeHint();
}

void VelmoraPrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    QRectF body = QRectF(rect());
    if (m_scale != 1.0) {
        const QPointF c = body.center();
        // Moving the origin to the centre and back makes the button shrink evenly on all sides.
        // The transform stays in force for the symbol and the text below, while the widget's
        // geometry and click area keep their size.
        painter.translate(c);
        painter.scale(m_scale, m_scale);
        painter.translate(-c);
    }
    paintShape(painter, roundedRectPath(body.adjusted(0.5, 0.5, -0.5, -0.5), VelmoraPrimaryButtonStyle::cornerRadius),
        m_style.fill(enabled, appearanceFor(this)), m_style.stroke(enabled, appearanceFor(this)));
    if (enabled && (underMouse() || hasFocus())) {
        // A slight lift on hover and a ring for keyboard focus.
        QColor veil(Qt::white);
        // Fully transparent while the button is held down, so the lift disappears during a press.
        // Keyboard focus alone brings the veil too, without the pointer.
        veil.setAlphaF(isDown() ? 0.0f : 0.06f);
        paintShape(painter, roundedRectPath(body, VelmoraPrimaryButtonStyle::cornerRadius), veil);
        if (hasFocus() && !isDown()) {
            // The ring in the label's colour just inside the edge, where it
            // stands out of the fill in light and dark alike.
            QColor ring = m_style.foreground(enabled);
            ring.setAlphaF(0.9f);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            // The 2-pixel pen centred 2.5 pixels inside covers the band from 1.5 to 3.5 pixels
            // from the edge. Taking the same 2.5 off the radius keeps its corners concentric with
            // the body's.
            painter.drawPath(
                roundedRectPath(body.adjusted(2.5, 2.5, -2.5, -2.5), VelmoraPrimaryButtonStyle::cornerRadius - 2.5));
        }
    }
    const QColor fg = m_style.foreground(enabled, palette());
    const QFontMetrics fm(font());
    const int iconSize = m_symbol.isEmpty() ? 0 : fm.height() - 2;
    const int contentWidth = fm.horizontalAdvance(text()) + (iconSize ? iconSize + kIconSpacing : 0);
    // Symbol, gap and text are centred as one block. In a body 120 wide, a 14-pixel symbol and a
    // text of 60 make 80, so the symbol starts at 20 and the text at 40.
    qreal x = body.center().x() - contentWidth / 2.0;
    if (iconSize) {
        const QPixmap icon = symbolPixmap(m_symbol, iconSize, fg, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, body.center().y() - iconSize / 2.0), icon);
        x += iconSize + kIconSpacing;
    }
    painter.setPen(fg);
    painter.setFont(font());
    painter.drawText(QRectF(x, body.top(), body.right() - x, body.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void VelmoraPrimaryButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::EnabledChange)
        applyEnabledLook();
    // The base class receives the event in either case, since it has its own handling of state
    // changes.
    QPushButton::changeEvent(event);
}

} // namespace lunavek
