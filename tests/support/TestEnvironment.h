#pragma once

#include <QString>

namespace lunavek::platform {
class Preferences;
}

namespace lunavek::test {

// Points every per-user location (settings, data, caches) into a fresh
// temporary folder and selects Qt's offscreen platform. Runs before the
// application object exists.
void prepareTestEnvironment();
// Installs a fresh shared Preferences in the temporary settings folder.
void installSharedPreferences();
// The temporary home of this test run.
QString testHome();
// A fresh, empty folder inside the test home.
QString makeTempDir(const QString& name);

} // namespace lunavek::test
