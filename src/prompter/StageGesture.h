#pragma once

#include <QPointF>

#include <optional>

namespace lunavek {

// One press/move/release sequence on the text area, told apart as a tap or a
// drag. The pointer must travel 8 pixels or more from the press point before
// the sequence counts as a drag; from then on every move reports the
// translation from the press point, and the release ends the drag. A
// sequence that never travelled that far is a tap at the press point. A drag
// never also counts as a tap.
class StageGesture {
public:
    static constexpr double minimumDragDistance = 8;

    struct Tap {
        QPointF location;
    };
    struct DragEnd {
        QPointF translation;
    };
    struct Release {
        std::optional<Tap> tap;
        // A last change of the drag, when the release point differs from the
        // last move reported (or turns the sequence into a drag); it comes
        // before the drag's end.
        std::optional<QPointF> change;
        std::optional<DragEnd> dragEnd;
    };

    void press(QPointF location);
    // The drag's translation when the sequence is (now) a drag; none while it
    // may still be a tap, and when no press is held.
    std::optional<QPointF> move(QPointF location);
    // Ends the sequence as a tap, as the end of a drag, or as nothing when no
    // press was held.
    Release release(QPointF location);
    // Drops the sequence (the pointer was taken away): an ongoing drag ends
    // where it was, a possible tap is forgotten.
    std::optional<DragEnd> cancel();

    bool isPressed() const { return m_pressed; }
    bool isDragging() const { return m_dragging; }

private:
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_start;
    QPointF m_last;
    std::optional<QPointF> m_reported;
};

} // namespace lunavek
