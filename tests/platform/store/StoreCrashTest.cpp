#include "NoteFixture.h"

#include "support/SqliteProbe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <random>

#include <signal.h>

using namespace lunavek;
using namespace lunavek::test;

namespace lunavek::test {
QString saveLoopText(qint64 number);
}

// A child saves in a loop; it is killed at an arbitrary point, most likely in
// the middle of a save. Every save it had reported must be in the file, the
// file must be whole, and it must open again for the next round.
TEST(StoreCrash, AProgramKilledWhileSavingLosesNothingItHadSaved)
{
    const QString path = makeTempDir("crash") + "/notes.sqlite";
    std::mt19937 random(std::random_device {}());
    qint64 lastReported = -1;
    for (int round = 0; round < 4; ++round) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LUNAVEK_TEST_SAVE_LOOP", path);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList {});
        ASSERT_TRUE(child.waitForStarted());
        const int saves = 10 + int(random() % 60);
        for (int seen = 0; seen < saves;) {
            if (!child.canReadLine()) {
                ASSERT_TRUE(child.waitForReadyRead(20000)) << child.readAllStandardError().toStdString();
            }
            while (child.canReadLine() && seen < saves) {
                lastReported = child.readLine().trimmed().toLongLong();
                ++seen;
            }
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(20000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                lastReported = line.trimmed().toLongLong();
        }

        EXPECT_EQ(sqliteRows(path, "PRAGMA integrity_check"), (QList<QStringList> { { "ok" } })) << "round " << round;
        auto container = platform::ModelContainer::open(Note::schema(), path);
        ASSERT_TRUE(container.has_value()) << container.error().message.toStdString();
        auto notes
            = (*container)->mainContext().fetch<Note>({ {}, { platform::SortDescriptor::forward("weight") }, {} });
        ASSERT_TRUE(notes.has_value());
        // The save under way when the kill came may or may not have landed.
        ASSERT_GE(qint64(notes->size()), lastReported + 1) << "round " << round;
        ASSERT_LE(qint64(notes->size()), lastReported + 2) << "round " << round;
        for (qint64 n = 0; n < qint64(notes->size()); ++n) {
            const auto& note = (*notes)[size_t(n)];
            ASSERT_EQ(note->weight(), double(n));
            ASSERT_EQ(note->text(), saveLoopText(n));
            if (n < lastReported) {
                ASSERT_TRUE(note->pinned()) << n;
            }
        }
    }
}
