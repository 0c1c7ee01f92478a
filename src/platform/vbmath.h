// Numbers as the original programs saw them: the arithmetic, conversions and
// display rules of the Basic dialect (and the database engine that shares
// them) in which formulas, history columns and exported texts were defined.
// Results must match to the digit, so none of these may be replaced by the
// C++ or Qt look-alike, which round and print differently.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vb {

// Rounds half to even (banker's rounding): 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double roundHalfEven(double x);

// a Mod b: both operands rounded half to even first; the result takes the
// dividend's sign. nullopt when the rounded divisor is 0.
std::optional<double> mod(double a, double b);

// a \ b: both operands rounded half to even, quotient truncated toward zero,
// exact wherever a double holds it (past 2^53 too). nullopt when the rounded
// divisor is 0.
std::optional<double> intDiv(double a, double b);

// Val(text): the number at the start of text, 0 when there is none.
double val(const QString& text);

// Format(x, pattern) for patterns of '0' and '#' digits with an optional
// '.', rounding half away from zero.
QString formatFixed(double x, const QString& pattern);

// The text of a Single as CStr gives it (no leading blank).
QString singleText(float x);

// A number as a cell or a list shows it without a format of its own: a
// whole number without a decimal point or an exponent ("2004001"), else its
// shortest decimal form to 15 digits.
QString shortestText(double x);

// "YYYY-MM-DD"; empty for an invalid date.
QString formatDate(const QDate& date);

} // namespace vb
