/*
 * Ties the sort columns' names to the fields of a formula's statistics and turns typed text into a
 * 16-bit keep limit.
 */
#include "evaluation/bestSettings.h"

#include "formulas/formulaState.h"
#include "platform/vbmath.h"

#include <cmath>

QStringList bestSortColumns() {
    return {QStringLiteral("sglGsRate"), QStringLiteral("intGsErrCon"), QStringLiteral("intGsTrueCon"),
            QStringLiteral("intGsErrLst"), QStringLiteral("intGsTrueLst")};
}

std::optional<double> statisticOf(const FormulaStats& stats, const QString& column) {
    const QString c = column.toLower();
    if (c == QLatin1String("sglgsrate")) return double(stats.rate);
    if (c == QLatin1String("intgserrcon")) return stats.maxMissRun;
    if (c == QLatin1String("intgstruecon")) return stats.maxHitRun;
    if (c == QLatin1String("intgserrlst")) return stats.lastMissRun;
    if (c == QLatin1String("intgstruelst")) return stats.lastHitRun;
    return std::nullopt;
}

std::optional<int> keepLimitOf(const QString& text) {
    // Val skips blanks wherever they stand, inside the number too.
    QString packed = text;
    // Packed first, "1 2" gives 12 rather than 1.
    packed.remove(QLatin1Char(' '))
        .remove(QLatin1Char('\t'))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\r'));
    const double rounded = vb::roundHalfEven(vb::val(packed));
    // The range test is negated so that NaN, which fails both comparisons, is refused too. 2.5 has
    // become 2 by now, and 32767.5 has become 32768, which is refused.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
    return int(rounded);
}
