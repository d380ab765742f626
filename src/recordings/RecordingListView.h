#pragma once

#include "platform/async/CancelToken.h"
#include "platform/async/Coro.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>

namespace lunavek {

class RecordingItem;
class RecordingListView;

// What one row of the recordings list shows.
struct RecordingRowContent {
    // The title on at most two lines, the second cut with an ellipsis when
    // more follows; a long word is broken where it must.
    QStringList titleLines;
    QString date;
    QString duration;
    // No file stands at the movie's path (asked now): the row shows its
    // "file missing" badge and a warning symbol for a picture.
    bool fileMissing = false;
};

// Draws one take of the recordings list: its first frame with the length
// over the corner, its title (two lines at most), when it was recorded, and
// a "file missing" badge while its movie is gone. Pictures are asked of the
// thumbnail cache only for rows being painted, keyed by the movie file's own
// stamp (so a change elsewhere in the folder decodes nothing again); a
// decoding for a row that scrolled away is cancelled.
class RecordingRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr QSize kThumbnailSize { 88, 64 };

    explicit RecordingRowDelegate(RecordingListView* view);
    ~RecordingRowDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int rowHeight() const;

    // What the row of a take shows at a width of its text column.
    static RecordingRowContent contentOf(const RecordingItem& recording, const QLocale& locale, int textWidth);

    // The picture shown for the movie now, if it has been decoded.
    static QImage shownThumbnail(const QUrl& file);
    // Called by the view around each paint: decodings of rows not painted
    // are cancelled.
    void beginPaintPass();
    void endPaintPass();

private:
    platform::Task<> load(QUrl file, qint64 version, platform::CancelToken token);
    QPixmap missingBadge(qreal devicePixelRatio) const;

    QPointer<RecordingListView> m_view;
    mutable QHash<QUrl, platform::CancelToken> m_loading;
    mutable QSet<QUrl> m_painted;
    mutable QPixmap m_badge;
    mutable QString m_badgeKey;
    mutable int m_rowHeight = 0;
};

// The recordings list: a list view over a RecordingListModel drawn by a
// RecordingRowDelegate. A click (or Return, Space) opens a take, F2 renames
// it, Delete moves it away, and the context menu is the screen's. The row
// under the pointer is highlighted, the keyboard's row only while the
// keyboard is in use, so a list that changed under a mouse user shows no
// row as chosen.
class RecordingListView : public QListView {
    Q_OBJECT
public:
    explicit RecordingListView(QWidget* parent = nullptr);

    RecordingRowDelegate* rowDelegate() const { return m_delegate; }
    // Whether the row is drawn highlighted (hovered, pressed or the
    // keyboard's row while the keyboard is in use).
    bool isHighlighted(const QModelIndex& index) const;
    bool showsKeyboardFocus() const { return m_keyboardFocus; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void openRequested(int row);
    void renameRequested(int row);
    void deleteRequested(int row);
    void contextMenuRequested(int row, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setKeyboardFocus(bool shown);

    RecordingRowDelegate* m_delegate = nullptr;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_hovered;
    bool m_keyboardFocus = false;
};

} // namespace lunavek
