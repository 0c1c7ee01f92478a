/*
 * Turns bare test numbers into full stored draws, either in memory or in a database. Both ways go
 * through deriveDraws(), which fills in missing issues and dates and passes the previous draw
 * along; the random variants only supply its input.
 */
#include "support/testHistory.h"

#include "history/derive.h"

#include <gtest/gtest.h>

#include <random>

std::vector<StoredDraw> deriveDraws(const GameProfile& p, const std::vector<TestDraw>& draws,
                                    std::vector<int> previous) {
    if (previous.empty()) previous.assign(size_t(p.positions), 0);
    std::vector<StoredDraw> stored;
    // Issue and date start one step early, so the first draw without its own gets 2016001 and
    // 2016-01-01.
    QString issue = QStringLiteral("2016000");
    QDate date(2015, 12, 31);
    for (const TestDraw& d : draws) {
        // A named issue also moves the count: after 2017005, a draw without one becomes 2017006.
        // Dates carry on in the same way.
        issue = d.issue.isEmpty() ? QString::number(issue.toLongLong() + 1) : d.issue;
        date = d.date.isNull() ? date.addDays(1) : d.date;
        if (!p.procedures.deriveDraw) {
            // A game without its derivation yet: the balls, every other column 0.
            std::vector<int> values(size_t(p.historyColumns().size()), 0);
            // A draw must not have more numbers than the game has history columns, or the copy
            // would run past the end.
            std::copy(d.numbers.begin(), d.numbers.end(), values.begin());
            stored.push_back({issue, values});
            continue;
        }
        // The loop never sets `previous` itself; it relies on this call to leave the draw's
        // numbers there for the next one.
        stored.push_back({issue, deriveEnteredDraw(p, d.numbers, previous, issue, date)});
    }
    return stored;
}

History testHistory(const GameProfile& p, const std::vector<TestDraw>& draws) {
    History h(p);
    for (const StoredDraw& d : deriveDraws(p, draws))
        h.append(d.issue, d.values);
    return h;
}

bool appendTestDraws(db::Database& database, const GameProfile& p, const std::vector<TestDraw>& draws) {
    const Expected<History> stored = History::load(database, p);
    if (!stored) {
        ADD_FAILURE() << stored.error().toStdString();
        return false;
    }
    // Only the numbers carry on from the store. Issues and dates left out still count from 2016001
    // and 2016-01-01, so a test adding to a filled store should name them.
    if (const Expected<> appended = appendDraws(database, p, deriveDraws(p, draws, stored->lastDraw()));
        !appended) {
        ADD_FAILURE() << appended.error().toStdString();
        return false;
    }
    return true;
}

std::vector<TestDraw> randomTestDraws(const GameProfile& p, int count, unsigned seed) {
    // The same seed repeats the same draws within one standard library; the distribution's results
    // may differ between libraries.
    std::mt19937 rng(seed);
    std::vector<TestDraw> draws;
    for (int n = 0; n < count; ++n) {
        std::vector<int> numbers(size_t(p.positions));
        for (int i = 0; i < p.positions; ++i) {
            // Positions count from 1 and the vector from 0. Each position is drawn on its own, so
            // a number may occur twice in a draw.
            const NumberRange range = p.rangeOfPosition(i + 1);
            numbers[size_t(i)] = std::uniform_int_distribution<int>(range.low, range.high)(rng);
        }
        draws.emplace_back(numbers);
    }
    return draws;
}

History randomTestHistory(const GameProfile& p, int count, unsigned seed) {
    return testHistory(p, randomTestDraws(p, count, seed));
}
