#pragma once

#include <QString>

namespace lunavek {

// Why voice following cannot run beside a recording. The follower never
// raises it; the prompter session shows its message when the camera offers
// no audio for speech.
enum class RecordingFollowFailure {
    noAudioOutput,
};

// The message in the interface language, looked up anew on every call.
QString errorDescription(RecordingFollowFailure failure);

} // namespace lunavek
