/*
 * Merges timed recognition results into one short transcript window. A usable result first evicts
 * the pieces it supersedes, then is added, sorted by start and cut to the latest pieces, and the
 * window is rebuilt from what remains.
 */
#include "speech/TimedTranscriptAccumulator.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace lunavek {

namespace {

// The last count grapheme clusters of text (all of it when shorter), so a
// cut never splits an emoji or a letter from its accent.
QString lastCharacters(const QString& text, int count)
{
    // A text never has more grapheme clusters than UTF-16 units, so this shortcut cannot let too
    // long a text through.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    int position = text.size();
    for (int i = 0; i < count; ++i) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous <= 0)
            return text;
        position = int(previous);
    }
    return text.mid(position);
}

} // namespace

QString TimedTranscriptAccumulator::apply(const QString& text, double startSeconds, double durationSeconds)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return joinedText();
    // Without usable timing the result cannot be placed among the older pieces, so it replaces
    // them all.
    if (!std::isfinite(startSeconds) || !std::isfinite(durationSeconds) || durationSeconds < 0) {
        m_pieces = { Piece { 0, 0, trimmed } };
        return trimmed;
    }
    const double start = startSeconds;
    const double end = start + durationSeconds;
    // The start test catches a repeated zero-length piece, which the overlap test misses. Ranges
    // that barely touch both stay: a piece ending at 2.0 survives a result starting at 1.99, since
    // 1.99 is not below 1.985.
    m_pieces.removeIf([&](const Piece& p) {
        return std::fabs(p.start - start) <= timeTolerance
            || (p.start < end - timeTolerance && start < p.end - timeTolerance);
    });
    m_pieces.append(Piece { start, end, trimmed });
    std::stable_sort(
        m_pieces.begin(), m_pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    if (m_pieces.size() > maxPieces)
        m_pieces.remove(0, m_pieces.size() - maxPieces);
    return joinedText();
}

QString TimedTranscriptAccumulator::joinedText() const
{
    QStringList texts;
    texts.reserve(m_pieces.size());
    for (const Piece& p : m_pieces)
        texts << p.text;
    return lastCharacters(texts.join(u' '), windowLength);
}

} // namespace lunavek
