#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <concepts>
#include <cstddef>
#include <optional>
#include <ranges>

namespace lunavek {

// Finding where the reader is: the longest tail of the transcript that occurs
// in one of the next few prompter lines, and a gate that moves the reading
// position forward only once such a match is long enough and has been seen
// often enough.

// The transcript tail found in a prompter line: the line's index and the
// tail's length in characters of normalised text.
struct ForwardMatch {
    qsizetype index = 0;
    qsizetype runLength = 0;
    friend bool operator==(const ForwardMatch&, const ForwardMatch&) = default;
};

// The text lower-cased (independently of any locale) with only its letters
// and numbers kept; spaces, punctuation and symbols are dropped.
QString normalizeForMatch(QStringView text);

// Whether `run` occurs in `line` as a contiguous stretch. An empty run, and a
// run longer than the line, never does. Works on any random-access sequences
// of comparable characters.
template <std::ranges::random_access_range Line, std::ranges::random_access_range Run>
requires std::equality_comparable_with<std::ranges::range_reference_t<Line>, std::ranges::range_reference_t<Run>>
bool containsRun(const Line& line, const Run& run)
{
    const auto h = static_cast<std::ptrdiff_t>(std::ranges::size(line));
    const auto r = static_cast<std::ptrdiff_t>(std::ranges::size(run));
    if (r == 0 || r > h)
        return false;
    const auto lineBegin = std::ranges::begin(line);
    const auto runBegin = std::ranges::begin(run);
    for (std::ptrdiff_t p = 0; p + r <= h; ++p) {
        std::ptrdiff_t k = 0;
        while (k < r && lineBegin[p + k] == runBegin[k])
            ++k;
        if (k == r)
            return true;
    }
    return false;
}

// The longest tail of the normalised transcript (leaving up to 3 of its last
// characters off) found in the current line or one of the 6 lines after it.
// Runs are tried from 24 characters (or the transcript's length) down to 5 in
// Latin lines and 3 in CJK lines, capped by the line's length. Among equally
// long runs the nearer line wins, and within a line the smaller drop. The
// current index is clamped into the lines. None when nothing is found.
std::optional<ForwardMatch> bestForwardMatch(QStringView transcript, const QStringList& lines, qsizetype current);

// The matcher's state between transcripts, kept by the prompter session. It
// holds back a move until a forward match has been confirmed often enough and
// is long enough for its kind of line and the distance of the jump.
struct ForwardMatchGate {
    // The line the latest unconfirmed matches pointed at.
    std::optional<qsizetype> pending;
    // How many successive calls matched `pending`.
    int consecutive = 0;

    // Feeds one transcript. Returns the line to move to once a forward match
    // is confirmed (and resets), or none: when nothing forward is found (and
    // resets) or while the match still needs confirmation.
    //
    // Latin lines need two sightings of the same line unless the run is at
    // least 12 characters, and a run of min(max(line length, 4), 8) for the
    // next line or 12 further ahead. CJK lines need one sighting for the next
    // line and two further ahead, and a run of min(max(line length, 1), 4)
    // for the next line or 7 further ahead. For the next line, a tail that
    // runs on from the end of the current line into its start (with at least
    // the shortest run tried in it) counts as a run of its whole length; the
    // sightings still go by the run in the line itself.
    std::optional<qsizetype> advance(QStringView transcript, const QStringList& lines, qsizetype current);

    // Back to the initial state: nothing pending, no confirmations.
    void reset();

    friend bool operator==(const ForwardMatchGate&, const ForwardMatchGate&) = default;
};

} // namespace lunavek
