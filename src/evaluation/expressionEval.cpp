// Evaluation runs the program block by block (a few hundred draws): each
// instruction is one tight loop over the block, so the interpreter's cost is
// paid per block, not per draw, and the scratch slots stay in the first-level
// cache. The loops work on packs of four draws, through SSE2 or, where the
// processor has it, AVX2; the compiler's own vectoriser gives up on the
// selects that empty values need. The kernels (expressionKernels.inc) are
// written once for a pack and for one double alike, so the instruction sets
// and the last draws of a block cannot disagree. The program's last
// instruction also turns infinities into empty values and -0 into 0, which
// saves a pass.
#include "evaluation/vectorUnit.h"
#include "evaluation/expression.h"
#include "evaluation/expressionScalar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#define EXPR_HAVE_X86 1
#include <immintrin.h>
#else
#define EXPR_HAVE_X86 0
#endif

namespace {

using Code = CompiledFormula::Code;
using Op = CompiledFormula::Op;
using Source = CompiledFormula::Source;
using exprscalar::kEmpty;

constexpr int kBlock = 512;
// Mod and '\' are computed as a - trunc(a / b) * b while both operands are
// whole and below 2^31 in size: the quotient then cannot be rounded across a
// whole number, so the result is exact.
constexpr double kFastLimit = 2147483648.0;
// Adding 2^52 to a smaller magnitude leaves no fraction bits: the addition
// itself rounds, half to even.
constexpr double kRoundingBias = 4503599627370496.0;

struct Block {
    const ColumnData& data;
    int first;     // draw of the block's first value
    int n;         // its length
    double* slot0; // the result
    double* scratch;

    double* slot(int k) const { return k == 0 ? slot0 : scratch + std::size_t(k - 1) * kBlock; }
    const int* column(int index) const { return data.column(index) + first; }
};

namespace scalar {
#define EXPR_PACKS 0
#include "evaluation/expressionKernels.inc"
#undef EXPR_PACKS
} // namespace scalar

#if EXPR_HAVE_X86
namespace sse2 {
#include "evaluation/expressionPackSse2.inc"
#define EXPR_PACKS 1
#include "evaluation/expressionKernels.inc"
#undef EXPR_PACKS
} // namespace sse2

#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
#include "evaluation/expressionPackAvx2.inc"
#define EXPR_PACKS 1
#include "evaluation/expressionKernels.inc"
#undef EXPR_PACKS
} // namespace avx2
#pragma GCC pop_options
#endif

using BlockRunner = void (*)(std::span<const Op>, const Block&);

BlockRunner runnerFor(VectorUnit unit) {
#if EXPR_HAVE_X86
    if (unit == VectorUnit::Avx2) return avx2::runBlock;
    if (unit == VectorUnit::Sse2) return sse2::runBlock;
#endif
    (void)unit;
    return scalar::runBlock;
}

VectorUnit widestUnit() {
    static const VectorUnit unit = isAvailable(VectorUnit::Avx2)   ? VectorUnit::Avx2
                                   : isAvailable(VectorUnit::Sse2) ? VectorUnit::Sse2
                                                                   : VectorUnit::None;
    return unit;
}

bool readsOnlyAvailableColumns(const CompiledFormula& formula, const ColumnData& data) {
    for (const Op& op : formula.ops())
        if ((op.source == Source::Column && !data.column(op.column)) ||
            (op.loadColumn >= 0 && !data.column(op.loadColumn)))
            return false;
    return true;
}

} // namespace

bool isAvailable(VectorUnit unit) {
    switch (unit) {
    case VectorUnit::None:
        return true;
#if EXPR_HAVE_X86
    case VectorUnit::Sse2:
        return true;
    case VectorUnit::Avx2:
        return __builtin_cpu_supports("avx2");
#endif
    default:
        return false;
    }
}

namespace {

// The values of draws firstDraw..lastDraw into `out`, which holds one for each.
void runFormula(VectorUnit unit, const CompiledFormula& formula, const ColumnData& data, int firstDraw,
                int lastDraw, std::span<double> out) {
    if (out.empty()) return;
    if (!formula.isValid() || formula.ops().empty() || firstDraw < 0 || lastDraw >= data.drawCount() ||
        !readsOnlyAvailableColumns(formula, data)) {
        std::fill(out.begin(), out.end(), kEmpty);
        return;
    }
    const BlockRunner run = runnerFor(unit);
    // Every slot is written before it is read: the thread's scratch serves
    // formula after formula, grown but never cleared.
    thread_local FormulaValues scratch;
    const std::size_t needed = std::size_t(std::max(formula.stackDepth() - 1, 0)) * kBlock;
    if (scratch.size() < needed) scratch.resize(needed);
    const int total = int(out.size());
    for (int done = 0; done < total; done += kBlock)
        run(formula.ops(),
            Block{data, firstDraw + done, std::min(kBlock, total - done), out.data() + done, scratch.data()});
}

template <class Values>
void evaluateInto(VectorUnit unit, const CompiledFormula& formula, const ColumnData& data, int firstDraw,
                  int lastDraw, Values& out) {
    out.resize(std::size_t(lastDraw >= firstDraw ? lastDraw - firstDraw + 1 : 0));
    runFormula(unit, formula, data, firstDraw, lastDraw, out);
}

} // namespace

void evaluateFormulaOn(VectorUnit unit, const CompiledFormula& formula, const ColumnData& data, int firstDraw,
                       int lastDraw, std::vector<double>& out) {
    evaluateInto(unit, formula, data, firstDraw, lastDraw, out);
}

void evaluateFormula(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                     std::vector<double>& out) {
    evaluateInto(widestUnit(), formula, data, firstDraw, lastDraw, out);
}

void evaluateFormula(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                     FormulaValues& out) {
    evaluateInto(widestUnit(), formula, data, firstDraw, lastDraw, out);
}

std::optional<double> evaluateFormulaAt(const CompiledFormula& formula, const ColumnData& data, int draw) {
    thread_local std::vector<double> value;
    evaluateFormula(formula, data, draw, draw, value);
    if (value.empty() || std::isnan(value[0])) return std::nullopt;
    return value[0];
}
