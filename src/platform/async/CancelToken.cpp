#include "platform/async/CancelToken.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace lunavek::platform {

CancelToken::CancelToken() : m_state(std::make_shared<State>()) { }

CancelToken CancelToken::none()
{
    return CancelToken();
}

void CancelToken::cancel() const
{
    std::vector<Callback> callbacks;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        callbacks.swap(m_state->callbacks);
    }
    // The cancelling thread may be any thread, and a context may be deleted
    // on its own thread meanwhile; so never touch a context here. The
    // application object lives as long as the program: hand each callback to
    // the main thread, which checks that its context still exists and runs it
    // there or passes it on to the context's own thread.
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    for (auto& cb : callbacks) {
        auto deliver = [context = std::move(cb.context), fn = std::move(cb.fn)]() mutable {
            if (!context)
                return;
            if (context->thread() == QThread::currentThread())
                fn();
            else
                QMetaObject::invokeMethod(context.data(), std::move(fn), Qt::QueuedConnection);
        };
        QMetaObject::invokeMethod(app, std::move(deliver), Qt::QueuedConnection);
    }
}

bool CancelToken::isCancelled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

quint64 CancelToken::onCancel(QObject* context, std::function<void()> fn) const
{
    std::unique_lock lock(m_state->mutex);
    const quint64 id = m_state->nextId++;
    if (m_state->cancelled) {
        lock.unlock();
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
        return id;
    }
    m_state->callbacks.push_back({ id, context, std::move(fn) });
    return id;
}

void CancelToken::removeCallback(quint64 id) const
{
    std::lock_guard lock(m_state->mutex);
    std::erase_if(m_state->callbacks, [id](const Callback& c) { return c.id == id; });
}

} // namespace lunavek::platform
