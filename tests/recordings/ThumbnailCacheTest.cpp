#include "recordings/ThumbnailCache.h"

#include "support/MovieFixtures.h"
#include "support/TestEnvironment.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

platform::Task<> requestInto(ThumbnailCache& cache, QUrl url, int revision, QImage* out)
{
    *out = co_await cache.thumbnail(url, revision);
}

} // namespace

TEST(ThumbnailCache, OneDecodingPerMovieAndRevision)
{
    ThumbnailCache cache;
    const QString dir = test::makeTempDir("thumbs");
    const QUrl url = QUrl::fromLocalFile(dir + "/take.mov");
    const QColor colour(200, 40, 160);
    ASSERT_TRUE(test::makeMovie(url.toLocalFile(), test::MovieRecipe().withColor(colour).withSize({640, 480})));

    // Two views of the take at once share one decoding.
    QImage first, second;
    auto a = requestInto(cache, url, 1, &first);
    auto b = requestInto(cache, url, 1, &second);
    QCoro::waitFor(a);
    QCoro::waitFor(b);
    EXPECT_EQ(cache.generationCount(), 1);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(360, 270));
    EXPECT_TRUE(test::colorsClose(first.pixelColor(180, 135), colour)) << first.pixelColor(180, 135).name().toStdString();
    EXPECT_EQ(second, first);
    ASSERT_TRUE(cache.cached(url, 1).has_value());
    EXPECT_EQ(*cache.cached(url, 1), first);

    // A new revision decodes again and forgets the old one.
    QImage third;
    QCoro::waitFor(requestInto(cache, url, 2, &third));
    EXPECT_EQ(cache.generationCount(), 2);

    // A file that gives no picture is remembered as a null image.
    const QUrl junk = QUrl::fromLocalFile(dir + "/junk.mov");
    ASSERT_TRUE(test::makeJunkFile(junk.toLocalFile()));
    QImage none(1, 1, QImage::Format_RGB32);
    QCoro::waitFor(requestInto(cache, junk, 2, &none));
    EXPECT_TRUE(none.isNull());
    ASSERT_TRUE(cache.cached(junk, 2).has_value());
    EXPECT_TRUE(cache.cached(junk, 2)->isNull());
}
