#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <QtWidgets/QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace lunavek {

// A short question or notice over a window: a symbol, a bold title, a
// message that wraps at a readable width (shown as plain text), and its
// buttons at the trailing edge. A cancel button answers Escape; the
// destructive button is drawn in red and is never the default. An alert with
// a destructive button opens with the keyboard focus on its cancel button,
// and Return and Space act on the focused button only, so no key confirms a
// removal or a discard by accident: the destructive button is reached by a
// click or by Tab. Opens without blocking, deletes itself when closed.
class VelmoraAlert : public QDialog {
    Q_OBJECT
public:
    enum class Role { cancel, destructive, normal };

    // Titles and messages are interface keys, looked up again when the
    // language changes; literal is for text shown as it stands (an error's
    // own message).
    VelmoraAlert(QString titleKey, QString messageKey, QWidget* parent);

    static constexpr int kWidth = 420;

    void setLiteralMessage(const QString& message);
    // The symbol beside the title, in one colour ("exclamationmark.triangle"
    // in orange unless set).
    void setSymbol(const QString& symbol, const QColor& color);
    // action runs when the button is pressed, before the alert closes.
    QPushButton* addButton(QString titleKey, Role role, std::function<void()> action = {});

    // Takes every button away, to offer others.
    void clearButtons();
    // The buttons, in the order they were added.
    QList<QPushButton*> buttons() const;
    Role buttonRole(const QPushButton* button) const;
    QPushButton* button(Role role) const;
    QString title() const;
    QString message() const;

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Button {
        QPushButton* widget;
        QString titleKey;
        Role role;
    };
    void retranslate();
    void applyColors();
    void handPaletteToChildren();

    QString m_titleKey;
    QString m_messageKey;
    QString m_literalMessage;
    QString m_symbol = QStringLiteral("exclamationmark.triangle");
    QColor m_symbolColor { 255, 149, 0 };
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QList<Button> m_buttonList;
};

} // namespace lunavek
