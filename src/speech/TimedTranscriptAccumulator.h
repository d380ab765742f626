#pragma once

#include <QList>
#include <QString>

namespace lunavek {

// The short running transcript of one recognition run. The recogniser sends
// partial and final results, each for a stretch of the run's audio timeline;
// a newer result for the same or an overlapping stretch replaces the older
// one, a result for later audio is added after it, and only the latest text
// is kept: at most 16 pieces, shown as the last 240 characters.
// A plain value, used on the main thread only.
class TimedTranscriptAccumulator {
public:
    struct Piece {
        double start = 0; // seconds on the run's audio timeline
        double end = 0;
        QString text; // trimmed, never empty
        friend bool operator==(const Piece&, const Piece&) = default;
    };

    static constexpr int maxPieces = 16;
    static constexpr int windowLength = 240; // user-perceived characters
    static constexpr double timeTolerance = 0.015;

    // Takes one result (its text and its range's start and duration in
    // seconds; a start that is not finite, or a duration that is not finite
    // or negative, marks a result without usable timing) and returns the
    // new window. A blank text changes nothing and returns the current one.
    QString apply(const QString& text, double startSeconds, double durationSeconds);

    // The pieces' texts joined with single spaces, cut to the last 240
    // characters.
    QString joinedText() const;

    const QList<Piece>& pieces() const { return m_pieces; }
    void clear() { m_pieces.clear(); }
    bool isEmpty() const { return m_pieces.isEmpty(); }

private:
    QList<Piece> m_pieces;
};

} // namespace lunavek
