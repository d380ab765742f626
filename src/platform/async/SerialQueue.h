#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace lunavek::platform {

// A named worker thread that runs posted work one item at a time, in order.
// The destructor runs what is already queued, then joins.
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
    void run();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    std::thread m_thread;
};

// Runs fn on the main thread (queued), or drops it when context is gone
// by then. Safe to call from any thread.
void postToMain(QObject* context, std::function<void()> fn);
bool isMainThread();

} // namespace lunavek::platform
