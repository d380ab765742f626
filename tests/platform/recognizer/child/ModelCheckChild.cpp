// The program the model check tests start: a process that has used the
// session bus and holds a file open without close-on-exec, the way the
// application holds its library, and then checks speech models. Each model
// is a folder in the layout of a user-installed model (acoustic-model/,
// dictionary.dict, language-model.lm.bin).
//
//   lunavek_model_check_child check HELD_FILE MODEL...
//     checks each model as a voice session checks a user-installed one and
//     prints "<model> usable|unusable <milliseconds>".
//   lunavek_model_check_child probe HELD_FILE MODEL return|wait
//     starts the loading check of the model on a thread of its own and, once
//     the checking program runs, prints "checking <its pid>"; then returns
//     from main while the check goes on, or waits until something ends it.

#include "platform/recognizer/PocketSphinxDecoder.h"
#include "platform/recognizer/PocketSphinxModelCheck.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace lunavek::platform;

namespace {

SpeechModel modelIn(const QString& root)
{
    SpeechModel model;
    model.locale = QStringLiteral("zh-CN");
    model.userInstalled = true;
    model.acousticModel = root + QStringLiteral("/acoustic-model");
    model.dictionary = root + QStringLiteral("/dictionary.dict");
    const QString lm = root + QStringLiteral("/language-model.lm.bin");
    if (QFileInfo::exists(lm))
        model.languageModel = lm;
    return model;
}

// The first child process of this process, once there is one.
pid_t waitForChild()
{
    for (;;) {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks.filePath(task) + QStringLiteral("/children"));
            if (children.open(QIODevice::ReadOnly)) {
                const QByteArray pids = children.readAll().trimmed();
                if (!pids.isEmpty())
                    return pid_t(pids.split(' ').first().toInt());
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Never outlive the test that started this.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 3)
        return 2;
    // The bus connection leaves QtDBus's thread and its exit handler behind.
    (void)QDBusConnection::sessionBus().isConnected();
    const int held = ::open(QFile::encodeName(arguments[1]).constData(), O_RDWR | O_CREAT, 0600);
    if (held < 0)
        return 2;

    if (arguments[0] == QLatin1String("check")) {
        for (const QString& root : arguments.mid(2)) {
            QElapsedTimer timer;
            timer.start();
            const bool usable = PocketSphinxModelCheck::isUsable(modelIn(root));
            std::printf("%s %s %lld\n", qPrintable(root), usable ? "usable" : "unusable", timer.elapsed());
            std::fflush(stdout);
        }
        return 0;
    }
    if (arguments[0] != QLatin1String("probe") || arguments.size() != 4)
        return 2;
    std::thread([model = modelIn(arguments[2])] { PocketSphinxDecoder::loadsSafely(model); }).detach();
    std::printf("checking %d\n", int(waitForChild()));
    std::fflush(stdout);
    if (arguments[3] == QLatin1String("return"))
        return 0;
    for (;;)
        pause();
}
