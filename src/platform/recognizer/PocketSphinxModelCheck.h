#pragma once

#include "platform/recognizer/SpeechModelInventory.h"

#include <QString>

namespace lunavek::platform::PocketSphinxModelCheck {

// The model's files as they are now (names, sizes, modification times): a
// changed file gives another signature.
QString signature(const SpeechModel& model);

// Whether the model can be used: all its files are there, they are plain
// files, and the model loads and decodes in the checking program
// (PocketSphinxDecoder::loadsSafely), whether it is packaged or installed by
// the user. The answer is remembered per signature. Blocks; call it off the
// main thread.
bool isUsable(const SpeechModel& model);

} // namespace lunavek::platform::PocketSphinxModelCheck
