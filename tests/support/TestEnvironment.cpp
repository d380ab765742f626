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

// Every test program is one run of ctest and leaves a home behind; a machine
// that runs the suite day after day would fill its disk with them. Kept when
// LUNAVEK_KEEP_TEST_HOME is set, to look at what a test left.
void removeTestHome()
{
    if (g_home.isEmpty() || !qEnvironmentVariableIsEmpty("LUNAVEK_KEEP_TEST_HOME"))
        return;
    QDir(g_home).removeRecursively();
}
} // namespace

void prepareTestEnvironment()
{
    g_home = QDir::tempPath() + QStringLiteral("/lunavek-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(g_home);
    // Registered before the application and the tests make their objects,
    // so it runs after every one of them is gone.
    std::atexit(&removeTestHome);
    for (const char* var : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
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
    static platform::Preferences* prefs = nullptr;
    delete prefs;
    prefs = new platform::Preferences(g_home + QStringLiteral("/xdg_config_home/Lunavek.conf"));
    platform::Preferences::setShared(prefs);
}

QString testHome()
{
    return g_home;
}

QString makeTempDir(const QString& name)
{
    const QString path = g_home + QStringLiteral("/tmp/") + name + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

QProcessEnvironment childProgramEnvironment(const QString& home)
{
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile::setPermissions(
        home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
