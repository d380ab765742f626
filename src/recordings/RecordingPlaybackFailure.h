#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace lunavek {

// Why a take cannot be shown. The raw value of each case is its message and
// also its interface key.
enum class RecordingPlaybackFailure {
    missingFile,
    invalidMedia,
    playback,
};

QString rawValue(RecordingPlaybackFailure failure);
std::optional<RecordingPlaybackFailure> recordingPlaybackFailureFromRawValue(const QString& raw);
// The message in the given locale (the interface locale when none is given).
QString localizedMessage(RecordingPlaybackFailure failure, const std::optional<QLocale>& locale = std::nullopt);

} // namespace lunavek
