#pragma once

#include "speech/AnalyzerAudioSink.h"
#include "speech/SpeechStatus.h"

#include <optional>

namespace lunavek {

// The checks of the speech engine's health loop, which looks at a running
// pipeline four times a second: the input activity it publishes, and the two
// silent failures of live recognition (audio that stops arriving, and a
// recogniser that stops answering while the reader keeps talking). Each
// check works on its own snapshot of the sink, taken in one short locked
// section.
namespace RecognitionHealth {

inline constexpr double period = 0.25;
inline constexpr double receivingAudioWindow = 1.0;
inline constexpr double voiceActivityWindow = 0.8;
inline constexpr double missingAudioLimit = 5.0;
inline constexpr double voiceRecencyWindow = 1.0;
inline constexpr double stallLimit = 12.0;

// Level, audio within the last second and voice within the last 0.8 s, for
// an enabled sink; the zero activity otherwise.
SpeechAudioActivity activity(const AnalyzerAudioSink::Snapshot& sink);

// The enabled feed has brought no accepted buffer for 5 s (counted from the
// switch-on when none came since). A sink that is off never misses audio.
bool isAudioMissing(const AnalyzerAudioSink::Snapshot& sink);

// Voice keeps arriving (the last voice is under a second old and newer than
// the last result) and no result for 12 s since the wait began. Starts the
// wait (waitingForResultSince = that voice time) when none runs, and clears
// it when the reader paused or a result came.
bool isStalled(
    const AnalyzerAudioSink::Snapshot& sink, double lastResultUptime, std::optional<double>& waitingForResultSince);

} // namespace RecognitionHealth

} // namespace lunavek
