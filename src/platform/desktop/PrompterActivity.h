#pragma once

#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

namespace lunavek {

namespace platform {
class ScreenSaverInhibitor;
}

// Keeps the display awake while at least one prompter session asks for it.
// Sessions (one per window) register by id; the first one in starts one
// screen-saver inhibition, the last one out lifts it. The inhibition is
// asked for asynchronously: when the last session leaves before the answer
// arrives, the inhibition is lifted as soon as its cookie comes back.
// Main thread only.
class PrompterActivity : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool held READ isHeld NOTIFY heldChanged)
public:
    explicit PrompterActivity(platform::ScreenSaverInhibitor& inhibitor, QObject* parent = nullptr);
    ~PrompterActivity() override;

    // The process-wide registry on the desktop's screen saver.
    static PrompterActivity& shared();
    // Registers or unregisters the session with the shared registry.
    static void setSessionActive(bool active, const QUuid& sessionId);

    void setActive(bool active, const QUuid& sessionId);

    const QSet<QUuid>& activeSessionIDs() const { return m_activeSessionIDs; }
    // Whether the activity is held: exactly while some session wants it.
    bool isHeld() const { return m_held; }
    // Whether the screen saver has granted the inhibition (a cookie is held).
    bool isInhibiting() const { return m_cookie.has_value(); }

    static constexpr const char* reason = "Lunavek Teleprompter Session";

signals:
    void heldChanged(bool held);

private:
    void begin();
    void end();
    void granted(quint64 request, std::optional<quint32> cookie);

    platform::ScreenSaverInhibitor& m_inhibitor;
    QSet<QUuid> m_activeSessionIDs;
    bool m_held = false;
    bool m_requestPending = false;
    quint64 m_request = 0;
    std::optional<quint32> m_cookie;
};

} // namespace lunavek
