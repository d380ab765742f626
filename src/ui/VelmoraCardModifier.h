#pragma once

#include "ui/VelmoraWidget.h"

#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace lunavek {

// The card look around one content widget: full width, padded, on the
// surface colour in a rounded rectangle of radius 12 with a hairline edge and
// a faint shadow, in the appearance of the widget's own palette.
class VelmoraCardModifier : public VelmoraWidget {
    Q_OBJECT
public:
    explicit VelmoraCardModifier(QWidget* content, qreal padding, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding);

    static constexpr qreal cornerRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    QVBoxLayout* m_layout;
    qreal m_padding;
};

} // namespace lunavek
