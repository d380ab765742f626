/*
 * Draws the script's rows over the backdrop or camera picture and turns pointer and wheel input
 * into tap and drag signals. Setters store a value and then either repaint or queue one shared
 * relayout, depending on whether the layout has to be worked out again. The relayout computes
 * m_geometry, lays out the text column, places the controls and only then emits its reports.
 * Painting and hit testing read that geometry together with the presented scroll offset and
 * reading line, which can move between relayouts while a repeating timer calls frame(). A pointer
 * gesture and a wheel drag never run together: a press ends the wheel drag, and the wheel is
 * ignored while a press is held.
 */
#include "prompter/PrompterStage.h"

#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "prompter/StageCanvas.h"
#include "prompter/StageColors.h"
#include "ui/CameraPreview.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lunavek {

namespace {

constexpr double frameInterval = 1.0 / 60;

// The height a piece of the controls column takes at the column's width.
int heightAt(const QWidget* widget, int width)
{
    // A widget that wraps its content grows taller as the column narrows, so its size hint, made
    // for its own preferred width, would give the wrong height.
    if (widget->hasHeightForWidth())
        return widget->heightForWidth(width);
    return widget->sizeHint().height();
}

} // namespace

PrompterStage::PrompterStage(platform::Scheduler& scheduler, const platform::Clock& clock, QWidget* parent)
    : QWidget(parent), m_scheduler(scheduler), m_clock(clock), m_preview(new CameraPreview(this)),
      m_canvas(new StageCanvas(*this)), m_offset(clock), m_focusRatio(clock), m_topBarShown(clock, 1)
{
    setFocusPolicy(Qt::NoFocus);
    // Move events then arrive only while a button is held, which is all the drag handling needs.
    setMouseTracking(false);
    m_preview->setFocusPolicy(Qt::NoFocus);
    // Presses over the picture have to reach the stage's own handlers.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_preview->hide();
    // The order matters: lowering the preview last puts it beneath the canvas, so the text is
    // drawn over the picture.
    m_canvas->lower();
    m_preview->lower();
    m_column.setColors({ stageColors::prompterText(),
        [] {
            QColor c = stageColors::prompterText();
            c.setAlphaF(float(otherRowTextOpacity));
            return c;
        }(),
        stageColors::black(currentRowFillOpacity) });
    // The first relayout waits for the event loop, so setters called right after construction are
    // covered by the same pass.
    scheduleRelayout();
}

PrompterStage::~PrompterStage()
{
    // Both timer callbacks capture this, so neither may fire once destruction has begun.
    m_frames.cancel();
    m_wheelDragEnd.cancel();
}

void PrompterStage::setLines(const QStringList& lines)
{
    m_column.setLines(lines);
    m_canvas->linesChanged();
    scheduleRelayout();
}

void PrompterStage::setFontSize(double points)
{
    m_column.setFontSize(points);
    scheduleRelayout();
}

void PrompterStage::setCurrentLine(int index)
{
    // Read before the column changes, because the canvas is told both the row losing the highlight
    // and the one gaining it.
    const int previous = m_column.currentLine();
    if (previous == index)
        return;
    m_column.setCurrentLine(index);
    m_canvas->currentLineChanged(previous, index);
    scheduleRelayout();
}

void PrompterStage::setRecordMode(bool recordMode)
{
    if (recordMode == m_recordMode)
        return;
    m_recordMode = recordMode;
    m_column.setRecordMode(recordMode);
    scheduleRelayout();
}

void PrompterStage::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    // Mirroring affects only how rows are drawn and hit, not their sizes, so a repaint is enough.
    updateTextArea();
}

void PrompterStage::setGuideEnabled(bool enabled)
{
    if (enabled == m_guideEnabled)
        return;
    m_guideEnabled = enabled;
    updateTextArea();
}

void PrompterStage::setScrollOffset(double offset, std::optional<Motion> motion)
{
    if (motion)
        m_offset.animate(offset, *motion);
    else
        m_offset.set(offset);
    // A jump needs just the one repaint below; the frame timer is started only for a value that
    // will keep moving.
    if (m_offset.isAnimating())
        startFrames();
    updateTextArea();
}

void PrompterStage::setFocusRatio(double ratio, std::optional<Motion> motion)
{
    if (motion)
        m_focusRatio.animate(ratio, *motion);
    else
        m_focusRatio.set(ratio);
    if (m_focusRatio.isAnimating())
        startFrames();
    // The layout is computed for the target ratio, so one relayout serves the whole animation
    // while painting follows the moving value.
    scheduleRelayout();
}

void PrompterStage::setShowsFallbackNotice(bool shows)
{
    if (shows == m_showsFallbackNotice)
        return;
    m_showsFallbackNotice = shows;
    scheduleRelayout();
}

void PrompterStage::setBottomControlsHeight(double height)
{
    if (height == m_bottomControlsHeight)
        return;
    m_bottomControlsHeight = height;
    scheduleRelayout();
}

void PrompterStage::setCameraShown(bool shown)
{
    if (shown == m_cameraShown)
        return;
    m_cameraShown = shown;
    m_preview->setVisible(shown);
    // Without the camera the backdrop covers every pixel of the canvas.
    m_canvas->setAttribute(Qt::WA_OpaquePaintEvent, !shown);
    m_canvas->update();
}

void PrompterStage::setSlot(QPointer<QWidget>& slot, QWidget* widget)
{
    // The slot is a QPointer, so it reads as null once its widget has been destroyed elsewhere,
    // and the old pointer is never touched.
    if (slot == widget)
        return;
    if (slot)
        slot->hide();
    slot = widget;
    if (widget) {
        // Changing the parent hides a widget in Qt, which is why show() has to come after this
        // step.
        if (widget->parentWidget() != this)
            widget->setParent(this);
        widget->raise();
        widget->show();
    }
    scheduleRelayout();
}

void PrompterStage::setTopBar(QWidget* bar)
{
    setSlot(m_topBar, bar);
}

void PrompterStage::setTopBarShown(bool shown, std::optional<Motion> motion)
{
    const double target = shown ? 1 : 0;
    // A call without motion for the target already set changes nothing, so an animation on its way
    // there runs on instead of jumping to its end.
    if (target == m_topBarShown.target() && !motion)
        return;
    if (motion)
        m_topBarShown.animate(target, *motion);
    else
        m_topBarShown.set(target);
    if (m_topBarShown.isAnimating())
        startFrames();
    placeControls();
    scheduleRelayout();
}

void PrompterStage::setPhaseOverlay(QWidget* overlay)
{
    setSlot(m_phaseOverlay, overlay);
}

void PrompterStage::setReadingOverlay(QWidget* overlay)
{
    setSlot(m_readingOverlay, overlay);
}

double PrompterStage::presentedFocusY() const
{
    return m_focusRatio.value() * m_geometry.availableHeight;
}

QRectF PrompterStage::rowRectOnStage(int index) const
{
    const QRectF area = m_geometry.textArea;
    const double originY = area.top() + presentedFocusY() - presentedScrollOffset();
    return m_column.rowRect(index).translated(area.left(), originY);
}

int PrompterStage::rowAtStagePoint(QPointF point) const
{
    const QRectF area = m_geometry.textArea;
    if (!area.contains(point))
        return -1;
    // Undoes the drawing transform to get back to column coordinates. When mirrored, x is
    // reflected first: in an area 600 wide, a point 100 from the left becomes 500.
    double x = point.x() - area.left();
    if (m_mirrored)
        x = area.width() - x;
    const double y = point.y() - area.top() - presentedFocusY() + presentedScrollOffset();
    return m_column.rowAt(QPointF(x, y));
}

void PrompterStage::scheduleRelayout()
{
    // Any number of changes made before the event loop runs share one queued call.
    if (m_relayoutPending)
        return;
    m_relayoutPending = true;
    QMetaObject::invokeMethod(this, &PrompterStage::relayoutNow, Qt::QueuedConnection);
}

void PrompterStage::relayoutNow()
{
    // A relayout run directly in the meantime has cleared the flag, so the queued call that
    // arrives later does nothing.
    if (m_relayoutPending)
        relayout();
}

void PrompterStage::relayout()
{
    // Cleared before the signals below, so a slot that changes the stage can queue another
    // relayout.
    m_relayoutPending = false;
    StageGeometryInput input;
    input.stageSize = size();
    input.recordMode = m_recordMode;
    input.showsFallbackNotice = m_showsFallbackNotice;
    input.bottomControlsHeight = m_bottomControlsHeight;
    input.focusRatio = m_focusRatio.target();
    m_geometry = stageGeometry(input);
    m_canvas->setGeometry(rect());
    m_preview->setGeometry(rect());
    // The column needs its width before layout(); without one it lays out nothing and the reports
    // below are skipped.
    m_column.setWidth(m_geometry.contentWidth);
    m_column.layout();
    placeControls();
    m_canvas->update();
    if (!m_column.hasWidth())
        return;
    // Emitted once geometry, rows and controls all agree, so a slot may query row positions on the
    // stage straight away.
    emit rowPositionsReported(m_column.rowTops());
    double overlayHeight = 0;
    // isHidden() tells only whether the overlay itself was hidden, so it still counts while the
    // stage is not on screen yet.
    if (m_readingOverlay && !m_readingOverlay->isHidden())
        overlayHeight = m_readingOverlay->height();
    emit readingOverlayHeightReported(overlayHeight);
}

void PrompterStage::placeControls()
{
    const QRect column = m_geometry.controlsColumn.toAlignedRect();
    int top = column.top();
    // QRect::bottom() is the last row inside the rectangle; adding one gives the edge just past
    // it, which the subtractions below rely on.
    int bottom = column.bottom() + 1;
    if (m_topBar) {
        const int h = heightAt(m_topBar, column.width());
        // The bar slides over its own height plus the gap above it. With the column's top at 20
        // and a height of 50, shown 0 gives y -50, fully above the stage, 0.5 gives -15 and 1
        // gives 20.
        const double shown = m_topBarShown.value();
        // In and out at the top edge, fading on the way.
        const int y = qRound(column.top() - (1 - shown) * (column.top() + h));
        m_topBar->setGeometry(column.left(), y, column.width(), h);
        m_topBar->setVisible(shown > 0);
        if (shown > 0 && shown < 1) {
            // The effect exists only while the bar is partly shown. It is reused from frame to
            // frame, and clearing it at either end makes Qt delete it.
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_topBar->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(m_topBar);
                m_topBar->setGraphicsEffect(effect);
            }
            effect->setOpacity(shown);
        } else if (m_topBar->graphicsEffect()) {
            m_topBar->setGraphicsEffect(nullptr);
        }
        // Uses the target, not the moving value, so the phase overlay takes its final place at
        // once instead of drifting along with the bar.
        if (m_topBarShown.target() > 0)
            top += h;
    }
    if (m_readingOverlay) {
        const int h = heightAt(m_readingOverlay, column.width());
        // Placed before the phase overlay, which is centred in what this one leaves free.
        m_readingOverlay->setGeometry(column.left(), bottom - h, column.width(), h);
        bottom -= h;
    }
    if (m_phaseOverlay) {
        // Between two equal flexible spaces.
        const int h = heightAt(m_phaseOverlay, column.width());
        // With top 60, bottom 460 and height 100 this gives y 210. An overlay taller than the
        // space starts at its top rather than running up over the bar.
        const int y = top + std::max(0, bottom - top - h) / 2;
        m_phaseOverlay->setGeometry(column.left(), y, column.width(), h);
    }
}

void PrompterStage::updateTextArea()
{
    m_canvas->update(m_geometry.textArea.toAlignedRect());
}

void PrompterStage::startFrames()
{
    // One timer serves the scroll offset, the reading line and the top bar together.
    if (m_frames.isActive())
        return;
    m_frames = m_scheduler.repeating(frameInterval, [this] { frame(); });
}

void PrompterStage::frame()
{
    // The flags are read before anything is placed. Read afterwards, an animation ending in
    // between would stop the timer with the bar short of its end; this way the tick that first
    // finds everything at rest still applies the final values, then cancels.
    const bool offsetMoving = m_offset.isAnimating();
    const bool focusMoving = m_focusRatio.isAnimating();
    const bool barMoving = m_topBarShown.isAnimating();
    updateTextArea();
    if (focusMoving)
        m_canvas->update();
    placeControls();
    if (!offsetMoving && !focusMoving && !barMoving)
        m_frames.cancel();
}

bool PrompterStage::event(QEvent* event)
{
    // A piece of the controls column changed its size (the request itself
    // comes from the event loop).
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void PrompterStage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The relayout comes later from the event loop, so canvas and preview take the new size here
    // to leave no uncovered strip until then.
    m_canvas->setGeometry(rect());
    m_preview->setGeometry(rect());
    scheduleRelayout();
}

void PrompterStage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A drag cut off by hiding still has to be reported as ended, or its receiver would go on
    // waiting for the end.
    if (m_gesture.cancel())
        emit dragEnded();
    endWheelDrag();
}

void PrompterStage::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, a second press and presses outside the text area are ignored, which lets Qt
    // offer them to the parent widget.
    if (event->button() != Qt::LeftButton || m_gesture.isPressed()
        || !m_geometry.textArea.contains(event->position())) {
        event->ignore();
        return;
    }
    // A press ends a wheel drag before it starts its own gesture.
    endWheelDrag();
    m_gesture.press(event->position());
    event->accept();
}

void PrompterStage::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_gesture.isPressed()) {
        event->ignore();
        return;
    }
    if (const auto translation = m_gesture.move(event->position()))
        emit dragChanged(translation->y());
    event->accept();
}

void PrompterStage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_gesture.isPressed()) {
        event->ignore();
        return;
    }
    // One release can carry several results, reported in order: the last movement, the end of the
    // drag, then a tap.
    const StageGesture::Release release = m_gesture.release(event->position());
    event->accept();
    if (release.change)
        emit dragChanged(release.change->y());
    if (release.dragEnd)
        emit dragEnded();
    // The row is named before the general tap signal. A tap that meets no row, as in the gap
    // between two, sends only stageTapped().
    if (release.tap) {
        if (const int row = rowAtStagePoint(release.tap->location); row >= 0)
            emit rowTapped(row);
        emit stageTapped();
    }
}

void PrompterStage::wheelEvent(QWheelEvent* event)
{
    if (m_gesture.isPressed() || !m_geometry.textArea.contains(event->position())) {
        event->ignore();
        return;
    }
    // A touchpad gives pixels; a wheel gives notches of 120.
    double distance = event->pixelDelta().y();
    // One notch at three lines per notch gives 120 / 120 * 3 * 20 = 60 pixels.
    if (event->pixelDelta().isNull())
        distance = event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * wheelLineDistance;
    event->accept();
    // An event without vertical distance does not start a drag, but during one it still postpones
    // the end.
    if (distance == 0 && !m_wheelTranslation)
        return;
    // Scrolling towards the top shows earlier text, as dragging it down does.
    m_wheelTranslation = m_wheelTranslation.value_or(0) + distance;
    // Receivers get the total since the drag began, not the step: two notches of 60 report 60 and
    // then 120.
    if (distance != 0)
        emit dragChanged(*m_wheelTranslation);
    // Each event restarts the delay, so the drag ends only after a pause in scrolling.
    m_wheelDragEnd.cancel();
    m_wheelDragEnd = m_scheduler.singleShot(wheelDragEndDelay, [this] { endWheelDrag(); });
}

void PrompterStage::endWheelDrag()
{
    m_wheelDragEnd.cancel();
    // The translation is cleared before the signal goes out, so the timer, a press and hiding can
    // all call this and dragEnded() is still sent once per drag.
    if (!std::exchange(m_wheelTranslation, std::nullopt))
        return;
    emit dragEnded();
}

void PrompterStage::paintStage(QPainter& painter, const QRect& exposed) const
{
    const QRectF stage = rect();
    if (!m_cameraShown) {
        painter.fillRect(exposed, stageColors::backdrop());
    } else {
        // The veil (black at 0.16) and the gradient over it (black from 0.54
        // through clear to 0.68) are both black, so one gradient of their
        // combined opacity, 1 - (1 - 0.16)(1 - g), draws the two at once.
        auto combined = [](double gradientOpacity) {
            // At the bottom, where g is 0.68, this gives 1 - 0.84 * 0.32 = 0.7312; in the clear
            // middle third it leaves the veil's 0.16 alone.
            return stageColors::black(1 - (1 - cameraVeilOpacity) * (1 - gradientOpacity));
        };
        // Spans the whole stage rather than the exposed part, so a partial repaint matches the
        // pixels around it.
        QLinearGradient gradient(stage.topLeft(), stage.bottomLeft());
        gradient.setColorAt(0, combined(0.54));
        gradient.setColorAt(1.0 / 3, combined(0));
        gradient.setColorAt(2.0 / 3, combined(0));
        gradient.setColorAt(1, combined(0.68));
        painter.fillRect(exposed, gradient);
    }

    const QRectF area = m_geometry.textArea;
    const QRectF visible = area.intersected(QRectF(exposed));
    if (visible.isEmpty())
        return;
    painter.save();
    // Rows partly scrolled out would otherwise be drawn beyond the text area.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    const double focusY = presentedFocusY();
    // Drawn before the rows, so text and the current row's fill lie over the guide.
    if (m_guideEnabled)
        paintGuide(painter, area, focusY);
    m_column.paint(painter, visible, area.left(), area.top() + focusY - presentedScrollOffset(), m_mirrored);
    painter.restore();
}

void PrompterStage::paintGuide(QPainter& painter, const QRectF& area, double focusY) const
{
    const QColor mint = stageColors::systemMint();
    const double left = area.left() + guideInset;
    const double right = area.right() - guideInset;
    // The reading line is the top edge of the mark, not its centre, just as it is the top of the
    // content at the scroll offset.
    const double top = area.top() + focusY;
    painter.setPen(Qt::NoPen);
    painter.setBrush(mint);
    painter.drawEllipse(QRectF(left, top, guideMarkSize, guideMarkSize));
    const double lineLeft = left + guideMarkSize + guideSpacing;
    // In an area too narrow for the line only the round mark is drawn.
    if (right <= lineLeft)
        return;
    // A hairline reads crisp only on a whole pixel row.
    const QRectF line(lineLeft, std::round(top + (guideMarkSize - 1) / 2), right - lineLeft, 1);
    QLinearGradient fade(line.topLeft(), line.topRight());
    QColor start = mint;
    start.setAlphaF(0.8f);
    QColor end = mint;
    end.setAlphaF(0);
    fade.setColorAt(0, start);
    fade.setColorAt(1, end);
    painter.fillRect(line, fade);
}

} // namespace lunavek
