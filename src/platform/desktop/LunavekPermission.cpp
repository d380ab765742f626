/*
 * Turns a device's authorization into a yes-or-no refusal and into the key of a status label.
 * Camera and microphone are mapped to a media type and looked up in the given permissions object,
 * while speech is answered before any lookup. An object set with setDevicePermissions() takes the
 * place of the system's.
 */
#include "platform/desktop/LunavekPermission.h"

#include "platform/desktop/SystemDevicePermissions.h"
#include "platform/i18n/Localization.h"

namespace lunavek {

namespace {

platform::DevicePermissions* g_permissions = nullptr;

platform::CaptureMediaType mediaTypeOf(LunavekPermission permission)
{
    // Whatever is not the camera becomes audio, so callers must sort out speech first, or it would
    // report the microphone's status.
    return permission == LunavekPermission::camera ? platform::CaptureMediaType::video
                                                   : platform::CaptureMediaType::audio;
}

} // namespace

platform::DevicePermissions& devicePermissions()
{
    return g_permissions ? *g_permissions : platform::SystemDevicePermissions::shared();
}

void setDevicePermissions(platform::DevicePermissions* permissions)
{
    // Only the pointer is kept, so the object must live until another is set; null brings back the
    // system's.
    g_permissions = permissions;
}

bool isDenied(LunavekPermission permission, const platform::DevicePermissions& permissions)
{
    if (permission == LunavekPermission::speech)
        return false;
    switch (permissions.authorization(mediaTypeOf(permission))) {
    case platform::DeviceAuthorization::denied:
    case platform::DeviceAuthorization::restricted:
        return true;
    // An undetermined status is no refusal, so a machine with no camera found does not count as
    // denied.
    case platform::DeviceAuthorization::notDetermined:
    case platform::DeviceAuthorization::authorized:
        return false;
    }
    return false;
}

QString statusText(LunavekPermission permission, const platform::DevicePermissions& permissions)
{
    if (permission == LunavekPermission::speech)
        return QStringLiteral(LUNAVEK_KEY("设备端识别，无需额外授权"));
    switch (permissions.authorization(mediaTypeOf(permission))) {
    case platform::DeviceAuthorization::notDetermined:
        return QStringLiteral(LUNAVEK_KEY("使用时询问"));
    case platform::DeviceAuthorization::restricted:
    case platform::DeviceAuthorization::denied:
        return QStringLiteral(LUNAVEK_KEY("未允许"));
    case platform::DeviceAuthorization::authorized:
        return QStringLiteral(LUNAVEK_KEY("已允许"));
    }
    // Reached only by a value outside the four enumerators, since each of them returns above.
    return QStringLiteral(LUNAVEK_KEY("未知"));
}

} // namespace lunavek
