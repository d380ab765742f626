#pragma once

#include "ui/VelmoraWidget.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace lunavek {

// A section title in bold, and at the far end an action button when both an
// action title and an action are given.
class VelmoraSectionHeader : public VelmoraWidget {
    Q_OBJECT
public:
    explicit VelmoraSectionHeader(QString titleKey, std::optional<QString> actionTitleKey = std::nullopt,
        std::function<void()> action = {}, QWidget* parent = nullptr);

    void setAction(std::optional<QString> actionTitleKey, std::function<void()> action);
    // The button, or null when no action is shown.
    QPushButton* actionButton() const;

protected:
    void retranslate() override;

private:
    void updateAction();

    QString m_titleKey;
    std::optional<QString> m_actionTitleKey;
    std::function<void()> m_action;
    QLabel* m_title;
    QPushButton* m_button;
};

} // namespace lunavek
