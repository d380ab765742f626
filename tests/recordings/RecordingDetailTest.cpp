/*
 * Drives the recording detail view and its sheet as a user would, against the fixture's library,
 * folder monitor and fake desktop. The tests add a take, reload the monitor so that the folder's
 * state is known, then build the view and check both what it shows and what became of the take.
 * Moves, renames and failures are followed through to the stored take, the alerts and whether the
 * sheet is still open. The last test opens the sheet from the library screen, to see that the two
 * work together.
 */
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "recordings/RecordingDetailSheet.h"
#include "recordings/RecordingDetailView.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingFileSize.h"
#include "recordings/RecordingLibraryController.h"
#include "recordings/RecordingLibraryView.h"
#include "recordings/RecordingRenameView.h"
#include "ui/VelmoraAlert.h"

#include "recordings/RecordingsFixture.h"
#include "support/FakeFileReveal.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

using namespace lunavek;

namespace {

class RecordingDetail : public test::RecordingsTest {
public:
    // The struct holds pointers into the fixture, so a view built from it must not outlive the
    // test. It is returned by value, which lets a test change its own copy, as the first one does
    // to take the monitor away.
    RecordingDetailView::Services services() { return { &context(), monitor.get(), &clock, &reveal }; }

    QAbstractButton* button(QMessageBox* box, QMessageBox::ButtonRole role)
    {
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role)
                return b;
        return nullptr;
    }

    test::FakeFileReveal reveal;
};

} // namespace

TEST_F(RecordingDetail, PlayerOrMissingPanelFollowsTheFolderAndTheDisk)
{
    auto take = addTake("Keynote", true, 62 * 60 + 5.9);
    // Without a listing the disk alone decides. With one, the name must be in the list and the
    // file must still be on the disk, so either one lacking brings up the missing panel.
    const struct {
        bool listed; // the monitor has listed the folder
        bool nameInList; // and saw the take's name
        bool fileOnDisk;
        bool available;
    } cases[] = {
        { false, false, true, true },
        { true, true, true, true },
        { true, false, true, false }, // listed without the name, though the file is there
        { true, true, false, false }, // listed with it, but the file is already gone
        { false, false, false, false },
    };
    const QByteArray bytes = "0123456789";
    const auto write = [&] {
        QFile f(take->filePath());
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    for (const auto& c : cases) {
        // Each case starts without a file. The order of the steps then makes list and disk
        // disagree: a file written after the reload is unknown to the list, and one removed after
        // the reload is still listed.
        QFile::remove(take->filePath());
        if (c.nameInList) {
            write();
            monitor->reload();
            if (!c.fileOnDisk)
                QFile::remove(take->filePath());
        } else {
            monitor->reload();
            if (c.fileOnDisk)
                write();
        }
        RecordingDetailView::Services s = services();
        // A folder that has not been listed is played by leaving the monitor out.
        if (!c.listed)
            s.recordingFiles = nullptr;
        RecordingDetailView view(take, s, {}, {});
        view.resize(980, 680);
        view.show();
        EXPECT_EQ(view.movieIsAvailable(), c.available) << c.listed << c.nameInList << c.fileOnDisk;
        EXPECT_EQ(view.isShowingPlayer(), c.available);
        // The size follows the disk and not the list: the third case counts as missing, yet its 10
        // bytes are shown.
        EXPECT_EQ(view.fileSizeText(), formatFileSize(c.fileOnDisk ? bytes.size() : 0, interfaceLocale()));
        // 3725.9 seconds are 62 whole minutes and 5.9 seconds, with the fraction cut off and no
        // hours split out.
        EXPECT_EQ(view.durationText(), "62:05");
        EXPECT_TRUE(view.moveButton()->isVisible());
    }
}

TEST_F(RecordingDetail, LayoutIsSideBySideFrom900PointsOn)
{
    auto take = addTake("Wide");
    monitor->reload();
    RecordingDetailView view(take, services(), {}, {});
    view.show();
    for (const auto& [width, sideBySide] : { std::pair { 980, true }, { 900, true }, { 899, false }, { 720, false } }) {
        // A widget that is already shown gets its resize event at once, so the layout can be asked
        // for without running the event loop.
        view.resize(width, 600);
        EXPECT_EQ(view.isSideBySide(), sideBySide) << width;
    }

    // A title typed as one long word wraps; nothing is pushed past the edge.
    auto long_ = addTake(QString("Presentation_final_version_take_three").repeated(4));
    monitor->reload();
    RecordingDetailView wide(long_, services(), {}, {});
    wide.show();
    for (int width : { 980, 720 }) {
        wide.resize(width, 600);
        QCoreApplication::processEvents();
        // The title has 148 characters and no space, so breaking between words alone would push it
        // out. Each visible child, however deeply nested, has its right edge mapped into the view
        // and compared with the width; hidden children and scroll bars are left out.
        for (auto* child : wide.findChildren<QWidget*>()) {
            if (child->isVisibleTo(&wide) && !child->inherits("QScrollBar")) {
                EXPECT_LE(child->mapTo(&wide, QPoint(child->width(), 0)).x(), width) << width;
            }
        }
    }
}

TEST_F(RecordingDetail, ColumnsStartAtThePaddingAndTheCardHoldsAWrappedTitle)
{
    auto take = addTake("Product launch opening, second rehearsal with the whole team and the questions");
    monitor->reload();
    for (const QSize size : { RecordingDetailSheet::kIdealSize, RecordingDetailSheet::kMinimumSize }) {
        RecordingDetailSheet sheet(take, services());
        sheet.resize(size);
        sheet.show();
        QCoreApplication::processEvents();
        auto* view = sheet.detailView();
        QWidget* media = view->mediaSlot();
        QWidget* info = view->informationColumn();
        QWidget* card = view->informationCard();
        const QPoint mediaAt = media->mapTo(view, QPoint());
        const QPoint infoAt = info->mapTo(view, QPoint());
        // 20 of padding above the first child, 20 between stacked children.
        EXPECT_EQ(mediaAt.y(), 20) << size.width();
        // Beside the media the column starts at the top padding; stacked, it starts one gap below
        // the media's lower edge. Asking isSideBySide keeps the check valid for whichever layout
        // the size leads to.
        EXPECT_EQ(infoAt.y(), view->isSideBySide() ? 20 : mediaAt.y() + media->height() + 20) << size.width();
        // The title wraps, and the card is tall enough for it and for every
        // row below it, its padding of 18 included.
        EXPECT_GE(view->titleLabel()->height(), 2 * view->titleLabel()->fontMetrics().lineSpacing()) << size.width();
        // heightForWidth is what the wrapped text needs at the width it was given; a lower label
        // would cut off its last line.
        EXPECT_GE(view->titleLabel()->height(), view->titleLabel()->heightForWidth(view->titleLabel()->width()));
        EXPECT_GE(card->height(), card->heightForWidth(card->width())) << size.width();
        for (QLabel* row : view->informationRows()) {
            // Mapped into the card, because a row may sit in a nested widget with an origin of its
            // own.
            const QRect inCard(row->mapTo(card, QPoint()), row->size());
            EXPECT_GE(row->height(), row->sizeHint().height()) << row->text().toStdString();
            EXPECT_LE(inCard.bottom(), card->height() - 18) << row->text().toStdString() << " " << size.width();
        }
    }
}

TEST_F(RecordingDetail, MoveAsksFirstAndKeepsTheSheetOpenWhenTheSaveFails)
{
    auto take = addTake("Take");
    monitor->reload();
    // Filled by the sheet's callback, which captures it by reference, so it is declared before the
    // sheet. It has to stay empty until a move has really been saved.
    std::vector<std::shared_ptr<RecordingItem>> moved;
    RecordingDetailSheet sheet(take, services(), [&](const auto& r) { moved.push_back(r); });
    sheet.show();
    auto* detail = sheet.detailView();

    // Cancel in the confirmation changes nothing; neither do Escape and Return.
    detail->moveButton()->click();
    ASSERT_NE(detail->deleteConfirmation(), nullptr);
    EXPECT_EQ(detail->deleteConfirmation()->title(), appLocalizedString("将视频移到最近删除？"));
    detail->deleteConfirmation()->button(VelmoraAlert::Role::cancel)->click();
    EXPECT_EQ(take->deletedAt(), std::nullopt);
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Escape }) {
        detail->moveButton()->click();
        ASSERT_NE(detail->deleteConfirmation(), nullptr);
        QTest::keyClick(detail->deleteConfirmation(), key);
        QCoreApplication::processEvents();
        EXPECT_EQ(take->deletedAt(), std::nullopt) << key;
    }
    // Closes a confirmation that the last key may have left open, so that the next click on the
    // move button starts afresh.
    if (detail->deleteConfirmation())
        detail->deleteConfirmation()->reject();

    // Set just before the confirmed click, so the save that fails is the one for this move. The
    // take must then read as not deleted, the callback must not have run, and the sheet must still
    // be open with the reason in an alert.
    failNextSave("disk full");
    detail->moveButton()->click();
    detail->deleteConfirmation()->button(VelmoraAlert::Role::destructive)->click();
    EXPECT_EQ(take->deletedAt(), std::nullopt);
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(detail->operationError(), wordedLibraryError({ platform::ErrorKind::database, "disk full" }).message);
    ASSERT_NE(detail->errorAlert(), nullptr);
    EXPECT_EQ(detail->errorAlert()->text(), appLocalizedString("保存失败"));
    // Answering the alert also clears the stored error, so the retry below starts without one.
    detail->errorAlert()->buttons().front()->click();
    EXPECT_EQ(detail->operationError(), std::nullopt);

    // Now it goes through: the callback runs, then the sheet closes.
    detail->confirmMoveToRecentlyDeleted();
    // Calling the confirm step directly skips the question. The time is compared exactly, so it
    // has to come from the clock in the services and not from the system.
    EXPECT_EQ(take->deletedAt(), clock.now());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(RecordingDetail, MoveConfirmationIsTheKitsAlertWithARedRemovalButton)
{
    auto take = addTake("Take");
    monitor->reload();
    for (const char* language : { "zh-Hans", "en" }) {
        // Set before the sheet is built, so that its texts come up in this language. The
        // preference is removed after the loop to keep it from reaching other tests.
        platform::Preferences::shared().setAppLanguage(language);
        RecordingDetailSheet sheet(take, services());
        sheet.show();
        sheet.detailView()->moveButton()->click();
        VelmoraAlert* alert = sheet.detailView()->deleteConfirmation();
        ASSERT_NE(alert, nullptr);
        QCoreApplication::processEvents();
        QPushButton* move = alert->button(VelmoraAlert::Role::destructive);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->text(), appLocalizedString("移到最近删除"));
        // Were this the default button, Return alone would remove the take.
        EXPECT_FALSE(move->isDefault());
        EXPECT_EQ(move->palette().color(QPalette::ButtonText), QColor(Qt::white));
        // Wide enough for the message on at most two lines.
        EXPECT_GE(alert->width(), 360) << language;
        // The message is picked by position, as the third label in the alert. The assertion on its
        // text catches a changed order before a wrong label is measured.
        auto* message = alert->findChildren<QLabel*>().at(2);
        ASSERT_EQ(message->text(), alert->message());
        EXPECT_LT(message->height(), 3 * message->fontMetrics().lineSpacing()) << language;
        alert->reject();
    }
    platform::Preferences::shared().remove("appLanguage");
}

TEST_F(RecordingDetail, RenameAndShareReachTheRecordAndTheDesktop)
{
    auto take = addTake("Draft");
    monitor->reload();
    RecordingDetailSheet sheet(take, services());
    sheet.show();
    auto* detail = sheet.detailView();
    EXPECT_EQ(detail->titleText(), "Draft");

    sheet.renameButton()->click();
    ASSERT_NE(detail->renameSheet(), nullptr);
    // The space at the end is there to be trimmed: both the take and the open sheet must read
    // "Final cut" without it.
    detail->renameSheet()->titleField()->setText("Final cut ");
    detail->renameSheet()->doneButton()->click();
    EXPECT_EQ(take->title(), "Final cut");
    EXPECT_EQ(detail->titleText(), "Final cut");

    detail->revealButton()->click();
    detail->copyToClipboard();
    detail->openWithDefaultApplication();
    // Whole lists are compared, so each action must have reached the desktop exactly once and with
    // this file's URL.
    EXPECT_EQ(reveal.revealed, QList<QUrl> { take->fileURL() });
    EXPECT_EQ(reveal.copied, QList<QUrl> { take->fileURL() });
    EXPECT_EQ(reveal.opened, QList<QUrl> { take->fileURL() });

    // Nothing on the desktop takes the file: the sheet says so.
    const struct {
        bool revealFails;
        const char* title;
    } failures[] = { { true, "无法在文件管理器中显示视频" }, { false, "无法打开视频" } };
    for (const auto& failure : failures) {
        // Just one of the two failures is switched on per round, which ties the alert to the
        // action that was tried.
        reveal.failReveal = failure.revealFails;
        reveal.failOpen = !failure.revealFails;
        if (failure.revealFails)
            detail->revealButton()->click();
        else
            detail->openWithDefaultApplication();
        auto alerts = detail->findChildren<VelmoraAlert*>();
        ASSERT_EQ(alerts.size(), 1) << failure.title;
        EXPECT_EQ(alerts.front()->title(), appLocalizedString(failure.title));
        EXPECT_TRUE(alerts.front()->message().contains(take->filePath()));
        alerts.front()->button(VelmoraAlert::Role::normal)->click();
        // Carries out the deferred delete of the closed alert now; otherwise the next round could
        // still find it among the children and count two.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    reveal.failOpen = false;

    // Escape closes the sheet.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(RecordingDetail, UndoInTheLibraryRestoresATakeMovedFromItsSheet)
{
    auto take = addTake("From the sheet");
    monitor->reload();
    RecordingLibraryView library({ &context(), monitor.get(), &scheduler, &clock, &reveal }, {});
    library.show();
    library.openRecording(take);
    ASSERT_NE(library.detailSheet(), nullptr);
    // The move happens inside the sheet, but the undo offer belongs to the library's controller.
    // The sheet opened by the library therefore has to report the move back to it.
    library.detailSheet()->detailView()->confirmMoveToRecentlyDeleted();
    EXPECT_NE(take->deletedAt(), std::nullopt);
    ASSERT_TRUE(library.controller().hasPendingUndo());
    library.controller().undoMove();
    EXPECT_EQ(take->deletedAt(), std::nullopt);
}
