// The formula search's random numbers: one source per session, uniform on
// [0, 1), seeded once and never again, so a batch of candidates never repeats
// a term because the clock did not move. Tests seed it or script it.
#pragma once

#include <QtGlobal>
#include <functional>
#include <random>

class SearchRandom {
public:
    // Seeded from the clock.
    SearchRandom();
    explicit SearchRandom(quint64 seed);

    double next();

    void seed(quint64 seed);
    // Every next() returns what `source` gives (tests); an empty function
    // goes back to the generator.
    void script(std::function<double()> source);

private:
    std::mt19937_64 m_engine;
    std::function<double()> m_script;
};
