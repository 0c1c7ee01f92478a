// Test histories built the way the typed entry stores draws: every column of
// a draw derived by the game's own derivation after the draw before it, then
// kept in memory or appended to the program's formula.mdb.
#pragma once

#include "history/entry.h"
#include "history/history.h"
#include "model/gameProfile.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace db {
class Database;
}

// One draw as a test gives it: its numbers, position 1 first, and its issue
// and date where the test names them.
struct TestDraw {
    TestDraw(std::initializer_list<int> numbers) : numbers(numbers) {}
    TestDraw(std::vector<int> numbers, QString issue = QString(), QDate date = QDate())
        : numbers(std::move(numbers)), issue(std::move(issue)), date(date) {}

    std::vector<int> numbers;
    QString issue; // empty: the issue before plus one, 2016001 first
    QDate date;    // null: the day after the date before, 2016-01-01 first
};

// The draws with every column derived, in the given order, each after the
// one before it; the first after `previous` (zeros when empty).
std::vector<StoredDraw> deriveDraws(const GameProfile& p, const std::vector<TestDraw>& draws,
                                    std::vector<int> previous = {});

// The in-memory history of `draws`, given in issue order.
History testHistory(const GameProfile& p, const std::vector<TestDraw>& draws);

// `count` draws of random numbers, each position's from its range, drawn
// from a generator seeded with `seed`.
std::vector<TestDraw> randomTestDraws(const GameProfile& p, int count, unsigned seed);

// The in-memory history of randomTestDraws(p, count, seed).
History randomTestHistory(const GameProfile& p, int count, unsigned seed);

// Derives `draws` after the newest draw stored and appends them in one go;
// false, with a test failure naming the reason, when the store refuses them.
bool appendTestDraws(db::Database& database, const GameProfile& p, const std::vector<TestDraw>& draws);
