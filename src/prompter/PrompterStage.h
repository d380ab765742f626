#pragma once

#include "platform/async/Scheduler.h"
#include "prompter/PresentedValue.h"
#include "prompter/PrompterTextColumn.h"
#include "prompter/StageGeometry.h"
#include "prompter/StageGesture.h"

#include <QPointer>
#include <QStringList>

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

namespace lunavek {

namespace platform {
class Clock;
} // namespace platform
class CameraPreview;
class StageCanvas;

// The prompter stage: the dark backdrop (or, once a camera is ready in
// record mode, its picture under a veil and a gradient), the script's rows
// sliding under the reading line in the clipped text area, the optional
// guide mark on that line, and the column of controls above everything.
//
// The stage draws what it is given and reports what it measures; it keeps no
// session state. Every relayout (a new size, new lines, font size, mode,
// current row, reserves) reports all row tops, changed or not, once the
// column has a width; it also reports the reading overlay's height (0 while
// none is placed). Reports come from the event loop, never from a paint.
// Presses in the text area become taps and drags: a tap on a row names that
// row and every tap counts as a tap on the stage; a drag reports its
// vertical translation. The wheel and the touchpad over the text area drag
// the text as the pointer does: each scroll adds its distance to the
// translation, and the drag ends wheelDragEndDelay after the last one.
//
// The controls column holds up to three pieces placed from outside: the top
// bar at the top edge, the phase overlay centred in the space left, and the
// reading overlay at the bottom. Each is sized to its own content, so the
// pointer reaches the text everywhere else; a press a piece does not take
// travels on to the stage, so a piece's visible content takes its own.
class PrompterStage : public QWidget {
    Q_OBJECT
public:
    PrompterStage(platform::Scheduler& scheduler, const platform::Clock& clock, QWidget* parent = nullptr);
    ~PrompterStage() override;

    // The text column.
    void setLines(const QStringList& lines);
    void setFontSize(double points);
    void setCurrentLine(int index);
    void setRecordMode(bool recordMode);
    void setMirrored(bool mirrored);
    void setGuideEnabled(bool enabled);
    // The content at `offset` stands on the reading line.
    void setScrollOffset(double offset, std::optional<Motion> motion = std::nullopt);
    void setFocusRatio(double ratio, std::optional<Motion> motion = std::nullopt);

    // What the reserves depend on.
    void setShowsFallbackNotice(bool shows);
    void setBottomControlsHeight(double height);

    // The camera picture behind the text.
    void setCameraShown(bool shown);
    bool isCameraShown() const { return m_cameraShown; }
    CameraPreview* cameraPreview() const { return m_preview; }

    // The pieces of the controls column; the stage makes each its child.
    // Passing another widget (or none) hides the one placed before, which
    // stays with its owner.
    void setTopBar(QWidget* bar);
    void setTopBarShown(bool shown, std::optional<Motion> motion = std::nullopt);
    void setPhaseOverlay(QWidget* overlay);
    void setReadingOverlay(QWidget* overlay);
    QWidget* topBar() const { return m_topBar; }
    QWidget* phaseOverlay() const { return m_phaseOverlay; }
    QWidget* readingOverlay() const { return m_readingOverlay; }

    // The layout of the last relayout.
    const StageGeometry& layoutGeometry() const { return m_geometry; }
    const PrompterTextColumn& textColumn() const { return m_column; }
    bool isMirrored() const { return m_mirrored; }
    bool isGuideEnabled() const { return m_guideEnabled; }
    // The offset and reading line drawn now (following animations).
    double presentedScrollOffset() const { return m_offset.value(); }
    double presentedFocusY() const;
    double presentedTopBarShown() const { return m_topBarShown.value(); }
    // A row's rectangle on the stage as drawn now, before clipping.
    QRectF rowRectOnStage(int index) const;
    // The row drawn under a point of the stage inside the text area, or -1.
    int rowAtStagePoint(QPointF point) const;

    // Paints the backdrop, camera veil, guide and rows inside `exposed`.
    // Uses the last layout only.
    void paintStage(QPainter& painter, const QRect& exposed) const;

    // Runs a pending relayout (and its reports) at once.
    void relayoutNow();

    static constexpr double guideInset = 20;
    static constexpr double guideMarkSize = 7;
    static constexpr double guideSpacing = 8;
    static constexpr double cameraVeilOpacity = 0.16;
    static constexpr double currentRowFillOpacity = 0.42;
    static constexpr double otherRowTextOpacity = 0.76;
    // Seconds after the last wheel event that a wheel drag ends.
    static constexpr double wheelDragEndDelay = 0.15;
    // Pixels the text moves per line of a wheel notch (the desktop sets the
    // lines per notch).
    static constexpr double wheelLineDistance = 20;

signals:
    void rowTapped(int index);
    void stageTapped();
    void dragChanged(double translationY);
    void dragEnded();
    // Every row's top in the column's own coordinates, by index.
    void rowPositionsReported(const std::vector<double>& tops);
    void readingOverlayHeightReported(double height);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void endWheelDrag();
    void scheduleRelayout();
    void relayout();
    void placeControls();
    void updateTextArea();
    void startFrames();
    void frame();
    void paintGuide(QPainter& painter, const QRectF& area, double focusY) const;
    void setSlot(QPointer<QWidget>& slot, QWidget* widget);

    platform::Scheduler& m_scheduler;
    const platform::Clock& m_clock;
    CameraPreview* m_preview;
    StageCanvas* m_canvas;
    PrompterTextColumn m_column;
    StageGeometry m_geometry;
    StageGesture m_gesture;
    PresentedValue m_offset;
    PresentedValue m_focusRatio;
    PresentedValue m_topBarShown;
    platform::TimerHandle m_frames;
    // The wheel drag under way: its translation so far and its end.
    std::optional<double> m_wheelTranslation;
    platform::TimerHandle m_wheelDragEnd;

    bool m_recordMode = false;
    bool m_mirrored = false;
    bool m_guideEnabled = true;
    bool m_showsFallbackNotice = false;
    double m_bottomControlsHeight = 0;
    bool m_cameraShown = false;
    bool m_relayoutPending = false;

    QPointer<QWidget> m_topBar;
    QPointer<QWidget> m_phaseOverlay;
    QPointer<QWidget> m_readingOverlay;
};

} // namespace lunavek
