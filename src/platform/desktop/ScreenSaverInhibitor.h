#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace lunavek::platform {

// Keeps the display from blanking while the user reads. Inhibit asks the
// desktop's screen saver to stay off and answers, later and on the main
// thread, with the cookie that lifts the request again, or with nothing when
// there is no screen saver to ask (no session bus, no service, a refusal).
// Main thread only.
class ScreenSaverInhibitor {
public:
    using Cookie = quint32;
    using Reply = std::function<void(std::optional<Cookie>)>;

    virtual ~ScreenSaverInhibitor() = default;
    virtual void inhibit(const QString& applicationName, const QString& reason, Reply reply) = 0;
    virtual void uninhibit(Cookie cookie) = 0;
};

} // namespace lunavek::platform
