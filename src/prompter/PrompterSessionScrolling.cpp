// What moves the text: the 30 Hz clock at fixed speed, transcripts matched
// forward in voice mode, jumps, drags, and the re-anchoring after every
// relayout of the rows.

#include "prompter/PrompterSessionModel.h"

#include <algorithm>

namespace lunavek {

namespace {

const AnimationRequest transcriptMove { AnimatedValue::scrollOffset, 0.18, AnimationCurve::easeOut };
const AnimationRequest jumpMove { AnimatedValue::scrollOffset, 0.22, AnimationCurve::easeInOut };

} // namespace

void PrompterSessionModel::handleClockTick()
{
    if (m_phase != VantoPhase::reading)
        return;
    // Whole ticks, so an hour of reading is exactly 3600 s.
    setReadingTicks(m_readingTicks + 1);
    if (!usesFixedSpeed())
        return;
    if (m_dragStartOffset)
        return;
    if (m_scrollWarmup > 0) {
        setScrollWarmup(std::max(0.0, m_scrollWarmup - tickDuration));
        return;
    }
    setScrollOffset(std::min(maxLinePosition().value_or(0), m_scrollOffset + m_speed / 30));
    updateCurrentLine();
}

bool PrompterSessionModel::isLineReached(double top) const
{
    return top <= m_scrollOffset + reachTolerance;
}

void PrompterSessionModel::updateCurrentLine()
{
    // The reached entry with the largest top: the last one at or below the
    // reading position in the index sorted by top.
    const double limit = m_scrollOffset + reachTolerance;
    const auto after = std::upper_bound(m_topsByPosition.begin(), m_topsByPosition.end(), limit,
        [](double value, const std::pair<double, int>& entry) { return value < entry.first; });
    if (after == m_topsByPosition.begin())
        return;
    setCurrentLine(std::prev(after)->second);
}

void PrompterSessionModel::handleSpeechTranscript(const QString& transcript)
{
    if (m_phase == VantoPhase::reading && !usesFixedSpeed())
        applyTranscript(transcript);
}

void PrompterSessionModel::handleRecordingTranscript(const QString& transcript)
{
    if (recordMode() && m_phase == VantoPhase::reading && !usesFixedSpeed())
        applyTranscript(transcript);
}

void PrompterSessionModel::applyTranscript(const QString& transcript)
{
    const std::optional<qsizetype> next = m_matchGate.advance(transcript, m_cachedLines, m_currentLine);
    if (!next)
        return;
    const int line = int(*next);
    m_pendingAnchorLine = line;
    setCurrentLine(line);
    scrollToLine(line, transcriptMove);
}

void PrompterSessionModel::scrollToLine(int line, std::optional<AnimationRequest> animation)
{
    if (const auto top = m_linePositions.top(line))
        setScrollOffset(*top, animation);
}

void PrompterSessionModel::jumpToLine(int line)
{
    if (line < 0 || line >= lineCount())
        return;
    if (m_phase != VantoPhase::reading && m_phase != VantoPhase::paused)
        return;
    m_pendingAnchorLine = line;
    setCurrentLine(line);
    resetMatchGate();
    scrollToLine(line, jumpMove);
    if (!usesFixedSpeed())
        resynchroniseRecognizer();
}

void PrompterSessionModel::handleDragChanged(double translationY)
{
    if (m_phase != VantoPhase::reading && m_phase != VantoPhase::paused)
        return;
    if (!m_dragStartOffset)
        m_dragStartOffset = m_scrollOffset;
    const double raised = std::max(*m_dragStartOffset - translationY, 0.0);
    setScrollOffset(std::min(raised, maxLinePosition().value_or(0)));
    updateCurrentLine();
}

void PrompterSessionModel::handleDragEnded()
{
    if (!m_dragStartOffset)
        return;
    m_dragStartOffset.reset();
    setScrollWarmup(0.8);
    resetMatchGate();
    if (!usesFixedSpeed())
        resynchroniseRecognizer();
}

void PrompterSessionModel::resynchroniseRecognizer()
{
    if (recordMode())
        m_recordingSpeech->restart();
    else
        m_speech->restartRecognition();
}

void PrompterSessionModel::handleLinePositions(const VantoLinePositions& positions)
{
    // Every report counts, also one equal to the last: the stage reports
    // after each relayout, and a pending anchor must not outlive it.
    if (!(positions == m_linePositions)) {
        m_linePositions = positions;
        rebuildPositionIndex();
    }
    if (m_pendingAnchorLine) {
        if (const auto top = positions.top(*m_pendingAnchorLine)) {
            setScrollOffset(*top);
            m_pendingAnchorLine.reset();
            setHasInitialTextLayout(true);
            return;
        }
    }
    if (!m_hasInitialTextLayout) {
        if (const auto top = positions.top(m_currentLine)) {
            setScrollOffset(*top);
            setHasInitialTextLayout(true);
            return;
        }
    }
    setScrollOffset(std::min(std::max(m_scrollOffset, 0.0), maxLinePosition().value_or(0)));
}

void PrompterSessionModel::rebuildPositionIndex()
{
    m_topsByPosition.clear();
    m_topsByPosition.reserve(m_linePositions.entries().size());
    for (const auto& [line, top] : m_linePositions.entries())
        m_topsByPosition.emplace_back(top, line);
    // Rows grow downwards in line order, so the list is normally sorted already.
    if (!std::is_sorted(m_topsByPosition.begin(), m_topsByPosition.end()))
        std::sort(m_topsByPosition.begin(), m_topsByPosition.end());
}

} // namespace lunavek
