/*
 * Stores what it is given; an absent model is accepted and shows up later as unsupported.
 */
#include "platform/recognizer/PocketSphinxTranscriber.h"

namespace lunavek::platform {

PocketSphinxTranscriber::PocketSphinxTranscriber(
    TranscriberKind kind, SpeechLocale locale, std::optional<SpeechModel> model)
    : m_kind(kind), m_locale(std::move(locale)), m_model(std::move(model))
{
}

} // namespace lunavek::platform
