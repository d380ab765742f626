/*
 * Sees a movie through its asynchronous finish, independently of the coordinator. The wrapper is
 * handed to the writer's completion, which then checks the result, removes a movie that cannot be
 * kept and reports.
 */
#include "capture/FinalizingMovieWriter.h"

#include "capture/MovieWriterMessages.h"
#include "platform/media/MovieFiles.h"

#include <QFileInfo>

namespace lunavek {

FinalizingMovieWriter::FinalizingMovieWriter(std::unique_ptr<platform::MovieAssetWriter> writer)
    : m_writer(std::move(writer))
{
}

void FinalizingMovieWriter::finish(std::unique_ptr<FinalizingMovieWriter> finalizing, const QString& path,
    MovieWriterFinishReport report, double duration, std::optional<QLocale> locale)
{
    // Taken while finalizing still owns the wrapper, as the next step empties it; the writer
    // itself does not move.
    platform::MovieAssetWriter& writer = *finalizing->m_writer;
    // The completion owns the wrapper (and so the writer) until it has run.
    auto held = std::shared_ptr<FinalizingMovieWriter>(std::move(finalizing));
    writer.finishWriting([held, path, report = std::move(report), duration, locale = std::move(locale)] {
        held->didFinishWriting(path, report, duration, locale);
    });
}

void FinalizingMovieWriter::didFinishWriting(
    const QString& path, const MovieWriterFinishReport& report, double duration, const std::optional<QLocale>& locale)
{
    const bool completed = m_writer->status() == platform::MovieWriterStatus::completed;
    std::optional<platform::Error> error = m_writer->error();
    if (!completed && !error)
        error = movieNotCompletedError(locale);
    const QFileInfo info(path);
    // Read before any removal, so a failed movie can be reported with a size above 0 though its
    // file is gone. The error, not the size, tells failure.
    const int64_t size = info.exists() ? int64_t(info.size()) : 0;
    if (size == 0 || !completed)
        platform::removeMovieFile(path);
    if (report)
        report(path, duration, size, false, error);
}

} // namespace lunavek
