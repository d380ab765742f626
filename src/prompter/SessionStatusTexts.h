#pragma once

#include <QString>

namespace lunavek {

// The first status line of the session's top bar: what it says and how it
// is drawn. Prompt-only mode shows the reading time alone; record mode a
// label with a symbol, in the colour of its kind.
struct SessionStatusLine {
    enum class Kind {
        elapsed, // prompt-only mode: "01:15", digits of equal width
        paused, // the take is paused: yellow
        recording, // the camera records: coral
        saving, // the take is being saved: white at 0.82
        cameraPreview, // the camera shows its picture only: white at 0.82
    };
    Kind kind = Kind::elapsed;
    QString text; // in the interface language
    QString symbol; // empty for the reading time
    friend bool operator==(const SessionStatusLine&, const SessionStatusLine&) = default;
};

// The recording badge of the control bar (record mode only).
struct SessionRecordingBadge {
    bool paused = false; // yellow while paused, coral otherwise
    QString text;
    QString symbol;
    friend bool operator==(const SessionRecordingBadge&, const SessionRecordingBadge&) = default;
};

// What the failure panel offers to go on with.
enum class SessionFailureWayOn {
    continueAtFixedSpeed, // prompt-only mode
    retrySaving, // record mode with a take waiting to be stored (and its share button)
    recordingNeverStarted, // record mode without a take: a note, no way on
};

} // namespace lunavek
