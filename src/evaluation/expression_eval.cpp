// Evaluation runs the program block by block (a few hundred draws): each
// instruction is one tight loop over the block, so the interpreter's cost is
// paid per block, not per draw, and the scratch slots stay in the first-level
// cache. The loops work on packs of four draws with SSE2 (every x86-64 has
// it; other machines get the one-draw code); the compiler's own vectoriser
// gives up on the selects that empty values need. Each operation is written
// once, for a pack and for one double alike, so the two cannot disagree. The
// program's last instruction also turns infinities into empty values and -0
// into 0, which saves a pass.
#include "evaluation/expression.h"
#include "evaluation/expression_scalar.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// One draw: the scalar side of every operation below.
inline double select(bool m, double a, double b) { return m ? a : b; }
inline bool both(bool a, bool b) { return a && b; }
inline double absOf(double x) { return std::fabs(x); }
inline double truncated(double x) { return double(int(x)); } // |x| < 2^31 only
inline double withSignOf(double magnitude, double x) { return std::copysign(magnitude, x); }

#if defined(__SSE2__)
constexpr int kLanes = 4;

struct Mask {
    __m128d lo, hi;
};
struct Pack {
    __m128d lo, hi;
};

inline Pack splat(double k) { return {_mm_set1_pd(k), _mm_set1_pd(k)}; }
inline Pack load(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
inline Pack load(const int* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {_mm_cvtepi32_pd(v), _mm_cvtepi32_pd(_mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)))};
}
inline void store(double* p, Pack v)
{
    _mm_storeu_pd(p, v.lo);
    _mm_storeu_pd(p + 2, v.hi);
}
inline Pack operator+(Pack a, Pack b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
inline Pack operator-(Pack a, Pack b) { return {_mm_sub_pd(a.lo, b.lo), _mm_sub_pd(a.hi, b.hi)}; }
inline Pack operator*(Pack a, Pack b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
inline Pack operator/(Pack a, Pack b) { return {_mm_div_pd(a.lo, b.lo), _mm_div_pd(a.hi, b.hi)}; }
inline Pack operator+(Pack a, double k) { return a + splat(k); }
inline Pack operator-(Pack a, double k) { return a - splat(k); }
inline Pack operator*(Pack a, double k) { return a * splat(k); }
inline Pack operator-(Pack a)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    return {_mm_xor_pd(a.lo, sign), _mm_xor_pd(a.hi, sign)};
}
inline Mask operator==(Pack a, double k) { return {_mm_cmpeq_pd(a.lo, _mm_set1_pd(k)), _mm_cmpeq_pd(a.hi, _mm_set1_pd(k))}; }
inline Mask operator!=(Pack a, double k) { return {_mm_cmpneq_pd(a.lo, _mm_set1_pd(k)), _mm_cmpneq_pd(a.hi, _mm_set1_pd(k))}; }
inline Mask operator<(Pack a, double k) { return {_mm_cmplt_pd(a.lo, _mm_set1_pd(k)), _mm_cmplt_pd(a.hi, _mm_set1_pd(k))}; }
inline Mask both(Mask a, Mask b) { return {_mm_and_pd(a.lo, b.lo), _mm_and_pd(a.hi, b.hi)}; }
inline bool all(Mask m) { return (_mm_movemask_pd(m.lo) & _mm_movemask_pd(m.hi)) == 3; }
inline Pack select(Mask m, Pack a, Pack b)
{
    return {_mm_or_pd(_mm_and_pd(m.lo, a.lo), _mm_andnot_pd(m.lo, b.lo)),
            _mm_or_pd(_mm_and_pd(m.hi, a.hi), _mm_andnot_pd(m.hi, b.hi))};
}
inline Pack select(Mask m, Pack a, double b) { return select(m, a, splat(b)); }
inline Pack absOf(Pack x)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    return {_mm_andnot_pd(sign, x.lo), _mm_andnot_pd(sign, x.hi)};
}
inline Pack withSignOf(Pack magnitude, Pack x)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    return {_mm_or_pd(magnitude.lo, _mm_and_pd(sign, x.lo)), _mm_or_pd(magnitude.hi, _mm_and_pd(sign, x.hi))};
}
inline Pack flipSign(Pack x, Pack signMask) { return {_mm_xor_pd(x.lo, signMask.lo), _mm_xor_pd(x.hi, signMask.hi)}; }
inline Pack truncated(Pack x)
{
    return {_mm_cvtepi32_pd(_mm_cvttpd_epi32(x.lo)), _mm_cvtepi32_pd(_mm_cvttpd_epi32(x.hi))};
}
#else
constexpr int kLanes = 0;
#endif

// The operations, for a Pack or a double.
template <class T>
inline T finiteOrEmpty(T test, T value)
{
    return select(test == 0.0, value, kEmpty);
}

template <bool Finish, class T>
inline T finish(T x)
{
    if constexpr (Finish)
        return finiteOrEmpty(x - x, x + 0.0);
    else
        return x;
}

struct AddFn {
    template <class T> T operator()(T a, T b) const { return a + b; }
};
struct SubFn {
    template <class T> T operator()(T a, T b) const { return a - b; }
};
struct MulFn {
    template <class T> T operator()(T a, T b) const { return a * b; }
};
// A divisor of 0 gives an infinity or NaN; an infinite operand would let an
// overflow turn into 0. Both are empty.
struct DivFn {
    template <class T> T operator()(T a, T b) const
    {
        const T q = a / b;
        return finiteOrEmpty((q - q) + (b - b), q);
    }
};
// Whole operands in the fast range (see wholeDivide).
struct ModFn {
    template <class T> T operator()(T a, T b) const { return (a - truncated(a / b) * b) + 0.0; }
};
struct IntDivFn {
    template <class T> T operator()(T a, T b) const { return truncated(a / b); }
};
struct RoundFn {
    template <class T> T operator()(T x) const
    {
        const T ax = absOf(x);
        return withSignOf(select(ax < kRoundingBias, (ax + kRoundingBias) - kRoundingBias, ax), x) + 0.0;
    }
};
template <class T>
inline auto fastDivideOk(T a, T b)
{
    return both(both(absOf(a) < kFastLimit, absOf(b) < kFastLimit), b != 0.0);
}

template <class Fn>
struct Swapped {
    Fn fn;
    template <class T> T operator()(T a, T b) const { return fn(b, a); }
};

// Operands: a stack slot, a history column, a constant.
struct SlotOperand {
    const double* p;
    double one(int i) const { return p[i]; }
#if defined(__SSE2__)
    Pack pack(int i) const { return load(p + i); }
#endif
};
struct ColumnOperand {
    const int* p;
    double one(int i) const { return p[i]; }
#if defined(__SSE2__)
    Pack pack(int i) const { return load(p + i); }
#endif
};
struct ConstantOperand {
    double k;
    double one(int) const { return k; }
#if defined(__SSE2__)
    Pack pack(int) const { return splat(k); }
#endif
};

template <bool Finish, class L, class R, class Fn>
inline void combine(double* d, L left, R right, int n, Fn fn)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + kLanes <= n; i += kLanes)
        store(d + i, finish<Finish>(fn(left.pack(i), right.pack(i))));
#endif
    for (; i < n; ++i)
        d[i] = finish<Finish>(fn(left.one(i), right.one(i)));
}

// Operations that stay one draw at a time (rare in formulas).
template <bool Finish, class L, class R>
inline void combineScalar(double* d, L left, R right, int n, Code code)
{
    for (int i = 0; i < n; ++i)
        d[i] = finish<Finish>(exprscalar::binary(code, left.one(i), right.one(i)));
}

// Mod and '\': the fast form when every operand of the block allows it,
// else the careful one.
template <bool Finish, class L, class R, class Fn>
inline void wholeDivide(double* d, L left, R right, int n, Fn fn, Code code)
{
    bool fast = true;
    int i = 0;
#if defined(__SSE2__)
    for (; i + kLanes <= n; i += kLanes)
        fast = all(fastDivideOk(left.pack(i), right.pack(i))) && fast;
#endif
    for (; i < n; ++i)
        fast = fastDivideOk(left.one(i), right.one(i)) && fast;
    if (fast)
        combine<Finish>(d, left, right, n, fn);
    else
        combineScalar<Finish>(d, left, right, n, code);
}

// x Mod k for a constant k (the common "(L2A Mod 3)"): a multiplication by
// 1/k in place of the division. Its quotient can come out one short only when
// x / k is whole, which leaves a remainder of +-k: that one is 0.
constexpr double kReciprocalLimit = 2097152.0; // 2^21: 1/k's error stays below 1/k
struct ModByConstantFn {
    double k, kAbs, inverse;
    template <class T> T operator()(T a, T) const
    {
        const T r = a - truncated(a * inverse) * k;
        return (r - select(absOf(r) == kAbs, r, 0.0)) + 0.0;
    }
};

template <bool Finish, class L, class R>
inline void modulo(double* d, L left, R right, int n)
{
    if constexpr (std::is_same_v<R, ConstantOperand>) {
        const double k = right.k;
        const double kAbs = std::fabs(k);
        if (kAbs >= 2.0 && kAbs < kReciprocalLimit) {
            // Every int of a column is in range; other operands are checked.
            bool fast = true;
            if constexpr (!std::is_same_v<L, ColumnOperand>) {
                int i = 0;
#if defined(__SSE2__)
                for (; i + kLanes <= n; i += kLanes)
                    fast = all(absOf(left.pack(i)) < kFastLimit) && fast;
#endif
                for (; i < n; ++i)
                    fast = absOf(left.one(i)) < kFastLimit && fast;
            }
            if (fast)
                combine<Finish>(d, left, right, n, ModByConstantFn{k, kAbs, 1.0 / k});
            else
                combineScalar<Finish>(d, left, right, n, Code::Mod);
            return;
        }
    }
    wholeDivide<Finish>(d, left, right, n, ModFn{}, Code::Mod);
}

template <bool Finish, class L, class R>
void binaryOp(Code code, double* d, L left, R right, int n)
{
    switch (code) {
    case Code::Add:
        combine<Finish>(d, left, right, n, AddFn{});
        break;
    case Code::Sub:
        combine<Finish>(d, left, right, n, SubFn{});
        break;
    case Code::Mul:
        combine<Finish>(d, left, right, n, MulFn{});
        break;
    case Code::Div:
        combine<Finish>(d, left, right, n, DivFn{});
        break;
    case Code::Mod:
        modulo<Finish>(d, left, right, n);
        break;
    case Code::IntDiv:
        wholeDivide<Finish>(d, left, right, n, IntDivFn{}, code);
        break;
    default:
        combineScalar<Finish>(d, left, right, n, code);
        break;
    }
}

template <bool Finish, class Fn>
inline void apply(double* d, int n, Fn fn)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + kLanes <= n; i += kLanes)
        store(d + i, finish<Finish>(fn(load(d + i))));
#endif
    for (; i < n; ++i)
        d[i] = finish<Finish>(fn(d[i]));
}

template <bool Finish>
void unaryOp(Code code, double* d, int n)
{
    switch (code) {
    case Code::Neg:
        apply<Finish>(d, n, [](auto x) { return -x; });
        return;
    case Code::Abs:
        apply<Finish>(d, n, [](auto x) { return absOf(x); });
        return;
    case Code::Round:
        apply<Finish>(d, n, RoundFn{});
        return;
    default:
        for (int i = 0; i < n; ++i)
            d[i] = finish<Finish>(exprscalar::unary(code, d[i]));
        return;
    }
}

struct Block {
    const ColumnData& data;
    int first;     // draw of the block's first value
    int n;         // its length
    double* slot0; // the result
    double* scratch;

    double* slot(int k) const { return k == 0 ? slot0 : scratch + std::size_t(k - 1) * kBlock; }
    const int* column(int index) const { return data.column(index) + first; }
};

template <bool Finish, class R>
void binaryWithRight(const Op& op, const Block& b, double* d, R right)
{
    if (op.code == Code::Load) {
        combine<Finish>(d, ConstantOperand{0.0}, right, b.n, [](auto, auto y) { return y; });
    } else if (op.loadColumn >= 0) {
        const ColumnOperand left{b.column(op.loadColumn)};
        if (op.reversed)
            binaryOp<Finish>(op.code, d, right, left, b.n);
        else
            binaryOp<Finish>(op.code, d, left, right, b.n);
    } else {
        const SlotOperand left{d};
        if (op.reversed)
            binaryOp<Finish>(op.code, d, right, left, b.n);
        else
            binaryOp<Finish>(op.code, d, left, right, b.n);
    }
}

template <bool Finish>
void runOp(const Op& op, const Block& b)
{
    double* d = b.slot(op.slot);
    switch (op.code) {
    case Code::Neg:
    case Code::Abs:
    case Code::Int:
    case Code::Fix:
    case Code::Sgn:
    case Code::Sqr:
    case Code::Round:
        unaryOp<Finish>(op.code, d, b.n);
        return;
    default:
        break;
    }
    switch (op.source) {
    case Source::Stack:
        binaryWithRight<Finish>(op, b, d, SlotOperand{b.slot(op.slot + 1)});
        break;
    case Source::Column:
        binaryWithRight<Finish>(op, b, d, ColumnOperand{b.column(op.column)});
        break;
    case Source::Constant:
        binaryWithRight<Finish>(op, b, d, ConstantOperand{op.constant});
        break;
    }
}

// A chained sum (see the compiler): up to four columns, each added or
// subtracted, then a constant, in one pass. Subtracting equals adding the
// negated value exactly, so the result is that of the separate passes.
struct SumTerms {
    const int* columns[4];
    bool negative[4];
    double constant; // already negated for a subtraction
};

template <int M, bool Fused, bool WithConstant, bool Finish>
void sumKernel(double* d, const int* lc, const SumTerms& t, int n)
{
    int i = 0;
#if defined(__SSE2__)
    Pack signs[M];
    for (int m = 0; m < M; ++m)
        signs[m] = splat(t.negative[m] ? -0.0 : 0.0);
    const Pack k = splat(t.constant);
    for (; i + kLanes <= n; i += kLanes) {
        Pack x = Fused ? load(lc + i) : load(d + i);
        [&]<int... m>(std::integer_sequence<int, m...>) {
            ((x = x + flipSign(load(t.columns[m] + i), signs[m])), ...);
        }(std::make_integer_sequence<int, M>{});
        if constexpr (WithConstant)
            x = x + k;
        store(d + i, finish<Finish>(x));
    }
#endif
    for (; i < n; ++i) {
        double x = Fused ? lc[i] : d[i];
        for (int m = 0; m < M; ++m)
            x = t.negative[m] ? x - t.columns[m][i] : x + t.columns[m][i];
        if constexpr (WithConstant)
            x = x + t.constant;
        d[i] = finish<Finish>(x);
    }
}

template <int M, bool Finish>
void sumWithTerms(double* d, const int* lc, const SumTerms& t, bool withConstant, int n)
{
    if (lc && withConstant)
        sumKernel<M, true, true, Finish>(d, lc, t, n);
    else if (lc)
        sumKernel<M, true, false, Finish>(d, lc, t, n);
    else if (withConstant)
        sumKernel<M, false, true, Finish>(d, lc, t, n);
    else
        sumKernel<M, false, false, Finish>(d, lc, t, n);
}

template <bool Finish>
void runSum(const Op* ops, const Block& b)
{
    const Op& head = ops[0];
    SumTerms t{};
    int m = 0;
    bool withConstant = false;
    for (int k = 0; k <= head.chain; ++k) {
        const Op& op = ops[k];
        if (op.source == Source::Constant) {
            t.constant = op.code == Code::Sub ? -op.constant : op.constant;
            withConstant = true;
        } else {
            t.columns[m] = b.column(op.column);
            t.negative[m] = op.code == Code::Sub;
            ++m;
        }
    }
    double* d = b.slot(head.slot);
    const int* lc = head.loadColumn >= 0 ? b.column(head.loadColumn) : nullptr;
    switch (m) {
    case 1:
        sumWithTerms<1, Finish>(d, lc, t, withConstant, b.n);
        break;
    case 2:
        sumWithTerms<2, Finish>(d, lc, t, withConstant, b.n);
        break;
    case 3:
        sumWithTerms<3, Finish>(d, lc, t, withConstant, b.n);
        break;
    default:
        sumWithTerms<4, Finish>(d, lc, t, withConstant, b.n);
        break;
    }
}

void runBlock(const std::vector<Op>& ops, const Block& b)
{
    const std::size_t last = ops.size() - 1;
    for (std::size_t i = 0; i < ops.size(); i += std::size_t(ops[i].chain) + 1) {
        const bool finishes = i + std::size_t(ops[i].chain) == last;
        if (ops[i].chain > 0)
            finishes ? runSum<true>(&ops[i], b) : runSum<false>(&ops[i], b);
        else
            finishes ? runOp<true>(ops[i], b) : runOp<false>(ops[i], b);
    }
}

bool readsOnlyAvailableColumns(const CompiledFormula& formula, const ColumnData& data)
{
    for (const Op& op : formula.ops())
        if ((op.source == Source::Column && !data.column(op.column)) ||
            (op.loadColumn >= 0 && !data.column(op.loadColumn)))
            return false;
    return true;
}

} // namespace

void evaluateFormula(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                     std::vector<double>& out)
{
    const int total = lastDraw >= firstDraw ? lastDraw - firstDraw + 1 : 0;
    out.resize(std::size_t(total));
    if (total == 0)
        return;
    if (!formula.isValid() || formula.ops().empty() || firstDraw < 0 || lastDraw >= data.drawCount() ||
        !readsOnlyAvailableColumns(formula, data)) {
        std::fill(out.begin(), out.end(), kEmpty);
        return;
    }
    std::vector<double> scratch(std::size_t(std::max(formula.stackDepth() - 1, 0)) * kBlock);
    for (int done = 0; done < total; done += kBlock)
        runBlock(formula.ops(), Block{data, firstDraw + done, std::min(kBlock, total - done), out.data() + done,
                                      scratch.data()});
}

std::optional<double> evaluateFormulaAt(const CompiledFormula& formula, const ColumnData& data, int draw)
{
    std::vector<double> value;
    evaluateFormula(formula, data, draw, draw, value);
    if (value.empty() || std::isnan(value[0]))
        return std::nullopt;
    return value[0];
}
