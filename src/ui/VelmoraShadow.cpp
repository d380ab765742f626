/*
 * Paints a blurred black rounded rectangle in a sibling widget kept just below its target.
 * attach() stores the shadow in a property of the target, where of() finds it again. The target's
 * events then reach eventFilter(), and follow() takes place, visibility and stacking from the
 * target. paintEvent() renders the image on demand and keeps it in m_cache, so a change of style,
 * shape or size has to empty that cache.
 */
#include "ui/VelmoraShadow.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <QtWidgets/QWidget>

#include <cmath>
#include <vector>

namespace lunavek {

namespace {

// One pass of a box blur along rows (horizontal) or columns of the alpha.
void boxBlur(std::vector<float>& alpha, int w, int h, int half, bool horizontal)
{
    // The sums go to a second buffer because the moving window still needs the source values
    // behind it. Samples outside the line count as zero, so the alpha fades out towards the image
    // edge.
    std::vector<float> out(alpha.size());
    const int length = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    const float scale = 1.0f / float(2 * half + 1);
    for (int line = 0; line < lines; ++line) {
        auto at
            = [&](int i) -> float& { return horizontal ? alpha[size_t(line * w + i)] : alpha[size_t(i * w + line)]; };
        float sum = 0;
        for (int i = -half; i <= half; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0.0f;
        for (int i = 0; i < length; ++i) {
            (horizontal ? out[size_t(line * w + i)] : out[size_t(i * w + line)]) = sum * scale;
            // One value enters and one leaves, so the cost per pixel does not grow with half. With
            // half 2 the sum at i = 0 covers -2 to 2; then index 3 enters and -2, outside the
            // line, is skipped.
            const int add = i + half + 1, drop = i - half;
            if (add < length)
                sum += at(add);
            if (drop >= 0)
                sum -= at(drop);
        }
    }
    alpha.swap(out);
}

} // namespace

VelmoraShadow* VelmoraShadow::of(const QWidget* target)
{
    // A target without the property yields null, which attach() reads as no shadow yet.
    return target ? target->property("lunavekShadow").value<VelmoraShadow*>() : nullptr;
}

VelmoraShadow* VelmoraShadow::attach(QWidget* target, const ShadowStyle& shadowStyle)
{
    if (!target)
        return nullptr;
    if (VelmoraShadow* existing = of(target)) {
        existing->setShadowStyle(shadowStyle);
        return existing;
    }
    auto* shadow = new VelmoraShadow(target, shadowStyle);
    target->setProperty("lunavekShadow", QVariant::fromValue(shadow));
    return shadow;
}

VelmoraShadow::VelmoraShadow(QWidget* target, const ShadowStyle& shadowStyle)
    : QWidget(target->parentWidget()), m_target(target), m_shadowStyle(shadowStyle)
{
    followWidget(this, target);
    follow();
}

void followWidget(QWidget* piece, QWidget* target)
{
    piece->setAttribute(Qt::WA_TransparentForMouseEvents);
    piece->setAttribute(Qt::WA_NoSystemBackground);
    piece->setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(piece);
    // A shadow is not a child of its target, so Qt's parent ownership would not remove it when the
    // target alone is destroyed.
    QObject::connect(target, &QObject::destroyed, piece, &QObject::deleteLater);
}

void VelmoraShadow::setShadowStyle(const ShadowStyle& shadowStyle)
{
    m_shadowStyle = shadowStyle;
    // paintEvent() compares the cached size and would miss a new opacity or corner radius.
    m_cache = QImage();
    follow();
    update();
}

void VelmoraShadow::setShapeRect(const QRect& rect)
{
    if (rect == m_shapeRect)
        return;
    m_shapeRect = rect;
    m_cache = QImage();
    follow();
}

int VelmoraShadow::margin() const
{
    // Three blur passes of about half the radius each spread the alpha by some 1.5 radii: radius
    // 12 gives 18, plus 1, so 19. render() repeats this formula and must agree with it, or the
    // cached size would never match and each paint would render again.
    return int(std::ceil(m_shadowStyle.radius * 1.5)) + 1;
}

QRect VelmoraShadow::shape() const
{
    if (!m_target)
        return {};
    return m_shapeRect.isValid() ? m_shapeRect : m_target->rect();
}

void VelmoraShadow::follow()
{
    if (!m_target)
        return;
    if (!m_target->parentWidget()) {
        // A shadow never becomes a window of its own.
        hide();
        return;
    }
    // setParent() hides a widget, so setVisible() has to come later, and stackUnder() needs both
    // widgets under one parent.
    if (parentWidget() != m_target->parentWidget())
        setParent(m_target->parentWidget());
    const QRect shapeRect = shape().translated(m_target->pos());
    const int m = margin();
    setGeometry(shapeRect.adjusted(-m, -m, m, m).translated(qRound(m_shadowStyle.dx), qRound(m_shadowStyle.dy)));
    setVisible(m_target->isVisibleTo(parentWidget()) && m_shadowStyle.opacity > 0);
    stackUnder(m_target);
}

bool movesOrShowsWidget(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    // Shown or hidden explicitly, also while its window is not on screen yet
    // (a card hidden before the page first shows sends no Hide, and its
    // shadow would stay at the card's default place).
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        return true;
    default:
        return false;
    }
}

bool VelmoraShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && movesOrShowsWidget(event)) {
        if (event->type() == QEvent::Resize)
            m_cache = QImage();
        follow();
    }
    return QWidget::eventFilter(watched, event);
}

QImage VelmoraShadow::render(const QSize& size, const ShadowStyle& shadowStyle)
{
    const int m = int(std::ceil(shadowStyle.radius * 1.5)) + 1;
    const int w = size.width() + 2 * m, h = size.height() + 2 * m;
    if (w <= 0 || h <= 0 || size.isEmpty())
        return {};
    QImage shape(w, h, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r(m, m, size.width(), size.height());
        // The corner is cut to half the shorter side: 1000 on a 300 × 44 shape becomes 22, a
        // capsule.
        const qreal corner = qMin(shadowStyle.cornerRadius, qMin(r.width(), r.height()) / 2.0);
        path.addRoundedRect(r, corner, corner);
        p.fillPath(path, Qt::black);
    }
    std::vector<float> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y * w + x)] = float(qAlpha(line[x])) / 255.0f;
    }
    // Three box passes come close to a Gaussian of the blur radius.
    const int half = qMax(0, int(std::lround(shadowStyle.radius / 2.0)));
    if (half > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(alpha, w, h, half, true);
            boxBlur(alpha, w, h, half, false);
        }
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Full alpha at opacity 0.18 gives 45.9, stored as 46. The colour is black, so its
            // premultiplied channels are zero at any alpha.
            const int a = qBound(0, int(std::lround(alpha[size_t(y * w + x)] * shadowStyle.opacity * 255.0)), 255);
            line[x] = qRgba(0, 0, 0, a);
        }
    }
    return out;
}

void VelmoraShadow::paintEvent(QPaintEvent*)
{
    if (!m_target || m_shadowStyle.opacity <= 0)
        return;
    const QSize size = shape().size();
    if (m_cache.isNull() || m_cache.size() != size + QSize(2 * margin(), 2 * margin()))
        m_cache = render(size, m_shadowStyle);
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
}

} // namespace lunavek
