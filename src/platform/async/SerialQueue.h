#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace lunavek::platform {

// A named worker thread that runs posted work one item at a time, in order.
// The destructor runs what is already queued, then joins. When the last
// owner lets go from inside the queue's own work, the thread finishes the
// queue on its own and exits.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return m_label; }

    void post(std::function<void()> work);
    // Runs work on the queue and waits for it; runs inline when called from
    // the queue itself.
    void sync(const std::function<void()>& work);
    bool isCurrent() const;

private:
    // What the worker thread uses lives apart from the queue object, so the
    // thread can outlive a queue destroyed from its own work.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> work;
        bool stopping = false;
    };
    static void run(std::shared_ptr<State> state, QByteArray name);

    QString m_label;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// Runs fn on the main thread (queued), or drops it when context is gone
// by then. Safe to call from any thread.
void postToMain(QObject* context, std::function<void()> fn);
bool isMainThread();

} // namespace lunavek::platform
