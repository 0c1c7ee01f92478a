// The formula expression engine: a formula's text (its gongshi) over the
// game's numeric history columns, compiled once and evaluated on every draw,
// with the results the database gave for "UPDATE Lishi SET canshu = <text>".
//
// Grammar, in the Basic dialect's precedence from tightest: numbers (3, 0.5,
// 12.) and column names (any case, bare or in [ ]), parentheses and the
// one-argument functions Abs, Int (floor), Fix (truncate), Sgn, Sqr; then ^
// (left to right: 2^3^2 = 64); unary minus (-2^2 = -4; there is no unary
// plus); * and /; \; Mod, a word that stands apart from a number or name
// after it ("L1A mod3" does not compile); + and -. Arithmetic is in double;
// / divides in floating point; Mod and integer division (\) round both
// operands half to even first; Mod keeps the dividend's sign and integer
// division truncates.
//
// EMPTY VALUES: a draw on which the value cannot be computed (division, Mod
// or \ by zero, Sqr of a negative, a power with no real value, an infinite or
// overflowing intermediate) gets NaN. A formula that does not compile is NaN
// on every draw. Results are never -0.
#pragma once

#include "evaluation/columnData.h"
#include "evaluation/compiledFormula.h"

#include <QString>
#include <cstddef>
#include <new>
#include <optional>
#include <vector>

// Compiles `text`; names are looked up in `columns` (lower-case keys), and
// anything that is no number, operator, function or listed column makes the
// result invalid with the first offending text, as does nesting deeper than
// any formula needs (a thousand levels).
CompiledFormula compileFormula(const QString& text, const ColumnIndex& columns);
// The same, its program kept in `arena`, which must outlive the result.
CompiledFormula compileFormula(const QString& text, const ColumnIndex& columns, ProgramArena& arena);

// Storage that starts on a cache line. The engine stores four draws' values
// at a time; in a buffer that starts half a line in, every other store
// straddles two lines, which costs a few per cent of a run, so where the heap
// happened to put a buffer would decide how fast the run goes.
template <class T> struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};

    CacheLineAllocator() = default;
    template <class U> CacheLineAllocator(const CacheLineAllocator<U>&) {}

    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }
    template <class U> bool operator==(const CacheLineAllocator<U>&) const { return true; }
};

// A formula's values draw by draw, as the verification keeps them.
using FormulaValues = std::vector<double, CacheLineAllocator<double>>;

// out[i] = the value on draw firstDraw + i, for draws firstDraw..lastDraw
// (0 <= firstDraw, lastDraw < data.drawCount()); NaN where empty. An invalid
// formula, or one reading a column `data` lacks, is NaN everywhere.
// `out` is resized, not cleared: a vector reused from formula to formula
// keeps its storage and is written, never filled first.
void evaluateFormula(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                     std::vector<double>& out);
void evaluateFormula(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                     FormulaValues& out);

// As evaluateFormula, giving besides the least of the values, empty ones left
// out (+infinity where every one is empty): worked out block by block while
// each block is fresh, at a fraction of a pass over the values afterwards.
double evaluateFormulaLeast(const CompiledFormula& formula, const ColumnData& data, int firstDraw, int lastDraw,
                            FormulaValues& out);

// The value on one draw; nullopt where empty.
std::optional<double> evaluateFormulaAt(const CompiledFormula& formula, const ColumnData& data, int draw);
