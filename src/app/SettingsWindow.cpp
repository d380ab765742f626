#include "app/SettingsWindow.h"

#include "platform/i18n/Localization.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "shell/EnvironmentValues.h"
#include "shell/ShellPages.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"
#include "ui/VelmoraDrawing.h"

#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>

#include <QtWidgets/QVBoxLayout>

namespace lunavek {

SettingsWindow::SettingsWindow(platform::ModelContainer& container, PageServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_stack(new NavigationStack(this))
{
    EnvironmentValues environment;
    environment.modelContext = &container.mainContext();
    EnvironmentValues::install(this, std::move(environment));
    setFixedSize(width, height);
    applyWindowTint(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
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
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::retranslate()
{
    setWindowTitle(rootTabTitle(RootTab::settings, interfaceLocale()));
}

void SettingsWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace lunavek
