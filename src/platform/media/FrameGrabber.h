#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Coro.h"
#include "platform/async/Error.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace lunavek::platform {

// What a movie file holds, as far as showing and playing it is concerned.
struct MovieInfo {
    // A video stream for which a decoder is installed.
    bool hasVideo = false;
    // Length of the container in seconds (0 when it states none).
    double durationSeconds = 0;
    // Picture size as displayed: pixel aspect and rotation applied.
    QSize displaySize;
};

// Reads movie files with FFmpeg (libavformat, libavcodec, libswscale). The
// blocking functions may run on any thread; the asynchronous ones run the
// work on a small pool of worker threads and resume the awaiting coroutine on
// its own (main) thread. Cancelling the token aborts the file reading early
// and yields a cancellation error.
class FrameGrabber {
public:
    // The first video frame, upright (the stream's display rotation applied),
    // scaled down to fit inside maxSize while keeping its aspect ratio; a
    // picture smaller than maxSize keeps its own size.
    static Expected<QImage> firstFrameNow(
        const QString& path, QSize maxSize, const CancelToken& token = CancelToken::none());
    static Task<Expected<QImage>> firstFrame(QString path, QSize maxSize, CancelToken token = CancelToken::none());

    // Opens the container and reads its stream layout.
    static Expected<MovieInfo> inspectNow(const QString& path, const CancelToken& token = CancelToken::none());
    static Task<Expected<MovieInfo>> inspect(QString path, CancelToken token = CancelToken::none());
};

} // namespace lunavek::platform
