#pragma once

#include "ui/VelmoraPalette.h"
#include "ui/VelmoraWidget.h"

#include <QColor>

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVariantAnimation;
class QGraphicsOpacityEffect;

namespace lunavek {

// How the banner's capsule is drawn in one appearance.
struct VelmoraBannerLook {
    QColor fill;
    QColor edge; // a 1-pixel outline; transparent for none
    qreal shadowOpacity = 0;
};

// A floating dark capsule that reports a deletion and offers to undo it. It
// spans the width it is given up to 640 pixels (20 on each side stay free)
// and enters and leaves by sliding from the bottom edge while fading.
class VelmoraUndoBanner : public VelmoraWidget {
    Q_OBJECT
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
public:
    VelmoraUndoBanner(QString messageKey, std::function<void()> undo, QWidget* parent = nullptr);

    void setMessage(QString messageKey);
    // Slides the banner in or out. A banner that is out is hidden.
    void present();
    void dismiss();
    // Slides the banner in while there is something to undo, else out.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // The capsule and its parts, for the screens that place the banner.
    QWidget* capsule() const { return m_capsule; }
    QPushButton* undoButton() const { return m_undoButton; }
    QVariantAnimation* transition() const { return m_transition; }

    static constexpr int maximumWidth = 640;
    static constexpr int sideMargin = 20;
    static constexpr int minimumCapsuleHeight = 50;

    QSize sizeHint() const override;

    // The capsule: ink in both appearances, with a light edge and a deeper
    // shadow in the dark one, where ink alone would melt into the screen.
    static VelmoraBannerLook look(VelmoraAppearance appearance);

signals:
    void shownChanged(bool shown);

protected:
    void retranslate() override;
    void applyColors() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCapsule();
    void setProgress(qreal progress);

    QString m_messageKey;
    std::function<void()> m_undo;
    QWidget* m_capsule;
    QLabel* m_message;
    QPushButton* m_undoButton;
    QVariantAnimation* m_transition;
    QGraphicsOpacityEffect* m_opacity;
    qreal m_progress = 0;
    bool m_shown = false;
};

} // namespace lunavek
