#pragma once

#include <QUrl>

namespace lunavek {

// A kept take: the movie in the recordings folder, its length in seconds as
// the writer measured it, and its size in bytes (always above 0).
struct FinalizedRecording {
    QUrl url;
    double duration = 0;
    qint64 fileSize = 0;

    friend bool operator==(const FinalizedRecording&, const FinalizedRecording&) = default;
};

} // namespace lunavek
