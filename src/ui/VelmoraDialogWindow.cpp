#include "ui/VelmoraDialogWindow.h"

#include "ui/VelmoraDarkAppearance.h"
#include "ui/VelmoraPalette.h"

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <QEvent>
#include <QPainter>

#include <QtWidgets/QDialog>

#include <algorithm>

namespace lunavek {

namespace {

// The hairline around a dialog without a frame, over everything inside it.
class DialogEdge : public QWidget {
public:
    explicit DialogEdge(QDialog* dialog) : QWidget(dialog)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            setGeometry(parentWidget()->rect());
            raise();
            // Without a frame nothing can move the dialog, so it stays
            // centred over its window whenever its size settles.
            QWidget* dialog = parentWidget();
            if (QWidget* owner = dialog->parentWidget(); owner && dialog->isWindow())
                dialog->move(windowPlacementOver(owner, dialog->size()).topLeft());
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor edge = VelmoraPalette::hairline().resolve(appearanceFor(this));
        // Strong enough to be seen over a window of the same colour.
        edge.setAlphaF(std::min(1.0f, edge.alphaF() * 2.0f));
        painter.setPen(edge);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

void setDialogOfWindow(QDialog* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    new DialogEdge(dialog);
}

QRect windowPlacementOver(const QWidget* owner, const QSize& size)
{
    const QWidget* window = owner->window();
    const QRect available = window->screen()->availableGeometry();
    // The frame the window manager puts around the owner goes around the new
    // window as well.
    const QRect ownerFrame = window->frameGeometry();
    const QRect ownerClient = window->geometry();
    const QMargins frame(ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
        ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom());
    const QSize room = available.size().shrunkBy(frame);
    const QSize fitted = size.boundedTo(room);
    QRect placed(QPoint(0, 0), fitted);
    placed.moveCenter(ownerFrame.center());
    QRect withFrame = placed.marginsAdded(frame);
    withFrame.moveLeft(std::clamp(withFrame.left(), available.left(), available.right() + 1 - withFrame.width()));
    withFrame.moveTop(std::clamp(withFrame.top(), available.top(), available.bottom() + 1 - withFrame.height()));
    return withFrame.marginsRemoved(frame);
}

} // namespace lunavek
