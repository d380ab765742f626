/*
 * Turns a failure into its localized message; a value outside the enumeration falls past the
 * switch to an empty string.
 */
#include "speech/RecordingFollowFailure.h"

#include "platform/i18n/Localization.h"

namespace lunavek {

QString errorDescription(RecordingFollowFailure failure)
{
    switch (failure) {
    case RecordingFollowFailure::noAudioOutput:
        return appLocalizedString(QStringLiteral("摄像头音频流不可用于语音跟读，视频录制保持正常。"));
    }
    return {};
}

} // namespace lunavek
