/*
 * Runs the screen saver client against a fake service on a D-Bus daemon started for each test. The
 * fake holds back its reply to Inhibit until the test calls answer(), so the time between request
 * and reply can be observed. Service and client use separate named connections to the same daemon,
 * and calls travel between them as the event loop runs. The last test needs no daemon and covers a
 * client without a connection.
 */
#include "platform/desktop/DBusScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace lunavek;
using platform::DBusScreenSaverInhibitor;

namespace {

// A screen saver on a private bus. Inhibit is answered when the test says.
class FakeScreenSaverService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Calls still waiting for a reply, oldest first; answer() needs at least one.
    QList<QDBusMessage> pendingInhibits;
    QList<uint> lifted;
    QStringList reasons;

    void answer(uint cookie)
    {
        const QDBusMessage call = pendingInhibits.takeFirst();
        m_connection.send(call.createReply(QVariant::fromValue(cookie)));
    }
    // QDBusConnection has no default constructor, so this holds a placeholder until Inhibit()
    // stores the connection its call came in on.
    QDBusConnection m_connection { QString() };

public slots:
    uint Inhibit(const QString& applicationName, const QString& reason)
    {
        reasons << applicationName + QLatin1Char('/') + reason;
        // With a delayed reply Qt sends nothing when the slot returns, so the 0 below never
        // reaches the caller. The message and connection are available only during the call and
        // are therefore saved for answer().
        setDelayedReply(true);
        m_connection = connection();
        pendingInhibits.append(message());
        emit inhibitArrived();
        return 0;
    }
    void UnInhibit(uint cookie)
    {
        lifted.append(cookie);
        emit uninhibitArrived();
    }

signals:
    void inhibitArrived();
    void uninhibitArrived();
};

// Gives each test a bus of its own, so nothing depends on the desktop session or on a screen saver
// running there. Tests are skipped where the daemon is not installed.
class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // Without forking the daemon stays the child that TearDown() can kill, and it prints its
        // address on standard output, where it is read below.
        m_daemon.start(daemon, { "--session", "--nofork", "--print-address=1" });
        ASSERT_TRUE(m_daemon.waitForStarted());
        ASSERT_TRUE(m_daemon.waitForReadyRead());
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
    }
    void TearDown() override
    {
        // Qt keeps connections by name for the whole process. Unless both names are released, the
        // next test would get the old connection to a dead daemon. This also runs after a skipped
        // SetUp(), when no daemon was started.
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }
    QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(m_address, name); }

    QProcess m_daemon;
    QString m_address;
};

} // namespace

TEST_F(PrivateBus, InhibitAnswersWithTheCookieAndUnInhibitHandsItBack)
{
    QDBusConnection service = connect(QStringLiteral("service"));
    ASSERT_TRUE(service.isConnected());
    FakeScreenSaverService screenSaver;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(service.registerObject(
        QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver, QDBusConnection::ExportAllSlots));

    DBusScreenSaverInhibitor inhibitor(connect(QStringLiteral("client")));
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // cookie. A refusal is thus a set outer value with an empty inner one.
    std::optional<std::optional<quint32>> answer;
    // Set up before the request so that the arrival cannot be missed.
    QSignalSpy arrived(&screenSaver, &FakeScreenSaverService::inhibitArrived);
    inhibitor.inhibit(
        "Lunavek", "Lunavek Teleprompter Session", [&](std::optional<quint32> cookie) { answer = cookie; });
    EXPECT_FALSE(answer) << "the request does not block";
    ASSERT_TRUE(arrived.wait());
    EXPECT_EQ(screenSaver.reasons, QStringList { "Lunavek/Lunavek Teleprompter Session" });
    // The request has arrived but has no reply yet, so the callback must still be waiting.
    EXPECT_FALSE(answer);

    screenSaver.answer(1234);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::optional<quint32>(1234u));

    QSignalSpy lifted(&screenSaver, &FakeScreenSaverService::uninhibitArrived);
    inhibitor.uninhibit(1234);
    ASSERT_TRUE(lifted.wait());
    EXPECT_EQ(screenSaver.lifted, QList<uint> { 1234 });
}

TEST_F(PrivateBus, NoScreenSaverOnTheBusAnswersNothing)
{
    DBusScreenSaverInhibitor inhibitor(connect(QStringLiteral("client")));
    std::optional<std::optional<quint32>> answer;
    // The bus works but nobody owns the service name, so the call ends in an error, which must
    // reach the callback as an empty cookie.
    inhibitor.inhibit("Lunavek", "reason", [&](std::optional<quint32> cookie) { answer = cookie; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
}

TEST(DBusScreenSaverInhibitor, WithoutABusEveryRequestAnswersNothingAtOnce)
{
    DBusScreenSaverInhibitor inhibitor(QDBusConnection(QStringLiteral("not connected")));
    std::optional<std::optional<quint32>> answer;
    inhibitor.inhibit("Lunavek", "reason", [&](std::optional<quint32> cookie) { answer = cookie; });
    // No event loop has run since the request, so the callback must have been called inside
    // inhibit() itself.
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    inhibitor.uninhibit(5); // nothing to reach, nothing happens
}

#include "DBusScreenSaverInhibitorTest.moc"
