#pragma once

#include "ui/VelmoraWidget.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace lunavek {

class VelmoraPrimaryButton;

// A card that asks the user to allow a system permission, with a button
// that opens the system settings.
class PermissionRecoveryCard : public VelmoraWidget {
    Q_OBJECT
public:
    explicit PermissionRecoveryCard(QString messageKey, QWidget* parent = nullptr);

    VelmoraPrimaryButton* settingsButton() const { return m_button; }

protected:
    void retranslate() override;
    void applyColors() override;

private:
    QString m_messageKey;
    QLabel* m_icon;
    QLabel* m_heading;
    QLabel* m_message;
    VelmoraPrimaryButton* m_button;
};

} // namespace lunavek
