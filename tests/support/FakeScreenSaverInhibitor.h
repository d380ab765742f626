#pragma once

#include "platform/desktop/ScreenSaverInhibitor.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace lunavek::test {

// A screen saver that answers Inhibit only when the test says so.
class FakeScreenSaverInhibitor final : public platform::ScreenSaverInhibitor {
public:
    struct Request {
        QString applicationName;
        QString reason;
        Reply reply;
    };

    void inhibit(const QString& applicationName, const QString& reason, Reply reply) override
    {
        ++inhibitCalls;
        if (answerAtOnce) {
            reply(answerAtOnce.value());
            return;
        }
        pending.push_back({ applicationName, reason, std::move(reply) });
    }
    void uninhibit(Cookie cookie) override { lifted.append(cookie); }

    // Answers the oldest pending request with cookie (none: a refusal).
    void answer(std::optional<Cookie> cookie)
    {
        Request request = std::move(pending.front());
        pending.erase(pending.begin());
        request.reply(cookie);
    }

    // Set: every request is answered inside inhibit() with this value.
    std::optional<std::optional<Cookie>> answerAtOnce;
    int inhibitCalls = 0;
    std::vector<Request> pending;
    QList<Cookie> lifted;
};

} // namespace lunavek::test
