#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace lunavek::platform {
class Preferences;
}

namespace lunavek::test {

// Points every per-user location (settings, data, caches) into a fresh
// temporary folder and selects Qt's offscreen platform. Runs before the
// application object exists. The folder goes when the program exits, unless
// LUNAVEK_KEEP_TEST_HOME is set.
void prepareTestEnvironment();
// Installs a fresh shared Preferences in the temporary settings folder.
void installSharedPreferences();
// The temporary home of this test run.
QString testHome();
// A fresh, empty folder inside the test home.
QString makeTempDir(const QString& name);

// The environment of a program a test starts as a child: every per-user
// folder inside home (data in home + "/data", settings in home + "/config"),
// a private runtime folder, Qt's offscreen platform.
QProcessEnvironment childProgramEnvironment(const QString& home);

} // namespace lunavek::test
