#include "platform/recognizer/PocketSphinxModelCheck.h"
#include "platform/async/ErrorKind.h"
#include "platform/recognizer/PocketSphinxRecognizer.h"
#include "platform/recognizer/PocketSphinxTranscriber.h"
#include "platform/recognizer/SpeechModelInventory.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

using namespace lunavek::platform;

namespace {

const QString kChild = QStringLiteral(LUNAVEK_BINARY_DIR "/tests/lunavek_model_check_child");

enum class Damage { none, randomBytes, namedPipe };

// A model in the layout of a user-installed one, made of links to the
// packaged English files, with one of them replaced by damage.
QString englishModelWith(const QString& name, const QString& file = {}, Damage damage = Damage::none)
{
    const SpeechModel english = *SpeechModelInventory::model(QStringLiteral("en-US"));
    const QString root = lunavek::test::makeTempDir(name);
    const QString acoustic = root + QStringLiteral("/acoustic-model");
    QDir().mkpath(acoustic);
    const QDir source(english.acousticModel);
    for (const QString& f : source.entryList(QDir::Files))
        QFile::link(source.filePath(f), acoustic + u'/' + f);
    QFile::link(english.dictionary, root + QStringLiteral("/dictionary.dict"));
    QFile::link(english.languageModel, root + QStringLiteral("/language-model.lm.bin"));
    const QString damaged = acoustic + u'/' + file;
    if (damage != Damage::none)
        QFile::remove(damaged);
    if (damage == Damage::randomBytes) {
        std::mt19937 random(std::hash<QString>()(file));
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random());
        QFile f(damaged);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    } else if (damage == Damage::namedPipe) {
        EXPECT_EQ(mkfifo(QFile::encodeName(damaged).constData(), 0600), 0);
    }
    return root;
}

SpeechModel modelIn(const QString& root, bool userInstalled)
{
    SpeechModel model;
    model.locale = QStringLiteral("en-US");
    model.acousticModel = root + QStringLiteral("/acoustic-model");
    model.dictionary = root + QStringLiteral("/dictionary.dict");
    model.languageModel = root + QStringLiteral("/language-model.lm.bin");
    model.userInstalled = userInstalled;
    return model;
}

// Whether a process runs (a zombie left for its parent to collect runs no
// more and holds no file).
bool isRunning(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

bool endsWithin(pid_t pid, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (isRunning(pid)) {
        if (timer.elapsed() > milliseconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

QStringList openFilesOf(pid_t pid)
{
    QStringList files;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        files << fd.symLinkTarget();
    return files;
}

} // namespace

// A damaged model is found out within seconds in a program that has used
// the session bus (whose exit handler would hold a forked copy of the
// program for good), and the same intact model is found usable.
TEST(PocketSphinxModelCheck, DamagedModelsAreFoundOutWithinSeconds)
{
    ASSERT_TRUE(QFileInfo(kChild).isExecutable()) << "build lunavek_model_check_child first";
    const struct {
        const char* file;
        Damage damage;
    } cases[] = {
        { "mdef", Damage::randomBytes },
        { "means", Damage::randomBytes },
        { "variances", Damage::randomBytes },
        { "transition_matrices", Damage::randomBytes },
        { "sendump", Damage::randomBytes },
        { "feat.params", Damage::namedPipe },
    };
    QStringList roots { englishModelWith(QStringLiteral("intact")) };
    for (const auto& c : cases)
        roots << englishModelWith(QLatin1String(c.file), QLatin1String(c.file), c.damage);
    const QString held = lunavek::test::makeTempDir(QStringLiteral("held")) + QStringLiteral("/library");

    QProcess child;
    child.start(kChild, QStringList { QStringLiteral("check"), held } + roots);
    ASSERT_TRUE(child.waitForStarted());
    if (!child.waitForFinished(40000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the checks took more than 40 s: " << child.readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), roots.size());
    for (qsizetype i = 0; i < roots.size(); ++i) {
        const QStringList fields = lines[i].split(u' ');
        ASSERT_EQ(fields.size(), 3) << lines[i].toStdString();
        EXPECT_EQ(fields[0], roots[i]);
        EXPECT_EQ(fields[1], i == 0 ? QStringLiteral("usable") : QStringLiteral("unusable")) << lines[i].toStdString();
        if (i > 0) {
            EXPECT_LT(fields[2].toInt(), 5000) << lines[i].toStdString();
        }
    }
}

// The check runs in a program of its own that holds none of the program's
// files and ends with the program, however the program ends: here the check
// would wait on a named pipe for good.
TEST(PocketSphinxModelCheck, TheCheckEndsWithTheProgramAndHoldsNoneOfItsFiles)
{
    ASSERT_TRUE(QFileInfo(kChild).isExecutable()) << "build lunavek_model_check_child first";
    const QString root = englishModelWith(QStringLiteral("pipe"), QStringLiteral("feat.params"), Damage::namedPipe);
    const QString held = lunavek::test::makeTempDir(QStringLiteral("held")) + QStringLiteral("/library");
    const struct {
        const char* name;
        const char* mode;
        int signal; // 0: the program leaves main on its own
    } endings[] = {
        { "return from main", "return", 0 },
        { "SIGTERM", "wait", SIGTERM },
        { "SIGKILL", "wait", SIGKILL },
    };
    for (const auto& e : endings) {
        QProcess child;
        child.start(kChild, { QStringLiteral("probe"), held, root, QLatin1String(e.mode) });
        ASSERT_TRUE(child.waitForStarted()) << e.name;
        QByteArray out;
        while (!out.contains('\n')) {
            ASSERT_TRUE(child.waitForReadyRead(20000)) << e.name << ": " << child.readAllStandardError().toStdString();
            out += child.readAllStandardOutput();
        }
        const QList<QByteArray> words = out.trimmed().split(' ');
        ASSERT_EQ(words.size(), 2) << out.toStdString();
        const pid_t check = pid_t(words[1].toInt());
        ASSERT_GT(check, 0);
        // The child shows up before it has become the checking program; its
        // files count from then on.
        const auto checking = [check] {
            return !isRunning(check)
                || QFileInfo(QStringLiteral("/proc/%1/exe").arg(check))
                       .symLinkTarget()
                       .endsWith(QStringLiteral("/lunavek-model-check"));
        };
        EXPECT_TRUE(QTest::qWaitFor(checking, 5000)) << e.name;
        if (e.signal == 0 || isRunning(check)) {
            EXPECT_FALSE(openFilesOf(check).contains(QFileInfo(held).canonicalFilePath())) << e.name;
        }
        if (e.signal != 0) {
            ASSERT_EQ(::kill(pid_t(child.processId()), e.signal), 0);
        }
        ASSERT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(20000)) << e.name;
        EXPECT_TRUE(endsWithin(check, 5000)) << e.name << ": the check outlived the program";
    }
}

// A packaged model is checked like one the user installed: a damaged one
// gives the fallback, and the program goes on.
TEST(PocketSphinxModelCheck, DamagedPackagedModelIsUnavailableAndTheProgramGoesOn)
{
    const SpeechModel model
        = modelIn(englishModelWith(QStringLiteral("packaged"), QStringLiteral("mdef"), Damage::randomBytes), false);
    PocketSphinxRecognizer recognizer;
    auto transcriber = std::make_shared<PocketSphinxTranscriber>(
        TranscriberKind::speech, SpeechLocale::fromIdentifier(QStringLiteral("en-US")), model);
    EXPECT_EQ(QCoro::waitFor(recognizer.assetStatus({ transcriber })), AssetStatus::supported);
    auto analyzer
        = recognizer.makeAnalyzer({ transcriber }, { AnalyzerPriority::userInitiated, ModelRetention::whileInUse });
    ASSERT_TRUE(QCoro::waitFor(analyzer->setContext({ { QStringLiteral("good evening") } })));
    const auto prepared = QCoro::waitFor(analyzer->prepareToAnalyze(AudioFormat(16000, 1, SampleFormat::int16, true)));
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error().kind, ErrorKind::unavailable);
    QCoro::waitFor(analyzer->cancelAndFinishNow());
}
