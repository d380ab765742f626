/*
 * Maps each failure to its message key and back, and looks up the translated text by that key.
 */
#include "recordings/RecordingPlaybackFailure.h"

#include "platform/i18n/Localization.h"

namespace lunavek {

QString rawValue(RecordingPlaybackFailure failure)
{
    switch (failure) {
    case RecordingPlaybackFailure::missingFile:
        return QStringLiteral(LUNAVEK_KEY("视频文件不存在或无法读取。"));
    case RecordingPlaybackFailure::invalidMedia:
        return QStringLiteral(LUNAVEK_KEY("视频文件无法播放或没有有效画面。"));
    case RecordingPlaybackFailure::playback:
        return QStringLiteral(LUNAVEK_KEY("视频播放失败，请重试。"));
    }
    return {};
}

std::optional<RecordingPlaybackFailure> recordingPlaybackFailureFromRawValue(const QString& raw)
{
    // Searching through rawValue keeps both directions in step. A new case has to join this list
    // too, or its text would read back as nullopt.
    for (auto failure : { RecordingPlaybackFailure::missingFile, RecordingPlaybackFailure::invalidMedia,
             RecordingPlaybackFailure::playback }) {
        if (rawValue(failure) == raw)
            return failure;
    }
    return std::nullopt;
}

QString localizedMessage(RecordingPlaybackFailure failure, const std::optional<QLocale>& locale)
{
    // An empty locale is passed on as it is.
    return appLocalizedString(rawValue(failure), locale);
}

} // namespace lunavek
