// Grabs the recordings screens to PNG files in both interface languages, for
// a person to look at (build/grabs/recordings/).
#include "platform/settings/Preferences.h"
#include "recordings/RecordingDetailSheet.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingLibraryController.h"
#include "recordings/RecordingLibraryView.h"
#include "recordings/RecordingPlaybackController.h"
#include "recordings/RecordingPlaybackView.h"
#include "recordings/RecordingPlayerContainer.h"
#include "recordings/RecordingRenameView.h"
#include "recordings/VideoThumbnailView.h"
#include "shell/ContentView.h"
#include "ui/NavigationStack.h"
#include "ui/RootTab.h"
#include "ui/VelmoraAlert.h"
#include "ui/VelmoraUndoBanner.h"

#include "recordings/RecordingsFixture.h"
#include "support/FakeFileReveal.h"
#include "support/MovieFixtures.h"
#include "support/ParamNames.h"
#include "support/ScopedPreferences.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QVariantAnimation>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

const QString kGrabDir = QStringLiteral(LUNAVEK_BINARY_DIR "/grabs/recordings");
constexpr int kMediaTimeoutMs = 15000;

// Grabs what the widget paints at this moment, so the caller must first wait for the state it
// wants. A failed ASSERT leaves this helper alone: the test is marked as failed, but its body goes
// on to the next grab. A picture of the same name from an earlier run is overwritten.
void saveGrab(QWidget& widget, const QString& name)
{
    QDir().mkpath(kGrabDir);
    const QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(kGrabDir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// The parameter is a language code with two uses: it sets the interface language, and it ends each
// picture's name, so the runs in the two languages do not overwrite each other's files.
class ScreenGrabs : public test::RecordingsTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // Set before the base class opens the library and makes its script, so that all the test
        // builds is built under this language.
        m_language.emplace(GetParam());
        test::RecordingsTest::SetUp();
        // Takes of the last few hours read naturally in the list.
        clock.set(QDateTime::currentDateTimeUtc().addSecs(-6 * 3600));
    }
    // Runs before the fixture's members are destroyed, so the language scope ends while the
    // library and the monitor still exist.
    void TearDown() override { m_language.reset(); }
    std::optional<test::ScopedAppLanguage> m_language;
    QString suffix() const { return QString::fromLatin1(GetParam()); }

    // Stores a take and puts a real movie at its path. The take is added without a file, because
    // makeMovie writes that file itself. The seconds go into the stored duration alone; the movie
    // lasts one second, so a take listed with 3725 seconds is still quick to make. Without a valid
    // lower colour the recipe keeps its single colour.
    std::shared_ptr<RecordingItem> addMovie(const QString& title, QColor color, double seconds, QColor lower = {})
    {
        auto take = addTake(title, false, seconds);
        test::MovieRecipe recipe = test::MovieRecipe().withColor(color).withSize({ 640, 360 }).withSeconds(1);
        if (lower.isValid())
            recipe.withLowerColor(lower);
        // EXPECT, as ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(test::makeMovie(take->filePath(), recipe));
        return take;
    }

    // The views get this object's address. As a member of the fixture it outlives those made in
    // the test bodies.
    test::FakeFileReveal reveal;
};

} // namespace

TEST_P(ScreenGrabs, PlaybackStates)
{
    const QString dir = test::makeTempDir("grab-playback");
    const QString movie = dir + "/take.mov";
    ASSERT_TRUE(test::makeMovie(movie, test::MovieRecipe().withColor(QColor(21, 95, 86)).withSize({ 640, 360 })));

    RecordingPlaybackView missing(QUrl::fromLocalFile(dir + "/gone.mov"));
    missing.resize(540, 304);
    missing.show();
    // Checked without any wait: a missing file has to show as a failure as soon as the view is up.
    ASSERT_TRUE(missing.isShowingFailure());
    saveGrab(missing, "playback-missing-" + suffix());

    RecordingPlaybackView ready(QUrl::fromLocalFile(movie));
    ready.resize(540, 304);
    ready.show();
    // The badge must be checked and grabbed before the wait below lets events run, since the
    // player may take its place from then on.
    ASSERT_TRUE(ready.isShowingLoadingBadge());
    saveGrab(ready, "playback-loading-" + suffix());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.isShowingPlayer(); }, kMediaTimeoutMs));
    auto* player = ready.findChild<RecordingPlayerView*>();
    // The poster is waited for separately, or the grab could catch a player that has no picture
    // yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->poster().isNull(); }, kMediaTimeoutMs));
    saveGrab(ready, "playback-ready-" + suffix());
}

TEST_P(ScreenGrabs, Library)
{
    {
        // The inner block destroys this view before any take is stored, so the two library views
        // do not exist side by side.
        RecordingLibraryView empty({ &context(), monitor.get(), &scheduler, &clock, &reveal }, {});
        empty.resize(900, 600);
        empty.show();
        QCoreApplication::processEvents();
        saveGrab(empty, "library-empty-" + suffix());
    }

    const bool zh = suffix() == "zh-Hans";
    addMovie(zh ? "产品发布会开场" : "Product launch opening", QColor(21, 95, 86), 95, QColor(87, 193, 169));
    auto gone = addTake(zh ? "周会汇报" : "Weekly update", true, 48);
    addMovie(zh ? "" : "", QColor(196, 120, 60), 12.4);
    addMovie(zh ? "英文演讲练习 · 第二遍" : "Keynote rehearsal, second pass", QColor(40, 70, 140), 3725,
        QColor(230, 230, 240));
    auto moved = addMovie(zh ? "旧稿" : "Old draft", QColor(120, 40, 60), 30);
    ASSERT_TRUE(QFile::remove(gone->filePath()));
    // The monitor listed the folder in SetUp, before these movies were written and one was
    // removed. Reloading by hand brings it up to date without waiting for folder events.
    monitor->reload();

    RecordingLibraryView library({ &context(), monitor.get(), &scheduler, &clock, &reveal }, {});
    library.resize(900, 640);
    library.show();
    library.controller().moveToRecentlyDeleted(moved);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Five takes were added; one lost its file and one was moved to the recently deleted
            // area, which leaves three rows. Each row must have its picture too, as they are
            // decoded in the background.
            if (library.rowCount() != 3)
                return false;
            for (int row = 0; row < 3; ++row)
                if (!library.isShowingThumbnail(row))
                    return false;
            return true;
        },
        kMediaTimeoutMs));
    // The undo banner's entrance, run to its end.
    auto* entrance = library.undoBanner()->transition();
    // Jumping to the end of the animation makes the grab independent of how much real time has
    // passed.
    entrance->setCurrentTime(entrance->duration());
    saveGrab(library, "library-" + suffix());
    // The offer runs out: the missing-files bar alone at the bottom.
    scheduler.advance(RecordingLibraryController::kUndoSeconds);
    // The scheduler is manual, so the advance above uses up the undo time without real waiting.
    // The transition is fetched again because the one held above was the entrance.
    auto* exit = library.undoBanner()->transition();
    exit->setCurrentTime(exit->duration());
    QCoreApplication::processEvents();
    saveGrab(library, "library-missing-bar-" + suffix());

    library.searchField()->setText(zh ? "没有这个" : "nothing like this");
    QCoreApplication::processEvents();
    saveGrab(library, "library-search-" + suffix());
}

TEST_P(ScreenGrabs, DetailAndRename)
{
    const bool zh = suffix() == "zh-Hans";
    auto take = addMovie(zh ? "产品发布会开场" : "Product launch opening", QColor(21, 95, 86), 1, QColor(87, 193, 169));
    auto gone = addTake(zh ? "周会汇报" : "Weekly update", false, 48);
    // Needed because the movie was written after the monitor's first listing in SetUp.
    monitor->reload();
    const RecordingDetailView::Services services { &context(), monitor.get(), &clock, &reveal };

    RecordingDetailSheet sheet(take, services);
    sheet.show();
    auto* player = sheet.detailView()->playbackView()->findChild<RecordingPlayerView*>();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sheet.detailView()->playbackView()->isShowingPlayer(); }, kMediaTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->poster().isNull(); }, kMediaTimeoutMs));
    saveGrab(sheet, "detail-" + suffix());

    // A title long enough to wrap in the information card, at the sheet's
    // ideal and minimum widths.
    auto wrapped = addMovie(zh ? "产品发布会开场第二次彩排，全体成员参加并包含问答环节"
                               : "Product launch opening, second rehearsal with the whole team",
        QColor(40, 70, 140), 1, QColor(230, 230, 240));
    // The picture's name holds just the width, so the two sizes have to differ in width or the
    // second grab would replace the first.
    for (const QSize size : { RecordingDetailSheet::kIdealSize, RecordingDetailSheet::kMinimumSize }) {
        RecordingDetailSheet long_(wrapped, services);
        long_.resize(size);
        long_.show();
        auto* view = long_.detailView()->playbackView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isShowingPlayer(); }, kMediaTimeoutMs));
        auto* poster = view->findChild<RecordingPlayerView*>();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !poster->poster().isNull(); }, kMediaTimeoutMs));
        QCoreApplication::processEvents();
        saveGrab(long_, QStringLiteral("detail-long-%1-").arg(size.width()) + suffix());
    }

    // The question before the move, and the notice when no file manager answers.
    sheet.detailView()->moveButton()->click();
    ASSERT_NE(sheet.detailView()->deleteConfirmation(), nullptr);
    QCoreApplication::processEvents();
    saveGrab(*sheet.detailView()->deleteConfirmation(), "detail-confirm-move-" + suffix());
    // Turned down, not accepted: the take is still needed for the reveal button and the rename
    // view below.
    sheet.detailView()->deleteConfirmation()->reject();
    reveal.failReveal = true;
    sheet.detailView()->revealButton()->click();
    auto alerts = sheet.detailView()->findChildren<VelmoraAlert*>();
    // An earlier alert may still be among the children, so the last one in the list is taken as
    // the newest.
    ASSERT_FALSE(alerts.isEmpty());
    QCoreApplication::processEvents();
    saveGrab(*alerts.back(), "detail-reveal-failed-" + suffix());
    alerts.back()->reject();
    // The same fake serves the sheet built next, so its failure is switched off again.
    reveal.failReveal = false;

    RecordingDetailSheet missing(gone, services);
    missing.resize(RecordingDetailSheet::kMinimumSize);
    missing.show();
    QCoreApplication::processEvents();
    saveGrab(missing, "detail-missing-" + suffix());

    RecordingRenameView rename(take, context());
    rename.show();
    QCoreApplication::processEvents();
    saveGrab(rename, "rename-" + suffix());
}

TEST_P(ScreenGrabs, RecordingsTabOfTheWindow)
{
    const bool zh = suffix() == "zh-Hans";
    addMovie(zh ? "产品发布会开场" : "Product launch opening", QColor(21, 95, 86), 95, QColor(87, 193, 169));
    addMovie(zh ? "英文演讲练习" : "Keynote rehearsal", QColor(40, 70, 140), 210, QColor(230, 230, 240));
    // The last use of the fixture's monitor: release() below hands it to the window and leaves the
    // fixture's pointer null.
    monitor->reload();
    const QString id = QStringLiteral("grab-window-") + suffix();
    // Stored before the window is built, because the window takes its first tab from this value.
    platform::Preferences::shared().setSceneValue(id, ContentView::selectedTabKey, int(RootTab::recordings));
    // The window owns the monitor it is given.
    ContentView window(id, *container, monitor.release());
    window.resize(ContentView::defaultWidth, ContentView::defaultHeight);
    window.show();
    auto* library = qobject_cast<RecordingLibraryView*>(window.navigationStack()->root());
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (library->rowCount() != 2)
                return false;
            for (int row = 0; row < 2; ++row)
                if (!library->isShowingThumbnail(row))
                    return false;
            return true;
        },
        kMediaTimeoutMs));
    saveGrab(window, "window-recordings-" + suffix());
}

// Test names in gtest may not contain a hyphen, as "zh-Hans" does, so the names come from a
// generator.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ScreenGrabs, ::testing::Values("zh-Hans", "en"), test::LanguageName());
