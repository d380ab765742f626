/*
 * Counts failures in a row and keeps at most one retry timer armed; the failure past the limit
 * produces a message instead of a timer.
 */
#include "speech/SpeechRecoveryPolicy.h"

#include "platform/i18n/Localization.h"

namespace lunavek {

SpeechRecoveryPolicy::SpeechRecoveryPolicy(platform::Scheduler& scheduler) : m_scheduler(scheduler) { }

SpeechRecoveryPolicy::~SpeechRecoveryPolicy()
{
    cancelRetry();
}

std::optional<QString> SpeechRecoveryPolicy::recordFailure(const platform::Error& error, std::function<void()> retry)
{
    // The count rises first, so failures 1, 2 and 3 wait 0.3, 0.6 and 0.9 s, and the fourth (4 >
    // 3) gives up.
    m_attempts += 1;
    if (m_attempts > maxConsecutiveFailures) {
        cancelRetry();
        return giveUpMessage(error);
    }
    cancelRetry();
    m_retry = m_scheduler.singleShot(m_attempts * retryStepSeconds, std::move(retry));
    return std::nullopt;
}

void SpeechRecoveryPolicy::cancelRetry()
{
    m_retry.cancel();
    m_retry = {};
}

QString SpeechRecoveryPolicy::giveUpMessage(const platform::Error& error)
{
    return appLocalizedString(QStringLiteral("语音识别连续恢复失败：")) + error.message;
}

} // namespace lunavek
