// The instruction sets formula evaluation can run on. evaluateFormula takes
// the widest the processor has; the others stay callable so that tests can
// show every one of them gives the same values.
#pragma once

#include "evaluation/columnData.h"
#include "evaluation/compiledFormula.h"

#include <vector>

enum class VectorUnit {
    None, // one draw at a time
    Sse2, // four draws in two 128-bit registers
    Avx2, // four draws in one 256-bit register
};

// Whether this build and this processor can run `unit`.
bool isAvailable(VectorUnit unit);

// evaluateFormula on `unit`, which must be available; with `least`, also
// evaluateFormulaLeast's figure.
void evaluateFormulaOn(VectorUnit unit, const CompiledFormula& formula, const ColumnData& data, int firstDraw,
                       int lastDraw, std::vector<double>& out, double* least = nullptr);
