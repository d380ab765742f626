#pragma once

#include "ui/VelmoraPalette.h"

#include <QPointer>

#include <QtWidgets/QPushButton>

class QVariantAnimation;

namespace lunavek {

// The look of a primary button: semibold 13-pixel label, 16 pixels of side
// padding, at least 34 high; white on the fill colour with a faint shadow
// when enabled, dimmed on the raised surface with a hairline edge when not.
// While pressed it shrinks to 0.985 with a 0.14 s ease-out.
struct VelmoraPrimaryButtonStyle {
    VelmoraColor color = VelmoraPalette::accentSolid();

    static constexpr qreal pressedScale = 0.985;
    static constexpr int pressAnimationMs = 140;
    static constexpr int horizontalPadding = 16;
    static constexpr int minimumHeight = 34;
    static constexpr qreal cornerRadius = 8;

    QColor foreground(bool enabled) const;
    QColor fill(bool enabled) const;
    QColor stroke(bool enabled) const;
    // The same for a button drawn with its own palette in its own
    // appearance (a dark screen on a light desktop draws its disabled
    // buttons dark).
    QColor foreground(bool enabled, const QPalette& palette) const;
    QColor fill(bool enabled, VelmoraAppearance appearance) const;
    QColor stroke(bool enabled, VelmoraAppearance appearance) const;
    qreal shadowOpacity(bool enabled) const { return enabled ? 0.08 : 0.0; }
};

// A push button drawn in the primary style. The label may carry a symbol,
// drawn in the label's colour.
class VelmoraPrimaryButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale NOTIFY scaleChanged)
public:
    explicit VelmoraPrimaryButton(QString titleKey, QString symbol = {}, QWidget* parent = nullptr);

    const VelmoraPrimaryButtonStyle& buttonStyle() const { return m_style; }
    void setColor(const VelmoraColor& color);
    // Changes the label's key and symbol (no symbol when empty).
    void setTitleKey(QString titleKey, QString symbol = {});
    QString titleKey() const { return m_titleKey; }
    QString symbol() const { return m_symbol; }
    // The current scale of the button's body (1 at rest).
    qreal scale() const { return m_scale; }
    // The animation that moves the scale when the pressed state changes.
    QVariantAnimation* pressAnimation() const { return m_animation; }
    void setMinimumBodyHeight(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void scaleChanged(qreal scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void applyEnabledLook();
    void animateTo(qreal scale);

    QString m_titleKey;
    QString m_symbol;
    VelmoraPrimaryButtonStyle m_style;
    qreal m_scale = 1.0;
    int m_minimumBodyHeight = VelmoraPrimaryButtonStyle::minimumHeight;
    QVariantAnimation* m_animation;
};

} // namespace lunavek
