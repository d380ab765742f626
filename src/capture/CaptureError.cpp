/*
 * Turns a CaptureError into localized text for the user and into a platform::Error with a matching
 * kind. toError carries only the general text; a session's own reason is added by the two-argument
 * errorDescription.
 */
#include "capture/CaptureError.h"

#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"

namespace lunavek {

QString errorDescription(CaptureError error)
{
    switch (error) {
    case CaptureError::cameraPermission:
        return appLocalizedString(QStringLiteral("相机权限未开启，请在设置中授权或切换到只提词。"));
    case CaptureError::microphonePermission:
        return appLocalizedString(QStringLiteral("麦克风权限未开启，无法录制有声视频。"));
    case CaptureError::deviceUnavailable:
        return appLocalizedString(QStringLiteral("无法找到可用的前置摄像头或麦克风。"));
    case CaptureError::sessionConfiguration:
        return appLocalizedString(QStringLiteral("相机启动失败，请关闭占用相机的其他应用后重试。"));
    }
    // Reached only by a value outside the cases above, which gives an empty text.
    return {};
}

QString errorDescription(CaptureError error, const QString& reason)
{
    const QString text = errorDescription(error);
    // The reason goes on a line of its own, untranslated.
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

platform::Error toError(CaptureError error)
{
    using platform::ErrorKind;
    // Both permission errors end in the last branch, as would any enumerator added later.
    const ErrorKind kind = error == CaptureError::deviceUnavailable ? ErrorKind::unavailable
        : error == CaptureError::sessionConfiguration               ? ErrorKind::unsupported
                                                                    : ErrorKind::permission;
    return platform::Error { kind, errorDescription(error) };
}

} // namespace lunavek
