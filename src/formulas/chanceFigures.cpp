/*
 * Turns the figures of formulaChance() into the texts and signs that are shown. The sign tests
 * round to the same hundredth as the text of the points, so greying and filtering agree with the
 * printed figure.
 */
#include "formulas/chanceFigures.h"

#include <QLocale>
#include <cmath>

namespace {
// Rounded to `decimals` places, with a rounding to nothing shown unsigned.
QString fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // Rounding -0.004 to two places gives -0.0, which equals 0; the literal 0.0 drops its sign.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
}
} // namespace

QString baselineText(double ratePercent) {
    return baselineFigure(ratePercent) + QLatin1Char('%');
}

QString baselineFigure(double ratePercent) {
    return fixed(ratePercent, 2);
}

QString excessText(double points) {
    const QString text = fixed(points, 2);
    return belowChance(points) || text == QLatin1String("0.00") ? text : QLatin1Char('+') + text;
}

QString zText(std::optional<double> z) {
    return z ? fixed(*z, 1) : QString();
}

bool belowChance(double points) {
    return std::round(points * 100.0) < 0;
}

bool aboveChance(double points) {
    return std::round(points * 100.0) > 0;
}

QString chanceSummary(int formulas, int atLeastZ2) {
    // Thousands grouped with commas, whatever the user's locale.
    QLocale c = QLocale::c();
    // The C locale omits group separators by default; these options bring them back, so 1024 reads
    // "1,024".
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    const qint64 expected = std::llround(formulas * kChanceOfZ2);
    return QStringLiteral("本类 %1 条公式中 %2 条 Z值 ≥ 2；若全凭运气约有 %3 条")
        .arg(c.toString(formulas), c.toString(atLeastZ2), c.toString(expected));
}
