#include "evaluation/compiledFormula.h"

#include "platform/largePages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

CompiledFormula CompiledFormula::failure(const QString& errorText, qsizetype errorPosition) {
    CompiledFormula f;
    f.m_errorText = errorText;
    f.m_errorPosition = errorPosition;
    return f;
}

CompiledFormula CompiledFormula::program(std::vector<Op> ops, int stackDepth) {
    CompiledFormula f;
    f.m_valid = true;
    f.m_own = std::move(ops);
    f.m_ops = f.m_own;
    f.m_stackDepth = stackDepth;
    return f;
}

CompiledFormula CompiledFormula::borrowed(std::span<const Op> ops, int stackDepth) {
    CompiledFormula f;
    f.m_valid = true;
    f.m_ops = ops;
    f.m_stackDepth = stackDepth;
    return f;
}

CompiledFormula::CompiledFormula(const CompiledFormula& other)
    : m_valid(other.m_valid), m_errorText(other.m_errorText), m_errorPosition(other.m_errorPosition),
      m_own(other.m_ops.begin(), other.m_ops.end()), m_ops(m_own), m_stackDepth(other.m_stackDepth) {}

CompiledFormula& CompiledFormula::operator=(const CompiledFormula& other) {
    if (this != &other) *this = CompiledFormula(other);
    return *this;
}

// A vector's move keeps its elements where they are, so a view of owned
// instructions stays valid.
CompiledFormula::CompiledFormula(CompiledFormula&& other) noexcept
    : m_valid(other.m_valid), m_errorText(std::move(other.m_errorText)),
      m_errorPosition(other.m_errorPosition), m_own(std::move(other.m_own)),
      m_ops(std::exchange(other.m_ops, {})), m_stackDepth(other.m_stackDepth) {}

CompiledFormula& CompiledFormula::operator=(CompiledFormula&& other) noexcept {
    m_valid = other.m_valid;
    m_errorText = std::move(other.m_errorText);
    m_errorPosition = other.m_errorPosition;
    m_own = std::move(other.m_own);
    m_ops = std::exchange(other.m_ops, {});
    m_stackDepth = other.m_stackDepth;
    return *this;
}

namespace {

using Op = CompiledFormula::Op;
static_assert(std::is_trivially_copyable_v<Op>);

// A full table's programs take several megabytes, written once. Where the
// system backs memory with large pages on request, the blocks after the
// first are one such page each: every small page of memory first written
// costs a fault, and a table would otherwise take thousands of them.
constexpr std::size_t kLargePage = kLargePageBytes;
constexpr std::size_t kFirstBlock = 4096; // instructions

Op* allocateBlock(std::size_t bytes) {
    void* memory = bytes == kLargePage ? allocateLargePage() : std::malloc(bytes);
    if (!memory) throw std::bad_alloc();
    return static_cast<Op*>(memory);
}

} // namespace

void ProgramArena::Release::operator()(Op* ops) const {
    std::free(ops);
}

std::span<const Op> ProgramArena::keep(std::span<const Op> ops) {
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().size < ops.size()) {
        const std::size_t bytes =
            std::max(m_blocks.empty() ? kFirstBlock * sizeof(Op) : kLargePage, ops.size() * sizeof(Op));
        m_blocks.push_back({std::unique_ptr<Op, Release>(allocateBlock(bytes)), 0, bytes / sizeof(Op)});
    }
    Block& block = m_blocks.back();
    // The instructions are plain data: copied bytes make them.
    Op* out = block.ops.get() + block.size;
    std::memcpy(static_cast<void*>(out), ops.data(), ops.size_bytes());
    block.size += ops.size();
    return {out, ops.size()};
}
