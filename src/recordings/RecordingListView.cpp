/*
 * Paints the rows of takes and turns mouse and keyboard input into open, rename, delete and menu
 * signals that carry a row number. The view brackets its painting with the delegate's
 * beginPaintPass and endPaintPass. In between, paint notes each movie file it draws and starts a
 * load for a picture the cache lacks; afterwards, loads for files not noted are cancelled. A
 * finished load only asks for a repaint, which then finds the picture in the cache. Highlighting
 * rests on three pieces of view state: the pressed row, the hovered row and whether the keyboard
 * is in use.
 */
#include "recordings/RecordingListView.h"

#include "model/RecordingItem.h"
#include "platform/i18n/Localization.h"
#include "recordings/RecordingDuration.h"
#include "recordings/RecordingEdits.h"
#include "recordings/RecordingListModel.h"
#include "recordings/RecordingSymbols.h"
#include "recordings/ThumbnailCache.h"
#include "ui/VelmoraBadge.h"
#include "ui/VelmoraFonts.h"
#include "ui/VelmoraPalette.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace lunavek {

namespace {

// Row insets (8 above and below, 16 at the sides), the row's own padding of
// 7 above and below, 14 between the picture and the texts, 6 between texts.
constexpr int kInsetV = 8;
constexpr int kInsetH = 16;
constexpr int kPadV = 7;
constexpr int kGap = 14;
constexpr int kTextSpacing = 6;
const QColor kInk(15, 25, 22);

// The file's own stamp: a picture stays valid while the file is unchanged,
// whatever else happens in the folder.
qint64 fileStamp(const QFileInfo& info)
{
    // The factor keeps time and size apart: a file rewritten one millisecond later at the same
    // size gets a stamp 1,000,003 higher. Present-day times give about 1.8e18, within qint64's
    // 9.2e18. Callers check isFile first, so the time and size are those of a real file.
    return info.lastModified().toMSecsSinceEpoch() * 1'000'003 + info.size();
}

QFont titleFont()
{
    return velmoraFont(VelmoraTextStyle::body, QFont::DemiBold);
}

QFont dateFont()
{
    return velmoraFont(VelmoraTextStyle::caption);
}

QFont durationFont()
{
    return velmoraFont(VelmoraTextStyle::caption2, QFont::Bold);
}

const VelmoraColor& systemOrange()
{
    static const VelmoraColor orange = VelmoraColor::fixed(QColor(255, 149, 0));
    return orange;
}

// Up to two lines of the title, wrapped at words (or anywhere inside a word
// too long for a line), the second cut with an ellipsis when more follows.
QStringList layTitle(const QString& title, const QFont& font, int width)
{
    QStringList lines;
    if (width <= 0)
        return lines;
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetrics metrics(font);
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line holds no measured text until its width is set, so textStart and textLength are
        // read only after this.
        line.setLineWidth(width);
        const bool more = line.textStart() + line.textLength() < title.size();
        // The whole remainder goes to elidedText, not just the part that wrapped onto line two;
        // that part alone would fit and get no ellipsis.
        if (i == 1 && more)
            lines << metrics.elidedText(title.mid(line.textStart()), Qt::ElideRight, width);
        else
            lines << title.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace

// Delegate

RecordingRowDelegate::RecordingRowDelegate(RecordingListView* view) : QStyledItemDelegate(view), m_view(view) { }

// Loads may still be waiting when the delegate goes; the cancelled tokens tell them their result
// is no longer wanted.
RecordingRowDelegate::~RecordingRowDelegate()
{
    for (auto& token : m_loading)
        token.cancel();
}

int RecordingRowDelegate::rowHeight() const
{
    const QFontMetrics title(titleFont());
    const QFontMetrics date(dateFont());
    // The missing badge sits beside the date, so every row has one height.
    const int badge = VelmoraBadge(QStringLiteral(LUNAVEK_KEY("文件缺失"))).sizeHint().height();
    // Room for two title lines is reserved even when a title fills one, since the view relies on
    // uniform heights. With title lines of 20, a date line of 16 and a badge of 18, texts is 40 +
    // 6 + 18 = 64, and the row is 8 + 7 + 64 + 7 + 8 = 94.
    const int texts = 2 * title.lineSpacing() + kTextSpacing + std::max(date.lineSpacing(), badge);
    return kInsetV + kPadV + std::max(kThumbnailSize.height(), texts) + kPadV + kInsetV;
}

QSize RecordingRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Zero marks a height not measured yet. Measuring builds a badge widget, so the result is
    // kept.
    if (m_rowHeight == 0)
        m_rowHeight = rowHeight();
    return { option.rect.width() > 0 ? option.rect.width() : 400, m_rowHeight };
}

QPixmap RecordingRowDelegate::missingBadge(qreal devicePixelRatio) const
{
    // The key joins all that changes the look of the badge here: its text in the current language,
    // the pixel ratio and the surface colour, which differs between themes. A change in one of
    // them renders the badge again.
    const QString key = appLocalizedString("文件缺失") + QString::number(devicePixelRatio)
        + VelmoraPalette::surface().resolved().name();
    if (key != m_badgeKey) {
        VelmoraBadge badge(
            QStringLiteral(LUNAVEK_KEY("文件缺失")), QStringLiteral("exclamationmark.triangle"), systemOrange());
        badge.setAttribute(Qt::WA_TranslucentBackground);
        badge.resize(badge.sizeHint());
        // Sized in device pixels: a 60 by 20 badge at ratio 2 needs 120 by 40, and setting the
        // ratio lets the widget draw in its own coordinates.
        QPixmap pixmap(badge.size() * devicePixelRatio);
        pixmap.setDevicePixelRatio(devicePixelRatio);
        pixmap.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps the window's ground out of the pixmap,
        // so the row's highlight shows around the badge.
        badge.render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
        m_badge = pixmap;
        m_badgeKey = key;
    }
    return m_badge;
}

RecordingRowContent RecordingRowDelegate::contentOf(
    const RecordingItem& recording, const QLocale& locale, int textWidth)
{
    RecordingRowContent content;
    content.titleLines = layTitle(
        shownRecordingTitle(recordingDisplayTitle(recording, locale), kRowTitleCharacters), titleFont(), textWidth);
    content.date = relativeText(recording.createdAt().toLocalTime(), locale);
    content.duration = formatRecordingDuration(recording.duration());
    const QString path = recording.filePath();
    // The disk is asked on each call, so a movie that vanished shows as missing at the next paint,
    // without a change in the model.
    content.fileMissing = path.isEmpty() || !QFileInfo::exists(path);
    return content;
}

QImage RecordingRowDelegate::shownThumbnail(const QUrl& file)
{
    const QFileInfo info(file.toLocalFile());
    if (!info.isFile())
        return {};
    // Uses the same stamp as paint and so looks up the same cache entry; it starts no decoding,
    // and an undecoded movie gives a null image.
    return ThumbnailCache::shared().cached(file, fileStamp(info)).value_or(QImage());
}

void RecordingRowDelegate::beginPaintPass()
{
    m_painted.clear();
}

void RecordingRowDelegate::endPaintPass()
{
    // A row scrolled out of sight decodes nothing more.
    for (auto it = m_loading.begin(); it != m_loading.end();) {
        if (!m_painted.contains(it.key())) {
            it.value().cancel();
            // Dropping the entry matters as much as cancelling: paint starts no load for a file
            // still listed in m_loading, so a row that scrolls back could not begin again.
            it = m_loading.erase(it);
        } else {
            ++it;
        }
    }
}

// The arguments are taken by value because the coroutine can outlive the call that started it, and
// the delegate itself may be gone when it resumes.
platform::Task<> RecordingRowDelegate::load(QUrl file, qint64 version, platform::CancelToken token)
{
    QPointer<RecordingRowDelegate> self(this);
    platform::Task<QImage> generating = ThumbnailCache::shared().thumbnail(file, version, token);
    co_await std::move(generating);
    // A cancelled load must leave m_loading alone: endPaintPass has already erased its entry, and
    // a newer load may be listed under the same file. The check on self comes first since the
    // lines below touch members.
    if (!self || token.isCancelled())
        co_return;
    m_loading.remove(file);
    if (m_view)
        m_view->viewport()->update();
}

void RecordingRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* recording = static_cast<RecordingItem*>(index.data(RecordingListModel::RecordingRole).value<void*>());
    if (!recording)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect row = option.rect;
    const QColor accent = VelmoraPalette::accent().resolved();

    // Highlight and separator.
    if (m_view && m_view->isHighlighted(index)) {
        QColor fill = accent;
        // A pressed row is tinted more strongly than one that is hovered or has the keyboard.
        fill.setAlphaF(option.state & QStyle::State_Sunken ? 0.14 : 0.08);
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(QRectF(row).adjusted(6, 3, -6, -3), 10, 10);
    }
    if (index.row() + 1 < index.model()->rowCount()) {
        p->setPen(QPen(VelmoraPalette::hairline().resolved(), 1));
        // QRect::bottom() is the last pixel row inside the rectangle, so adding 0.5 centres the
        // one-pixel line on it and antialiasing does not smear it over two.
        const qreal y = row.bottom() + 0.5;
        p->drawLine(
            QPointF(row.left() + kInsetH + kThumbnailSize.width() + kGap, y), QPointF(row.right() - kInsetH, y));
    }

    const QLocale locale = interfaceLocale();
    const int textLeft = row.left() + kInsetH + kThumbnailSize.width() + kGap;
    // In a row 500 wide starting at 0, the text begins at 16 + 88 + 14 = 118 and right() is 499,
    // which leaves 499 - 16 - 118 = 365.
    const int textWidth = row.right() - kInsetH - textLeft;
    const RecordingRowContent content = contentOf(*recording, locale, textWidth);

    // The picture, or its placeholder.
    const QFileInfo info(recording->filePath());
    const bool exists = !content.fileMissing;
    const QRect thumb(row.left() + kInsetH, row.top() + (row.height() - kThumbnailSize.height()) / 2,
        kThumbnailSize.width(), kThumbnailSize.height());
    {
        p->save();
        QPainterPath clip;
        clip.addRoundedRect(QRectF(thumb), 14, 14);
        p->setClipPath(clip);
        p->fillRect(thumb, kInk);
        QImage picture;
        // A folder at the path counts as existing but is not a file, so it gets the play symbol
        // and no load is tried.
        if (exists && info.isFile()) {
            const QUrl url = recording->fileURL();
            const qint64 version = fileStamp(info);
            m_painted.insert(url);
            // A cached null image also counts as ready: the placeholder is drawn and no new load
            // starts.
            if (auto ready = ThumbnailCache::shared().cached(url, version))
                picture = *ready;
            else if (!m_loading.contains(url)) {
                // The token is stored before load is called, so a load that ends at once finds its
                // entry to remove. The key is the file without its stamp: if the movie changes
                // during a decoding, the repaint after that load finds the new stamp uncached and
                // starts another.
                platform::CancelToken token;
                m_loading.insert(url, token);
                const_cast<RecordingRowDelegate*>(this)->load(url, version, token);
            }
        }
        if (!picture.isNull()) {
            // Fills the frame and lets the clip cut the excess: a 1920 by 1080 picture becomes
            // about 113.8 by 64, losing some 12.9 on each side of the 88 wide frame.
            const QSizeF scaled = QSizeF(picture.size()).scaled(QSizeF(thumb.size()), Qt::KeepAspectRatioByExpanding);
            QRectF target(QPointF(), scaled);
            target.moveCenter(QRectF(thumb).center());
            p->drawImage(target, picture);
        } else {
            const int size = 22;
            const QPixmap symbol = recordingSymbolPixmap(
                exists ? QStringLiteral("play.rectangle.fill") : QStringLiteral("exclamationmark.triangle"), size,
                QColor(255, 255, 255, int(0.72 * 255)), p->device()->devicePixelRatioF());
            QRectF target(QPointF(), QSizeF(size, size));
            target.moveCenter(QRectF(thumb).center());
            p->drawPixmap(target, symbol, symbol.rect());
        }
        // Lifts the rounded clip before the length is drawn.
        p->restore();
        // The length over the bottom-trailing corner.
        const QString& duration = content.duration;
        const QFont font = durationFont();
        const QFontMetrics metrics(font);
        const QSize badge(metrics.horizontalAdvance(duration) + 12, metrics.height() + 6);
        // The + 1 turns right() and bottom() into the true outer edges; the capsule ends 5 inside
        // them. With thumb.left() at 16, right() is 103 and the capsule ends at 99.
        const QRectF capsule(thumb.right() + 1 - 5 - badge.width(), thumb.bottom() + 1 - 5 - badge.height(),
            badge.width(), badge.height());
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0, 0, 0, int(0.68 * 255)));
        p->drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        p->setPen(Qt::white);
        p->setFont(font);
        p->drawText(capsule, Qt::AlignCenter, duration);
    }

    // Title, date and the missing badge, centred beside the picture.
    const QFont title = titleFont();
    const QFont date = dateFont();
    const QFontMetrics titleMetrics(title);
    const QFontMetrics dateMetrics(date);
    const QStringList& lines = content.titleLines;
    const QPixmap badge = exists ? QPixmap() : missingBadge(p->device()->devicePixelRatioF());
    const QSize badgeSize = badge.isNull() ? QSize() : badge.size() / badge.devicePixelRatio();
    const int dateLine = std::max(dateMetrics.lineSpacing(), badgeSize.height());
    // Uses the lines really laid out, so a one-line title is centred too: 20 + 6 + 16 = 42 in a
    // row of 94 starts 26 below its top.
    const int height = int(lines.size()) * titleMetrics.lineSpacing() + kTextSpacing + dateLine;
    int y = row.top() + (row.height() - height) / 2;
    const QColor text = option.palette.color(QPalette::Text);
    p->setFont(title);
    p->setPen(text);
    for (const QString& line : lines) {
        p->drawText(QRect(textLeft, y, textWidth, titleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.lineSpacing();
    }
    y += kTextSpacing;
    p->setFont(date);
    p->setPen(option.palette.color(QPalette::PlaceholderText));
    const int badgeRoom = badge.isNull() ? 0 : badgeSize.width() + 10;
    // The date gives way to the badge and its gap of 10; the lower bound of 0 covers a column
    // narrower than the badge.
    const QString when = dateMetrics.elidedText(content.date, Qt::ElideRight, std::max(0, textWidth - badgeRoom));
    p->drawText(QRect(textLeft, y, textWidth, dateLine), Qt::AlignLeft | Qt::AlignVCenter, when);
    if (!badge.isNull())
        p->drawPixmap(
            QPoint(textLeft + dateMetrics.horizontalAdvance(when) + 10, y + (dateLine - badgeSize.height()) / 2),
            badge);
    p->restore();
}

// View

RecordingListView::RecordingListView(QWidget* parent) : QListView(parent)
{
    m_delegate = new RecordingRowDelegate(this);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without selection there is still a current index, which the keys and the highlight work
    // from.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Maximum caps the height at sizeHint, the sum of the rows, while the zero minimumSizeHint
    // lets a layout shrink the list until it scrolls.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

bool RecordingListView::isHighlighted(const QModelIndex& index) const
{
    // An invalid index would compare equal to an empty m_pressed or m_hovered and count as
    // highlighted.
    if (!index.isValid())
        return false;
    if (index == m_pressed || index == m_hovered)
        return true;
    return m_keyboardFocus && hasFocus() && index == currentIndex();
}

QSize RecordingListView::sizeHint() const
{
    const int rows = model() ? model()->rowCount() : 0;
    QStyleOptionViewItem option;
    const_cast<RecordingListView*>(this)->initViewItemOption(&option);
    // Three rows of 94 ask for 282, plus the frame on both sides; without a model the rows add
    // nothing.
    return { QListView::sizeHint().width(), rows * m_delegate->sizeHint(option, {}).height() + 2 * frameWidth() };
}

QSize RecordingListView::minimumSizeHint() const
{
    return { 0, 0 };
}

void RecordingListView::setKeyboardFocus(bool shown)
{
    if (m_keyboardFocus == shown)
        return;
    m_keyboardFocus = shown;
    viewport()->update();
}

void RecordingListView::paintEvent(QPaintEvent* event)
{
    m_delegate->beginPaintPass();
    QListView::paintEvent(event);
    m_delegate->endPaintPass();
}

void RecordingListView::mousePressEvent(QMouseEvent* event)
{
    setKeyboardFocus(false);
    if (event->button() == Qt::LeftButton)
        m_pressed = indexAt(event->position().toPoint());
    QListView::mousePressEvent(event);
    viewport()->update();
}

void RecordingListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPersistentModelIndex pressed = m_pressed;
    // Cleared before the base class and the signal run, so the pressed tint is gone whatever they
    // do. The local copy is persistent too: it follows its row if others move and turns invalid if
    // the row is removed.
    m_pressed = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
    viewport()->update();
    // Opens only when press and release meet on one row; dragging off gives the click up. isValid
    // keeps a press and release on empty space from matching as two invalid indexes.
    if (event->button() == Qt::LeftButton && pressed.isValid() && indexAt(event->position().toPoint()) == pressed)
        emit openRequested(pressed.row());
}

void RecordingListView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex hovered = indexAt(event->position().toPoint());
    // Repaints only when the pointer reaches another row, not on each move.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        viewport()->update();
    }
    QListView::mouseMoveEvent(event);
}

bool RecordingListView::viewportEvent(QEvent* event)
{
    // No move event arrives once the pointer is outside, so the last hovered row would stay lit
    // without this.
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
        m_hovered = QPersistentModelIndex();
        viewport()->update();
    }
    return QListView::viewportEvent(event);
}

void RecordingListView::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        setKeyboardFocus(true);
        if (row >= 0)
            emit openRequested(row);
        // Returns even with no current row, so the base class never applies its own handling to
        // these keys.
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        setKeyboardFocus(true);
        if (row >= 0)
            emit deleteRequested(row);
        return;
    case Qt::Key_F2:
        // The desktop's rename key, in place of a touch swipe.
        setKeyboardFocus(true);
        if (row >= 0)
            emit renameRequested(row);
        return;
    default:
        break;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_Home
        || event->key() == Qt::Key_End || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        setKeyboardFocus(true);
        // With no current row, whichever navigation key comes first, End included, lands on row 0
        // and goes no further.
        if (!currentIndex().isValid() && model() && model()->rowCount() > 0) {
            setCurrentIndex(model()->index(0, 0));
            return;
        }
    }
    QListView::keyPressEvent(event);
}

void RecordingListView::focusInEvent(QFocusEvent* event)
{
    // Tabbing in shows where the keyboard is; a click or a window coming
    // back does not.
    setKeyboardFocus(event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason);
    QListView::focusInEvent(event);
}

void RecordingListView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for by keyboard has no meaningful pointer position, so it takes the current row
    // and opens at that row's centre. A right click on empty space yields an invalid index and no
    // menu.
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid())
        return;
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : viewport()->mapToGlobal(visualRect(index).center());
    emit contextMenuRequested(index.row(), at);
}

} // namespace lunavek
