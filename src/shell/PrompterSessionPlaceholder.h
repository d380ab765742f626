#pragma once

#include "shell/VelmoraWidget.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace lunavek {

class ScriptItem;

// Stands in for the prompter session over the whole window: a plain dark
// page with its title and a button (or Escape) that leaves it.
class PrompterSessionPlaceholder : public VelmoraWidget {
    Q_OBJECT
public:
    PrompterSessionPlaceholder(
        std::shared_ptr<ScriptItem> script, std::function<void()> onDismiss, QWidget* parent = nullptr);

    const std::shared_ptr<ScriptItem>& script() const { return m_script; }
    QPushButton* dismissButton() const { return m_dismiss; }
    void dismiss();

protected:
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::shared_ptr<ScriptItem> m_script;
    std::function<void()> m_onDismiss;
    QLabel* m_title;
    QPushButton* m_dismiss;
};

} // namespace lunavek
