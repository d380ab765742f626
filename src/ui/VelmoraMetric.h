#pragma once

#include "ui/VelmoraWidget.h"

#include <QtWidgets/QWidget>

#include <QLocale>

class QLabel;

namespace lunavek {

class VelmoraCardModifier;
class VelmoraSymbolTile;

// A figure on a card: the symbol in an accent tile, then the value in large
// monospaced digits over its title.
class VelmoraMetric : public VelmoraWidget {
    Q_OBJECT
public:
    VelmoraMetric(QString titleKey, qint64 value, QString symbol, QWidget* parent = nullptr);

    qint64 value() const { return m_value; }
    void setValue(qint64 value);
    // The value as shown: the integer format of the system's locale.
    QString valueText() const;
    // The locale the value is formatted in (the system's; tests choose one).
    void setNumberLocale(const QLocale& locale);

protected:
    void retranslate() override;
    void applyColors() override;

private:
    QString m_titleKey;
    qint64 m_value;
    QString m_symbol;
    QLocale m_locale = QLocale::system();
    VelmoraSymbolTile* m_tile;
    QLabel* m_valueLabel;
    QLabel* m_titleLabel;
};

// A symbol centred in a tinted rounded square (the metric's and the empty
// state's tile).
class VelmoraSymbolTile : public QWidget {
    Q_OBJECT
public:
    VelmoraSymbolTile(
        QString symbol, int tileSize, int symbolSize, qreal radius, qreal fillOpacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    int m_symbolSize;
    qreal m_radius;
    qreal m_fillOpacity;
};

} // namespace lunavek
