#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace lunavek::platform {

// The files of one speech model: an acoustic model folder, a pronunciation
// dictionary and an optional general language model.
struct SpeechModel {
    QString locale; // the table's locale, e.g. "en-US"
    QString acousticModel; // folder
    QString dictionary; // file
    QString languageModel; // file; empty when the model has none
    bool userInstalled = false; // lives under the user's SpeechModels folder

    friend bool operator==(const SpeechModel&, const SpeechModel&) = default;
};

enum class SpeechModelStatus {
    installed, // every required file is there and not empty
    missing, // the model's folder (or the packaged model) is absent
    incomplete, // the folder is there but a required file is absent or empty
};

// The fixed table of the locales the recogniser knows and where each one's
// model lives. English uses the model of Debian's pocketsphinx-en-us package;
// every other locale uses a model the user installs under
// <AppDataLocation>/SpeechModels/<locale>/ in this layout:
//
//   acoustic-model/         mdef, means, variances, transition_matrices and
//                           sendump or mixture_weights (feat.params and
//                           noisedict when the model has them)
//   dictionary.dict         the pronunciation dictionary
//   language-model.lm.bin   optional general language model (binary), or
//   language-model.lm       the same in ARPA text
//
// Folders come from the table only: a requested identifier selects a table
// entry and never becomes part of a path.
class SpeechModelInventory {
public:
    // The table's locales, in table order.
    static QStringList supportedLocales();

    // The table's locale equivalent to identifier: the entry with the same
    // language and region when there is one, else the table's entry for the
    // same language ("en", "en-GB" and "en_US" all give "en-US"). None when
    // the identifier has no language code or the table has no entry for it.
    static std::optional<QString> supportedLocale(const QString& identifier);

    // The language code of an identifier ("zh" for "zh-Hans-CN"), lower-case;
    // empty when it has none.
    static QString languageCode(const QString& identifier);

    // Where the model of a table locale lives (the files need not exist).
    static std::optional<SpeechModel> model(const QString& supportedLocale);

    // Whether a model's files are all there.
    static SpeechModelStatus status(const SpeechModel& model);

    // <AppDataLocation>/SpeechModels, the folder of user-installed models.
    static QString userModelsFolder();
};

} // namespace lunavek::platform
