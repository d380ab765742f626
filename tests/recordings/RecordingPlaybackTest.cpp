/*
 * Opens real movies in RecordingPlaybackView and checks what its controller, player and failure
 * panel report. The fixture makes a two-second movie before each PlaybackTest; the tests then
 * rename files, change the URL or revision, click buttons or hide the view to push the controller
 * from loading to an item or a failure. Opening is asynchronous, so they wait with settled()
 * before checking its outcome, while checks without a wait pin down what must hold at once. The
 * controller is held by reference, so the view has to outlive it. The other tests need no movie:
 * they cover the player's minimum size, the wheel over the position slider and the raw values of
 * failures.
 */
#include "platform/i18n/Localization.h"
#include "recordings/RecordingPlaybackController.h"
#include "recordings/RecordingPlaybackFailure.h"
#include "recordings/RecordingPlaybackView.h"
#include "recordings/RecordingPlayerContainer.h"

#include "support/MovieFixtures.h"
#include "support/TestEnvironment.h"
#include "support/WheelNotches.h"

#include <QFile>
#include <QMediaPlayer>
#include <QTest>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

// Real decoding runs in GStreamer's threads; this waits for its outcome,
// not for a timer of ours.
constexpr int kMediaTimeoutMs = 15000;

// Asking for a result as well as a lowered loading flag keeps a wait from ending in the idle
// state, where nothing loads but nothing has come out either, as after hide() in the closing test.
bool settled(RecordingPlaybackController& c)
{
    return !c.isLoading() && (c.hasFailure() || c.hasCurrentItem());
}

class PlaybackTest : public ::testing::Test {
protected:
    // Runs before each test, so a test may rename the movie without affecting the next one. The 2
    // seconds are what the check for about 2000 ms relies on. If the movie can't be made, the
    // fatal assertion keeps the test body from running.
    void SetUp() override
    {
        dir = test::makeTempDir("playback");
        movie = dir + "/take.mov";
        ASSERT_TRUE(test::makeMovie(movie, test::MovieRecipe().withSeconds(2)));
    }

    // The caller owns the view and must keep it alive as long as it uses the controller. Revision
    // 1 is set before show(), so a test reports a later change in the folder by passing 2, 3 and
    // so on.
    std::unique_ptr<RecordingPlaybackView> showView(const QString& path)
    {
        auto view = std::make_unique<RecordingPlaybackView>(QUrl::fromLocalFile(path));
        view->resize(640, 360);
        view->setRevision(1);
        view->show();
        return view;
    }

    QString dir;
    QString movie;
};

} // namespace

TEST_F(PlaybackTest, OpensTheMovieReadyWithItsDurationAndNeverStartsByItself)
{
    auto view = showView(movie);
    auto& controller = view->controller();
    // No wait comes before these checks: the view must report loading as soon as it is shown, not
    // after a later event.
    EXPECT_TRUE(controller.isLoading());
    EXPECT_TRUE(view->isShowingLoadingBadge());
    EXPECT_FALSE(view->isShowingPlayer());

    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(controller); }, kMediaTimeoutMs));
    ASSERT_FALSE(controller.hasFailure()) << controller.underlyingError().value_or("").toStdString();
    EXPECT_TRUE(view->isShowingPlayer());
    EXPECT_FALSE(view->isShowingLoadingBadge());
    // The duration gets a wait of its own, because settled() says nothing about it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.player().duration() > 0; }, kMediaTimeoutMs));
    // Anything from 1900 to 2100 ms passes, as an encoded movie need not last exactly two seconds.
    EXPECT_NEAR(controller.player().duration(), 2000, 100);
    EXPECT_EQ(controller.player().playbackState(), QMediaPlayer::StoppedState);

    // Until the first play the first frame stands in for the surface.
    auto* player = view->findChild<RecordingPlayerView*>();
    // The poster is waited for separately from the item. The assertion also keeps pixelColor()
    // below from reading a null image.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->poster().isNull(); }, kMediaTimeoutMs));
    EXPECT_TRUE(player->isShowingPoster());
    // The recipe in SetUp names no colour, so this relies on makeMovie painting red by default.
    // The comparison is loose because video encoding shifts colours slightly.
    EXPECT_TRUE(test::colorsClose(player->poster().pixelColor(10, 10), Qt::red));
    // The button is looked up by type alone, so the play button must be the first QToolButton
    // found below the player.
    auto* play = player->findChild<QToolButton*>();
    ASSERT_NE(play, nullptr);
    play->click();
    EXPECT_EQ(controller.player().playbackState(), QMediaPlayer::PlayingState);
    EXPECT_FALSE(player->isShowingPoster());
    // The same button toggles: the first click plays, the second pauses. Both states are read
    // straight after the click, without a wait.
    play->click();
    EXPECT_EQ(controller.player().playbackState(), QMediaPlayer::PausedState);

    // Another change in the folder leaves the open movie exactly as it is.
    const quint64 generation = controller.generation();
    // The retry and closing tests show that the generation moves on when a load is started or
    // abandoned. An unchanged number therefore means the new revision did not reopen the movie.
    view->setRevision(2);
    EXPECT_EQ(controller.generation(), generation);
    EXPECT_TRUE(view->isShowingPlayer());
}

TEST_F(PlaybackTest, MissingFileFailsAndRecoversWhenTheFileReturns)
{
    const QString hidden = dir + "/elsewhere.mov";
    // Renaming inside the same folder empties the expected path but keeps the content, so the very
    // same movie can be put back later.
    ASSERT_TRUE(QFile::rename(movie, hidden));
    auto view = showView(movie);
    auto& controller = view->controller();
    // There is no wait here: a missing file must be reported by the time showView() returns,
    // without going through the media inspection.
    EXPECT_EQ(controller.failure(), RecordingPlaybackFailure::missingFile);
    EXPECT_TRUE(view->isShowingFailure());
    EXPECT_FALSE(view->isShowingPlayer());
    const auto labels = view->findChildren<QLabel*>();
    // Looking only at labels that are visible within their window keeps a message in a hidden
    // panel from satisfying the check.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->isVisibleTo(l->window()) && l->text() == appLocalizedString("视频文件不存在或无法读取。");
    }));

    ASSERT_TRUE(QFile::rename(hidden, movie));
    // The new revision is how the test tells the view to look at the file again. The failure must
    // be cleared at once, while the item arrives only after the wait; the second hasFailure()
    // check covers how that load ended.
    view->setRevision(2);
    EXPECT_FALSE(controller.hasFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(controller); }, kMediaTimeoutMs));
    EXPECT_FALSE(controller.hasFailure());
    EXPECT_TRUE(view->isShowingPlayer());

    // The open movie vanishes: the player is emptied and the panel shows.
    ASSERT_TRUE(QFile::rename(movie, hidden));
    // An open movie is checked again on a new revision too. Unlike revision 2 in the test above,
    // the file is gone now, so the item must be dropped and the player's source cleared without a
    // wait.
    view->setRevision(3);
    EXPECT_EQ(controller.failure(), RecordingPlaybackFailure::missingFile);
    EXPECT_FALSE(controller.hasCurrentItem());
    EXPECT_TRUE(controller.player().source().isEmpty());
    EXPECT_FALSE(view->isShowingPlayer());

    // Back again: opened afresh, at its start.
    ASSERT_TRUE(QFile::rename(hidden, movie));
    view->setRevision(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(controller); }, kMediaTimeoutMs));
    EXPECT_FALSE(controller.hasFailure());
    EXPECT_EQ(controller.player().position(), 0);
}

TEST_F(PlaybackTest, FilesWithoutAPlayablePictureAreInvalidMedia)
{
    const QString junk = dir + "/junk.mov";
    const QString empty = dir + "/empty.mov";
    const QString audio = dir + "/audio.mov";
    ASSERT_TRUE(test::makeJunkFile(junk));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving zero bytes.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    ASSERT_TRUE(test::makeMovie(audio, test::MovieRecipe().withoutVideo().withSeconds(1)));
    // Three ways to have no picture: bytes that are no movie, no bytes, and a valid movie with
    // sound only. The files exist, so the failure must be invalidMedia and not missingFile. Each
    // path gets a new view, so no state carries over.
    for (const QString& path : { junk, empty, audio }) {
        auto view = showView(path);
        auto& controller = view->controller();
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled(controller); }, kMediaTimeoutMs)) << path.toStdString();
        EXPECT_EQ(controller.failure(), RecordingPlaybackFailure::invalidMedia) << path.toStdString();
        EXPECT_TRUE(view->isShowingFailure());
        EXPECT_FALSE(controller.hasCurrentItem());
    }
}

TEST_F(PlaybackTest, RetryAlwaysOpensAfresh)
{
    const QString hidden = dir + "/elsewhere.mov";
    ASSERT_TRUE(QFile::rename(movie, hidden));
    auto view = showView(movie);
    auto& controller = view->controller();
    ASSERT_EQ(controller.failure(), RecordingPlaybackFailure::missingFile);
    // The file is back but the revision stays at 1, so only the retry button can bring about the
    // new load.
    ASSERT_TRUE(QFile::rename(hidden, movie));

    auto* retry = view->findChild<QPushButton*>();
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), appLocalizedString("重试播放"));
    const quint64 before = controller.generation();
    retry->click();
    // The number must change during the click itself, which shows that a new load was begun rather
    // than the old failure merely cleared.
    EXPECT_NE(controller.generation(), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(controller); }, kMediaTimeoutMs));
    EXPECT_FALSE(controller.hasFailure());
}

TEST_F(PlaybackTest, SupersededAndClosedLoadsAreDropped)
{
    const QString second = dir + "/second.mov";
    ASSERT_TRUE(test::makeMovie(second, test::MovieRecipe().withColor(Qt::blue).withSeconds(1)));

    // Switching the URL while the first movie opens: only the second shows.
    auto view = showView(movie);
    auto& controller = view->controller();
    // This is a precondition: had the first movie already opened, the switch below would not
    // supersede a running load.
    ASSERT_TRUE(controller.isLoading());
    view->setUrl(QUrl::fromLocalFile(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(controller); }, kMediaTimeoutMs));
    EXPECT_FALSE(controller.hasFailure());
    // If the late result of the first load were accepted, one of these would name the first movie.
    EXPECT_EQ(controller.loadedURL(), QUrl::fromLocalFile(second));
    EXPECT_EQ(controller.player().source(), QUrl::fromLocalFile(second));

    // Closing while a movie opens empties the player at once; the abandoned
    // inspection, when it ends, opens nothing.
    view->setUrl(QUrl::fromLocalFile(movie));
    ASSERT_TRUE(controller.isLoading());
    const quint64 closedAt = controller.generation();
    view->hide();
    EXPECT_FALSE(controller.isLoading());
    EXPECT_FALSE(controller.hasCurrentItem());
    EXPECT_NE(controller.generation(), closedAt);
    // This wait is meant to run out: qWaitFor() returns false after 500 ms in which nothing was
    // opened or failed. It keeps the event loop running meanwhile, so a late result would be
    // delivered and noticed.
    EXPECT_FALSE(QTest::qWaitFor([&] { return controller.hasCurrentItem() || controller.hasFailure(); }, 500));
}

TEST(RecordingPlayerContainer, PlayerViewIsNeverSmallerThan320By180)
{
    // Width and height are raised to their minimum independently: 300 x 400 becomes 320 x 400,
    // with only the width changed. A container smaller than the minimum does not shrink the
    // player.
    const struct {
        QSize container;
        QSize player;
    } cases[] = { { { 200, 100 }, { 320, 180 } }, { { 800, 450 }, { 800, 450 } }, { { 300, 400 }, { 320, 400 } } };
    RecordingPlayerContainer container;
    // Shown first, because Qt holds back resize events for hidden widgets until they are shown.
    container.show();
    for (const auto& c : cases) {
        container.resize(c.container);
        EXPECT_EQ(container.playerView()->geometry(), QRect(QPoint(0, 0), c.player)) << c.container.width();
    }
}

TEST(RecordingPlayerContainer, TheWheelScrollsTheSheetOverThePositionUntilItHasTheFocus)
{
    // The player on a page that scrolls, as on the take's sheet.
    QScrollArea page;
    // The scroll area takes ownership of the column in setWidget(), and the column owns the
    // player, so the plain new needs no delete. The layout has to be in place before setWidget().
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->addSpacing(400);
    auto* player = new RecordingPlayerView(column);
    player->setFixedSize(480, 270);
    layout->addWidget(player);
    layout->addSpacing(600);
    page.setWidget(column);
    // The column is at least 400 + 270 + 600 = 1270 pixels high in a page of 320, so there is room
    // to scroll both above and below the slider.
    page.resize(520, 320);
    page.show();
    QCoreApplication::processEvents();
    auto* position = player->findChild<QSlider*>();
    ASSERT_TRUE(position && position->isVisible());
    // As once a movie of 62 s has been read, at its start.
    position->setEnabled(true);
    // The slider must be able to move for the check to mean anything: disabled or with an empty
    // range, it would stay at 0 whatever the wheel did.
    position->setRange(0, 62'000);
    position->setValue(0);

    const test::WheelWalk walk = test::readPageWithWheel(&page, position, position);
    EXPECT_TRUE(walk.scrolledAllTheWay())
        << ::testing::PrintToString(walk.down) << " " << ::testing::PrintToString(walk.up);
    EXPECT_EQ(position->value(), 0);
}

TEST(RecordingPlaybackFailure, RawValuesRoundTrip)
{
    for (auto f : { RecordingPlaybackFailure::missingFile, RecordingPlaybackFailure::invalidMedia,
             RecordingPlaybackFailure::playback })
        EXPECT_EQ(recordingPlaybackFailureFromRawValue(rawValue(f)), f);
    // An unknown raw value gives no failure at all instead of falling back to one of the three.
    EXPECT_EQ(recordingPlaybackFailureFromRawValue("nothing"), std::nullopt);
    // The locale is passed explicitly, so the expected text does not depend on the language of the
    // machine.
    EXPECT_EQ(localizedMessage(RecordingPlaybackFailure::playback, localeForLanguage("en")),
        "The video couldn’t be played. Please try again.");
}
