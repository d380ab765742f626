/*
 * Judges a running pipeline from one sink snapshot, comparing uptimes in seconds with the
 * snapshot's own now. Nothing is kept here: the start of a stall wait lives in the caller's
 * variable, which must be passed in again on the next check.
 */
#include "speech/RecognitionHealth.h"

#include <algorithm>

namespace lunavek::RecognitionHealth {

SpeechAudioActivity activity(const AnalyzerAudioSink::Snapshot& sink)
{
    if (!sink.enabled || !sink.lastAudioInputUptime || sink.now - *sink.lastAudioInputUptime >= receivingAudioWindow)
        return SpeechAudioActivity::zero();
    const bool voice = sink.lastVoiceInputUptime && sink.now - *sink.lastVoiceInputUptime < voiceActivityWindow;
    return { sink.audioLevel, true, voice };
}

bool isAudioMissing(const AnalyzerAudioSink::Snapshot& sink)
{
    if (!sink.enabled || !sink.enabledSince)
        return false;
    // The later time counts, so silence before a switch-on is not held against the feed: last
    // audio at 40 and enabled at 100 means missing from 105, not 45.
    const double reference
        = sink.lastAudioInputUptime ? std::max(*sink.enabledSince, *sink.lastAudioInputUptime) : *sink.enabledSince;
    return sink.now - reference >= missingAudioLimit;
}

bool isStalled(
    const AnalyzerAudioSink::Snapshot& sink, double lastResultUptime, std::optional<double>& waitingForResultSince)
{
    const auto voice = sink.lastVoiceInputUptime;
    if (!voice || *voice <= lastResultUptime || sink.now - *voice >= voiceRecencyWindow) {
        waitingForResultSince.reset();
        return false;
    }
    double waited;
    if (!waitingForResultSince) {
        waitingForResultSince = *voice;
        waited = sink.now - *voice;
    } else {
        // Newer voice does not move the start: a wait begun at 20 stalls at 32.
        waited = sink.now - *waitingForResultSince;
    }
    return waited >= stallLimit;
}

} // namespace lunavek::RecognitionHealth
