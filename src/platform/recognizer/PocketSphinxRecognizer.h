#pragma once

#include "platform/recognizer/PocketSphinxAnalyzer.h"
#include "platform/recognizer/SpeechRecognizer.h"

#include <QList>

#include <memory>

namespace lunavek::platform {

class SerialQueue;

// The on-device recogniser on pocketsphinx. Locales and models come from
// SpeechModelInventory's fixed table; nothing is ever downloaded, so a model
// that is missing, incomplete or damaged stays "supported" (not installed)
// and no installation request is offered. Both kinds of transcriber run the
// same decoder. Reservations are kept for the life of the recogniser.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    PocketSphinxRecognizer();
    ~PocketSphinxRecognizer() override;

    bool isTranscriberAvailable(TranscriberKind kind) const override;
    Task<std::optional<SpeechLocale>> supportedLocale(TranscriberKind kind, SpeechLocale locale) override;
    std::shared_ptr<SpeechTranscriber> makeTranscriber(TranscriberKind kind, SpeechLocale locale) override;

    Task<QList<SpeechLocale>> reservedLocales() override;
    Task<Expected<bool>> reserveLocale(SpeechLocale locale) override;
    Task<AssetStatus> assetStatus(SpeechModules modules) override;
    Task<Expected<std::shared_ptr<AssetInstallationRequest>>> assetInstallationRequest(SpeechModules modules) override;

    Task<std::optional<AudioFormat>> bestAvailableAudioFormat(SpeechModules modules) override;
    std::shared_ptr<SpeechAnalyzer> makeAnalyzer(SpeechModules modules, AnalyzerOptions options) override;

    // What this recogniser's analyzers have decoded so far.
    PocketSphinxStatistics statistics() const { return m_statistics->read(); }

private:
    QList<SpeechLocale> m_reserved;
    // Checks models off the main thread.
    std::shared_ptr<SerialQueue> m_modelQueue;
    std::shared_ptr<PocketSphinxStatisticsCounter> m_statistics = std::make_shared<PocketSphinxStatisticsCounter>();
};

} // namespace lunavek::platform
