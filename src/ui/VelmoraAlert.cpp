/*
 * Builds a window-modal dialog from keys and a list of buttons, and keeps its texts, colours and
 * keyboard handling in step with that list. retranslate() refills every text from the stored keys,
 * and applyColors() redraws the symbol and style sheet for the current appearance; adding a button
 * runs both. A click runs the button's action and then closes the alert, which deletes itself. The
 * key handling and the opening focus depend on which roles are present, so the buttons belong in
 * place before the alert is shown.
 */
#include "ui/VelmoraAlert.h"

#include "platform/i18n/Localization.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraDialogWindow.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"

#include <QEvent>
#include <QKeyEvent>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

namespace {
const QColor kSystemRed(255, 59, 48);

// QColor::name() leaves out the alpha, so a colour that may be translucent is written into the
// style sheet this way.
QString rgba(const QColor& c, qreal alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}
} // namespace

VelmoraAlert::VelmoraAlert(QString titleKey, QString messageKey, QWidget* parent)
    : QDialog(parent), m_titleKey(std::move(titleKey)), m_messageKey(std::move(messageKey))
{
    setDialogOfWindow(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // The selectors in applyColors() match this name; renaming one without the other loses the
    // styling.
    setObjectName(QStringLiteral("velmoraAlert"));
    setFixedWidth(kWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_icon = new QLabel(this);
    header->addWidget(m_icon, 0, Qt::AlignTop);
    m_title = new QLabel(this);
    m_title->setFont(velmoraFont(VelmoraTextStyle::headline, QFont::Bold));
    // Plain text keeps a title or message containing markup characters from being read as rich
    // text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addLayout(header);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setForegroundRole(QPalette::PlaceholderText);
    // 36 is the 24-pixel symbol plus the header's spacing of 12, which lines the message up with
    // the title.
    m_message->setContentsMargins(36, 0, 0, 0);
    column->addWidget(m_message);
    column->addSpacing(8);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(10);
    // The stretch comes first and takes the spare width, pushing the buttons added after it to the
    // trailing edge.
    m_buttons->addStretch(1);
    column->addLayout(m_buttons);

    // The watcher is shared and outlives the alert; with this as the receiver, the connection ends
    // when the alert is deleted.
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this,
        &VelmoraAlert::applyColors);
    retranslate();
}

// Clearing the key is what makes retranslate() choose the literal text, which then stays the same
// through a language change.
void VelmoraAlert::setLiteralMessage(const QString& message)
{
    m_messageKey.clear();
    m_literalMessage = message;
    retranslate();
}

void VelmoraAlert::setSymbol(const QString& symbol, const QColor& color)
{
    m_symbol = symbol;
    m_symbolColor = color;
    applyColors();
}

QPushButton* VelmoraAlert::addButton(QString titleKey, Role role, std::function<void()> action)
{
    auto* button = new QPushButton(this);
    button->setMinimumWidth(96);
    button->setMinimumHeight(32);
    button->setCursor(Qt::PointingHandCursor);
    // Only an ordinary button answers Return; a removal needs a deliberate click.
    button->setAutoDefault(false);
    // Push buttons in a dialog are auto-default unless told otherwise and could become the default
    // on gaining focus. A dialog has one default, so among several normal buttons the last one
    // added keeps it.
    if (role == Role::normal)
        button->setDefault(true);
    if (role == Role::destructive)
        button->setObjectName(QStringLiteral("destructive"));
    // The action runs while the alert is still open. Only the cancel role rejects; a destructive
    // button accepts just as a normal one does.
    connect(button, &QPushButton::clicked, this, [this, role, action = std::move(action)] {
        if (action)
            action();
        if (role == Role::cancel)
            reject();
        else
            accept();
    });
    m_buttons->addWidget(button);
    // A palette change that came before this button was added did not reach it, so it gets the
    // alert's palette now.
    button->setPalette(palette());
    m_buttonList.push_back({ button, std::move(titleKey), role });
    // The button has no text yet; retranslate() finds it through m_buttonList, so the entry must
    // be added first.
    retranslate();
    applyColors();
    return button;
}

// Deletes the widgets at once, so pointers handed out by addButton(), button() or buttons() must
// not be used afterwards. The layout drops the deleted widgets itself and keeps its leading
// stretch.
void VelmoraAlert::clearButtons()
{
    for (const Button& b : std::as_const(m_buttonList))
        delete b.widget;
    m_buttonList.clear();
}

QList<QPushButton*> VelmoraAlert::buttons() const
{
    QList<QPushButton*> list;
    for (const Button& b : m_buttonList)
        list.push_back(b.widget);
    return list;
}

// A button that is not in the list reads as normal.
VelmoraAlert::Role VelmoraAlert::buttonRole(const QPushButton* button) const
{
    for (const Button& b : m_buttonList)
        if (b.widget == button)
            return b.role;
    return Role::normal;
}

// Returns the first button added with this role, or null when there is none, which callers here
// use to test whether the role is present.
QPushButton* VelmoraAlert::button(Role role) const
{
    for (const Button& b : m_buttonList)
        if (b.role == role)
            return b.widget;
    return nullptr;
}

QString VelmoraAlert::title() const
{
    return m_title->text();
}

QString VelmoraAlert::message() const
{
    return m_message->text();
}

void VelmoraAlert::retranslate()
{
    const QString title = appLocalizedString(m_titleKey);
    setWindowTitle(title);
    m_title->setText(title);
    const QString message = m_messageKey.isEmpty() ? m_literalMessage : appLocalizedString(m_messageKey);
    m_message->setText(message);
    // Hiding an empty message also removes its row and spacing from the layout.
    m_message->setVisible(!message.isEmpty());
    for (const Button& b : std::as_const(m_buttonList))
        b.widget->setText(appLocalizedString(b.titleKey));
}

void VelmoraAlert::applyColors()
{
    // A static initialiser runs once per process, so later alerts and recolourings skip the
    // installation.
    static const bool themeReady = [] {
        installIconThemeFallback();
        return true;
    }();
    Q_UNUSED(themeReady);
    m_icon->setPixmap(symbolPixmap(m_symbol, 24, m_symbolColor, devicePixelRatioF()));
    // Dark over a forced-dark screen (the prompter session), else the desktop's.
    const VelmoraAppearance appearance = appearanceFor(this);
    const QColor accent = VelmoraPalette::accent().resolve(appearance);
    const QColor hairline = VelmoraPalette::hairline().resolve(appearance);
    // The focus ring: a two-pixel edge in the accent colour, or in the text
    // colour on a filled button, where the accent would not stand out.
    const QColor ringOnFill = appearance == VelmoraAppearance::dark ? QColor(Qt::white) : QColor(Qt::black);
    // The focus rule trades padding for border: 1 + 4 and 2 + 3 both make 5 pixels vertically, 1 +
    // 16 and 2 + 15 both 17 horizontally, so the text does not shift when focus moves.
    setStyleSheet(QStringLiteral("#velmoraAlert { background: %1; }"
                                 "#velmoraAlert QPushButton { border-radius: 8px; padding: 4px 16px;"
                                 " border: 1px solid %2; background: %3; font-weight: 600; }"
                                 "#velmoraAlert QPushButton:default { color: white; background: %4; border-color: %4; }"
                                 "#velmoraAlert QPushButton#destructive { color: white; background: %5;"
                                 " border-color: %5; }"
                                 "#velmoraAlert QPushButton#destructive:hover { background: %6; }"
                                 "#velmoraAlert QPushButton:focus { border: 2px solid %4; padding: 3px 15px; }"
                                 "#velmoraAlert QPushButton:default:focus { border-color: %7; }"
                                 "#velmoraAlert QPushButton#destructive:focus { border-color: %7; }")
                      .arg(VelmoraPalette::surface().resolve(appearance).name(), rgba(hairline, hairline.alphaF()),
                          VelmoraPalette::raisedSurface().resolve(appearance).name(), accent.name(), kSystemRed.name(),
                          kSystemRed.darker(110).name(), ringOnFill.name()));
}

// Sizing and focus wait until the show because they depend on the final texts and buttons. The
// height is fixed here, so a text set later does not enlarge an alert already open.
void VelmoraAlert::showEvent(QShowEvent* event)
{
    // The fixed width, and the height the wrapped texts need at it.
    if (layout())
        setFixedHeight(std::max(layout()->minimumSize().height(), layout()->totalHeightForWidth(kWidth)));
    // An alert that destroys or discards opens on its cancel button; the
    // focus is a keyboard one, so the ring shows where Space would act.
    if (QPushButton* cancel = button(Role::cancel); cancel && button(Role::destructive))
        cancel->setFocus(Qt::TabFocusReason);
    QDialog::showEvent(event);
}

void VelmoraAlert::keyPressEvent(QKeyEvent* event)
{
    // Clicking the cancel button runs its action as well; reject() alone would close the alert
    // without it.
    if (event->key() == Qt::Key_Escape) {
        // Escape is the cancel button's; with none, it closes the notice.
        if (QPushButton* cancel = button(Role::cancel))
            cancel->click();
        else
            reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would click the default button on Return wherever the focus is. With cancel
        // focused beside a normal and a destructive button, Return therefore presses cancel here,
        // not the normal one.
        if (button(Role::destructive)) {
            // Return presses the focused button, as Space does, and nothing else.
            for (const Button& b : std::as_const(m_buttonList)) {
                if (b.widget->hasFocus() && b.widget->isEnabled()) {
                    b.widget->click();
                    // The action just run may have changed m_buttonList, so the loop must not go
                    // on.
                    break;
                }
            }
            event->accept();
            return;
        }
        if (!button(Role::normal)) {
            // No ordinary button: Return does nothing rather than confirm a removal.
            event->accept();
            return;
        }
    }
    // Return gets this far only with a normal button and no destructive one, and the base class
    // then clicks the default button.
    QDialog::keyPressEvent(event);
}

// Direct children are enough, since the labels and buttons are all created with the alert as their
// parent.
void VelmoraAlert::handPaletteToChildren()
{
    // Under a style sheet Qt stops a palette at the widget that carries the
    // sheet, so the labels and buttons would keep the desktop's colours
    // (black text on the dark alert over a forced-dark screen).
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setPalette(palette());
}

void VelmoraAlert::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::PaletteChange)
        handPaletteToChildren();
    QDialog::changeEvent(event);
}

} // namespace lunavek
