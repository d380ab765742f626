/*
 * Makes test movies and reference pictures by running the ffmpeg program as a child process.
 * makeMovie turns a recipe into arguments for generated sources, encoders and container, and
 * runFfmpeg carries them out, as it does for referenceFrame. Failure comes back as false, while
 * ffmpeg's own error text goes to the test's standard error. The junk file and the colour
 * comparison need no ffmpeg.
 */
#include "support/MovieFixtures.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdlib>

namespace lunavek::test {

namespace {

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProgram(QStringLiteral("ffmpeg"));
    ffmpeg.setArguments(QStringList { "-hide_banner", "-loglevel", "error", "-y" } + arguments);
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start();
    // Also false when ffmpeg could not be started. After 60 seconds the QProcess destructor kills
    // a child that still runs.
    if (!ffmpeg.waitForFinished(60000))
        return false;
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

QString colorText(QColor c)
{
    // Swaps Qt's leading '#' for ffmpeg's "0x": red, "#ff0000", becomes "0xff0000". Alpha is
    // dropped.
    return QStringLiteral("0x") + c.name(QColor::HexRgb).mid(1);
}

} // namespace

bool makeMovie(const QString& path, const MovieRecipe& recipe)
{
    const QString seconds = QString::number(recipe.seconds);
    QStringList args;
    if (recipe.video) {
        // The default recipe gives "color=c=0xff0000:s=320x240:d=2:r=30".
        QString source = QStringLiteral("color=c=%1:s=%2x%3:d=%4:r=30")
                             .arg(colorText(recipe.color))
                             .arg(recipe.size.width())
                             .arg(recipe.size.height())
                             .arg(seconds);
        // %1 serves as both top edge and height: at 320x240 the box starts at y=120 and is 120
        // high.
        if (recipe.lowerColor.isValid())
            source += QStringLiteral(",drawbox=x=0:y=%1:w=%2:h=%1:color=%3:t=fill")
                          .arg(recipe.size.height() / 2)
                          .arg(recipe.size.width())
                          .arg(colorText(recipe.lowerColor));
        args << "-f"
             << "lavfi"
             << "-i" << source;
    }
    if (recipe.audio)
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds);
    if (recipe.video)
        args << "-c:v"
             << "libx264"
             << "-preset"
             << "ultrafast"
             << "-pix_fmt"
             << "yuv420p";
    if (recipe.audio)
        args << "-c:a"
             << "aac";
    // Naming the container makes it independent of the extension of path.
    args << "-t" << seconds << "-f"
         << "mov";
    // Without video there is no stream v:0 to carry the tag, so rotation is ignored.
    if (!recipe.video || recipe.rotation == 0)
        return runFfmpeg(args << path);
    // The rotation tag reaches the track's matrix only on a stream copy.
    const QString plain = path + QStringLiteral(".plain.mov");
    const bool ok = runFfmpeg(args << plain)
        && runFfmpeg({ "-i", plain, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg(recipe.rotation),
            "-f", "mov", path });
    // Runs after a failed step too, so no intermediate file stays behind.
    QFile::remove(plain);
    return ok;
}

bool makeJunkFile(const QString& path, int bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray data(bytes, '\0');
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return f.write(data) == bytes;
}

bool referenceFrame(const QString& moviePath, const QString& pngPath)
{
    // ffmpeg picks the picture format from pngPath's extension.
    return runFfmpeg({ "-i", moviePath, "-frames:v", "1", pngPath });
}

bool colorsClose(QColor a, QColor b, int tolerance)
{
    // The limit is inclusive and alpha is ignored: with tolerance 24, reds of 255 and 231 agree,
    // 255 and 230 do not.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace lunavek::test
