// A person films a take while reading, on the synthetic camera and
// microphone, finds it in the library and throws it away.
#include "app/LunavekApp.h"
#include "platform/settings/Preferences.h"
#include "prompter/PreparationView.h"
#include "prompter/PrompterSessionView.h"
#include "prompter/SessionCompletionView.h"
#include "prompter/SessionServices.h"
#include "recordings/CompactRecordingCard.h"
#include "recordings/RecordingLibraryView.h"
#include "recordings/RecordingListView.h"
#include "recordings/RecordingPlaybackController.h"
#include "recordings/RecordingPlaybackView.h"
#include "shell/ContentView.h"
#include "support/JourneyApp.h"
#include "support/MovieProbe.h"
#include "support/QtPrinters.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraUndoBanner.h"
#include "workspace/HomeView.h"
#include "workspace/RecentlyDeletedView.h"
#include "workspace/VelmoraSettingsView.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QTest>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>

#include <gtest/gtest.h>

using namespace lunavek;
using test::JourneyApp;

TEST(RecordJourney, ATakeIsFilmedPausedSavedFoundAndThrownAway)
{
    JourneyApp user;
    user.start();
    // The buttons and menu entries below are looked up by their Chinese text, so the language is
    // set before any of them is needed.
    user.app().preferences().setAppLanguage(QStringLiteral("zh-Hans"));
    const QString title = QStringLiteral("产品介绍");
    ASSERT_TRUE(user.writeNewScript(title, QStringLiteral("大家好。\n这是我们的新产品。\n它小巧、安静、好用。")));
    ASSERT_TRUE(user.openPreparation());
    PrompterSessionView* session = user.startSession(true, false);
    ASSERT_TRUE(session);
    PrompterSessionModel& model = session->model();

    // The countdown, then the camera films while the text moves.
    EXPECT_TRUE(user.waitFor([&] { return model.phase() == VantoPhase::countdown; }))
        << phaseName(model.phase()).toStdString();
    ASSERT_TRUE(user.waitFor([&] { return model.phase() == VantoPhase::reading; }))
        << phaseName(model.phase()).toStdString() << ": " << model.errorMessage().value_or(QString()).toStdString();
    // The camera may begin later than the reading phase. Waiting for it here keeps that delay out
    // of the time measured below.
    EXPECT_TRUE(user.waitFor([&] { return model.camera().isRecording(); }));
    // The synthetic camera is live: the take lasts as long as it films.
    QElapsedTimer filming;
    filming.start();
    QTest::qWait(600);
    // Nanoseconds to seconds: a wait of 600 ms gives about 0.6. The value is taken before the
    // pause button is looked up and clicked, so the moment that takes is not in it.
    double filmed = double(filming.nsecsElapsed()) / 1e9;

    // The pause button pauses the take and Space resumes it.
    QAbstractButton* pauseButton = JourneyApp::buttonNamed(QStringLiteral("暂停"));
    ASSERT_TRUE(pauseButton) << "the control bar has no pause button";
    JourneyApp::click(pauseButton);
    // The phase must change with the click itself, while the camera is given time to follow. The
    // same split is used when Space resumes the take.
    EXPECT_EQ(model.phase(), VantoPhase::paused);
    EXPECT_TRUE(user.waitFor([&] { return model.camera().isPaused(); }));
    QTest::qWait(400);
    user.press(QKeySequence(Qt::Key_Space));
    // Starts the clock for the second stretch at the key press. The 400 ms of the pause are left
    // out of the sum.
    filming.restart();
    EXPECT_EQ(model.phase(), VantoPhase::reading);
    EXPECT_TRUE(user.waitFor([&] { return !model.camera().isPaused(); }));
    QTest::qWait(600);
    // Adds the second stretch to the first: two waits of 600 ms make a little over 1.2 seconds,
    // the length the record is compared with later.
    filmed += double(filming.nsecsElapsed()) / 1e9;

    // "完成" ends the take: saving, then the completion screen.
    QAbstractButton* done = JourneyApp::buttonNamed(QStringLiteral("完成"));
    ASSERT_TRUE(done) << "the control bar has no finish button";
    JourneyApp::click(done);
    EXPECT_NE(model.phase(), VantoPhase::reading);
    // Saving takes time, so the end is waited for. The ASSERT matters because the completion
    // screen is used right after it.
    ASSERT_TRUE(user.waitFor([&] { return model.phase() == VantoPhase::completed; }))
        << phaseName(model.phase()).toStdString() << ": " << model.errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(session->completionPage()->isVisible());
    auto* completion = session->findChild<SessionCompletionView*>();
    ASSERT_TRUE(completion && completion->isVisible()) << "no completion screen";
    EXPECT_TRUE(completion->badge() && completion->badge()->isVisible());

    // Its player plays the take from the play button.
    ASSERT_TRUE(user.waitFor([&] { return completion->player() && completion->player()->isShowingPlayer(); }))
        << "the completion screen shows no player";
    QAbstractButton* play = JourneyApp::buttonNamed(QStringLiteral("播放"));
    ASSERT_TRUE(play) << "the player has no play button";
    JourneyApp::click(play);
    // A reference into the controller of the completion screen, used just while that screen is
    // open.
    QMediaPlayer& player = completion->player()->controller().player();
    EXPECT_TRUE(user.waitFor([&] { return player.playbackState() == QMediaPlayer::PlayingState; }))
        << "the take does not play: " << player.errorString().toStdString();
    // The playing state alone doesn't show that the movie advances; a position above zero does.
    EXPECT_TRUE(user.waitFor([&] { return player.position() > 0; })) << "the take does not move on";

    // One record and its movie, about as long as the take was filmed.
    const auto records = user.rows("SELECT title, fileName, duration, deletedAt FROM RecordingItem");
    // The size is asserted because the next lines index the first row.
    ASSERT_EQ(records.size(), 1) << ::testing::PrintToString(records);
    EXPECT_EQ(records[0][0], title);
    EXPECT_EQ(records[0][3], "<null>");
    const QString fileName = records[0][1];
    // The whole list is compared, so the pause must not have left a second file next to the take.
    EXPECT_EQ(user.movieFiles(), QStringList { fileName });
    // Half a second either way allows for the start and stop of the camera and the waits between:
    // with 1.25 seconds filmed, 0.75 to 1.75 pass.
    EXPECT_NEAR(records[0][2].toDouble(), filmed, 0.5);
    const auto movie = test::probeMovie(user.recordingsFolder() + u'/' + fileName);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->video);
    EXPECT_TRUE(movie->audio);

    // "返回文稿" leaves the completion screen for the preparation screen.
    JourneyApp::click(completion->returnButton());
    // The session is gone after this. Neither it nor the model, completion screen and player
    // reached through it are used below.
    ASSERT_TRUE(user.waitFor([&] { return !user.session(); }));
    EXPECT_TRUE(user.page<PreparationView>());

    // The take is in the videos tab.
    user.clickTab(RootTab::recordings);
    auto* videos = user.page<RecordingLibraryView>();
    ASSERT_TRUE(videos);
    EXPECT_TRUE(user.waitFor([&] { return videos->rowTitles() == QStringList { title }; }))
        << ::testing::PrintToString(videos->rowTitles());
    EXPECT_TRUE(user.waitFor([&] { return user.window()->recordingsCount() == 1; }))
        << "the sidebar counts " << user.window()->recordingsCount() << " videos";

    // Home shows it as the newest video, and the script to pick up again.
    user.clickTab(RootTab::home);
    auto* home = user.page<HomeView>();
    ASSERT_TRUE(home) << "the home tab shows no home screen";
    EXPECT_TRUE(user.waitFor([&] { return home->isShowingNewestVideo(); }));
    EXPECT_EQ(home->newestVideoCard()->titleText(), title);
    EXPECT_EQ(home->continueTitleText(), title);
    user.clickTab(RootTab::recordings);
    // The tab was left and opened again, so the page is fetched anew instead of trusting the
    // pointer from the first visit.
    videos = user.page<RecordingLibraryView>();
    ASSERT_TRUE(videos);

    // Moved to recently deleted it leaves the list; undo brings it back.
    JourneyApp::chooseFromContextMenu(videos->listView(), 0, QStringLiteral("移到最近删除"));
    EXPECT_TRUE(user.waitFor([&] { return videos->rowCount() == 0; }));
    // The banner's button is clicked at its place on the screen, so it has to be visible first.
    ASSERT_TRUE(user.waitFor([&] { return videos->undoBanner()->undoButton()->isVisible(); }));
    JourneyApp::click(videos->undoBanner()->undoButton());
    EXPECT_TRUE(user.waitFor([&] { return videos->rowTitles() == QStringList { title }; }));
    // Undo clears the deletion mark in the row; the record was never removed from the table.
    EXPECT_EQ(user.rows("SELECT deletedAt FROM RecordingItem"), QList<QStringList> { { "<null>" } });

    // Moved again, it waits in recently deleted with its movie.
    JourneyApp::chooseFromContextMenu(videos->listView(), 0, QStringLiteral("移到最近删除"));
    EXPECT_TRUE(user.waitFor([&] { return videos->rowCount() == 0; }));
    // Moving the take sets deletedAt and keeps the row. The movie stays on disk as well, while the
    // sidebar no longer counts the take.
    EXPECT_TRUE(
        user.waitFor([&] { return user.rows("SELECT deletedAt FROM RecordingItem").value(0).value(0) != "<null>"; }));
    EXPECT_EQ(user.movieFiles(), QStringList { fileName });
    EXPECT_EQ(user.window()->recordingsCount(), 0);

    // In recently deleted (settings tab) the trash button asks, then deletes
    // the take for good: record and movie gone.
    user.clickTab(RootTab::settings);
    auto* settings = user.page<VelmoraSettingsView>();
    ASSERT_TRUE(settings) << "the settings tab shows no settings screen";
    JourneyApp::click(settings->recentlyDeletedLink());
    auto* deleted = user.page<RecentlyDeletedView>();
    ASSERT_TRUE(deleted) << "the link opened no recently deleted screen";
    QListView* list = deleted->listView();
    QModelIndex row;
    // The list may fill after the screen opens, so the search by title is repeated until it gives
    // a valid index. match() is asked for one hit, and value(0) of an empty result is an invalid
    // index, which keeps the wait going.
    ASSERT_TRUE(user.waitFor([&] {
        const auto found
            = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly);
        row = found.value(0);
        return row.isValid();
    })) << "the take is not in recently deleted";
    // Has to come before visualRect: a row that is scrolled out of view would give a rectangle
    // outside the viewport, and the click would miss it.
    list->scrollTo(row);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    // Replaces the rectangle of the whole viewport that initFrom filled in, as the delegate works
    // out the button's place from the row's.
    option.rect = list->visualRect(row);
    // The delegate tells where the button lies in the row. The click goes to the viewport, which
    // is the widget that receives the mouse in an item view and whose coordinates visualRect uses.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, deleted->delegate()->trashButtonRect(option).center());
    ASSERT_TRUE(user.waitFor([&] { return deleted->confirmationAlert() && deleted->confirmationAlert()->isVisible(); }))
        << "the trash button asked nothing";
    // Picked by its role, so this step doesn't depend on the wording of the alert.
    JourneyApp::click(deleted->confirmationAlert()->button(VelmoraAlert::Role::destructive));
    EXPECT_TRUE(user.waitFor([&] { return user.rows("SELECT fileName FROM RecordingItem").isEmpty(); }))
        << ::testing::PrintToString(user.rows("SELECT fileName FROM RecordingItem"));
    // Waited for apart from the record, since the row and the file need not disappear at the same
    // moment.
    EXPECT_TRUE(user.waitFor([&] { return user.movieFiles().isEmpty(); }))
        << ::testing::PrintToString(user.movieFiles());
    EXPECT_TRUE(user.waitFor([&] { return deleted->isShowingEmptyState(); }));
}
