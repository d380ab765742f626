/*
 * Sorts the speech engine's failures into the broader platform error kinds; several failures can
 * share a kind, and the message is looked up from the failure itself.
 */
#include "speech/SpeechErrors.h"

#include "platform/async/ErrorKind.h"

namespace lunavek {

platform::Error makeSpeechError(LongFormSpeechError error)
{
    using platform::ErrorKind;
    ErrorKind kind = ErrorKind::other;
    // Without a default label, compilers can warn when a new enumerator is not handled; until then
    // it keeps the kind set above.
    switch (error) {
    case LongFormSpeechError::unsupportedLocale:
        kind = ErrorKind::unsupported;
        break;
    case LongFormSpeechError::modelUnavailable:
    case LongFormSpeechError::audioInputMissing:
        kind = ErrorKind::unavailable;
        break;
    case LongFormSpeechError::audioFormatUnavailable:
    case LongFormSpeechError::audioConversionFailed:
        kind = ErrorKind::format;
        break;
    case LongFormSpeechError::recognitionStalled:
        kind = ErrorKind::other;
        break;
    }
    return platform::Error { kind, errorDescription(error) };
}

} // namespace lunavek
