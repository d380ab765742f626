#include "platform/i18n/Localization.h"
#include "recordings/CompactRecordingCard.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingRow.h"
#include "recordings/ThumbnailCache.h"
#include "recordings/VideoThumbnailView.h"

#include "recordings/RecordingsFixture.h"
#include "support/MovieFixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <QtWidgets/QLabel>

using namespace lunavek;

namespace {

using RecordingRows = test::RecordingsTest;

} // namespace

TEST_F(RecordingRows, RowShowsTitleDateLengthAndTheMissingBadge)
{
    const QLocale en = localeForLanguage("en");
    auto take = addTake(" ", true, 59.99);
    RecordingRow row(take, en, monitor.get());
    row.show();
    EXPECT_EQ(row.titleText(), " "); // a title of spaces is shown as it is
    EXPECT_EQ(row.durationText(), "00:59");
    EXPECT_EQ(row.dateText(), relativeText(take->createdAt().toLocalTime(), en));
    EXPECT_FALSE(row.isShowingMissingBadge());

    take->setTitle("");
    EXPECT_EQ(row.titleText(), appLocalizedString("未命名视频", en));

    // The movie goes and comes back with the folder's next listings.
    const QString hidden = take->filePath() + ".away";
    ASSERT_TRUE(QFile::rename(take->filePath(), hidden));
    monitor->reload();
    EXPECT_TRUE(row.isShowingMissingBadge());
    ASSERT_TRUE(QFile::rename(hidden, take->filePath()));
    monitor->reload();
    EXPECT_FALSE(row.isShowingMissingBadge());
    EXPECT_EQ(row.thumbnail()->request().revision, monitor->revision());
}

TEST_F(RecordingRows, CardJoinsDateAndLengthAndFollowsTheFolder)
{
    auto take = addTake("Newest", false, 600.4);
    ASSERT_TRUE(test::makeMovie(take->filePath(), test::MovieRecipe().withColor(QColor(21, 95, 86))));
    monitor->reload();
    CompactRecordingCard card(take, monitor.get());
    card.resize(420, 110);
    card.show();
    const QLocale locale = interfaceLocale();
    EXPECT_EQ(card.titleText(), "Newest");
    EXPECT_EQ(card.detailText(),
              relativeText(take->createdAt().toLocalTime(), locale) + QString::fromUtf8(" · ") + "10:00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.thumbnail()->thumbnail().isNull(); }, 15000));
    // A new listing of the folder decodes the picture again.
    const int decodings = ThumbnailCache::shared().generationCount();
    monitor->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.thumbnail()->thumbnail().isNull(); }, 15000));
    EXPECT_EQ(ThumbnailCache::shared().generationCount(), decodings + 1);
}

TEST_F(RecordingRows, ALongTitleWithoutSpacesWrapsInsideItsRowAndNeverWidensIt)
{
    const QString title = QString("Presentation_final_version_take_three").repeated(4);
    auto take = addTake(title);
    RecordingRow row(take, interfaceLocale(), monitor.get());
    row.resize(420, 90);
    row.show();
    QCoreApplication::processEvents();
    EXPECT_LE(row.minimumSizeHint().width(), 420);
    EXPECT_EQ(row.titleText(), title);
    for (auto* child : row.findChildren<QWidget*>())
        EXPECT_LE(child->geometry().right(), row.width());

    // Ordinary titles, Latin or Chinese, are shown exactly as typed.
    for (const QString& plain : {QString("Weekly update"), QString("产品发布会开场"), QString(" "), QString()})
        EXPECT_EQ(wrappableTitle(plain), plain);
    // Accented letters stay whole: breaks fall only between characters.
    const QString accented = QString("e\u0301").repeated(20);
    EXPECT_EQ(wrappableTitle(accented).remove(QChar(0x200B)), accented);
    EXPECT_EQ(wrappableTitle(accented).count(QChar(0x200B)), 19);
}

TEST_F(RecordingRows, AnEndlessTitleIsShortenedForShowing)
{
    const QString endless = QStringLiteral("Keynote ").repeated(125'000); // a million characters
    const QString shown = shownRecordingTitle(endless, kRowTitleCharacters);
    EXPECT_LE(shown.size(), kRowTitleCharacters + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(endless.startsWith(shown.chopped(1).trimmed()));
    // Short titles are shown whole; a cut never splits a character in two.
    EXPECT_EQ(shownRecordingTitle("Keynote", kRowTitleCharacters), "Keynote");
    const QString emoji = QString::fromUtf8("👩‍💻").repeated(kRowTitleCharacters);
    const QString cut = shownRecordingTitle(emoji, kRowTitleCharacters);
    EXPECT_TRUE(emoji.startsWith(cut.chopped(1)));
    EXPECT_EQ(cut.chopped(1).size() % QString::fromUtf8("👩‍💻").size(), 0);

    auto take = addTake(endless);
    RecordingRow row(take, QLocale(), monitor.get());
    EXPECT_LE(row.findChildren<QLabel*>().at(1)->text().size(), 2 * kRowTitleCharacters);
}
