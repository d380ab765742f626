/*
 * Drives the thumbnail widget with real movies and checks what it paints, when it starts decoding
 * and when it ignores a result. The widget paints a picture that comes from the process-wide
 * ThumbnailCache, so the tests about timing clear that cache and compare its generation count with
 * an earlier reading. Decoding runs in the background, which is why the tests wait for a state
 * instead of a fixed time.
 */
#include "recordings/VideoThumbnailView.h"
#include "recordings/ThumbnailCache.h"

#include "support/MovieFixtures.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {
constexpr int kDecodeTimeoutMs = 15000;
}

TEST(VideoThumbnailView, ShowsTheFirstFrameAndRegeneratesAtEachRevision)
{
    const QString dir = test::makeTempDir("thumb-view");
    const QString path = dir + "/take.mov";
    const QColor colour(40, 90, 220);
    ASSERT_TRUE(test::makeMovie(path, test::MovieRecipe().withColor(colour).withSize({ 640, 360 })));

    VideoThumbnailView view(QUrl::fromLocalFile(path));
    view.setRevision(1);
    view.resize(88, 64);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.thumbnail().isNull(); }, kDecodeTimeoutMs));
    // What a person sees: the frame's colour fills the view, edge to edge.
    const QImage seen = view.grab().toImage();
    // The centre and two opposite corners. The movie is wider in shape (16:9) than the 88 x 64
    // view, so bars at the edges would show up here.
    for (const QPoint at : { QPoint(44, 32), QPoint(2, 2), QPoint(85, 61) })
        EXPECT_TRUE(test::colorsClose(seen.pixelColor(at), colour)) << seen.pixelColor(at).name().toStdString();

    // A new revision drops the picture at once and brings it back.
    QList<bool> shown; // whether each change brought a picture
    // Connected after the first picture has arrived, so the list holds just the changes of
    // revision 2: cleared, then filled.
    QObject::connect(&view, &VideoThumbnailView::thumbnailChanged, &view, [&] { shown << !view.thumbnail().isNull(); });
    view.setRevision(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.thumbnail().isNull(); }, kDecodeTimeoutMs));
    EXPECT_EQ(shown, QList<bool>({ false, true }));

    // The movie goes away: the next revision leaves the warning placeholder.
    ASSERT_TRUE(QFile::remove(path));
    view.setRevision(3);
    EXPECT_TRUE(view.thumbnail().isNull());
    const QImage placeholder = view.grab().toImage();
    EXPECT_TRUE(test::colorsClose(placeholder.pixelColor(2, 2), QColor(15, 25, 22), 2));
    // Looks through the 24 x 24 pixels around the centre for one clearly lighter than the dark
    // background, without fixing the symbol's exact shape.
    bool symbolDrawn = false;
    for (int y = 20; y < 44 && !symbolDrawn; ++y)
        for (int x = 32; x < 56 && !symbolDrawn; ++x)
            symbolDrawn = placeholder.pixelColor(x, y).lightness() > 120;
    EXPECT_TRUE(symbolDrawn);
}

TEST(VideoThumbnailView, HiddenViewDropsALatePicture)
{
    const QString path = test::makeTempDir("thumb-hidden") + "/take.mov";
    ASSERT_TRUE(test::makeMovie(path));
    ThumbnailCache::shared().clear();
    // The count runs on for the whole process, so the tests compare it with this reading and not
    // with zero.
    const int before = ThumbnailCache::shared().generationCount();

    VideoThumbnailView view(QUrl::fromLocalFile(path));
    view.setRevision(7);
    view.show();
    // Generation starts with the first paint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ThumbnailCache::shared().generationCount() > before; }, kDecodeTimeoutMs));
    // Hidden after the decoding was counted but before its result was taken: this is the moment
    // the test is about.
    view.hide();
    // The shared decoding still finishes; the hidden view takes nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ThumbnailCache::shared().cached(QUrl::fromLocalFile(path), 7).has_value(); }, kDecodeTimeoutMs));
    // Gives a late result the chance to reach the view; without it the check below could pass too
    // early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.thumbnail().isNull());
}

TEST(VideoThumbnailView, ARowOutOfSightDecodesOnlyWhenScrolledIntoView)
{
    const QString dir = test::makeTempDir("thumb-scroll");
    const QString near = dir + "/near.mov";
    const QString far = dir + "/far.mov";
    ASSERT_TRUE(test::makeMovie(near));
    ASSERT_TRUE(test::makeMovie(far));
    ThumbnailCache::shared().clear();
    const int before = ThumbnailCache::shared().generationCount();

    QScrollArea scroll;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* first = new VideoThumbnailView(QUrl::fromLocalFile(near));
    auto* last = new VideoThumbnailView(QUrl::fromLocalFile(far));
    for (auto* view : { first, last }) {
        view->setFixedSize(88, 64);
        view->setRevision(1);
    }
    column->addWidget(first);
    // Far more than the 200 pixels of the scroll area's height, so the second view starts out of
    // sight.
    column->addSpacing(2000);
    column->addWidget(last);
    // Set after the layout is filled, so the page gets its full height. The scroll area now owns
    // the page and, through it, both views.
    scroll.setWidget(page);
    scroll.resize(200, 200);
    scroll.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first->thumbnail().isNull(); }, kDecodeTimeoutMs));
    // Lets a wrongly started second decoding show itself before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(ThumbnailCache::shared().generationCount(), before + 1);
    EXPECT_FALSE(ThumbnailCache::shared().cached(QUrl::fromLocalFile(far), 1).has_value());

    scroll.ensureWidgetVisible(last);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !last->thumbnail().isNull(); }, kDecodeTimeoutMs));
    EXPECT_EQ(ThumbnailCache::shared().generationCount(), before + 2);
}
