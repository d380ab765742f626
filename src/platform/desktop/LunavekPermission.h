#pragma once

#include <QString>

#include <array>

namespace lunavek {

namespace platform {
class DevicePermissions;
}

// The permissions the program reasons about.
enum class LunavekPermission { camera, microphone, speech };

inline constexpr std::array<LunavekPermission, 3> allLunavekPermissions { LunavekPermission::camera,
    LunavekPermission::microphone, LunavekPermission::speech };

// The system's device permissions (the real probe unless a test installs
// another). The status is read anew on every call; nothing is cached.
platform::DevicePermissions& devicePermissions();
void setDevicePermissions(platform::DevicePermissions* permissions);

// Whether the user refused or the system restricts it. Speech recognition
// runs on the device and is never denied.
bool isDenied(LunavekPermission permission, const platform::DevicePermissions& permissions = devicePermissions());
// The key of the status label, for the view to look up in its language.
QString statusText(LunavekPermission permission, const platform::DevicePermissions& permissions = devicePermissions());

} // namespace lunavek
