#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace lunavek::platform {

// Hands the signals that ask a program to end (SIGTERM at logout or
// shutdown, SIGHUP when its terminal goes, SIGINT from Ctrl+C) to the main
// event loop, so the program can leave by its normal path instead of dying
// with unsaved work. The handler only writes the signal's number to a pipe;
// received() is emitted on the main thread when the loop reads it.
//
// One instance at a time; it restores the previous handlers when it goes.
// Main thread only.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place (a pipe could be made).
    bool isActive() const { return m_readFd >= 0; }

signals:
    // Once per signal delivered.
    void received(int signalNumber);

private:
    void drain();

    int m_readFd = -1;
    int m_writeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct PreviousActions;
    std::unique_ptr<PreviousActions> m_previous;
};

} // namespace lunavek::platform
