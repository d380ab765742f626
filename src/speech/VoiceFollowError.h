#pragma once

#include "platform/async/Error.h"

#include <QString>

namespace lunavek {

// Failures of the microphone front end itself, before any recognition runs.
enum class VoiceFollowError {
    // The audio server refused the microphone to this program.
    permissionDenied,
    // No input device, or the microphone could not be started.
    audioInputUnavailable,
};

// The message of the error in the interface language, looked up anew on every call.
QString errorDescription(VoiceFollowError error);
// The untranslated key of the error's message.
QString errorDescriptionKey(VoiceFollowError error);
// The error as a failure value carrying its message.
platform::Error makeError(VoiceFollowError error);

} // namespace lunavek
