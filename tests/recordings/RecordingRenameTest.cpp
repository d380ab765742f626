/*
 * Drives the rename sheet through its own field, button and alert, and checks both what the sheet
 * shows and what the take holds afterwards. Two further tests cover the fallback title and the
 * undoing of failed moves to and from the recently deleted recordings. The takes, the context and
 * the clock come from the shared fixture. failNextSave() makes one coming save fail, so it is
 * called right before the action that should fail, and the next attempt succeeds.
 */
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingRenameView.h"

#include "recordings/RecordingsFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

using namespace lunavek;

using RecordingRename = test::RecordingsTest;

TEST_F(RecordingRename, StoresTheTrimmedDraftAndClosesAlsoWhenUnchanged)
{
    const struct {
        const char* draft;
        const char* stored;
    } cases[] = {
        { "  Morning take  \n", "Morning take" },
        { "Morning take", "Morning take" }, // unchanged: still written, saved and closed
        { "\t第二遍\u3000", "第二遍" },
    };
    // One take goes through all cases in order, which is what makes the second one unchanged: the
    // first has already stored "Morning take". The third shows that the ideographic space U+3000
    // is trimmed as well as the tab.
    auto take = addTake("Old");
    for (const auto& c : cases) {
        RecordingRenameView sheet(take, context());
        sheet.show();
        sheet.titleField()->setText(QString::fromUtf8(c.draft));
        ASSERT_TRUE(sheet.doneButton()->isEnabled());
        // The spy has to be connected before the click, as it counts only signals sent after its
        // creation.
        QSignalSpy closed(&sheet, &QDialog::accepted);
        sheet.doneButton()->click();
        EXPECT_EQ(take->title(), QString::fromUtf8(c.stored));
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(context().hasChanges());
    }
}

TEST_F(RecordingRename, BlankDraftCannotBeSaved)
{
    auto take = addTake("Kept");
    RecordingRenameView sheet(take, context());
    EXPECT_EQ(sheet.titleField()->text(), "Kept");
    sheet.show();
    sheet.titleField()->setText(" \n\t ");
    EXPECT_FALSE(sheet.doneButton()->isEnabled());
    // Return in the field is a second way to submit, so it is tried apart from the disabled
    // button.
    QTest::keyClick(sheet.titleField(), Qt::Key_Return);
    EXPECT_EQ(take->title(), "Kept");
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(RecordingRename, FailedSaveKeepsTheOldTitleTheDraftAndTheSheet)
{
    auto take = addTake("Before");
    RecordingRenameView sheet(take, context());
    sheet.show();
    sheet.titleField()->setText("After");
    failNextSave("database or disk is full");
    sheet.doneButton()->click();
    // The title is put back in the take, but the field keeps the draft, so the user can try again
    // without typing it anew.
    EXPECT_EQ(take->title(), "Before");
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.titleField()->text(), "After");
    EXPECT_EQ(
        sheet.saveError(), wordedLibraryError({ platform::ErrorKind::database, "database or disk is full" }).message);
    ASSERT_NE(sheet.errorAlert(), nullptr);
    EXPECT_EQ(sheet.errorAlert()->text(), appLocalizedString("保存失败"));
    EXPECT_EQ(sheet.errorAlert()->informativeText(), sheet.saveError());
    // Closing the alert with its button is what clears the error. front() needs the alert to have
    // at least one button.
    sheet.errorAlert()->buttons().front()->click();
    EXPECT_EQ(sheet.saveError(), std::nullopt);

    // The next try goes through.
    sheet.doneButton()->click();
    EXPECT_EQ(take->title(), "After");
}

TEST_F(RecordingRename, DisplayTitleFallsBackOnlyForAnEmptyTitle)
{
    const QLocale en = localeForLanguage("en");
    auto take = addTake("");
    EXPECT_EQ(recordingDisplayTitle(*take, en), appLocalizedString("未命名视频", en));
    // Only a title of length zero is replaced. A single space counts as a title here, although the
    // sheet would refuse to save it.
    take->setTitle(" ");
    EXPECT_EQ(recordingDisplayTitle(*take, en), " ");
}

TEST_F(RecordingRename, FailedMoveAndFailedRestoreAreRolledBack)
{
    auto a = addTake("A");
    auto b = addTake("B");
    failNextSave();
    // Both takes are passed in one call, so a failed save must undo the change on each of them.
    EXPECT_FALSE(moveRecordingsToRecentlyDeleted({ a, b }, context(), clock).has_value());
    EXPECT_EQ(a->deletedAt(), std::nullopt);
    EXPECT_EQ(b->deletedAt(), std::nullopt);

    ASSERT_TRUE(moveRecordingsToRecentlyDeleted({ a, b }, context(), clock).has_value());
    EXPECT_EQ(a->deletedAt(), clock.now());
    // Moving the clock separates the two possible times. If the takes were deleted at T, the
    // failed restore leaves them deleted at T plus this step, not at T.
    clock.advance(30);
    failNextSave();
    EXPECT_FALSE(restoreRecordings({ a, b }, context(), clock).has_value());
    // Deleted again, as of the failure.
    EXPECT_EQ(a->deletedAt(), clock.now());
    EXPECT_EQ(b->deletedAt(), clock.now());
}
