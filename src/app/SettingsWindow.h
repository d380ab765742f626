#pragma once

#include "shell/PageServices.h"

#include <QSize>

#include <QtWidgets/QWidget>

class QToolButton;
class QLabel;

namespace lunavek {

namespace platform {
class ModelContainer;
}
class NavigationStack;

// The Settings window: a navigation stack whose root is the settings
// screen, tinted with the accent colour. It opens at 660 × 680 (less on a
// screen with less room) and can be resized down to 560 × 480. Escape and
// Ctrl+W close it.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the same store as the main windows.
    explicit SettingsWindow(platform::ModelContainer& container, PageServices services = {}, QWidget* parent = nullptr);

    static constexpr int width = 660;
    static constexpr int height = 680;
    static constexpr QSize minimumWindowSize { 560, 480 };

    NavigationStack* navigationStack() const { return m_stack; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void retranslate();

    NavigationStack* m_stack;
    QWidget* m_bar = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_pageTitle = nullptr;
};

} // namespace lunavek
