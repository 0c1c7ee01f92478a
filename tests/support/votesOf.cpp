/*
 * Keeps each non-zero tally under its index: {0, 2, 0, 1} gives {1: 2, 3: 1}.
 */
#include "support/votesOf.h"

#include <cstddef>

std::map<int, int> votesOf(const std::vector<int>& tally) {
    std::map<int, int> out;
    for (std::size_t n = 0; n < tally.size(); ++n)
        if (tally[n] != 0) out[int(n)] = tally[n];
    return out;
}
