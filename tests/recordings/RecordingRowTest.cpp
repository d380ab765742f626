/*
 * Checks how recordings look in the list and on the compact card. The text tests call contentOf()
 * and the title functions directly with a locale, width or limit, so they need no window. The
 * picture tests write a real movie to the take's path, call monitor->reload() so the new file is
 * listed, show a widget and wait for the thumbnail. They count decodings through the shared
 * ThumbnailCache, comparing with an earlier reading because other tests may have raised the count.
 */
#include "platform/i18n/Localization.h"
#include "recordings/CompactRecordingCard.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingFileMonitor.h"
#include "recordings/RecordingLibraryView.h"
#include "recordings/RecordingListView.h"
#include "recordings/ThumbnailCache.h"
#include "recordings/VideoThumbnailView.h"
#include "ui/VelmoraFonts.h"

#include "recordings/RecordingsFixture.h"
#include "support/MovieFixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace lunavek;

namespace {

using RecordingRows = test::RecordingsTest;

} // namespace

TEST_F(RecordingRows, RowShowsTitleDateLengthAndTheMissingBadge)
{
    const QLocale en = localeForLanguage("en");
    auto take = addTake(" ", true, 59.99);
    auto row = RecordingRowDelegate::contentOf(*take, en, 400);
    EXPECT_EQ(row.titleLines, QStringList { " " }); // a title of spaces is shown as it is
    // Seconds are cut off, not rounded: 59.99 gives 00:59 and not 01:00.
    EXPECT_EQ(row.duration, "00:59");
    EXPECT_EQ(row.date, relativeText(take->createdAt().toLocalTime(), en));
    EXPECT_FALSE(row.fileMissing);

    take->setTitle("");
    EXPECT_EQ(RecordingRowDelegate::contentOf(*take, en, 400).titleLines,
        QStringList { appLocalizedString("未命名视频", en) });

    // The movie goes and comes back: so does the badge.
    const QString hidden = take->filePath() + ".away";
    ASSERT_TRUE(QFile::rename(take->filePath(), hidden));
    // contentOf() must notice the missing file by itself, as the monitor is not reloaded between
    // the rename and this call.
    EXPECT_TRUE(RecordingRowDelegate::contentOf(*take, en, 400).fileMissing);
    ASSERT_TRUE(QFile::rename(hidden, take->filePath()));
    EXPECT_FALSE(RecordingRowDelegate::contentOf(*take, en, 400).fileMissing);
}

TEST_F(RecordingRows, ARowDecodesItsPictureOnceWhateverElseTheFolderDoes)
{
    auto take = addTake("Keynote", false, 30);
    ASSERT_TRUE(test::makeMovie(take->filePath(), test::MovieRecipe().withColor(QColor(21, 95, 86)).withSeconds(1)));
    monitor->reload();
    RecordingLibraryView library({ &context(), monitor.get(), &scheduler, &clock, nullptr }, {});
    library.resize(900, 640);
    library.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.isShowingThumbnail(0); }, 15000));
    // Read only once the picture is showing, so the first decoding is already counted and any
    // later one would stand out.
    const int decodings = ThumbnailCache::shared().generationCount();
    // Other files come and go: the picture stays as it is.
    QFile(RecordingItem::recordingsDirectory() + "/other.txt").open(QIODevice::WriteOnly);
    monitor->reload();
    // Painting at once and then running the pending events gives the row every chance to ask for
    // its picture again before the count is compared.
    library.listView()->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(library.isShowingThumbnail(0));
    EXPECT_EQ(ThumbnailCache::shared().generationCount(), decodings);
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
    // 600.4 seconds are shown as 10:00, the fraction being dropped. The date is computed with the
    // same locale the card uses, so the check holds in any interface language.
    EXPECT_EQ(
        card.detailText(), relativeText(take->createdAt().toLocalTime(), locale) + QString::fromUtf8(" · ") + "10:00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.thumbnail()->thumbnail().isNull(); }, 15000));
    // A new listing of the folder decodes the picture again.
    const int decodings = ThumbnailCache::shared().generationCount();
    monitor->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.thumbnail()->thumbnail().isNull(); }, 15000));
    // Exactly one more: the card decodes again after a reload, whereas the row in the library test
    // keeps its picture.
    EXPECT_EQ(ThumbnailCache::shared().generationCount(), decodings + 1);
}

TEST_F(RecordingRows, ALongTitleWithoutSpacesWrapsInsideItsRowAndNeverWidensIt)
{
    // Four times 37 characters make 148 without a single space, too long for two lines of 300
    // pixels. The row therefore has to break inside the word and shorten the second line.
    const QString title = QString("Presentation_final_version_take_three").repeated(4);
    auto take = addTake(title);
    const int width = 300;
    const auto row = RecordingRowDelegate::contentOf(*take, interfaceLocale(), width);
    ASSERT_EQ(row.titleLines.size(), 2);
    // The measurement holds only if this is the font the row uses for its title; change both
    // together.
    const QFontMetrics metrics(velmoraFont(VelmoraTextStyle::body, QFont::DemiBold));
    for (const QString& line : row.titleLines)
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    // The first line must match the typed title character for character, so an invisible break
    // mark left in it would fail here. The second line ends in an ellipsis, U+2026.
    EXPECT_TRUE(title.startsWith(row.titleLines.front()));
    EXPECT_TRUE(row.titleLines.back().endsWith(QChar(0x2026)));

    // Ordinary titles, Latin or Chinese, are shown exactly as typed.
    for (const QString& plain : { QString("Weekly update"), QString("产品发布会开场"), QString(" "), QString() })
        EXPECT_EQ(wrappableTitle(plain), plain);
    // Accented letters stay whole: breaks fall only between characters.
    const QString accented = QString("e\u0301").repeated(20);
    EXPECT_EQ(wrappableTitle(accented).remove(QChar(0x200B)), accented);
    // Each of the 20 letters is an e followed by a combining accent, 40 code units in all. Breaks
    // (U+200B) between whole letters number 19; breaks between code units would number 39.
    EXPECT_EQ(wrappableTitle(accented).count(QChar(0x200B)), 19);
}

TEST_F(RecordingRows, AnEndlessTitleIsShortenedForShowing)
{
    const QString endless = QStringLiteral("Keynote ").repeated(125'000); // a million characters
    const QString shown = shownRecordingTitle(endless, kRowTitleCharacters);
    // The one extra character is the ellipsis, which is added on top of the limit.
    EXPECT_LE(shown.size(), kRowTitleCharacters + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(endless.startsWith(shown.chopped(1).trimmed()));
    // Short titles are shown whole; a cut never splits a character in two.
    EXPECT_EQ(shownRecordingTitle("Keynote", kRowTitleCharacters), "Keynote");
    const QString emoji = QString::fromUtf8("👩‍💻").repeated(kRowTitleCharacters);
    const QString cut = shownRecordingTitle(emoji, kRowTitleCharacters);
    EXPECT_TRUE(emoji.startsWith(cut.chopped(1)));
    // The emoji is a single visible character made of 5 UTF-16 units: two surrogate pairs and a
    // joiner. Without the ellipsis, the length must be a multiple of 5; a cut after 12 units, say,
    // would leave a remainder of 2.
    EXPECT_EQ(cut.chopped(1).size() % QString::fromUtf8("👩‍💻").size(), 0);

    auto take = addTake(endless);
    const auto row = RecordingRowDelegate::contentOf(*take, QLocale(), 400);
    // The row applies the same limit before laying out its lines, so even a million characters end
    // up as a short text.
    EXPECT_LE(row.titleLines.join(QString()).size(), kRowTitleCharacters + 1);
}
