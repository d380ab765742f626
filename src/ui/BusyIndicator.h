#pragma once

#include <QtWidgets/QWidget>

class QVariantAnimation;

namespace lunavek {

// An indeterminate activity spinner (a ring of fading spokes turning once a
// second), for work of unknown length. It turns only while running and
// visible; stopped, it draws nothing but keeps its place in the layout.
// Screen readers see a busy indicator named after the accessible name.
class BusyIndicator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
public:
    // The diameters the screens use.
    enum class Size { small = 16, regular = 24, large = 36 };

    explicit BusyIndicator(QWidget* parent = nullptr);
    explicit BusyIndicator(Size size, QWidget* parent = nullptr);

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    // Spoke colour; by default the palette's window text.
    void setColor(const QColor& color);

    // The turn drawn, 0…1, for tests.
    qreal phase() const { return m_phase; }

    QSize sizeHint() const override;

signals:
    void runningChanged(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateAnimation();

    int m_diameter;
    bool m_running = true;
    qreal m_phase = 0;
    QColor m_color;
    QVariantAnimation* m_animation;
};

} // namespace lunavek
