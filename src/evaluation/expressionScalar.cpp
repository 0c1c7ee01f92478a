/*
 * Applies one operation to plain doubles, with NaN as the empty value. Where an operand or result
 * is not allowed, kEmpty comes back instead of an error, as it does for a code the switch does not
 * know. Sums, differences and products are unchecked, so an overflow leaves here as an infinity.
 */
#include "evaluation/expressionScalar.h"

#include "platform/vbmath.h"

#include <cmath>

namespace exprscalar {

using Code = CompiledFormula::Code;

double binary(Code code, double a, double b) {
    switch (code) {
    case Code::Add:
        return a + b;
    case Code::Sub:
        return a - b;
    case Code::Mul:
        return a * b;
    case Code::Div:
        // An infinite divisor would turn an overflow into 0.
        return b != 0.0 && isFinite(a) && isFinite(b) ? a / b : kEmpty;
    case Code::Pow:
        // std::pow(NaN, 0) and std::pow(1, NaN) are 1, so without the check an empty operand could
        // yield a number.
        return isFinite(a) && isFinite(b) ? std::pow(a, b) : kEmpty;
    case Code::Mod:
        if (isFinite(a) && isFinite(b))
            if (const auto r = vb::mod(a, b)) return *r;
        return kEmpty;
    case Code::IntDiv:
        if (isFinite(a) && isFinite(b))
            if (const auto r = vb::intDiv(a, b)) return *r;
        return kEmpty;
    default:
        return kEmpty;
    }
}

double unary(Code code, double a) {
    switch (code) {
    case Code::Neg:
        return -a;
    case Code::Abs:
        return std::fabs(a);
    case Code::Int:
        return std::floor(a);
    case Code::Fix:
        return std::trunc(a);
    case Code::Sgn:
        // NaN fails both comparisons and would otherwise count as 0.
        return isFinite(a) ? (a > 0.0 ? 1.0 : a < 0.0 ? -1.0 : 0.0) : kEmpty;
    case Code::Sqr:
        return a >= 0.0 ? std::sqrt(a) : kEmpty;
    case Code::Round:
        return vb::roundHalfEven(a);
    default:
        return kEmpty;
    }
}

} // namespace exprscalar
