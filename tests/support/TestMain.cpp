#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

namespace {

// Lets the work that the last test set going finish before the application
// goes, as it would in a program that went on running: a session's tasks
// resuming after their cancellation, a recogniser letting go of its decoder
// on its worker thread. Ends once the event loop has been idle for a while,
// or after a few seconds.
void finishWorkInFlight()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    constexpr int quietTurns = 10;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int quiet = 0; quiet < quietTurns && elapsed.elapsed() < 5000;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dispatcher->processEvents(QEventLoop::AllEvents)) {
            quiet = 0;
        } else {
            ++quiet;
            QThread::msleep(10);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    lunavek::test::prepareTestEnvironment();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lunavek"));
    ::testing::InitGoogleTest(&argc, argv);
    lunavek::test::installSharedPreferences();
    const int result = RUN_ALL_TESTS();
    finishWorkInFlight();
    return result;
}
