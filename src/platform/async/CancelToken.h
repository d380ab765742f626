#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lunavek::platform {

// A shared flag that asynchronous work checks after its waits. Copies share
// the flag; cancelling any copy cancels them all. Thread-safe: a capture or
// audio thread may cancel, and callbacks registered with onCancel run on the
// thread of their context object (normally the main thread).
class CancelToken {
public:
    CancelToken();

    void cancel() const;
    bool isCancelled() const;

    // Runs fn on context's thread once the token is cancelled (at once, queued,
    // when it already is). Returns an id for removeCallback.
    quint64 onCancel(QObject* context, std::function<void()> fn) const;
    void removeCallback(quint64 id) const;

    // A token that can never be cancelled.
    static CancelToken none();

    friend bool operator==(const CancelToken& a, const CancelToken& b) { return a.m_state == b.m_state; }

private:
    struct Callback {
        quint64 id;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    struct State {
        std::mutex mutex;
        bool cancelled = false;
        quint64 nextId = 1;
        std::vector<Callback> callbacks;
    };
    std::shared_ptr<State> m_state;
};

} // namespace lunavek::platform
