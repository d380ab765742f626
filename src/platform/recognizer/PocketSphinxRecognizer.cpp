/*
 * Maps requested locales to entries of the speech model table, builds transcribers that carry the
 * model found, and answers questions about those models. The status and format queries read the
 * models back out of the transcribers through modelsOf, so what makeTranscriber stores decides
 * their answers. Model checks run on a queue of their own, and the waiting coroutine then resumes
 * on the main thread. The list of reservations has no lock and relies on its callers staying on
 * that thread.
 */
#include "platform/recognizer/PocketSphinxRecognizer.h"

#include "platform/async/SerialQueue.h"
#include "platform/recognizer/PocketSphinxModelCheck.h"
#include "platform/recognizer/PocketSphinxTranscriber.h"
#include "platform/recognizer/PocketSphinxWorkQueue.h"
#include "platform/recognizer/SpeechModelInventory.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace lunavek::platform {

namespace {

// Gives one entry per module, in the same order. A null module, or a transcriber of another class,
// fails the cast and yields an empty entry, just like a locale without a model.
std::vector<std::optional<SpeechModel>> modelsOf(const SpeechModules& modules)
{
    std::vector<std::optional<SpeechModel>> models;
    for (const auto& module : modules) {
        const auto* ours = dynamic_cast<const PocketSphinxTranscriber*>(module.get());
        models.push_back(ours ? ours->model() : std::nullopt);
    }
    return models;
}

// The sample rate an acoustic model was trained for: its feat.params may say
// so ("-samprate 8000"); pocketsphinx's default is 16 kHz.
double modelSampleRate(const SpeechModel& model)
{
    // Only a plain file: opening a named pipe would wait for a writer.
    QFile params(model.acousticModel + QStringLiteral("/feat.params"));
    if (QFileInfo(params).isFile() && params.open(QIODevice::ReadOnly)) {
        const QStringList words = QString::fromUtf8(params.read(64 * 1024))
                                      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The first occurrence counts. A missing, unreadable or out-of-range value, such as
        // "-samprate 4000", falls through to 16000.
        const qsizetype at = words.indexOf(QStringLiteral("-samprate"));
        if (at >= 0 && at + 1 < words.size()) {
            bool ok = false;
            const double rate = words[at + 1].toDouble(&ok);
            if (ok && rate >= 8000 && rate <= 48000)
                return rate;
        }
    }
    return 16000;
}

} // namespace

PocketSphinxRecognizer::PocketSphinxRecognizer()
    : m_modelQueue(std::make_shared<SerialQueue>(QStringLiteral("lunavek.speech.models")))
{
}

PocketSphinxRecognizer::~PocketSphinxRecognizer() = default;

bool PocketSphinxRecognizer::isTranscriberAvailable(TranscriberKind) const
{
    return true;
}

Task<std::optional<SpeechLocale>> PocketSphinxRecognizer::supportedLocale(TranscriberKind, SpeechLocale locale)
{
    const auto supported = SpeechModelInventory::supportedLocale(locale.identifier());
    if (!supported)
        co_return std::nullopt;
    co_return SpeechLocale::fromIdentifier(*supported);
}

std::shared_ptr<SpeechTranscriber> PocketSphinxRecognizer::makeTranscriber(TranscriberKind kind, SpeechLocale locale)
{
    // Only a table locale names a model; the identifier never becomes a path.
    const auto supported = SpeechModelInventory::supportedLocale(locale.identifier());
    std::optional<SpeechModel> model;
    // Only the table's own locale gets the model: "en_US" equals "en-US" and passes, while "en-GB"
    // maps to "en-US" but differs from it, so its transcriber has no model and assetStatus reports
    // unsupported. The comparison has to come before locale is moved from below.
    if (supported && SpeechLocale::fromIdentifier(*supported) == locale)
        model = SpeechModelInventory::model(*supported);
    return std::make_shared<PocketSphinxTranscriber>(kind, std::move(locale), std::move(model));
}

Task<QList<SpeechLocale>> PocketSphinxRecognizer::reservedLocales()
{
    co_return m_reserved;
}

Task<Expected<bool>> PocketSphinxRecognizer::reserveLocale(SpeechLocale locale)
{
    // Locales compare by their BCP 47 form, so reserving "en_US" after "en-US" returns false and
    // adds nothing.
    if (m_reserved.contains(locale))
        co_return false;
    m_reserved.append(std::move(locale));
    co_return true;
}

Task<AssetStatus> PocketSphinxRecognizer::assetStatus(SpeechModules modules)
{
    const auto models = modelsOf(modules);
    if (models.empty())
        co_return AssetStatus::unsupported;
    // One module without a model makes the whole set unsupported. This also guarantees that the
    // dereference in the queued work below finds a value.
    for (const auto& model : models)
        if (!model)
            co_return AssetStatus::unsupported;
    // Named before it is awaited: GCC 12 destroys temporaries of an awaited
    // expression twice.
    auto checking = runOnQueue<bool>(m_modelQueue, [models] {
        for (const auto& model : models)
            if (!PocketSphinxModelCheck::isUsable(*model))
                return false;
        return true;
    });
    const bool usable = co_await checking;
    // A model that fails the check still has a table entry, hence supported and not unsupported.
    co_return usable ? AssetStatus::installed : AssetStatus::supported;
}

Task<Expected<std::shared_ptr<AssetInstallationRequest>>> PocketSphinxRecognizer::assetInstallationRequest(
    SpeechModules)
{
    // Models are installed by hand (see the README); nothing is downloaded.
    co_return std::shared_ptr<AssetInstallationRequest>();
}

Task<std::optional<AudioFormat>> PocketSphinxRecognizer::bestAvailableAudioFormat(SpeechModules modules)
{
    const auto models = modelsOf(modules);
    if (models.empty() || !models.front())
        co_return std::nullopt;
    // The first module alone decides the format; the models of further modules are not consulted.
    co_return AudioFormat(modelSampleRate(*models.front()), 1, SampleFormat::int16, true);
}

std::shared_ptr<SpeechAnalyzer> PocketSphinxRecognizer::makeAnalyzer(SpeechModules modules, AnalyzerOptions options)
{
    // Each analyzer is handed the same counter, which is how statistics() can report on all of
    // them together.
    return std::make_shared<PocketSphinxAnalyzer>(std::move(modules), options, m_statistics);
}

} // namespace lunavek::platform
