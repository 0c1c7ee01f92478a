/*
 * Draws numbers from a 64-bit Mersenne Twister, unless a scripted source is set, which then
 * answers in its place.
 */
#include "search/searchRandom.h"

#include <chrono>

SearchRandom::SearchRandom()
    : SearchRandom(quint64(std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

SearchRandom::SearchRandom(quint64 seed) : m_engine(seed) {}

double SearchRandom::next() {
    if (m_script) return m_script();
    // 53 random bits: every value lies in [0, 1), never 1.
    return double(m_engine() >> 11) * (1.0 / 9007199254740992.0);
}

// Reseeding leaves a script in place, so next() goes on reading the script until it is cleared.
void SearchRandom::seed(quint64 seed) {
    m_engine.seed(seed);
}

void SearchRandom::script(std::function<double()> source) {
    m_script = std::move(source);
}
