/*
 * Keeps the screen saver inhibited while at least one session is active. setActive() updates the
 * session ids and calls begin() or end() when the first arrives or the last leaves. Cookies may
 * arrive late, so m_held says what is wanted now, while m_cookie and m_requestPending track what
 * the inhibitor has been asked.
 */
#include "platform/desktop/PrompterActivity.h"

#include "platform/desktop/DBusScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QPointer>

namespace lunavek {

PrompterActivity::PrompterActivity(platform::ScreenSaverInhibitor& inhibitor, QObject* parent)
    : QObject(parent), m_inhibitor(inhibitor)
{
}

PrompterActivity::~PrompterActivity()
{
    if (m_cookie)
        m_inhibitor.uninhibit(*m_cookie);
}

PrompterActivity& PrompterActivity::shared()
{
    static PrompterActivity* activity
        = new PrompterActivity(platform::DBusScreenSaverInhibitor::shared(), QCoreApplication::instance());
    return *activity;
}

void PrompterActivity::setSessionActive(bool active, const QUuid& sessionId)
{
    shared().setActive(active, sessionId);
}

void PrompterActivity::setActive(bool active, const QUuid& sessionId)
{
    if (active)
        m_activeSessionIDs.insert(sessionId);
    else
        m_activeSessionIDs.remove(sessionId);

    // With sessions A and B, A's start calls begin(), B's start and A's end change nothing, and
    // B's end calls end().
    if (!m_activeSessionIDs.isEmpty() && !m_held)
        begin();
    else if (m_activeSessionIDs.isEmpty() && m_held)
        end();
}

void PrompterActivity::begin()
{
    m_held = true;
    emit heldChanged(true);
    // A request still on its way serves the new activity as well.
    if (m_cookie || m_requestPending)
        return;
    // Set before the call because the inhibitor may reply at once; granted() would otherwise clear
    // the flag first and it would then stay set, blocking later requests.
    m_requestPending = true;
    const quint64 request = ++m_request;
    QPointer<PrompterActivity> self(this);
    m_inhibitor.inhibit(QCoreApplication::applicationName(), QString::fromLatin1(reason),
        [self, request](std::optional<quint32> cookie) {
            if (self)
                self->granted(request, cookie);
        });
}

void PrompterActivity::end()
{
    m_held = false;
    emit heldChanged(false);
    if (m_cookie) {
        m_inhibitor.uninhibit(*m_cookie);
        m_cookie.reset();
    }
    // A pending request is lifted when its answer comes (granted()).
}

void PrompterActivity::granted(quint64 request, std::optional<quint32> cookie)
{
    if (request != m_request)
        return;
    m_requestPending = false;
    // After a refusal m_held stays true without a cookie; the next begin() asks again.
    if (!cookie)
        return;
    // If the activity ended while the request was pending, its cookie is given back at once. If it
    // ended and began again, the cookie is kept for the new activity.
    if (m_held)
        m_cookie = cookie;
    else
        m_inhibitor.uninhibit(*cookie);
}

} // namespace lunavek
