/*
 * Makes small movies in temporary directories and checks the pictures and facts that FrameGrabber
 * reads from them. Most tests use the blocking calls firstFrameNow and inspectNow, and the last
 * one drives the coroutine firstFrame through QCoro::waitFor. Failures come back as an Expected
 * without a value, so each test checks has_value() before it touches a picture. Colours are
 * compared with colorsClose and not for equality, since video coding shifts them slightly.
 */
#include "platform/media/FrameGrabber.h"

#include "support/MovieFixtures.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QThread>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace lunavek;
using namespace lunavek::platform;

namespace {

// A bound for both sides, not a target size: pictures are shrunk to fit it and keep their shape.
const QSize kThumbBox(360, 360);

// The middle lies away from borders, where scaling or coding could blend colours. The image must
// not be null, as it would have no pixel to read.
QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(FrameGrabber, FirstFrameKeepsColourAndFitsTheBox)
{
    struct Case {
        QColor color;
        QSize size;
        QSize expected;
    };
    // The tighter side sets the scale. For 1280x720 it is 360/1280, so the height is 202.5,
    // rounded to 203. For 240x640 it is 360/640, so the width is 135.
    const Case cases[] = {
        { Qt::red, { 320, 240 }, { 320, 240 } }, // already inside the box: not enlarged
        { QColor(30, 160, 90), { 1280, 720 }, { 360, 203 } }, // landscape: width bound
        { Qt::blue, { 240, 640 }, { 135, 360 } }, // portrait stored as is: height bound
    };
    const QString dir = test::makeTempDir("grab");
    for (const Case& c : cases) {
        // The name is built from the size, so each case needs its own size to get its own file.
        const QString path = dir + QStringLiteral("/%1x%2.mov").arg(c.size.width()).arg(c.size.height());
        ASSERT_TRUE(test::makeMovie(path, test::MovieRecipe().withColor(c.color).withSize(c.size)));
        const auto image = FrameGrabber::firstFrameNow(path, kThumbBox);
        ASSERT_TRUE(image.has_value()) << image.error().message.toStdString();
        EXPECT_EQ(image->size(), c.expected);
        EXPECT_TRUE(test::colorsClose(centre(*image), c.color))
            << centre(*image).name().toStdString() << " vs " << c.color.name().toStdString();
    }
}

TEST(FrameGrabber, RotatedMovieIsUprightLikeFfmpegShowsIt)
{
    const QString dir = test::makeTempDir("grab-rotated");
    const QString path = dir + "/rotated.mov";
    // The lower half has a colour of its own, so a turn in the wrong direction swaps the halves
    // and shows up. A plain picture would only reveal the swapped width and height.
    ASSERT_TRUE(test::makeMovie(path, test::MovieRecipe().withLowerColor(Qt::blue).withRotation(90)));
    const QString referencePath = dir + "/reference.png";
    ASSERT_TRUE(test::referenceFrame(path, referencePath));
    const QImage reference(referencePath);
    // Checks the reference itself first, since the comparison below means nothing if it is not
    // upright.
    ASSERT_EQ(reference.size(), QSize(240, 320));

    const auto image = FrameGrabber::firstFrameNow(path, kThumbBox);
    ASSERT_TRUE(image.has_value()) << image.error().message.toStdString();
    ASSERT_EQ(image->size(), QSize(240, 320));
    // The two halves lie where ffmpeg's own upright picture has them.
    for (const QPointF at : { QPointF(0.1, 0.5), QPointF(0.9, 0.5), QPointF(0.5, 0.1), QPointF(0.5, 0.9) }) {
        // 239 and 319 are the last column and row of a 240x320 picture, so a fraction of 0.9 gives
        // column 215 or row 287 and stays inside.
        const QColor mine = image->pixelColor(int(at.x() * 239), int(at.y() * 319));
        const QColor theirs = reference.pixelColor(int(at.x() * 239), int(at.y() * 319));
        EXPECT_TRUE(test::colorsClose(mine, theirs))
            << at.x() << "," << at.y() << ": " << mine.name().toStdString() << " vs " << theirs.name().toStdString();
    }
}

TEST(FrameGrabber, InspectTellsMoviesFromOtherFiles)
{
    const QString dir = test::makeTempDir("inspect");
    const QString movie = dir + "/movie.mov";
    const QString audioOnly = dir + "/audio.mov";
    const QString junk = dir + "/junk.mov";
    const QString empty = dir + "/empty.mov";
    ASSERT_TRUE(test::makeMovie(movie, test::MovieRecipe().withSize({ 640, 360 })));
    ASSERT_TRUE(test::makeMovie(audioOnly, test::MovieRecipe().withSeconds(1).withoutVideo()));
    ASSERT_TRUE(test::makeJunkFile(junk));
    // Opening for writing creates the file, and the temporary closes it at once, which leaves zero
    // bytes.
    QFile(empty).open(QIODevice::WriteOnly);

    const auto info = FrameGrabber::inspectNow(movie);
    ASSERT_TRUE(info.has_value()) << info.error().message.toStdString();
    EXPECT_TRUE(info->hasVideo);
    // The recipe sets no length here, so this is the default of about two seconds.
    EXPECT_NEAR(info->durationSeconds, 2.0, 0.1);
    EXPECT_EQ(info->displaySize, QSize(640, 360));

    const auto audio = FrameGrabber::inspectNow(audioOnly);
    ASSERT_TRUE(audio.has_value());
    // A movie with sound only is still a readable movie: inspecting it succeeds and reports no
    // video, while asking for its first frame fails.
    EXPECT_FALSE(audio->hasVideo);
    EXPECT_FALSE(FrameGrabber::firstFrameNow(audioOnly, kThumbBox).has_value());

    // The last path is never created, so a missing file has to fail in the same way as a damaged
    // or an empty one.
    for (const QString& bad : { junk, empty, dir + "/missing.mov" }) {
        EXPECT_FALSE(FrameGrabber::inspectNow(bad).has_value()) << bad.toStdString();
        EXPECT_FALSE(FrameGrabber::firstFrameNow(bad, kThumbBox).has_value()) << bad.toStdString();
    }
}

namespace {

// The path and token are taken by value, so the coroutine keeps its own copies while suspended.
// resumedOn is a plain pointer, and its target must live until the task ends.
Task<Expected<QImage>> grabAndNoteThread(QString path, CancelToken token, QThread** resumedOn)
{
    // The thread is noted only after this await, so it is the one the caller's code continues on,
    // not the one that decoded.
    auto result = co_await FrameGrabber::firstFrame(path, kThumbBox, token);
    *resumedOn = QThread::currentThread();
    co_return result;
}

} // namespace

TEST(FrameGrabber, ReadsOnlyQuickTimeFilesFromTheDisk)
{
    const QString dir = test::makeTempDir("grab-foreign");
    const QString other = dir + "/other.mp4";
    // A real, readable movie, so a grabber that followed the playlists below would succeed and
    // fail the test.
    ASSERT_TRUE(test::makeMovie(other, test::MovieRecipe().withColor(Qt::red).withSeconds(1)));
    // A take whose file is really a playlist (or another container) naming
    // some other file: nothing of that file may be read or shown.
    const struct {
        const char* name;
        QByteArray content;
    } impostors[] = {
        { "playlist.mov",
            "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:1,\nfile://" + QFile::encodeName(other)
                + "\n#EXT-X-ENDLIST\n" },
        { "concat.mov", "ffconcat version 1.0\nfile '" + QFile::encodeName(other) + "'\n" },
    };
    for (const auto& impostor : impostors) {
        const QString path = dir + "/" + impostor.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(impostor.content);
        // Closed before grabbing, so the content is written out and not still in the buffer.
        file.close();
        EXPECT_FALSE(FrameGrabber::firstFrameNow(path, kThumbBox).has_value()) << impostor.name;
        EXPECT_FALSE(FrameGrabber::inspectNow(path).has_value()) << impostor.name;
    }
    // A real QuickTime movie still reads, whatever its name.
    const QString renamed = dir + "/take.mov";
    ASSERT_TRUE(QFile::copy(other, renamed));
    EXPECT_TRUE(FrameGrabber::firstFrameNow(renamed, kThumbBox).has_value());
}

TEST(FrameGrabber, AsyncGrabResumesOnTheMainThreadAndHonoursCancel)
{
    const QString path = test::makeTempDir("grab-async") + "/green.mov";
    ASSERT_TRUE(test::makeMovie(path, test::MovieRecipe().withColor(Qt::green)));

    QThread* resumedOn = nullptr;
    // waitFor runs an event loop until the task is done, which lets the coroutine resume on this
    // very thread.
    const auto image = QCoro::waitFor(grabAndNoteThread(path, CancelToken::none(), &resumedOn));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(test::colorsClose(centre(*image), Qt::green));
    EXPECT_EQ(resumedOn, QThread::currentThread());

    CancelToken cancelled;
    // Cancelled before the grab starts, so the outcome does not depend on timing. The path is the
    // one that just worked, so the error can only stem from the token.
    cancelled.cancel();
    const auto none = QCoro::waitFor(grabAndNoteThread(path, cancelled, &resumedOn));
    ASSERT_FALSE(none.has_value());
    EXPECT_TRUE(none.error().isCancellation());
}
