#pragma once

#include <QString>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStyle>

namespace lunavek {

// An on/off switch: a rounded track with a sliding knob, the accent colour
// when on. Optionally labelled: the label (a localisation key, looked up
// again when the interface language changes) sits at the leading edge and
// the switch at the trailing edge of the width it is given, as in a settings
// row. It is a check box underneath: Space toggles it when focused, a click
// anywhere on the row toggles it, toggled() reports every change (from code
// too) and clicked() only the user's, and screen readers see a check box
// named after the label.
class SwitchToggle : public QCheckBox {
    Q_OBJECT
public:
    explicit SwitchToggle(QWidget* parent = nullptr);
    explicit SwitchToggle(QString labelKey, QWidget* parent = nullptr);

    QString labelKey() const { return m_labelKey; }
    void setLabelKey(QString labelKey);

    // The size of the switch itself, without the label.
    static constexpr QSize trackSize { 40, 24 };

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();
    QRect trackRect() const;

    QString m_labelKey;
    bool m_focusRing = false; // focus that came from the keyboard
};

} // namespace lunavek
