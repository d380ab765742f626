#include "platform/async/CancelToken.h"

#include <QMetaObject>

namespace lunavek::platform {

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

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
    for (auto& cb : callbacks) {
        if (cb.context)
            QMetaObject::invokeMethod(cb.context, std::move(cb.fn), Qt::QueuedConnection);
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
    m_state->callbacks.push_back({id, context, std::move(fn)});
    return id;
}

void CancelToken::removeCallback(quint64 id) const
{
    std::lock_guard lock(m_state->mutex);
    std::erase_if(m_state->callbacks, [id](const Callback& c) { return c.id == id; });
}

} // namespace lunavek::platform
