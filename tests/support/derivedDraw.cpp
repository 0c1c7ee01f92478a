/*
 * Runs a game's own derivation for one draw and reads the resulting columns by name through
 * columnIndex().
 */
#include "support/derivedDraw.h"

#include <gtest/gtest.h>

int DerivedDraw::operator[](const QString& name) const {
    const int at = columnIndex(*game, name);
    EXPECT_GE(at, 0) << name.toStdString();
    // The expectation above does not stop the test, so a missing column must not reach the index.
    return at < 0 ? -1 : values[size_t(at)];
}

std::vector<int> DerivedDraw::row(char letter) const {
    std::vector<int> out;
    for (int b = 1; b <= 7; ++b)
        out.push_back((*this)[QStringLiteral("L%1%2").arg(b).arg(QLatin1Char(letter))]);
    return out;
}

DerivedDraw deriveColumns(const GameProfile& p, const std::vector<int>& numbers, std::vector<int> prev,
                          const QString& issue, const DrawDate& date) {
    // prev is this function's own copy; what the derivation leaves in it becomes prevAfter.
    std::vector<int> values = p.procedures.deriveDraw(p, numbers, prev, issue, date, std::nullopt);
    EXPECT_EQ(values.size(), size_t(p.historyColumns().size()));
    return {&p, values, prev};
}
