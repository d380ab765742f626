#pragma once

#include "ui/VelmoraWidget.h"

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace lunavek {

class VelmoraPrimaryButton;

// What a screen shows when it has nothing to list: a symbol tile, a title, a
// message and a primary action, centred and at most 420 pixels wide.
class VelmoraEmptyState : public VelmoraWidget {
    Q_OBJECT
public:
    VelmoraEmptyState(QString titleKey, QString messageKey, QString systemImage, QString actionTitleKey,
        std::function<void()> action, QWidget* parent = nullptr);

    VelmoraPrimaryButton* actionButton() const { return m_button; }

    static constexpr int maximumContentWidth = 420;

protected:
    void retranslate() override;
    void applyColors() override;

private:
    QString m_titleKey;
    QString m_messageKey;
    std::function<void()> m_action;
    QLabel* m_title;
    QLabel* m_message;
    VelmoraPrimaryButton* m_button;
};

} // namespace lunavek
