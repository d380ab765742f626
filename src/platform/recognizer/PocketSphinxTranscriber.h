#pragma once

#include "platform/recognizer/SpeechModelInventory.h"
#include "platform/recognizer/SpeechRecognizer.h"

namespace lunavek::platform {

// A transcriber module of the pocketsphinx recogniser: the locale it was made
// for, the model of that locale and the results of the analysis that runs it.
// Both kinds behave alike: one decoder serves speech and dictation.
class PocketSphinxTranscriber final : public SpeechTranscriber {
public:
    PocketSphinxTranscriber(TranscriberKind kind, SpeechLocale locale, std::optional<SpeechModel> model);

    TranscriberKind kind() const override { return m_kind; }
    SpeechLocale locale() const override { return m_locale; }
    std::shared_ptr<TranscriptionResults> results() override { return m_results; }

    // The model of the locale; none when the table has no entry for it.
    const std::optional<SpeechModel>& model() const { return m_model; }

private:
    TranscriberKind m_kind;
    SpeechLocale m_locale;
    std::optional<SpeechModel> m_model;
    std::shared_ptr<TranscriptionResults> m_results = std::make_shared<TranscriptionResults>();
};

} // namespace lunavek::platform
