#include "platform/desktop/SystemSettingsLauncher.h"

#include <QProcess>
#include <QStandardPaths>

namespace lunavek::platform {

DesktopSettingsLauncher::DesktopSettingsLauncher(QStringList searchPaths, Starter starter, QString currentDesktop)
    : m_searchPaths(std::move(searchPaths)), m_starter(std::move(starter)), m_currentDesktop(std::move(currentDesktop))
{
    if (!m_starter) {
        m_starter = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
    }
}

const QList<DesktopSettingsLauncher::Program>& DesktopSettingsLauncher::knownPrograms()
{
    // GNOME's camera page sits in its privacy section and sets the camera
    // and microphone switches; Budgie's settings are a fork of GNOME's.
    static const QList<Program> programs {
        { QStringLiteral("GNOME"), QStringLiteral("gnome-control-center"), { QStringLiteral("camera") } },
        { QStringLiteral("Budgie"), QStringLiteral("budgie-control-center"), { QStringLiteral("camera") } },
    };
    return programs;
}

DesktopSettingsLauncher& DesktopSettingsLauncher::shared()
{
    static DesktopSettingsLauncher launcher;
    return launcher;
}

bool DesktopSettingsLauncher::openPrivacySettings()
{
    const QStringList desktops = m_currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QList<Program> order;
    // The running desktop's own programs first, in the order it names its
    // desktops ("Budgie:GNOME" prefers Budgie's).
    for (const QString& desktop : desktops) {
        for (const Program& p : knownPrograms()) {
            if (p.desktop.compare(desktop, Qt::CaseInsensitive) == 0 && !order.contains(p))
                order.append(p);
        }
    }
    for (const Program& p : knownPrograms()) {
        if (!order.contains(p))
            order.append(p);
    }
    for (const Program& p : order) {
        const QString path = QStandardPaths::findExecutable(p.executable, m_searchPaths);
        if (path.isEmpty())
            continue;
        return m_starter(path, p.arguments);
    }
    return false;
}

} // namespace lunavek::platform
