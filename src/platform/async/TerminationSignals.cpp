#include "platform/async/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace lunavek::platform {

namespace {

constexpr std::array kSignals { SIGTERM, SIGINT, SIGHUP };

// Read by the handler, so it must be lock-free.
std::atomic<int> g_writeFd { -1 };
static_assert(std::atomic<int>::is_always_lock_free);

void handOver(int signalNumber)
{
    // write() may change errno while the interrupted code is about to read it, so the old value is
    // put back at the end.
    const int savedErrno = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe means the loop has not read the earlier ones yet; it
        // will quit on those.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

struct TerminationSignals::PreviousActions {
    std::array<struct sigaction, kSignals.size()> actions {};
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readFd = fds[0];
    m_writeFd = fds[1];
    g_writeFd.store(m_writeFd);
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);

    m_previous = std::make_unique<PreviousActions>();
    struct sigaction action { };
    action.sa_handler = handOver;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &m_previous->actions[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (m_readFd < 0)
        return;
    // The old handlers come back before the descriptor is withdrawn and closed, so later signals
    // do not use the closed pipe.
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &m_previous->actions[i], nullptr);
    g_writeFd.store(-1);
    m_notifier.reset();
    ::close(m_readFd);
    ::close(m_writeFd);
}

void TerminationSignals::drain()
{
    unsigned char numbers[64];
    for (;;) {
        const ssize_t count = ::read(m_readFd, numbers, sizeof numbers);
        if (count < 0 && errno == EINTR)
            continue;
        // Once the pipe is empty, read() gives -1 with EAGAIN, which ends the loop.
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            emit received(int(numbers[i]));
    }
}

} // namespace lunavek::platform
