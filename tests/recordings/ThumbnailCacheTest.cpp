/*
 * Checks how the cache shares, keeps and drops decoded pictures, using small movies made on the
 * spot. Requests go through a coroutine helper that stores the result in a caller's image, and the
 * tests then compare the cache's counters with what it still holds. A picture is known by its
 * movie and revision together.
 */
#include "recordings/ThumbnailCache.h"

#include "support/MovieFixtures.h"
#include "support/TestEnvironment.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// The URL and token are taken by value, so they live in the coroutine. The cache and the output
// image are not copied and must outlive the task.
platform::Task<> requestInto(ThumbnailCache& cache, QUrl url, int revision, QImage* out,
    platform::CancelToken token = platform::CancelToken::none())
{
    *out = co_await cache.thumbnail(url, revision, token);
}

} // namespace

TEST(ThumbnailCache, OneDecodingPerMovieAndRevision)
{
    ThumbnailCache cache;
    const QString dir = test::makeTempDir("thumbs");
    const QUrl url = QUrl::fromLocalFile(dir + "/take.mov");
    const QColor colour(200, 40, 160);
    ASSERT_TRUE(test::makeMovie(url.toLocalFile(), test::MovieRecipe().withColor(colour).withSize({ 640, 480 })));

    // Two views of the take at once share one decoding.
    QImage first, second;
    // Both tasks are made before either is waited for, so the second request can meet the first
    // one's decoding.
    auto a = requestInto(cache, url, 1, &first);
    auto b = requestInto(cache, url, 1, &second);
    QCoro::waitFor(a);
    QCoro::waitFor(b);
    EXPECT_EQ(cache.generationCount(), 1);
    ASSERT_FALSE(first.isNull());
    // The shape is kept: 640 x 480 scaled by 0.5625 gives 360 x 270.
    EXPECT_EQ(first.size(), QSize(360, 270));
    EXPECT_TRUE(test::colorsClose(first.pixelColor(180, 135), colour))
        << first.pixelColor(180, 135).name().toStdString();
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
    // Starts as a real image, so a null one afterwards must have come from the cache.
    QImage none(1, 1, QImage::Format_RGB32);
    QCoro::waitFor(requestInto(cache, junk, 2, &none));
    EXPECT_TRUE(none.isNull());
    // Two levels: the optional has a value, so the movie is known, while the image inside is null.
    ASSERT_TRUE(cache.cached(junk, 2).has_value());
    EXPECT_TRUE(cache.cached(junk, 2)->isNull());
}

TEST(ThumbnailCache, KeepsThePicturesWithinItsBudgetLeastRecentlyShownFirst)
{
    ThumbnailCache cache;
    const QString dir = test::makeTempDir("thumbs-budget");
    std::vector<QUrl> movies;
    for (int i = 0; i < 4; ++i) {
        movies.push_back(QUrl::fromLocalFile(dir + QStringLiteral("/take%1.mov").arg(i)));
        ASSERT_TRUE(
            test::makeMovie(movies.back().toLocalFile(), test::MovieRecipe().withSize({ 320, 240 }).withSeconds(1)));
    }
    QImage picture;
    QCoro::waitFor(requestInto(cache, movies[0], 1, &picture));
    const qint64 one = picture.sizeInBytes();
    ASSERT_GT(one, 0);
    // The movies are alike in size, so one measured picture serves as the unit and the budget
    // holds three.
    cache.setBudget(3 * one);
    for (int i = 1; i < 3; ++i)
        QCoro::waitFor(requestInto(cache, movies[size_t(i)], 1, &picture));
    // The first is shown again; the second is now the least recently shown.
    ASSERT_TRUE(cache.cached(movies[0], 1).has_value());
    // After the look-up the order from oldest is 1, 2, 0. Adding 3 goes over the budget, so 1 is
    // dropped.
    QCoro::waitFor(requestInto(cache, movies[3], 1, &picture));
    EXPECT_EQ(cache.pictureCount(), 3);
    EXPECT_LE(cache.pictureBytes(), 3 * one);
    EXPECT_TRUE(cache.cached(movies[0], 1).has_value());
    EXPECT_FALSE(cache.cached(movies[1], 1).has_value());
    EXPECT_TRUE(cache.cached(movies[3], 1).has_value());

    // A cancelled decoding keeps nothing, so it is decoded when asked again.
    platform::CancelToken token;
    token.cancel();
    const QUrl again = movies[1];
    QImage none;
    QCoro::waitFor(requestInto(cache, again, 1, &none, token));
    // This movie was dropped above, so the cache could not answer from memory and the cancelled
    // token decides the result.
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(cache.cached(again, 1).has_value());
    EXPECT_EQ(cache.pendingCount(), 0);
}
