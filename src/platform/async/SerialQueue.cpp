#include "platform/async/SerialQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <pthread.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace lunavek::platform {

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)), m_state(std::make_shared<State>())
{
    // Thread names are limited to 15 bytes; keep the tail, which is the distinctive part.
    QByteArray name = m_label.toUtf8();
    if (name.size() > 15)
        name = name.right(15);
    m_thread = std::thread(&SerialQueue::run, m_state, name);
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void SerialQueue::post(std::function<void()> work)
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->work.push_back(std::move(work));
    }
    m_state->wake.notify_one();
}

void SerialQueue::sync(const std::function<void()>& work)
{
    if (isCurrent()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    post([&] {
        work();
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::run(std::shared_ptr<State> state, QByteArray name)
{
    pthread_setname_np(pthread_self(), name.constData());
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->work.empty(); });
            if (state->work.empty())
                return;
            work = std::move(state->work.front());
            state->work.pop_front();
        }
        work();
    }
}

void postToMain(QObject* context, std::function<void()> fn)
{
    QObject* target = context ? context : QCoreApplication::instance();
    if (!target)
        return;
#if defined(__SANITIZE_THREAD__)
    // Qt hands the call over behind locks ThreadSanitizer cannot see; say
    // that what the poster wrote before posting happens before the call
    // runs. The call is too big to sit inside std::function, so it stays at
    // one heap address from here to the main thread, which names it without
    // reading it.
    struct Handoff {
        std::function<void()> call;
        void operator()()
        {
            __tsan_acquire(this);
            call();
        }
    };
    fn = Handoff { std::move(fn) };
    __tsan_release(fn.target<Handoff>());
#endif
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace lunavek::platform
