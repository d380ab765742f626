/*
 * Turns a microphone failure into a message key, the key into text in the interface language, and
 * both into an error value with a matching kind.
 */
#include "speech/VoiceFollowError.h"

#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"

namespace lunavek {

QString errorDescriptionKey(VoiceFollowError error)
{
    switch (error) {
    case VoiceFollowError::permissionDenied:
        return QStringLiteral(LUNAVEK_KEY("麦克风权限未开启。请在系统设置中允许 Lunavek 使用麦克风。"));
    case VoiceFollowError::audioInputUnavailable:
        return QStringLiteral(LUNAVEK_KEY("无法启动麦克风，请检查是否被其他应用占用。"));
    }
    return {};
}

QString errorDescription(VoiceFollowError error)
{
    return appLocalizedString(errorDescriptionKey(error));
}

platform::Error makeError(VoiceFollowError error)
{
    const auto kind = error == VoiceFollowError::permissionDenied ? platform::ErrorKind::permission
                                                                  : platform::ErrorKind::unavailable;
    // The text is looked up here once, so an error already made keeps its wording if the language
    // changes later.
    return { kind, errorDescription(error) };
}

} // namespace lunavek
