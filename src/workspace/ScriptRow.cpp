/*
 * Composes the texts of a script's row and paints them beside an icon tile. height() and paint()
 * take their fonts from the same three helpers and add the same spacings, so a row given height()
 * pixels has room for what paint() draws; a change to the layout in one must be made in the other.
 * The fonts are fetched again at each call.
 */
#include "workspace/ScriptRow.h"

#include "model/ScriptItem.h"
#include "platform/i18n/Localization.h"
#include "ui/VelmoraDrawing.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"
#include "ui/VelmoraSymbols.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <QtWidgets/QWidget>

namespace lunavek {

namespace {

QFont titleFont()
{
    return velmoraFont(VelmoraTextStyle::body, QFont::DemiBold);
}
QFont previewFont()
{
    return velmoraFont(VelmoraTextStyle::subheadline);
}
QFont detailFont()
{
    return velmoraFont(VelmoraTextStyle::caption);
}

} // namespace

// Keeps a reference to the script, not a copy, so the script must outlive the row object.
ScriptRow::ScriptRow(const ScriptItem& script, QLocale locale, qsizetype characterCount)
    : m_script(script), m_locale(std::move(locale)), m_characterCount(characterCount)
{
}

QString ScriptRow::displayTitle() const
{
    const QString title = m_script.title();
    return title.isEmpty() ? appLocalizedString(QStringLiteral("未命名文稿"), m_locale) : title;
}

QString ScriptRow::previewLine() const
{
    // The cut comes before the replacement, so a long preview costs at most previewLimit
    // characters of scanning.
    QString preview = m_script.previewText(m_locale);
    if (preview.size() > previewLimit)
        preview.truncate(previewLimit);
    preview.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return preview;
}

QString ScriptRow::detailText(const QDateTime& now) const
{
    return appLocalizedPlural(QStringLiteral("%lld 字 · %@"), m_characterCount,
        { relativeText(m_script.updatedAt(), m_locale, now) }, m_locale);
}

int ScriptRow::height()
{
    const int texts = QFontMetrics(titleFont()).height() + lineSpacing + QFontMetrics(previewFont()).height()
        + lineSpacing + QFontMetrics(detailFont()).height();
    // The taller of tile and text block decides. The 40-pixel tile with 5 pixels of padding on
    // both sides makes 50 the least height.
    return qMax(iconTileSize.height(), texts) + 2 * verticalPadding;
}

void ScriptRow::paint(QPainter& painter, const QRect& rect, const QDateTime& now) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content = rect.adjusted(0, verticalPadding, 0, -verticalPadding);

    // The icon tile, centred on the row.
    const QColor accent = VelmoraPalette::accent().resolved();
    // QRect::center() rounds down for even heights, which the + 1 makes up for. With content from
    // 0 to 59 the centre is 29, so the tile starts at 29 - 20 + 1 = 10 and leaves 10 pixels above
    // and below.
    const QRect tile(QPoint(content.left(), content.center().y() - iconTileSize.height() / 2 + 1), iconTileSize);
    paintShape(painter, roundedRectPath(tile, 12), VelmoraPalette::accent().resolved(0.1));
    const int symbolSize = QFontMetrics(velmoraFont(VelmoraTextStyle::title3)).height();
    // The symbol is requested for the device's pixel ratio but drawn into a rectangle in logical
    // pixels, so its size on screen stays symbolSize. A painter without a device counts as ratio
    // 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap symbol = symbolPixmap(QStringLiteral("text.alignleft"), symbolSize, accent, ratio);
    if (!symbol.isNull())
        painter.drawPixmap(QRect(QPoint(tile.center().x() - symbolSize / 2 + 1, tile.center().y() - symbolSize / 2 + 1),
                               QSize(symbolSize, symbolSize)),
            symbol);

    // The three lines of text, centred as a block beside the tile.
    const QFont title = titleFont();
    const QFont preview = previewFont();
    const QFont detail = detailFont();
    const QFontMetrics titleMetrics(title);
    const QFontMetrics previewMetrics(preview);
    const QFontMetrics detailMetrics(detail);
    const int block
        = titleMetrics.height() + lineSpacing + previewMetrics.height() + lineSpacing + detailMetrics.height();
    // QRect::right() is the last pixel inside, hence the + 1 here and in the width. In a row 300
    // pixels wide starting at 0, the text starts at 48 and is 252 wide; a row too narrow for text
    // gets width 0, not a negative one.
    const int left = tile.right() + 1 + spacing;
    const int width = qMax(0, content.right() - left + 1);
    int y = content.top() + (content.height() - block) / 2;

    const QColor primary = primaryForeground();
    const QColor secondary = secondaryForeground();
    painter.setFont(title);
    painter.setPen(primary);
    painter.drawText(QRect(left, y, width, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        titleMetrics.elidedText(displayTitle(), Qt::ElideRight, width));
    y += titleMetrics.height() + lineSpacing;
    painter.setFont(preview);
    painter.setPen(secondary);
    painter.drawText(QRect(left, y, width, previewMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        previewMetrics.elidedText(previewLine(), Qt::ElideRight, width));
    y += previewMetrics.height() + lineSpacing;
    // The detail line keeps the secondary pen set for the preview.
    painter.setFont(detail);
    painter.drawText(QRect(left, y, width, detailMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        detailMetrics.elidedText(detailText(now), Qt::ElideRight, width));
    painter.restore();
}

} // namespace lunavek
