#pragma once

#include "platform/async/Error.h"
#include "speech/SpeechStatus.h"

namespace lunavek {

// The speech engine's own failure as the Error its callers receive, with the
// message in the current interface language.
platform::Error makeSpeechError(LongFormSpeechError error);

} // namespace lunavek
