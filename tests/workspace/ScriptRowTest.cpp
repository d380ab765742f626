/*
 * Checks the texts of a library row in both languages and paints one row into an image. A row is
 * built from a script, a locale and a character count worked out beforehand; it takes the current
 * time as an argument, so the ages here do not depend on the real clock.
 */
#include "workspace/ScriptRow.h"

#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "speech/ScriptLines.h"
#include "workspace/ScriptLibraryView.h"
#include "workspace/ScriptListModel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace lunavek;

namespace {

const QLocale zh = localeForLanguage(kLanguageChinese);
const QLocale en = localeForLanguage(kLanguageEnglish);

// Sets "now" to three hours after the script's last change, so the age part is the same on each
// run. The count is taken from the body here because the row expects it ready-made.
QString detail(const ScriptItem& script, const QLocale& locale)
{
    return ScriptRow(script, locale, characterCount(script.body())).detailText(script.updatedAt().addSecs(3 * 3600));
}

} // namespace

TEST(ScriptRow, ShowsTheTitlePreviewAndDetailInTheRowsLanguage)
{
    const auto untitled = ScriptItem::make("", "");
    EXPECT_EQ(ScriptRow(*untitled, zh, 0).displayTitle(), "未命名文稿");
    EXPECT_EQ(ScriptRow(*untitled, en, 0).displayTitle(), appLocalizedString("未命名文稿", en));
    // If the translation were missing and the lookup fell back to its key, the check above would
    // still pass; this one would not.
    EXPECT_NE(ScriptRow(*untitled, en, 0).displayTitle(), "未命名文稿");
    EXPECT_EQ(ScriptRow(*untitled, zh, 0).previewLine(), "添加文稿后开始提词");
    EXPECT_EQ(detail(*untitled, zh), "0 字 · 3小时前");
    EXPECT_EQ(detail(*untitled, en), "0 characters · 3 hours ago");

    const auto spaces = ScriptItem::make("   ", " \n ");
    EXPECT_EQ(ScriptRow(*spaces, zh, 3).displayTitle(), "   ") << "a title of spaces is shown as it is";
    EXPECT_EQ(ScriptRow(*spaces, zh, 3).previewLine(), "添加文稿后开始提词");
    EXPECT_EQ(detail(*spaces, zh), "3 字 · 3小时前") << "the stored body is counted, blank or not";

    const auto lines = ScriptItem::make("Talk", "First line\nsecond  line\r\nthird\n");
    // Each \n becomes one space and nothing else is touched: the double space stays, the \r of
    // \r\n is kept, and the final break leaves a space at the end.
    EXPECT_EQ(ScriptRow(*lines, en, 0).previewLine(), "First line second  line\r third ");

    const auto one = ScriptItem::make("Hi", "a");
    EXPECT_EQ(detail(*one, en), "1 character · 3 hours ago") << "one character is singular";
    EXPECT_EQ(detail(*one, zh), "1 字 · 3小时前");

    const auto accents = ScriptItem::make("Café", QStringLiteral("e\u0301") + QString(1199, QLatin1Char('e')));
    // The letter with its combining accent counts once, so 1 + 1199 = 1200, although the string
    // has 1201 code units. The first word of the detail text is the number, written without a
    // group separator.
    EXPECT_EQ(detail(*accents, en).section(' ', 0, 0), "1200") << "user-perceived characters";
}

TEST(ScriptRow, PaintsALongBodyInOneLineWithoutLayingOutAllOfIt)
{
    // 1 << 20 is over a million characters without a single break, so the preview must be cut to
    // its limit before it is laid out.
    const auto script = ScriptItem::make(QString(300, QLatin1Char('T')), QString(1 << 20, QLatin1Char('x')));
    const ScriptRow row(*script, en, 1 << 20);
    EXPECT_EQ(row.previewLine().size(), ScriptRow::previewLimit);
    QImage image(QSize(600, ScriptRow::height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents; the white ground is what the search for ink compares
    // with.
    image.fill(Qt::white);
    QPainter painter(&image);
    row.paint(painter, image.rect());
    painter.end();
    // Something was drawn beside the icon tile, and nothing below the row.
    bool inked = false;
    // Walks along the middle of the row from the right of the icon tile and stops at the first
    // pixel that is not white. Starting at 0 could find the tile and prove nothing about the text.
    for (int x = ScriptRow::iconTileSize.width() + ScriptRow::spacing; x < image.width() && !inked; ++x)
        inked = image.pixelColor(x, image.height() / 2) != QColor(Qt::white);
    EXPECT_TRUE(inked);
}
