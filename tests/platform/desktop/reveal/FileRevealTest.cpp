/*
 * Tests showing a file in the desktop's file manager, opening it and copying it to the clipboard.
 * The D-Bus part runs against a dbus-daemon started for each fixture test, with a fake file
 * manager registered on it from the same process. An opener function passed to each object records
 * the URLs it gets, so the fallback to the folder can be seen without opening anything. The
 * remaining tests use a connection name that was never connected, which stands for a desktop
 * without a bus.
 */
#include "platform/desktop/FileReveal.h"

#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek::platform;

namespace {

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public slots:
    // The slot is exported under its own name, so the name and the argument types form the D-Bus
    // method that the caller looks for.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

// A dbus-daemon of this test alone, so nothing reaches the real desktop.
class PrivateBus : public ::testing::Test {
protected:
    // The daemon prints its address to standard output, descriptor 1, where readLine picks it up.
    // With --nofork it stays the direct child of this process, so terminate() in TearDown reaches
    // it.
    void SetUp() override
    {
        daemon.setProgram(QStringLiteral("dbus-daemon"));
        daemon.setArguments({ "--session", "--nofork", "--print-address=1" });
        daemon.start();
        ASSERT_TRUE(daemon.waitForStarted());
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    // Connections are dropped before the daemon ends. Qt keeps them by name for the whole process,
    // so one left behind would be handed to a later test that asks for the same name.
    void TearDown() override
    {
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    QDBusConnection connect(const QString& name)
    {
        names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess daemon;
    QString address;
    QStringList names;
};

} // namespace

TEST_F(PrivateBus, RevealAsksTheFileManagerAndFallsBackToTheFolder)
{
    // The space and the '#' are deliberate test input: unless it is encoded, '#' would start a URL
    // fragment and cut the file name short.
    const QUrl file = QUrl::fromLocalFile(lunavek::test::makeTempDir("reveal") + "/My Take #1.mov");
    QList<QUrl> opened;
    auto opener = [&](const QUrl& url) {
        opened << url;
        return true;
    };

    // No file manager on the bus: the folder is opened instead.
    DesktopFileReveal lonely(connect("client"), opener);
    lonely.revealInFileManager(file);
    // qWaitFor runs the event loop, so a D-Bus reply that arrives later can still lead to the
    // folder being opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QList<QUrl> { QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()) });

    // With one: it is shown the file, URI-encoded, and nothing else opens.
    QDBusConnection server = connect("server");
    FakeFileManager manager;
    ASSERT_TRUE(server.registerObject(DesktopFileReveal::kPath, &manager, QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so a caller that sees the name also
    // finds the object.
    ASSERT_TRUE(server.registerService(DesktopFileReveal::kService));
    opened.clear();
    // The same object as before now reaches the file manager, so the outcome is not settled when
    // it is built.
    lonely.revealInFileManager(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 10000));
    EXPECT_EQ(manager.shown.front(), QStringList { file.toString(QUrl::FullyEncoded) });
    EXPECT_TRUE(opened.isEmpty());

    // Without a bus at all: straight to the folder.
    opened.clear();
    DesktopFileReveal offline(QDBusConnection(QStringLiteral("no-such-connection")), opener);
    offline.revealInFileManager(file);
    // Checked without waiting: with no bus the opener has already run when the call returns.
    EXPECT_EQ(opened.size(), 1);

    offline.openWithDefaultApplication(file);
    EXPECT_EQ(opened.last(), file);
}

TEST(DesktopFileReveal, SaysWhenNothingOnTheDesktopTookTheFile)
{
    const QUrl file = QUrl::fromLocalFile("/tmp/some take.mov");
    // No bus and no launcher: neither the folder nor the file opens.
    DesktopFileReveal reveal(QDBusConnection(QStringLiteral("no-such-connection")), [](const QUrl&) { return false; });
    std::vector<bool> answers;
    reveal.revealInFileManager(file, [&](bool handled) { answers.push_back(handled); });
    reveal.openWithDefaultApplication(file, [&](bool handled) { answers.push_back(handled); });
    // Both callbacks have run by now with the opener's false, so the caller learns that nothing
    // took the file.
    EXPECT_EQ(answers, (std::vector<bool> { false, false }));

    DesktopFileReveal working(QDBusConnection(QStringLiteral("no-such-connection")), [](const QUrl&) { return true; });
    working.revealInFileManager(file, [&](bool handled) { answers.push_back(handled); });
    working.openWithDefaultApplication(file, [&](bool handled) { answers.push_back(handled); });
    EXPECT_EQ(answers, (std::vector<bool> { false, false, true, true }));
}

TEST(DesktopFileReveal, CopiesTheFileForFileManagersAndChatPrograms)
{
    const QUrl file = QUrl::fromLocalFile("/tmp/some take.mov");
    DesktopFileReveal reveal(QDBusConnection(QStringLiteral("no-such-connection")), [](const QUrl&) { return true; });
    reveal.copyToClipboard(file);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), QList<QUrl> { file });
    // This format is the word "copy", a newline and the encoded URL, with no newline at the end;
    // the space becomes %20.
    EXPECT_EQ(data->data("x-special/gnome-copied-files"), QByteArray("copy\nfile:///tmp/some%20take.mov"));
}

#include "FileRevealTest.moc"
