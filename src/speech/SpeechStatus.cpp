/*
 * Turns a speech engine error into text for the reader: a switch picks a fixed key, which is
 * translated at the moment of the call.
 */
#include "speech/SpeechStatus.h"

#include "platform/i18n/Localization.h"

namespace lunavek {

QString errorDescriptionKey(LongFormSpeechError error)
{
    // There is no default case, so a compiler that checks enum switches can point out a new error
    // that has no message.
    switch (error) {
    case LongFormSpeechError::unsupportedLocale:
        return QStringLiteral(LUNAVEK_KEY("当前语言暂不支持设备端实时识别，已切换为匀速提词。"));
    case LongFormSpeechError::modelUnavailable:
        return QStringLiteral(LUNAVEK_KEY("无法加载设备端语音模型，请安装后重试或改用匀速提词。"));
    case LongFormSpeechError::audioFormatUnavailable:
        return QStringLiteral(LUNAVEK_KEY("当前麦克风音频格式无法用于实时识别，已切换为匀速提词。"));
    case LongFormSpeechError::audioConversionFailed:
        return QStringLiteral(LUNAVEK_KEY("麦克风音频无法转换为识别格式。"));
    case LongFormSpeechError::recognitionStalled:
        return QStringLiteral(LUNAVEK_KEY("检测到持续朗读，但识别结果长时间没有更新。"));
    case LongFormSpeechError::audioInputMissing:
        return QStringLiteral(LUNAVEK_KEY("未收到麦克风音频，请检查系统输入设备后重试。"));
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString errorDescription(LongFormSpeechError error)
{
    return appLocalizedString(errorDescriptionKey(error));
}

} // namespace lunavek
