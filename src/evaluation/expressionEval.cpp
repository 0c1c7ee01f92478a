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
#include <limits>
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
using LeastFinder = double (*)(const double*, int);

BlockRunner runnerFor(VectorUnit unit) {
#if EXPR_HAVE_X86
    if (unit == VectorUnit::Avx2) return avx2::runBlock;
    if (unit == VectorUnit::Sse2) return sse2::runBlock;
#endif
    (void)unit;
    return scalar::runBlock;
}

#if EXPR_HAVE_X86
// The least of a block's values eight at a time where the processor can:
// the kernels stop at AVX2, whose operations every unit shares, but this
// pass is one of its own, which a verification with chance makes on every
// formula.
#pragma GCC push_options
#pragma GCC target("avx512f")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
double leastOf512(const double* d, int n) {
    __m512d m0 = _mm512_set1_pd(std::numeric_limits<double>::infinity()), m1 = m0, m2 = m0, m3 = m0;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        m0 = _mm512_min_pd(_mm512_loadu_pd(d + i), m0);
        m1 = _mm512_min_pd(_mm512_loadu_pd(d + i + 8), m1);
        m2 = _mm512_min_pd(_mm512_loadu_pd(d + i + 16), m2);
        m3 = _mm512_min_pd(_mm512_loadu_pd(d + i + 24), m3);
    }
    alignas(64) double lanes[8];
    _mm512_store_pd(lanes, _mm512_min_pd(_mm512_min_pd(m0, m1), _mm512_min_pd(m2, m3)));
    double least = std::numeric_limits<double>::infinity();
    for (const double l : lanes)
        least = l < least ? l : least;
    for (; i < n; ++i)
        least = d[i] < least ? d[i] : least;
    return least;
}
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

LeastFinder leastFinderFor(VectorUnit unit) {
#if EXPR_HAVE_X86
    static const bool has512 = __builtin_cpu_supports("avx512f");
    if (unit == VectorUnit::Avx2 && has512) return leastOf512;
    if (unit == VectorUnit::Avx2) return avx2::leastOf;
    if (unit == VectorUnit::Sse2) return sse2::leastOf;
#endif
    (void)unit;
    return scalar::leastOf;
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

// The values of draws firstDraw..lastDraw into `out`, which holds one for
// each; with `least`, the least of them (see evaluateFormulaLeast).
void runFormula(VectorUnit unit, const CompiledFormula& formula, const ColumnData& data, int firstDraw,
                int lastDraw, std::span<double> out, double* least = nullptr) {
    if (least) *least = std::numeric_limits<double>::infinity();
    if (out.empty()) return;
    if (!formula.isValid() || formula.ops().empty() || firstDraw < 0 || lastDraw >= data.drawCount() ||
        !readsOnlyAvailableColumns(formula, data)) {
        std::fill(out.begin(), out.end(), kEmpty);
        return;
    }
    const LeastFinder leastOf = least ? leastFinderFor(unit) : nullptr;
    const BlockRunner run = runnerFor(unit);
    // Every slot is written before it is read: the thread's scratch serves
    // formula after formula, grown but never cleared.
    thread_local FormulaValues scratch;
    const std::size_t needed = std::size_t(std::max(formula.stackDepth() - 1, 0)) * kBlock;
    if (scratch.size() < needed) scratch.resize(needed);
    const int total = int(out.size());
    for (int done = 0; done < total; done += kBlock) {
        const int n = std::min(kBlock, total - done);
        run(formula.ops(), Block{data, firstDraw + done, n, out.data() + done, scratch.data()});
        if (leastOf) *least = std::min(*least, leastOf(out.data() + done, n));
    }
}

template <class Values>
void evaluateInto(VectorUnit unit, const CompiledFormula& formula, const ColumnData& data, int firstDraw,
                  int lastDraw, Values& out, double* least = nullptr) {
    out.resize(std::size_t(lastDraw >= firstDraw ? lastDraw - firstDraw + 1 : 0));
    runFormula(unit, formula, data, firstDraw, lastDraw, out, least);
}

} // namespace

void evaluateFormulaOn(VectorUnit unit, const CompiledFormula& formula, const ColumnData& data, int firstDraw,
                       int lastDraw, std::vector<double>& out, double* least) {
    evaluateInto(unit, formula, data, firstDraw, lastDraw, out, least);
}

void evaluateFormula(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                     std::vector<double>& out) {
    evaluateInto(widestUnit(), formula, data, firstDraw, lastDraw, out);
}

void evaluateFormula(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                     FormulaValues& out) {
    evaluateInto(widestUnit(), formula, data, firstDraw, lastDraw, out);
}

double evaluateFormulaLeast(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                            FormulaValues& out) {
    double least;
    evaluateInto(widestUnit(), formula, data, firstDraw, lastDraw, out, &least);
    return least;
}

std::optional<double> evaluateFormulaAt(const CompiledFormula& formula, const ColumnData& data, int draw) {
    thread_local std::vector<double> value;
    evaluateFormula(formula, data, draw, draw, value);
    if (value.empty() || std::isnan(value[0])) return std::nullopt;
    return value[0];
}
