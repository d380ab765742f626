#pragma once

#include <QMetaType>
#include <QString>

namespace lunavek {

// The phase of a prompter session.
enum class VantoPhase {
    preparing, // start-up: camera and recogniser before the countdown; also a further take's first phase
    countdown, // the 3-2-1 countdown
    reading, // the text scrolls or follows the voice; the clock counts reading time
    paused, // by the reader, or after the microphone recogniser gave up
    saving, // recording stopped; waiting for the finished movie
    completed, // the completion screen
    failed, // the failure panel shows the problem text
};

QString phaseName(VantoPhase phase);

} // namespace lunavek

Q_DECLARE_METATYPE(lunavek::VantoPhase)
