#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include <QtWidgets/QMessageBox>

namespace lunavek {

// The alert through which a screen reports a failed operation. The screen
// sets the message; while it is set an alert titled "操作失败" shows it
// verbatim, and acknowledging or dismissing the alert clears it.
class VelmoraOperationError : public QObject {
    Q_OBJECT
public:
    explicit VelmoraOperationError(QWidget* screen);
    ~VelmoraOperationError() override;

    const std::optional<QString>& message() const { return m_message; }
    void setMessage(std::optional<QString> message);
    // Whether the alert is up: true exactly while a message is set.
    bool isShown() const { return m_message.has_value(); }
    // Clears the message, which closes the alert.
    void dismiss() { setMessage(std::nullopt); }

    // The open alert, or null.
    QMessageBox* alert() const { return m_alert; }

signals:
    void messageChanged(const std::optional<QString>& message);

private:
    void showAlert();
    void retranslate();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_screen;
    std::optional<QString> m_message;
    QPointer<QMessageBox> m_alert;
};

} // namespace lunavek
