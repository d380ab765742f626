#pragma once

#include "platform/recognizer/SpeechModelInventory.h"

#include <QString>

namespace lunavek::platform::PocketSphinxModelCheck {

// The model's files as they are now (names, sizes, modification times): a
// changed file gives another signature.
QString signature(const SpeechModel& model);

// Whether the model can be used: all its files are there and, for a model
// the user installed, it loads and decodes in a child process
// (PocketSphinxDecoder::loadsSafely). The answer is remembered per
// signature. Blocks; call it off the main thread.
bool isUsable(const SpeechModel& model);

} // namespace lunavek::platform::PocketSphinxModelCheck
