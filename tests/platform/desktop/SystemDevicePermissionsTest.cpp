/*
 * Checks how camera and microphone permission is worked out from what the system lets this user
 * open. Ordinary files in a temporary folder play the device nodes, and a small local server plays
 * an audio server that refuses clients. Each table row builds its own surroundings first and
 * creates the permissions object last, then compares the authorization or the answer of the
 * coroutine request. Rows that rely on file modes are skipped under root, where a refusal cannot
 * show.
 */
#include "platform/desktop/SystemDevicePermissions.h"
#include "platform/async/SerialQueue.h"
#include "platform/desktop/CaptureSystem.h"

#include "support/CaptureTestDevices.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

// A device node this user may (mode rw) or may not (mode r) open.
void makeNode(const QString& path, bool usable)
{
    // Nodes such as snd/pcmC0D0c sit one folder deeper than the device root, so the parent folders
    // are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The mode is narrowed only after the file was created and closed, because creating it needs
    // write access. The file itself is an ordinary one; only its permissions matter here.
    QFile::setPermissions(path, usable ? QFile::ReadOwner | QFile::WriteOwner : QFile::ReadOwner);
}

// Root may open anything: refusals by file mode cannot be seen then.
bool modesRefuse()
{
    return ::geteuid() != 0;
}

// An audio server that turns every client away: it accepts the connection
// and closes it at once.
class RefusingAudioServer {
public:
    // The socket is bound and listening before the constructor returns, so a client may connect at
    // once without waiting for the thread to reach accept.
    explicit RefusingAudioServer(const QString& path) : m_path(path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(m_socket, 8), 0);
        // The thread blocks in accept until the destructor shuts the listening socket down; accept
        // then fails with a negative result and the loop ends.
        m_thread = std::thread([this] {
            while (true) {
                const int client = ::accept(m_socket, nullptr, nullptr);
                if (client < 0)
                    return;
                ::close(client);
            }
        });
    }
    // The order matters: the shutdown wakes the blocked accept, the join waits for the thread to
    // leave, and only then is the descriptor closed, so the thread cannot accept on a number that
    // was already given away.
    ~RefusingAudioServer()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
        QFile::remove(m_path);
    }

private:
    QString m_path;
    int m_socket = -1;
    std::thread m_thread;
};

struct Answer {
    bool granted = false;
    bool onMainThread = false;
};

// Records the thread on which the coroutine resumes after the await, along with the answer itself.
Task<Answer> request(DevicePermissions& permissions, CaptureMediaType mediaType)
{
    const bool granted = co_await permissions.requestAccess(mediaType);
    co_return Answer { granted, isMainThread() };
}

} // namespace

TEST(SystemDevicePermissions, DeviceNodesDecideTheCamera)
{
    const QString dev = test::makeTempDir("dev");
    SystemDevicePermissions permissions(dev);
    EXPECT_EQ(permissions.authorization(CaptureMediaType::video), DeviceAuthorization::notDetermined);

    makeNode(dev + "/video0", false);
    if (modesRefuse()) {
        EXPECT_EQ(permissions.authorization(CaptureMediaType::video), DeviceAuthorization::denied);
    }
    // video0 is still there and still refuses; one node that opens is enough to count as
    // authorized.
    makeNode(dev + "/video1", true);
    EXPECT_EQ(permissions.authorization(CaptureMediaType::video), DeviceAuthorization::authorized);
}

TEST(SystemDevicePermissions, TheAudioServerElseTheSoundNodesDecideTheMicrophone)
{
    struct Case {
        const char* name;
        bool server; // a server listens on the socket
        bool staleSocket; // something else is at the socket's path
        std::optional<bool> node; // a capture node, usable or not
        DeviceAuthorization expected;
        bool needsModes;
    };
    const Case cases[] = {
        { "no capture node", false, false, std::nullopt, DeviceAuthorization::notDetermined, false },
        { "a usable capture node", false, false, true, DeviceAuthorization::authorized, false },
        { "a capture node refusing this user", false, false, false, DeviceAuthorization::denied, true },
        { "a socket left behind: the nodes decide", false, true, true, DeviceAuthorization::authorized, false },
        { "a server that refuses, whatever the nodes say", true, false, true, DeviceAuthorization::denied, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Under root the read-only node would open, and the row's expected denial could not occur.
        if (c.needsModes && !modesRefuse())
            continue;
        const QString dev = test::makeTempDir("dev");
        const QString socket = test::makeTempDir("run") + "/native";
        if (c.node)
            makeNode(dev + "/snd/pcmC0D0c", *c.node);
        // Present in every row, so the "no capture node" row also shows that a playback node does
        // not count as a microphone.
        makeNode(dev + "/snd/pcmC0D0p", true); // playback: no microphone
        std::optional<RefusingAudioServer> server;
        if (c.server)
            server.emplace(socket);
        // An ordinary file at the socket path cannot be connected to, so the answer has to come
        // from the nodes.
        if (c.staleSocket)
            makeNode(socket, true);
        SystemDevicePermissions permissions(dev, nullptr, socket);
        EXPECT_EQ(permissions.authorization(CaptureMediaType::audio), c.expected);
        // Only a denial turns the request down: the row with no capture node is notDetermined and
        // is still granted.
        EXPECT_EQ(QCoro::waitFor(permissions.requestAccess(CaptureMediaType::audio)),
            c.expected != DeviceAuthorization::denied);
    }
}

TEST(SystemDevicePermissions, ACameraThatExistsButCannotBeOpenedIsRefused)
{
    struct Case {
        const char* name;
        std::vector<CaptureDevicePtr> devices;
        std::optional<bool> node; // a video node, usable or not
        bool cameraAllowed;
        bool needsModes;
    };
    const Case cases[] = {
        { "openable", { CaptureSystem::syntheticCamera(), CaptureSystem::syntheticMicrophone() }, std::nullopt, true,
            false },
        { "unopenable", { test::unopenableCamera(), CaptureSystem::syntheticMicrophone() }, std::nullopt, false,
            false },
        { "no camera at all", { CaptureSystem::syntheticMicrophone() }, std::nullopt, true, false },
        { "openable, usable node", { CaptureSystem::syntheticCamera() }, true, true, false },
        { "openable, but the nodes refuse this user", { CaptureSystem::syntheticCamera() }, false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsModes && !modesRefuse())
            continue;
        const QString dev = test::makeTempDir("dev");
        if (c.node)
            makeNode(dev + "/video0", *c.node);
        SystemDevicePermissions permissions(dev, std::make_shared<CaptureDeviceList>(c.devices), QString());
        const Answer camera = QCoro::waitFor(request(permissions, CaptureMediaType::video));
        // Both checks must pass: an openable camera is refused when its node is read-only, and a
        // usable node does no harm. With no camera in the list there is nothing to refuse, so the
        // request is granted.
        EXPECT_EQ(camera.granted, c.cameraAllowed);
        EXPECT_TRUE(camera.onMainThread);
        // The microphone is granted in every row, even the last two, whose lists hold only a
        // camera.
        EXPECT_TRUE(QCoro::waitFor(permissions.requestAccess(CaptureMediaType::audio)));
    }
}
