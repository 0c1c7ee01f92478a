// A formula's text compiled into a short program over column indexes, or the
// reason it could not be compiled. The program is a stack machine whose every
// instruction works on a whole run of draws at once (see expression.h), so
// evaluating 2,000 formulas over the history costs a few passes per formula
// rather than one interpretation per draw.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CompiledFormula {
public:
    // What an instruction does to its stack slot.
    enum class Code : std::uint8_t {
        Load, // slot = operand
        Add,  // slot = slot + operand (and so on; `reversed` swaps the sides)
        Sub,
        Mul,
        Div,
        IntDiv, // operands already whole (see Round)
        Mod,    // operands already whole (see Round)
        Pow,
        Neg, // unary: slot = -slot
        Abs,
        Int,
        Fix,
        Sgn,
        Sqr,
        Round, // half to even, ahead of Mod and '\' on a fractional operand
    };
    // Where a binary instruction's operand comes from.
    enum class Source : std::uint8_t { Stack, Column, Constant };

    // 24 bytes: a full table holds some 300,000 of them.
    struct Op {
        double constant = 0.0; // a Constant operand
        int column = -1;       // a Column operand
        int loadColumn = -1;   // when set, the slot is first loaded from this column
        std::int16_t slot = 0; // destination; a Stack operand is slot + 1 (the depth stays far below)
        std::int8_t chain = 0; // the next `chain` ops (at most four) add to this one's sum in the same pass
        Code code = Code::Load;
        Source source = Source::Constant;
        bool reversed = false; // slot = operand <op> slot
    };
    static_assert(sizeof(Op) == 24);

    // An invalid formula with an empty error text.
    CompiledFormula() = default;
    static CompiledFormula failure(const QString& errorText, qsizetype errorPosition);
    static CompiledFormula program(std::vector<Op> ops, int stackDepth);
    // A program whose instructions stay in storage the caller keeps for as
    // long as this formula and its moves are used (a ProgramArena). A copy
    // takes instructions of its own, so it may outlive that storage.
    static CompiledFormula borrowed(std::span<const Op> ops, int stackDepth);

    CompiledFormula(const CompiledFormula& other);
    CompiledFormula& operator=(const CompiledFormula& other);
    CompiledFormula(CompiledFormula&& other) noexcept;
    CompiledFormula& operator=(CompiledFormula&& other) noexcept;
    ~CompiledFormula() = default;

    bool isValid() const { return m_valid; }
    // The offending text as written (a word, a character, an unbalanced "(");
    // empty for an empty formula.
    const QString& errorText() const { return m_errorText; }
    // Index of the offending text in the formula's text; -1 when valid.
    qsizetype errorPosition() const { return m_errorPosition; }

    std::span<const Op> ops() const { return m_ops; }
    int stackDepth() const { return m_stackDepth; }

private:
    bool m_valid = false;
    QString m_errorText;
    qsizetype m_errorPosition = -1;
    std::vector<Op> m_own; // empty when the instructions are borrowed
    std::span<const Op> m_ops;
    int m_stackDepth = 0;
};

// The programs of many formulas side by side in a few large blocks that never
// move, so that a table of tens of thousands of formulas costs a handful of
// allocations rather than one per formula.
class ProgramArena {
public:
    // A copy of `ops` that stays where it is for as long as the arena lives.
    std::span<const CompiledFormula::Op> keep(std::span<const CompiledFormula::Op> ops);

private:
    struct Release {
        void operator()(CompiledFormula::Op* ops) const;
    };
    struct Block {
        std::unique_ptr<CompiledFormula::Op, Release> ops;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };
    std::vector<Block> m_blocks;
};
