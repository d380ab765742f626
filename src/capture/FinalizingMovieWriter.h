#pragma once

#include "platform/async/Error.h"
#include "platform/media/MovieAssetWriter.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lunavek {

// The finish report of one take: movie path, duration in seconds, file size
// in bytes, whether the take was discarded, and the error when the movie
// could not be written.
using MovieWriterFinishReport = std::function<void(const QString& path, double duration, int64_t fileSize,
    bool discarded, const std::optional<platform::Error>& error)>;

// Holds the writer of a take while it finishes, after the coordinator has
// already moved on, and reports the outcome once the writer is done.
class FinalizingMovieWriter {
public:
    explicit FinalizingMovieWriter(std::unique_ptr<platform::MovieAssetWriter> writer);

    // Asks the writer to finish; didFinishWriting follows on the writer's
    // thread. `locale` is the language of any message made here.
    static void finish(std::unique_ptr<FinalizingMovieWriter> finalizing, const QString& path,
        MovieWriterFinishReport report, double duration, std::optional<QLocale> locale);

    // Measures the file and reports. A movie is kept only when the writer
    // completed and the file is not empty; otherwise the file is removed,
    // and a writer that did not complete always reports an error.
    void didFinishWriting(const QString& path, const MovieWriterFinishReport& report, double duration,
        const std::optional<QLocale>& locale);

private:
    std::unique_ptr<platform::MovieAssetWriter> m_writer;
};

} // namespace lunavek
