#pragma once

#include "platform/async/Error.h"

#include <QString>

#include <functional>

namespace lunavek {

// Why the camera recorder could not prepare or begin a take.
enum class CaptureError {
    cameraPermission, // camera access refused
    microphonePermission, // microphone access refused
    deviceUnavailable, // no camera or no microphone found
    sessionConfiguration, // the session cannot be set up, or a take was asked for at the wrong moment
};

// The message shown for the error, in the interface language.
QString errorDescription(CaptureError error);
// The same followed, on a line of its own, by the cause the system gave
// (none when empty).
QString errorDescription(CaptureError error, const QString& reason);
// The error as a failure value carrying that message.
platform::Error toError(CaptureError error);

} // namespace lunavek
