#pragma once

#include <QColor>

#include <QtWidgets/QWidget>

namespace lunavek {

// A determinate level meter: a thin rounded track filled from the leading
// edge in proportion to a level of 0…1 (an input level, a progress). The
// track is the widget's own text colour, faint, so that it shows on a dark
// screen inside a light desktop as on a light one.
// Levels outside 0…1 are clamped, NaN reads as 0. Screen readers see a
// progress bar whose value is the level in percent.
class LevelBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
public:
    explicit LevelBar(QWidget* parent = nullptr);

    double level() const { return m_level; }
    void setLevel(double level);

    // The fill colour; by default the accent of the widget's appearance.
    void setColor(const QColor& color);
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void levelChanged(double level);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_level = 0;
    QColor m_color;
};

} // namespace lunavek
