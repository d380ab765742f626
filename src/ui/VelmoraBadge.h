#pragma once

#include "ui/VelmoraPalette.h"
#include "ui/VelmoraWidget.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace lunavek {

// A small capsule label: a semibold caption in the badge colour, with an
// optional symbol, on the same colour at 11 % opacity; an adaptive colour
// takes the appearance of the widget's own palette.
class VelmoraBadge : public VelmoraWidget {
    Q_OBJECT
public:
    explicit VelmoraBadge(QString titleKey, std::optional<QString> systemImage = std::nullopt,
        VelmoraColor color = VelmoraPalette::accent(), QWidget* parent = nullptr);

    void setTitle(QString titleKey);
    void setSystemImage(std::optional<QString> systemImage);
    void setColor(VelmoraColor color);
    QString text() const { return m_text; }
    bool hasSymbol() const { return m_systemImage.has_value(); }

    static constexpr int horizontalPadding = 9;
    static constexpr int verticalPadding = 6;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    int iconSize() const;

    QString m_titleKey;
    QString m_text;
    std::optional<QString> m_systemImage;
    VelmoraColor m_color;
};

} // namespace lunavek
