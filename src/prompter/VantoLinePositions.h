#pragma once

#include <map>
#include <optional>

namespace lunavek {

// The measured top of each row of the text column, by line index, in the
// column's own coordinates (points, growing downwards). The stage gathers
// one entry per row and hands the whole set to the session after every
// relayout.
class VantoLinePositions {
public:
    VantoLinePositions() = default;
    VantoLinePositions(std::initializer_list<std::pair<const int, double>> entries) : m_tops(entries) { }

    void set(int line, double top) { m_tops[line] = top; }
    std::optional<double> top(int line) const;
    bool isEmpty() const { return m_tops.empty(); }
    int size() const { return int(m_tops.size()); }
    const std::map<int, double>& entries() const { return m_tops; }

    // Merges later into earlier; later wins for a line present in both.
    static VantoLinePositions combine(VantoLinePositions earlier, const VantoLinePositions& later);

    friend bool operator==(const VantoLinePositions&, const VantoLinePositions&) = default;

private:
    std::map<int, double> m_tops;
};

// The measured height of the reading overlay: several reports combine into
// the largest; none is 0.
struct BottomControlsHeight {
    static constexpr double defaultValue = 0;
    static double combine(double a, double b) { return a > b ? a : b; }
};

} // namespace lunavek
