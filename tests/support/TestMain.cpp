/*
 * Runs the tests: the environment is prepared before QApplication can read it, the shared
 * preferences are installed once it exists.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    lunavek::test::prepareTestEnvironment();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    ::testing::InitGoogleTest(&argc, argv);
    lunavek::test::installSharedPreferences();
    return RUN_ALL_TESTS();
}
