#pragma once

#include "platform/async/Error.h"

#include <QLocale>

#include <optional>

namespace lunavek {

// The language the movie writer's messages are made in: the interface
// language when asked on the main thread; none elsewhere, where the
// settings cannot be read (the messages then keep their Chinese keys).
std::optional<QLocale> movieWriterMessageLocale();

// A take whose writer did not complete and gave no reason of its own.
platform::Error movieNotCompletedError(const std::optional<QLocale>& locale);
// A take whose path holds something other than a regular file.
platform::Error movieFileOccupiedError(const std::optional<QLocale>& locale);

} // namespace lunavek
