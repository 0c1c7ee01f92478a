// Tallies as the vote tests compare them.
#pragma once

#include <map>
#include <vector>

// Counts of one tally vector as {number: votes} for the numbers with votes.
std::map<int, int> votesOf(const std::vector<int>& tally);
