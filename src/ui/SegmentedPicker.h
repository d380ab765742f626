#pragma once

#include "ui/VelmoraWidget.h"

#include <QString>
#include <QVariant>

#include <QtWidgets/QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace lunavek {

// One choice of a segmented picker: the localisation key of its label and the
// value it stands for.
struct SegmentedOption {
    QString labelKey;
    QVariant value;
};

// An exclusive choice among a few options, drawn as one row of joined
// segments, bound to a value. The value set from code (setValue) changes the
// selection quietly; a pick by the user (a click, or the arrow keys, Home and
// End on the focused picker) emits picked() so the screen can write its
// model. A value that matches no option selects nothing and is kept.
// The labels are keys, looked up again when the interface language changes.
// Screen readers see each segment as a radio button named by its label,
// inside the picker named by its accessible name.
class SegmentedPicker : public VelmoraWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY valueChanged)
public:
    explicit SegmentedPicker(std::vector<SegmentedOption> options, QWidget* parent = nullptr);

    const std::vector<SegmentedOption>& options() const { return m_options; }

    QVariant value() const { return m_value; }
    // Selects the option of this value without emitting picked().
    void setValue(const QVariant& value);
    // The selected option, -1 when the value matches none.
    int currentIndex() const;

    // The localisation key of the picker's accessible name (the hidden label
    // of the choice, such as "使用方式").
    void setAccessibleNameKey(const QString& key);

    // The segment of an option, for tests and for screens that name it.
    QAbstractButton* segment(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Whenever the value changes, from code or from the user.
    void valueChanged(const QVariant& value);
    // The user chose another option than the selected one.
    void picked(const QVariant& value);

protected:
    void retranslate() override;
    void applyColors() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pick(int index);
    void showSelection();

    std::vector<SegmentedOption> m_options;
    QVariant m_value;
    QString m_accessibleNameKey;
    QButtonGroup* m_group;
    bool m_focusRing = false; // focus that came from the keyboard
};

} // namespace lunavek
