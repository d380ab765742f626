#pragma once

#include "ui/NavigationStack.h"
#include "ui/VelmoraWidget.h"

#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

namespace lunavek {

// A plain page that shows its title on the screen background; it stands in
// for a screen that is not there yet.
class PlaceholderPage : public VelmoraWidget, public NavigationPageEvents {
    Q_OBJECT
public:
    explicit PlaceholderPage(QString titleKey, QWidget* parent = nullptr);

    QString titleKey() const { return m_titleKey; }
    void setTitleKey(QString titleKey);

protected:
    void retranslate() override;
    void applyColors() override;
    void paintEvent(QPaintEvent* event) override;
    QVBoxLayout* contentLayout() const { return m_layout; }
    QLabel* titleLabel() const { return m_title; }

private:
    QString m_titleKey;
    QLabel* m_title;
    QVBoxLayout* m_layout;
};

} // namespace lunavek
