/*
 * Sorts pointer events into a tap or a drag. press() resets the state, move() decides when the
 * sequence turns into a drag, and release() and cancel() both leave no press held.
 */
#include "prompter/StageGesture.h"

#include <cmath>

namespace lunavek {

void StageGesture::press(QPointF location)
{
    m_pressed = true;
    m_dragging = false;
    m_start = location;
    m_last = location;
    m_reported.reset();
}

std::optional<QPointF> StageGesture::move(QPointF location)
{
    if (!m_pressed)
        return std::nullopt;
    m_last = location;
    const QPointF translation = location - m_start;
    // Once set, the flag stays until the sequence ends, so moving back near the start still
    // reports.
    if (!m_dragging && std::hypot(translation.x(), translation.y()) >= minimumDragDistance)
        m_dragging = true;
    if (!m_dragging)
        return std::nullopt;
    m_reported = translation;
    return translation;
}

StageGesture::Release StageGesture::release(QPointF location)
{
    Release result;
    if (!m_pressed)
        return result;
    // The release point may lie further than the last move.
    const std::optional<QPointF> reported = m_reported;
    // A press at (0, 0) released at (6, 8) without a move has travelled 10, so it yields a change
    // and a drag end, both (6, 8), and no tap.
    if (const auto translation = move(location); translation) {
        if (reported != translation)
            result.change = translation;
        result.dragEnd = DragEnd { *translation };
    } else {
        result.tap = Tap { m_start };
    }
    m_pressed = false;
    m_dragging = false;
    return result;
}

std::optional<StageGesture::DragEnd> StageGesture::cancel()
{
    std::optional<DragEnd> end;
    if (m_pressed && m_dragging)
        end = DragEnd { m_last - m_start };
    m_pressed = false;
    m_dragging = false;
    return end;
}

} // namespace lunavek
