/*
 * Holds one widget at no more than a set width, centred, by way of a layout with room for a single
 * item. The container owns the content widget, and the layout owns only the item that stands for
 * it. Size hints, height for width and the final placement cap the width alike, so the height
 * asked for is the one needed at the width the content gets.
 */
#include "ui/ReadableWidth.h"

#include <QtWidgets/QLayout>

namespace lunavek {

namespace {

// Places its one item at most a given width wide, centred horizontally,
// filling the height.
class ReadableWidthLayout : public QLayout {
public:
    ReadableWidthLayout(int readableWidth, QWidget* parent) : QLayout(parent), m_readableWidth(readableWidth)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~ReadableWidthLayout() override { delete m_item; }

    void setReadableWidth(int width)
    {
        m_readableWidth = width;
        invalidate();
    }

    void addItem(QLayoutItem* item) override
    {
        // There is one slot, so a second item replaces the first. Deleting a layout item leaves
        // its widget alive.
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem* takeAt(int index) override
    {
        if (index != 0)
            return nullptr;
        return std::exchange(m_item, nullptr);
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

    QSize sizeHint() const override
    {
        if (!m_item)
            return {};
        QSize hint = m_item->sizeHint();
        hint.setWidth(qMin(hint.width(), m_readableWidth));
        return hint;
    }
    QSize minimumSize() const override
    {
        if (!m_item)
            return {};
        QSize minimum = m_item->minimumSize();
        minimum.setWidth(qMin(minimum.width(), m_readableWidth));
        return minimum;
    }
    QSize maximumSize() const override { return { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX }; }
    bool hasHeightForWidth() const override { return m_item && m_item->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        return m_item ? m_item->heightForWidth(qMin(width, m_readableWidth)) : -1;
    }
    int minimumHeightForWidth(int width) const override
    {
        return m_item ? m_item->minimumHeightForWidth(qMin(width, m_readableWidth)) : -1;
    }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        // With a limit of 1120, an offer of 1400 leaves a margin of 140 on either side, and an
        // offer of 800 is used whole with no margin.
        const int width = qMin(rect.width(), m_readableWidth);
        const int x = rect.x() + (rect.width() - width) / 2;
        m_item->setGeometry(QRect(x, rect.y(), width, rect.height()));
    }

private:
    int m_readableWidth;
    QLayoutItem* m_item = nullptr;
};

} // namespace

ReadableWidthContainer::ReadableWidthContainer(int readableWidth, QWidget* content, QWidget* parent)
    : QWidget(parent), m_readableWidth(readableWidth)
{
    new ReadableWidthLayout(readableWidth, this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (content)
        setContent(content);
}

void ReadableWidthContainer::setReadableWidth(int width)
{
    m_readableWidth = width;
    // The cast relies on the constructor's layout not being swapped for another.
    static_cast<ReadableWidthLayout*>(layout())->setReadableWidth(width);
}

void ReadableWidthContainer::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    // Deleting the widget makes QLayout take its item out too, so no item is left pointing at it.
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

ReadableWidthContainer* velmoraReadableWidth(QWidget* content, int width)
{
    // The result has no parent, so the caller has to give it one or delete it.
    return new ReadableWidthContainer(width, content);
}

} // namespace lunavek
