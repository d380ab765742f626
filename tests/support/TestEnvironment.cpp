#include "support/TestEnvironment.h"

#include "platform/settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cstdlib>

namespace lunavek::test {

namespace {
QString g_home;
platform::Preferences* g_preferences = nullptr;
}

void prepareTestEnvironment()
{
    g_home = QDir::tempPath() + QStringLiteral("/lunavek-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(g_home);
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString path = g_home + QLatin1Char('/') + QString::fromLatin1(var).toLower();
        QDir().mkpath(path);
        qputenv(var, path.toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests choose their languages explicitly; start from an English system.
    qputenv("LANGUAGE", "en_US");
    qputenv("LC_ALL", "en_US.UTF-8");
    QStandardPaths::setTestModeEnabled(false);
}

void installSharedPreferences()
{
    delete g_preferences;
    g_preferences = new platform::Preferences(g_home + QStringLiteral("/xdg_config_home/Lunavek.conf"));
    platform::Preferences::setShared(g_preferences);
}

void removeTestEnvironment()
{
    delete g_preferences;
    g_preferences = nullptr;
    if (!g_home.isEmpty())
        QDir(g_home).removeRecursively();
}

QString testHome()
{
    return g_home;
}

QString makeTempDir(const QString& name)
{
    const QString path = g_home + QStringLiteral("/tmp/") + name + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

QProcessEnvironment childProgramEnvironment(const QString& home)
{
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace lunavek::test
