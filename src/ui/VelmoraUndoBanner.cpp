/*
 * Shows a message with an undo button in a capsule that fades and slides in and out. present() and
 * dismiss() flip m_shown and run one shared animation, whose values go through setProgress() to
 * the opacity and to placeCapsule(). The banner stays visible until a fade-out has finished. The
 * capsule's shadow is also a child of the banner, so the opacity effect on the banner fades both
 * together.
 */
#include "ui/VelmoraUndoBanner.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraShadow.h"
#include "ui/VelmoraSymbols.h"

#include <QPainter>
#include <QVariantAnimation>

#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace lunavek {

namespace {

// Room around the capsule for its shadow (radius 12, 5 down).
constexpr int kShadowRoomAbove = 8;
constexpr int kShadowRoom = 18;
constexpr int kTransitionMs = 250;

class Capsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The look is resolved at paint time, so a repaint is enough to pick up another
        // appearance.
        const VelmoraBannerLook look = VelmoraUndoBanner::look(appearanceFor(this));
        paintShape(painter, capsulePath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), look.fill, look.edge);
    }
};

} // namespace

namespace {

VelmoraShadow::ShadowStyle shadowStyle(const VelmoraBannerLook& look)
{
    // Blur radius 12, moved 5 down. The corner radius of 1000 is cut to half the height when
    // rendered, which matches the capsule's outline.
    return { look.shadowOpacity, 12, 0, 5, 1000 };
}

} // namespace

VelmoraBannerLook VelmoraUndoBanner::look(VelmoraAppearance appearance)
{
    // The ink capsule stands out of a light screen by itself. On a dark
    // screen ink is barely darker than the ground and the cards, so there
    // the capsule gets a light edge and a deeper shadow to lift it off them.
    if (appearance == VelmoraAppearance::dark)
        return { VelmoraPalette::ink().resolved(), QColor(255, 255, 255, 46), 0.5 };
    return { VelmoraPalette::ink().resolved(), Qt::transparent, 0.18 };
}

VelmoraUndoBanner::VelmoraUndoBanner(QString messageKey, std::function<void()> undo, QWidget* parent)
    : VelmoraWidget(parent), m_messageKey(std::move(messageKey)), m_undo(std::move(undo)), m_capsule(new Capsule(this)),
      m_message(new QLabel(m_capsule)), m_undoButton(new QPushButton(m_capsule)),
      m_transition(new QVariantAnimation(this)), m_opacity(new QGraphicsOpacityEffect(this))
{
    const QFont subheadline = velmoraFont(VelmoraTextStyle::subheadline);
    auto* row = new QHBoxLayout(m_capsule);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    auto* icon = new QLabel(m_capsule);
    const int iconSize = QFontMetrics(subheadline).height();
    icon->setPixmap(symbolPixmap(QStringLiteral("trash"), iconSize, Qt::white, devicePixelRatioF()));
    m_message->setFont(subheadline);
    m_undoButton->setFont(velmoraFont(VelmoraTextStyle::subheadline, QFont::Bold));
    m_undoButton->setFlat(true);
    m_undoButton->setCursor(Qt::PointingHandCursor);
    m_undoButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: transparent; border: none; "
                       "padding: 4px 2px; } QPushButton:pressed { color: rgba(255,255,255,160); }"));
    setTextColor(m_message, Qt::white);
    // A click runs the callback, if there is one, and does not itself dismiss the banner.
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        if (m_undo)
            m_undo();
    });
    row->addWidget(icon);
    row->addWidget(m_message);
    row->addStretch(1);
    row->addWidget(m_undoButton);
    m_capsule->setMinimumHeight(minimumCapsuleHeight);
    VelmoraShadow::attach(m_capsule, shadowStyle(look(appearanceFor(this))));

    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    m_transition->setDuration(kTransitionMs);
    m_transition->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_transition, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setProgress(value.toReal()); });
    // The animation finishes after fading in as well, so m_shown decides whether the banner really
    // goes.
    connect(m_transition, &QVariantAnimation::finished, this, [this] {
        if (!m_shown)
            hide();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starts hidden and at zero opacity, so nothing appears before present().
    QWidget::hide();
    refresh();
}

void VelmoraUndoBanner::setMessage(QString messageKey)
{
    m_messageKey = std::move(messageKey);
    retranslate();
}

void VelmoraUndoBanner::present()
{
    // A banner already shown neither restarts its animation nor emits shownChanged again.
    if (m_shown)
        return;
    m_shown = true;
    show();
    raise();
    m_transition->stop();
    // Starting from the current progress avoids a jump when a fade-out is interrupted: from 0.4 it
    // goes on to 1.0, again over the full duration.
    m_transition->setStartValue(m_progress);
    m_transition->setEndValue(1.0);
    m_transition->start();
    emit shownChanged(true);
}

void VelmoraUndoBanner::setShown(bool shown)
{
    if (shown)
        present();
    else
        dismiss();
}

void VelmoraUndoBanner::dismiss()
{
    if (!m_shown)
        return;
    // Cleared before the animation runs, since its finished handler reads it to hide the widget.
    // shownChanged(false) is therefore emitted while the banner is still fading, not once it is
    // gone.
    m_shown = false;
    m_transition->stop();
    m_transition->setStartValue(m_progress);
    m_transition->setEndValue(0.0);
    m_transition->start();
    emit shownChanged(false);
}

void VelmoraUndoBanner::setProgress(qreal progress)
{
    m_progress = progress;
    m_opacity->setOpacity(progress);
    placeCapsule();
}

QSize VelmoraUndoBanner::sizeHint() const
{
    // The height reserves the shadow's room too: a capsule of 44 would need 8 + 44 + 18 = 70.
    const int capsuleHeight = qMax(minimumCapsuleHeight, m_capsule->sizeHint().height());
    return { maximumWidth, kShadowRoomAbove + capsuleHeight + kShadowRoom };
}

void VelmoraUndoBanner::resizeEvent(QResizeEvent* event)
{
    VelmoraWidget::resizeEvent(event);
    placeCapsule();
}

void VelmoraUndoBanner::placeCapsule()
{
    // The side margins come off after the width is capped, and a very narrow banner gives 0
    // instead of a negative width.
    const int capsuleWidth = qMax(0, qMin(width(), maximumWidth) - 2 * sideMargin);
    const int capsuleHeight = qMax(minimumCapsuleHeight, m_capsule->sizeHint().height());
    // Out of view the capsule sits one capsule height lower.
    const int slide = qRound((1.0 - m_progress) * capsuleHeight);
    // At progress 0.25 a capsule of 44 sits 33 lower, at y = 41, and at progress 1 it rests at y =
    // 8. The shadow needs no call here: it hears the capsule's move and resize events and follows.
    m_capsule->setGeometry((width() - capsuleWidth) / 2, kShadowRoomAbove + slide, capsuleWidth, capsuleHeight);
}

void VelmoraUndoBanner::applyColors()
{
    // attach() finds the shadow made in the constructor, so no second one appears. Its style is
    // computed anew because the opacity differs between dark and light.
    VelmoraShadow::attach(m_capsule, shadowStyle(look(appearanceFor(this))))
        ->setShadowStyle(shadowStyle(look(appearanceFor(this))));
    // The fill and edge are read in the capsule's paintEvent(), so they change with this repaint.
    m_capsule->update();
}

void VelmoraUndoBanner::retranslate()
{
    // The key is kept and looked up again on each call, so both a new message and a change of
    // language go through here.
    m_message->setText(appLocalizedString(m_messageKey));
    m_undoButton->setText(appLocalizedString(QStringLiteral("撤销")));
}

} // namespace lunavek
