// One value at a time: the engine's operations on single numbers, used to
// fold constants at compile time and for the draws the block kernels leave
// to the careful path. The kernels must agree with these exactly.
#pragma once

#include "evaluation/compiledFormula.h"

#include <limits>

namespace exprscalar {

inline constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

// False for NaN and the infinities (x - x is NaN for both).
inline bool isFinite(double x) {
    return x - x == 0.0;
}

// a <code> b for a binary code (Mod and IntDiv round their operands here).
double binary(CompiledFormula::Code code, double a, double b);
// <code>(a) for Neg, Abs, Int, Fix, Sgn, Sqr and Round.
double unary(CompiledFormula::Code code, double a);

} // namespace exprscalar
