// Formula text to program: a lexer, a recursive-descent parser building a
// small tree (constants folded with the same scalar operations the kernels
// use), and a code generator that lets a column or a constant be the operand
// of an instruction in place, so "L1A+LH+3" costs three passes, not five.
#include "evaluation/expression.h"
#include "evaluation/expressionScalar.h"

#include "platform/vbmath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>

namespace {

using Code = CompiledFormula::Code;
using Op = CompiledFormula::Op;
using Source = CompiledFormula::Source;

enum class Tok { Number, Column, Mod, Function, Symbol, Unknown, End };

struct Token {
    Tok kind = Tok::End;
    qsizetype pos = 0; // the offending text, should it be one: pos, len
    qsizetype len = 0;
    char16_t symbol = 0; // Symbol
    double number = 0;   // Number
    int column = -1;     // Column
    Code function = Code::Abs;
};

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

std::optional<Code> functionCode(const QString& lower) {
    if (lower == u"abs") return Code::Abs;
    if (lower == u"int") return Code::Int;
    if (lower == u"fix") return Code::Fix;
    if (lower == u"sgn") return Code::Sgn;
    if (lower == u"sqr") return Code::Sqr;
    return std::nullopt;
}

// The column index as a flat table of its lower-case names: a word costs a
// hash taken while it is lower-cased and, mostly, one comparison, where the
// index itself would hash and compare a QString. Rebuilt when another index
// is handed in; it holds the one it was built from, so that index cannot be
// replaced at the same place unseen.
class ColumnTable {
public:
    static std::uint32_t hashStep(std::uint32_t hash, char16_t c) { return (hash ^ c) * 16777619u; }
    static constexpr std::uint32_t kHashStart = 2166136261u;

    void use(const ColumnIndex& columns) {
        if (m_index.isSharedWith(columns)) return;
        m_index = columns;
        std::size_t size = 16;
        while (size < 2 * std::size_t(columns.size()))
            size *= 2;
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            std::uint32_t hash = kHashStart;
            for (QChar c : it.key())
                hash = hashStep(hash, c.unicode());
            std::size_t i = hash & m_mask;
            while (m_slots[i].column >= 0)
                i = (i + 1) & m_mask;
            m_slots[i] = {it.key(), it.value(), hash};
        }
    }

    // The column of `lower`, whose hash is `hash`; -1 when none.
    int find(QStringView lower, std::uint32_t hash) const {
        if (m_slots.empty()) return -1;
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.column < 0) return -1;
            if (slot.hash == hash && QStringView(slot.name) == lower) return slot.column;
        }
    }

private:
    struct Slot {
        QString name;
        int column = -1;
        std::uint32_t hash = 0;
    };
    ColumnIndex m_index;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

// A decimal number of digits and at most one point. Most are short: with
// at most 15 digits the digits as a whole number and the power of ten are
// both exact doubles, so one division gives the correctly rounded value;
// longer ones take Qt's conversion. A number too small for a double reads
// as 0; one too large is refused.
std::optional<double> numberValue(QStringView digits) {
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t whole = 0;
    int count = 0;
    int afterPoint = 0;
    bool point = false;
    for (QChar c : digits) {
        if (c == u'.') {
            point = true;
            continue;
        }
        whole = whole * 10 + std::uint64_t(c.unicode() - u'0');
        ++count;
        afterPoint += point;
    }
    if (count <= 15) return double(whole) / kPowersOfTen[afterPoint];
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!std::isfinite(value)) return std::nullopt;
    return ok ? value : 0.0;
}

bool isOperatorSymbol(char16_t c) {
    switch (c) {
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'\\':
    case u'^':
    case u'(':
    case u')':
        return true;
    default:
        return false;
    }
}

// Never fails: what it cannot read becomes an Unknown token, reported only
// if the parser reaches it, so the error names the first offending text.
// `lower` is a buffer for the words.
void tokenize(const QString& text, const ColumnIndex& columns, const ColumnTable& table,
              std::vector<Token>& tokens, QString& lower) {
    tokens.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (isAsciiDigit(c) || (c == u'.' && i + 1 < n && isAsciiDigit(text[i + 1]))) {
            qsizetype j = i;
            while (j < n && isAsciiDigit(text[j]))
                ++j;
            if (j < n && text[j] == u'.')
                for (++j; j < n && isAsciiDigit(text[j]);)
                    ++j;
            const std::optional<double> value = numberValue(QStringView(text).mid(i, j - i));
            t.number = value.value_or(0.0);
            t.kind = value ? Tok::Number : Tok::Unknown;
            t.len = j - i;
            i = j;
        } else if (isAsciiLetter(c)) {
            qsizetype j = i + 1;
            while (j < n && (isAsciiLetter(text[j]) || isAsciiDigit(text[j]) || text[j] == u'_'))
                ++j;
            t.len = j - i;
            // The word is ASCII letters, digits and '_': lower-cased in place.
            lower.resize(t.len);
            QChar* out = lower.data();
            std::uint32_t hash = ColumnTable::kHashStart;
            for (qsizetype k = 0; k < t.len; ++k) {
                const char16_t ch = text[i + k].unicode();
                const char16_t folded = ch >= u'A' && ch <= u'Z' ? char16_t(ch | 0x20) : ch;
                out[k] = QChar(folded);
                hash = ColumnTable::hashStep(hash, folded);
            }
            i = j;
            if (const int column = table.find(lower, hash); column >= 0) {
                t.kind = Tok::Column;
                t.column = column;
            } else if (lower == u"mod") {
                // Only the whole word: "mod3" is a word of its own, which names nothing.
                t.kind = Tok::Mod;
            } else if (const auto f = functionCode(lower)) {
                t.kind = Tok::Function;
                t.function = *f;
            } else {
                t.kind = Tok::Unknown;
            }
        } else if (c == u'[') {
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0) {
                t.kind = Tok::Unknown;
                t.len = n - i;
                i = n;
            } else {
                const auto it = columns.constFind(text.mid(i + 1, close - i - 1).toLower());
                t.kind = it != columns.constEnd() ? Tok::Column : Tok::Unknown;
                t.column = it != columns.constEnd() ? *it : -1;
                // An unknown name is reported without its brackets, unless empty.
                if (close > i + 1) {
                    t.pos = i + 1;
                    t.len = close - i - 1;
                } else {
                    t.len = 2;
                }
                i = close + 1;
            }
        } else if (isOperatorSymbol(c.unicode())) {
            t.kind = Tok::Symbol;
            t.symbol = c.unicode();
            t.len = 1;
            ++i;
        } else if (c.isLetterOrNumber()) {
            // A run of words in another script: 第一位码, 甲.
            qsizetype j = i + 1;
            while (j < n && text[j].isLetterOrNumber() && !isAsciiLetter(text[j]) && !isAsciiDigit(text[j]))
                ++j;
            t.kind = Tok::Unknown;
            t.len = j - i;
            i = j;
        } else {
            t.kind = Tok::Unknown;
            t.len = c.isHighSurrogate() && i + 1 < n ? 2 : 1;
            i += t.len;
        }
        tokens.push_back(t);
    }
    Token end;
    end.pos = n;
    tokens.push_back(end);
}

struct Node {
    enum Kind { Constant, Column, Unary, Binary } kind = Constant;
    Code code = Code::Load;
    double value = 0;
    int column = -1;
    int lhs = -1, rhs = -1; // Unary: lhs only
    bool whole = false;     // every value it can take is a whole number (or empty)
    int depth = 1;          // levels of the tree below and including it
};

// The parser and the code generator recurse once per level of brackets,
// signs and operators: a formula file with a line of a hundred thousand "("
// would otherwise overflow the stack. No formula anyone writes or searches
// comes near this.
constexpr int kMaxDepth = 1000;

class Parser {
    // Counts one level of the parser's recursion for as long as it lives.
    class Nesting {
    public:
        explicit Nesting(int& level) : m_level(level) { ++m_level; }
        ~Nesting() { --m_level; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        bool tooDeep() const { return m_level > kMaxDepth; }

    private:
        int& m_level;
    };

public:
    // Builds the tree into `nodes`, emptied first.
    Parser(const std::vector<Token>& tokens, std::vector<Node>& nodes) : m_tokens(tokens), m_nodes(nodes) {
        m_nodes.clear();
    }

    // Root node index, or -1 with error() set.
    int parse() {
        const int root = parseAdditive();
        if (root >= 0 && peek().kind != Tok::End) return fail(peek());
        return root;
    }

    const std::vector<Node>& nodes() const { return m_nodes; }
    const Token& error() const { return m_error; }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    bool atSymbol(char16_t s) const { return peek().kind == Tok::Symbol && peek().symbol == s; }

    int fail(const Token& t) {
        m_error = t;
        return -1;
    }

    // Where an operand was due: the end of the text blames the operator or
    // bracket that wanted it.
    int failOperand() {
        if (peek().kind == Tok::End && m_pos > 0) return fail(m_tokens[m_pos - 1]);
        return fail(peek());
    }

    int add(Node n) {
        m_nodes.push_back(n);
        return int(m_nodes.size()) - 1;
    }

    int constant(double v) {
        Node n;
        n.kind = Node::Constant;
        n.value = v;
        n.whole = exprscalar::isFinite(v) && v == std::floor(v);
        return add(n);
    }

    int unary(Code code, int child) {
        if (child < 0) return -1;
        const Node& c = m_nodes[child];
        if (c.kind == Node::Constant) return constant(exprscalar::unary(code, c.value));
        Node n;
        n.kind = Node::Unary;
        n.code = code;
        n.lhs = child;
        n.depth = c.depth + 1;
        if (n.depth > kMaxDepth) return fail(m_tokens[m_pos - 1]);
        n.whole = code == Code::Sqr ? false : code == Code::Neg || code == Code::Abs ? c.whole : true;
        return add(n);
    }

    int binary(Code code, int lhs, int rhs) {
        if (lhs < 0 || rhs < 0) return -1;
        const Node& l = m_nodes[lhs];
        const Node& r = m_nodes[rhs];
        if (l.kind == Node::Constant && r.kind == Node::Constant)
            return constant(exprscalar::binary(code, l.value, r.value));
        Node n;
        n.kind = Node::Binary;
        n.code = code;
        n.lhs = lhs;
        n.rhs = rhs;
        n.depth = std::max(l.depth, r.depth) + 1;
        if (n.depth > kMaxDepth) return fail(m_tokens[m_pos - 1]);
        // Sums and products of whole doubles are whole (beyond 2^53 every double is).
        n.whole = code == Code::Mod || code == Code::IntDiv ||
                  ((code == Code::Add || code == Code::Sub || code == Code::Mul) && l.whole && r.whole);
        return add(n);
    }

    // One level of precedence: `operand`s joined left to right by the
    // operators `operatorAt` finds at the current token.
    template <class OperatorAt> int parseChain(int (Parser::*operand)(), OperatorAt operatorAt) {
        int left = (this->*operand)();
        while (left >= 0) {
            const std::optional<Code> code = operatorAt();
            if (!code) break;
            ++m_pos;
            left = binary(*code, left, (this->*operand)());
        }
        return left;
    }

    int parseAdditive() {
        return parseChain(&Parser::parseMod, [this]() -> std::optional<Code> {
            if (atSymbol(u'+')) return Code::Add;
            if (atSymbol(u'-')) return Code::Sub;
            return std::nullopt;
        });
    }

    int parseMod() {
        return parseChain(&Parser::parseIntDiv, [this]() -> std::optional<Code> {
            if (peek().kind == Tok::Mod) return Code::Mod;
            return std::nullopt;
        });
    }

    int parseIntDiv() {
        return parseChain(&Parser::parseMultiplicative, [this]() -> std::optional<Code> {
            if (atSymbol(u'\\')) return Code::IntDiv;
            return std::nullopt;
        });
    }

    int parseMultiplicative() {
        return parseChain(&Parser::parseNegation, [this]() -> std::optional<Code> {
            if (atSymbol(u'*')) return Code::Mul;
            if (atSymbol(u'/')) return Code::Div;
            return std::nullopt;
        });
    }

    // Unary minus binds looser than ^: -2^2 = -4.
    int parseNegation() { return parseSigned(&Parser::parsePower); }

    // Any number of minus signs, each negating what follows, then `operand`.
    // Minus is the only sign: "+3" is refused at its "+".
    int parseSigned(int (Parser::*operand)()) {
        const Nesting nesting(m_nesting);
        if (nesting.tooDeep()) return fail(peek());
        if (atSymbol(u'-')) {
            ++m_pos;
            return unary(Code::Neg, parseSigned(operand));
        }
        return (this->*operand)();
    }

    int parsePower() {
        int left = parsePrimary();
        while (left >= 0 && atSymbol(u'^')) {
            ++m_pos;
            left = binary(Code::Pow, left, parseExponent());
        }
        return left;
    }

    // The exponent may carry its own sign: 2^-1.
    int parseExponent() { return parseSigned(&Parser::parsePrimary); }

    int parseParenthesised() {
        const Token& open = m_tokens[m_pos++];
        const Nesting nesting(m_nesting);
        if (nesting.tooDeep()) return fail(open);
        const int inner = parseAdditive();
        if (inner < 0) return -1;
        if (!atSymbol(u')')) return peek().kind == Tok::End ? fail(open) : fail(peek());
        ++m_pos;
        return inner;
    }

    int parsePrimary() {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Number:
            ++m_pos;
            return constant(t.number);
        case Tok::Column: {
            ++m_pos;
            Node n;
            n.kind = Node::Column;
            n.column = t.column;
            n.whole = true;
            return add(n);
        }
        case Tok::Function: {
            ++m_pos;
            if (!atSymbol(u'(')) return fail(t);
            return unary(t.function, parseParenthesised());
        }
        case Tok::Symbol:
            if (t.symbol == u'(') return parseParenthesised();
            return failOperand();
        default:
            return failOperand();
        }
    }

    const std::vector<Token>& m_tokens;
    std::size_t m_pos = 0;
    std::vector<Node>& m_nodes;
    Token m_error;
    int m_nesting = 0;
};

class Generator {
public:
    // Generates into `ops`, emptied first.
    Generator(const std::vector<Node>& nodes, std::vector<Op>& ops) : m_nodes(nodes), m_ops(ops) {
        m_ops.clear();
    }

    void generate(int node, int slot) {
        m_depth = std::max(m_depth, slot + 1);
        const Node& n = m_nodes[node];
        switch (n.kind) {
        case Node::Constant:
        case Node::Column: {
            Op op = operand(n, false);
            op.code = Code::Load;
            op.slot = std::int16_t(slot);
            m_ops.push_back(op);
            return;
        }
        case Node::Unary:
            generate(n.lhs, slot);
            m_ops.push_back(unaryOp(n.code, slot));
            return;
        case Node::Binary:
            break;
        }
        const Node& l = m_nodes[n.lhs];
        const Node& r = m_nodes[n.rhs];
        const bool wholeOperands = n.code == Code::Mod || n.code == Code::IntDiv;
        const bool commutative = n.code == Code::Add || n.code == Code::Mul;
        Op op;
        if (l.kind == Node::Column && isLeaf(r)) {
            op = operand(r, wholeOperands);
            op.loadColumn = l.column;
        } else if (l.kind == Node::Constant && r.kind == Node::Column) {
            op = operand(l, wholeOperands);
            op.loadColumn = r.column;
            op.reversed = !commutative;
        } else if (isLeaf(r)) {
            generateOperand(n.lhs, slot, wholeOperands);
            op = operand(r, wholeOperands);
        } else if (isLeaf(l)) {
            generateOperand(n.rhs, slot, wholeOperands);
            op = operand(l, wholeOperands);
            op.reversed = !commutative;
        } else {
            generateOperand(n.lhs, slot, wholeOperands);
            generateOperand(n.rhs, slot + 1, wholeOperands);
            op.source = Source::Stack;
        }
        op.code = n.code;
        op.slot = std::int16_t(slot);
        m_ops.push_back(op);
    }

    // Joins the program's runs of sums (after generate()).
    void finish() { chainSums(); }
    int depth() const { return m_depth; }

private:
    static bool isLeaf(const Node& n) { return n.kind == Node::Constant || n.kind == Node::Column; }

    static bool isSumTerm(const Op& op, Source source) {
        return (op.code == Code::Add || op.code == Code::Sub) && op.source == source && !op.reversed;
    }

    // Runs of column additions and subtractions on one slot (the bulk of a
    // search candidate: L1A+L2B-L3C+...+3) become one pass of at most four
    // columns and a trailing constant.
    void chainSums() {
        for (std::size_t i = 0; i < m_ops.size(); ++i) {
            if (!isSumTerm(m_ops[i], Source::Column)) continue;
            std::size_t j = i + 1;
            auto follows = [&](Source source) {
                return j < m_ops.size() && isSumTerm(m_ops[j], source) && m_ops[j].loadColumn < 0 &&
                       m_ops[j].slot == m_ops[i].slot;
            };
            while (j - i < 4 && follows(Source::Column))
                ++j;
            if (follows(Source::Constant)) ++j;
            m_ops[i].chain = std::int8_t(j - i - 1);
            i = j - 1;
        }
    }

    static Op unaryOp(Code code, int slot) {
        Op op;
        op.code = code;
        op.slot = std::int16_t(slot);
        return op;
    }

    // Mod and '\' take whole operands: a fractional one is rounded first.
    void generateOperand(int node, int slot, bool whole) {
        generate(node, slot);
        if (whole && !m_nodes[node].whole) m_ops.push_back(unaryOp(Code::Round, slot));
    }

    static Op operand(const Node& n, bool whole) {
        Op op;
        if (n.kind == Node::Column) {
            op.source = Source::Column;
            op.column = n.column;
        } else {
            op.source = Source::Constant;
            op.constant = whole ? vb::roundHalfEven(n.value) : n.value;
        }
        return op;
    }

    const std::vector<Node>& m_nodes;
    std::vector<Op>& m_ops;
    int m_depth = 0;
};

// One thread's buffers for compiling, kept from formula to formula: a table
// compiles tens of thousands of formulas side by side, and fresh buffers for
// each would cost more than the parsing.
struct CompileScratch {
    ColumnTable columns;
    std::vector<Token> tokens;
    std::vector<Node> nodes;
    std::vector<Op> ops;
    QString lower;
};

// Compiles `text` into the thread's scratch: the program in scratch.ops and
// its stack depth, or the failure.
std::variant<int, CompiledFormula> compileIntoScratch(const QString& text, const ColumnIndex& columns,
                                                      CompileScratch& scratch) {
    scratch.columns.use(columns);
    tokenize(text, columns, scratch.columns, scratch.tokens, scratch.lower);
    Parser parser(scratch.tokens, scratch.nodes);
    const int root = parser.parse();
    if (root < 0)
        return CompiledFormula::failure(text.mid(parser.error().pos, parser.error().len), parser.error().pos);
    Generator generator(parser.nodes(), scratch.ops);
    generator.generate(root, 0);
    generator.finish();
    return generator.depth();
}

thread_local CompileScratch t_scratch;

} // namespace

CompiledFormula compileFormula(const QString& text, const ColumnIndex& columns) {
    std::variant<int, CompiledFormula> compiled = compileIntoScratch(text, columns, t_scratch);
    if (CompiledFormula* failed = std::get_if<CompiledFormula>(&compiled)) return std::move(*failed);
    // The program in a vector of its own, no larger than it is.
    return CompiledFormula::program(std::vector<Op>(t_scratch.ops.begin(), t_scratch.ops.end()),
                                    std::get<int>(compiled));
}

CompiledFormula compileFormula(const QString& text, const ColumnIndex& columns, ProgramArena& arena) {
    std::variant<int, CompiledFormula> compiled = compileIntoScratch(text, columns, t_scratch);
    if (CompiledFormula* failed = std::get_if<CompiledFormula>(&compiled)) return std::move(*failed);
    return CompiledFormula::borrowed(arena.keep(t_scratch.ops), std::get<int>(compiled));
}
