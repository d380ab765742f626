#pragma once

#include <QColor>
#include <QSize>
#include <QString>

namespace lunavek::test {

// A movie to make with the ffmpeg command line, in the format that the
// recorder writes (H.264 video, AAC audio, QuickTime container).
struct MovieRecipe {
    QColor color = Qt::red;
    // When valid, the lower half of the picture has this colour.
    QColor lowerColor;
    QSize size { 320, 240 };
    double seconds = 2.0;
    bool video = true;
    bool audio = true;
    // Display rotation stored in the track's matrix (degrees).
    int rotation = 0;

    MovieRecipe& withColor(QColor c)
    {
        color = c;
        return *this;
    }
    MovieRecipe& withLowerColor(QColor c)
    {
        lowerColor = c;
        return *this;
    }
    MovieRecipe& withSize(QSize s)
    {
        size = s;
        return *this;
    }
    MovieRecipe& withSeconds(double s)
    {
        seconds = s;
        return *this;
    }
    MovieRecipe& withoutVideo()
    {
        video = false;
        return *this;
    }
    MovieRecipe& withoutAudio()
    {
        audio = false;
        return *this;
    }
    MovieRecipe& withRotation(int degrees)
    {
        rotation = degrees;
        return *this;
    }
};

// Writes the movie to path (overwriting) and returns whether ffmpeg succeeded.
bool makeMovie(const QString& path, const MovieRecipe& recipe = {});
// Writes bytes that are no movie at all.
bool makeJunkFile(const QString& path, int bytes = 4096);

// Decodes the first frame with the ffmpeg command line (which applies the
// display rotation itself) into a PNG, as a reference picture.
bool referenceFrame(const QString& moviePath, const QString& pngPath);

// Whether two colours agree within tolerance on each channel (video
// compression moves colours a little).
bool colorsClose(QColor a, QColor b, int tolerance = 24);

} // namespace lunavek::test
