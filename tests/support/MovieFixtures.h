#pragma once

#include <QColor>
#include <QSize>
#include <QString>

namespace lunavek::test {

// A movie to make with the ffmpeg command line, in the format that the
// recorder writes (H.264 video, AAC audio, QuickTime container).
struct MovieSpec {
    QColor color = Qt::red;
    // When valid, the lower half of the picture has this colour.
    QColor lowerColor;
    QSize size{320, 240};
    double seconds = 2.0;
    bool video = true;
    bool audio = true;
    // Display rotation stored in the track's matrix (degrees).
    int rotation = 0;

    MovieSpec& withColor(QColor c) { color = c; return *this; }
    MovieSpec& withLowerColor(QColor c) { lowerColor = c; return *this; }
    MovieSpec& withSize(QSize s) { size = s; return *this; }
    MovieSpec& withSeconds(double s) { seconds = s; return *this; }
    MovieSpec& withoutVideo() { video = false; return *this; }
    MovieSpec& withoutAudio() { audio = false; return *this; }
    MovieSpec& withRotation(int degrees) { rotation = degrees; return *this; }
};

// Writes the movie to path (overwriting) and returns whether ffmpeg succeeded.
bool makeMovie(const QString& path, const MovieSpec& spec = {});
// Writes bytes that are no movie at all.
bool makeJunkFile(const QString& path, int bytes = 4096);

// Decodes the first frame with the ffmpeg command line (which applies the
// display rotation itself) into a PNG, as a reference picture.
bool referenceFrame(const QString& moviePath, const QString& pngPath);

// Whether two colours agree within tolerance on each channel (video
// compression moves colours a little).
bool colorsClose(QColor a, QColor b, int tolerance = 24);

} // namespace lunavek::test
