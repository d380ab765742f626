#pragma once

#include "ui/VelmoraWidget.h"

#include <QUuid>

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace lunavek {

class ScriptItem;

// Stands in for the prompter session over the whole window: a plain dark
// page with its title and a button (or Escape) that leaves it. While it is
// on screen it keeps the display awake when the "keepScreenAwake" setting
// asks for it, under its own session id.
class PrompterSessionPlaceholder : public VelmoraWidget {
    Q_OBJECT
public:
    PrompterSessionPlaceholder(
        std::shared_ptr<ScriptItem> script, std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~PrompterSessionPlaceholder() override;

    const std::shared_ptr<ScriptItem>& script() const { return m_script; }
    const QUuid& sessionId() const { return m_sessionId; }
    QPushButton* dismissButton() const { return m_dismiss; }
    void dismiss();

protected:
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateKeepAwake();

    std::shared_ptr<ScriptItem> m_script;
    std::function<void()> m_onDismiss;
    QLabel* m_title;
    QPushButton* m_dismiss;
    const QUuid m_sessionId = QUuid::createUuid();
};

} // namespace lunavek
