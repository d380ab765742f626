/*
 * Builds the Settings window: a navigation stack with the settings page at its root, under a bar
 * with a back button and title that shows only while a page is pushed. The stack's signals drive
 * the bar, the appearance watcher recolours the chevron, and language change events refresh the
 * window's own texts. The settings page gets the container's main context as a plain pointer, so
 * the container has to outlive the window.
 */
#include "app/SettingsWindow.h"

#include "platform/i18n/Localization.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/EnvironmentValues.h"
#include "shell/ShellPages.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"
#include "ui/VelmoraAppearanceWatcher.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraSymbols.h"

#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace lunavek {

SettingsWindow::SettingsWindow(platform::ModelContainer& container, PageServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_stack(new NavigationStack(this))
{
    EnvironmentValues environment;
    environment.modelContext = &container.mainContext();
    EnvironmentValues::install(this, std::move(environment));
    setMinimumSize(minimumWindowSize);
    resize(width, height);
    applyWindowTint(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Over a page pushed onto the settings (recently deleted): the way back
    // and the page's title.
    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(8, 6, 12, 2);
    m_back = new QToolButton(m_bar);
    m_back->setAutoRaise(true);
    m_back->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A shortcut on a hidden widget does not fire, so at the root, where the bar is hidden, the
    // back key does not reach this button.
    m_back->setShortcut(QKeySequence::Back);
    connect(m_back, &QToolButton::clicked, m_stack, &NavigationStack::pop);
    m_pageTitle = new QLabel(m_bar);
    m_pageTitle->setFont(velmoraFont(VelmoraTextStyle::title3, QFont::DemiBold));
    bar->addWidget(m_back);
    bar->addWidget(m_pageTitle, 1);
    layout->addWidget(m_bar);
    layout->addWidget(m_stack);
    auto updateBar = [this] {
        m_bar->setVisible(m_stack->depth() > 0);
        if (QWidget* page = m_stack->currentPage())
            m_pageTitle->setText(page->windowTitle());
    };
    connect(m_stack, &NavigationStack::pathChanged, this, updateBar);
    // updateBar reads the title when the path changes; this connection covers a title that changes
    // while the path stays the same.
    connect(m_stack, &NavigationStack::titleChanged, m_pageTitle, &QLabel::setText);
    m_bar->hide();
    // The chevron in the text colour of the light or dark look.
    auto tintBack = [this] {
        // The pixmap is drawn in one fixed colour, so a palette change needs a new one.
        m_back->setIcon(
            QIcon(symbolPixmap(QStringLiteral("chevron.left"), 18, primaryForeground(), devicePixelRatioF())));
    };
    tintBack();
    connect(&VelmoraAppearanceWatcher::instance(), &VelmoraAppearanceWatcher::paletteChanged, this, tintBack);
    m_stack->setRoot(makeSettingsPage({ &container.mainContext(), nullptr, std::move(services) }));
    // Ctrl+W closes it like any desktop window; Escape (below) too.
    auto* close = new QShortcut(QKeySequence::Close, this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    retranslate();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    // An Escape no control inside wanted closes the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // openSettings() sets WA_DeleteOnClose, but Qt defers that deletion to the event loop, so
        // this object is still valid when the handler returns.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::retranslate()
{
    m_back->setToolTip(appLocalizedString(QStringLiteral("返回")));
    m_back->setAccessibleName(m_back->toolTip());
    setWindowTitle(rootTabTitle(RootTab::settings, interfaceLocale()));
}

void SettingsWindow::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed, which is how an open window
    // switches language.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace lunavek
