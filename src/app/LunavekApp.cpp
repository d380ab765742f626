#include "app/LunavekApp.h"

#include "app/LibraryStartup.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "shell/AppLanguage.h"
#include "shell/Localization.h"
#include "shell/RootTab.h"

#include <QEvent>

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

namespace lunavek {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Lunavek"));
    setMinimumSize(820, 580);
    resize(1180, 780);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    m_sidebar = new QListWidget(central);
    m_sidebar->setFixedWidth(220);
    m_page = new QLabel(central);
    m_page->setAlignment(Qt::AlignCenter);
    QFont font = m_page->font();
    font.setPointSize(22);
    m_page->setFont(font);
    layout->addWidget(m_sidebar);
    layout->addWidget(m_page, 1);
    setCentralWidget(central);
    for (RootTab tab : allRootTabs) {
        auto* item = new QListWidgetItem(m_sidebar);
        item->setData(Qt::UserRole, int(tab));
    }
    connect(m_sidebar, &QListWidget::currentRowChanged, this, [this] { retranslate(); });
    m_sidebar->setCurrentRow(0);
    retranslate();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void MainWindow::retranslate()
{
    const QLocale locale = interfaceLocale();
    for (int row = 0; row < m_sidebar->count(); ++row) {
        auto* item = m_sidebar->item(row);
        item->setText(rootTabTitle(RootTab(item->data(Qt::UserRole).toInt()), locale));
    }
    if (auto* current = m_sidebar->currentItem())
        m_page->setText(current->text());
}

LunavekApp::LunavekApp(QApplication& app) : m_app(app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lunavek"));
    m_preferences = std::make_unique<platform::Preferences>();
    platform::Preferences::setShared(m_preferences.get());
    m_language = std::make_unique<AppLanguage>(*m_preferences);
    m_container = openLibraryOrExit();
}

LunavekApp::~LunavekApp()
{
    m_mainWindow.reset();
    m_preferences->sync();
}

platform::ModelContext& LunavekApp::mainContext()
{
    return m_container->mainContext();
}

void LunavekApp::openMainWindow()
{
    if (!m_mainWindow)
        m_mainWindow = std::make_unique<MainWindow>();
    m_mainWindow->show();
}

int LunavekApp::run()
{
    openMainWindow();
    return m_app.exec();
}

} // namespace lunavek
