#pragma once

#include <QtWidgets/QPushButton>

namespace lunavek {

// A borderless button: its title in the accent colour, with none of the
// bevel or frame of the desktop's push buttons. The pointer over it lays a
// faint accent ground behind the title, a press a stronger one; keyboard
// focus rings it. Light and dark follow the widget's appearance.
class VelmoraTextButton : public QPushButton {
    Q_OBJECT
public:
    explicit VelmoraTextButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_keyboardFocus = false;
};

} // namespace lunavek
