// In-memory Tarvik histories for the evaluation tests, where only the last
// digit of each draw matters.
#pragma once

#include "history/history.h"

#include <vector>

// Draws 2016001, 2016002, ... whose last digit (L7A) is given; every other
// column is 0.
History lastDigitHistory(const std::vector<int>& lastDigits);
