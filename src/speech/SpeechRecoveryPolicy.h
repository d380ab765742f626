#pragma once

#include "platform/async/Error.h"
#include "platform/async/Scheduler.h"

#include <QString>

#include <functional>
#include <optional>

namespace lunavek {

// How both speech front ends recover from a recogniser that failed while
// listening: the n-th failure in a row is retried after n × 300 ms, and the
// fourth failure in a row gives up with a message for the reader. A
// transcript (or a fresh start) makes the count begin again.
//
// Main thread only. The pending retry is a timer on the injected scheduler;
// it is dropped when the policy goes away.
class SpeechRecoveryPolicy {
public:
    static constexpr int maxConsecutiveFailures = 3;
    static constexpr double retryStepSeconds = 0.3;

    explicit SpeechRecoveryPolicy(platform::Scheduler& scheduler);
    ~SpeechRecoveryPolicy();
    SpeechRecoveryPolicy(const SpeechRecoveryPolicy&) = delete;
    SpeechRecoveryPolicy& operator=(const SpeechRecoveryPolicy&) = delete;

    // Consecutive failures so far (`recoveryAttempts`).
    int attempts() const { return m_attempts; }
    // A transcript arrived or listening starts afresh.
    void reset() { m_attempts = 0; }

    // Counts one more failure. Past the limit it returns the message to show
    // and schedules nothing; otherwise it replaces any pending retry with
    // retry, run after attempts × 300 ms, and returns nothing.
    std::optional<QString> recordFailure(const platform::Error& error, std::function<void()> retry);

    // Drops the pending retry, if any.
    void cancelRetry();
    bool hasPendingRetry() const { return m_retry.isActive(); }

    // "语音识别连续恢复失败：" followed directly by the error's message.
    static QString giveUpMessage(const platform::Error& error);

private:
    platform::Scheduler& m_scheduler;
    platform::TimerHandle m_retry;
    int m_attempts = 0;
};

} // namespace lunavek
