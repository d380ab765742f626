/*
 * Looks up and merges row tops; combining {0: 10, 1: 20} with a later {1: 25} gives {0: 10, 1:
 * 25}.
 */
#include "prompter/VantoLinePositions.h"

namespace lunavek {

std::optional<double> VantoLinePositions::top(int line) const
{
    const auto it = m_tops.find(line);
    if (it == m_tops.end())
        return std::nullopt;
    return it->second;
}

VantoLinePositions VantoLinePositions::combine(VantoLinePositions earlier, const VantoLinePositions& later)
{
    for (const auto& [line, top] : later.m_tops)
        earlier.m_tops[line] = top;
    return earlier;
}

} // namespace lunavek
