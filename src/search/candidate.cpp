/*
 * Builds random sum formulas, turns them into programs over the history's columns and scores them
 * against ten bounds. A CandidateSource fixes what drawing needs, drawCandidate fills the terms
 * and the constant, and candidateProgram maps the terms through catalogueColumns to additions.
 * evaluateCandidate runs the program over a window and yields CandidateMeasures, which
 * passesBounds tests; tailCheck and tailMayPass allow a cheaper test on the newest draws first.
 * The five measures keep one order throughout: rate, longest miss and hit runs, last miss and hit
 * runs.
 */
#include "search/candidate.h"

#include "history/history.h"
#include "platform/vbmath.h"
#include "search/searchRandom.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

std::optional<int> fixedConstant(const QString& text) {
    bool isNumber = false;
    const double x = text.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(x)) return 0;
    const double r = vb::roundHalfEven(x);
    // The range is tested after rounding: 32767.4 becomes 32767 and is kept, while 32767.5 becomes
    // 32768 and gives no constant.
    if (r < -32768 || r > 32767) return std::nullopt;
    return int(r);
}

CandidateSource candidateSource(const GameProfile& profile, const CandidateForm& form) {
    CandidateSource source;
    source.paramCount = profile.paramCount();
    source.randomConstant = form.randomConstant;
    // A constant of one turn of the kinds' numbers (0..9 for digits).
    source.constantSpan = profile.kinds.empty() ? 10 : profile.kinds.front().voteRange.count();
    // Under a random constant the field stays empty, and drawCandidate does not read it then.
    if (!form.randomConstant) source.fixedConstant = fixedConstant(form.constantText);
    return source;
}

// The terms take their random values before the constant does, and a fixed constant takes none.
// Changing that order would give other candidates from the same random sequence.
Candidate drawCandidate(const CandidateSource& source, int termCount, SearchRandom& random) {
    Candidate c;
    const int n = source.paramCount;
    c.terms.reserve(size_t(std::max(termCount, 0)));
    // With 50 entries a random value of 0.5 gives 25 + 1 = entry 26. The min keeps the index
    // within the catalogue should the product reach n, and the same entry may be drawn more than
    // once.
    for (int t = 0; t < termCount; ++t)
        c.terms.push_back(std::min(int(random.next() * n) + 1, n));
    c.constant = source.randomConstant ? std::optional<int>(int(random.next() * source.constantSpan))
                                       : source.fixedConstant;
    return c;
}

Candidate drawCandidate(const GameProfile& profile, int termCount, const CandidateForm& form,
                        SearchRandom& random) {
    return drawCandidate(candidateSource(profile, form), termCount, random);
}

void writeCandidateTexts(const GameProfile& profile, const SearchKindState& kind, const CandidateForm& form,
                         Candidate& c) {
    // Each text is sized once and written in place: a find's texts are a
    // good part of its cost when a run keeps many candidates.
    const QString constant = c.constant ? QString::number(*c.constant) : QString();
    const QString killWord = kind.killWord();
    const QString ending =
        form.bracketForm ? QString() : QStringLiteral("=下期") + killWord + kind.kindCaption + kind.playWord;
    qsizetype codeSize = constant.size();
    // The 2 stands for the brackets, and each term below adds 1 for its plus sign. These sums must
    // follow the appends further down, or the single reservation no longer fits.
    qsizetype textSize =
        constant.size() + ending.size() +
        (form.bracketForm ? kind.kindCaption.size() + kind.playWord.size() + killWord.size() + 2 : 0);
    for (int j : c.terms) {
        codeSize += profile.paramCode.value(j).size() + 1;
        textSize += profile.paramName.value(j).size() + 1;
    }
    // Clearing first lets a candidate that already has texts be written again without the new ones
    // being appended to the old.
    c.code = QString();
    c.text = QString();
    c.code.reserve(codeSize);
    c.text.reserve(textSize);
    if (form.bracketForm)
        c.text.append(QLatin1Char('['))
            .append(kind.kindCaption)
            .append(kind.playWord)
            .append(killWord)
            .append(QLatin1Char(']'));
    // Every term brings its own plus sign, so the constant closes the sum: terms A and B with
    // constant 3 give "A+B+3".
    for (int j : c.terms) {
        c.code.append(profile.paramCode.value(j)).append(QLatin1Char('+'));
        c.text.append(profile.paramName.value(j)).append(QLatin1Char('+'));
    }
    c.code.append(constant);
    c.text.append(constant).append(ending);
}

Candidate generateCandidate(const GameProfile& profile, const SearchKindState& kind,
                            const CandidateForm& form, SearchRandom& random) {
    // The texts are made from the drawn terms and constant, so drawing has to come first.
    Candidate c = drawCandidate(profile, kind.termCount, form, random);
    writeCandidateTexts(profile, kind, form, c);
    return c;
}

std::vector<int> catalogueColumns(const GameProfile& profile, const History& history) {
    // Entry 0 stays at -1 because terms count from 1; entries with an empty code stay there too,
    // and candidateProgram refuses both.
    std::vector<int> columns(size_t(profile.paramCode.size()), -1);
    for (qsizetype j = 1; j < profile.paramCode.size(); ++j)
        if (!profile.paramCode[j].isEmpty()) columns[size_t(j)] = history.column(profile.paramCode[j]);
    return columns;
}

CompiledFormula candidateProgram(const GameProfile& profile, const History& history,
                                 const Candidate& candidate) {
    return candidateProgram(catalogueColumns(profile, history), candidate);
}

CompiledFormula candidateProgram(const std::vector<int>& catalogueColumns, const Candidate& candidate) {
    using Op = CompiledFormula::Op;
    using Code = CompiledFormula::Code;
    using Source = CompiledFormula::Source;
    if (!candidate.constant || candidate.terms.empty()) return {};
    std::vector<int> columns;
    columns.reserve(candidate.terms.size());
    for (int j : candidate.terms) {
        // An index outside the catalogue is treated like an entry without a column: one such term
        // makes the whole program invalid, as a partial sum would score a different formula.
        const int column = j >= 0 && size_t(j) < catalogueColumns.size() ? catalogueColumns[size_t(j)] : -1;
        if (column < 0) return {};
        columns.push_back(column);
    }
    // The compiler's program for "A+B+...+k": the first addition loads A,
    // then runs of at most four column additions (and the constant) share
    // one pass.
    std::vector<Op> ops;
    auto add = [&](Source source, int column, double constant) {
        Op op;
        op.code = Code::Add;
        op.source = source;
        op.column = column;
        op.constant = constant;
        ops.push_back(op);
    };
    // With one term there is no second column to add, so a single operation loads the column and
    // adds the constant.
    if (columns.size() == 1) {
        Op load;
        load.code = Code::Add;
        load.source = Source::Constant;
        load.constant = *candidate.constant;
        load.loadColumn = columns.front();
        ops.push_back(load);
    } else {
        add(Source::Column, columns[1], 0);
        ops.back().loadColumn = columns[0];
        for (size_t i = 2; i < columns.size(); ++i)
            add(Source::Column, columns[i], 0);
        // The constant must be the last operation, since the grouping below looks for it right
        // behind the final run of columns.
        add(Source::Constant, -1, *candidate.constant);
        // Eight terms give seven column additions and the constant. The first pass takes
        // operations 0 to 3 and the second 4 to 7, so operations 0 and 4 each get a chain of 3.
        // Five terms fit one pass with a chain of 4, since the constant may join a full run of
        // four columns.
        for (size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].source != Source::Column) continue;
            size_t j = i + 1;
            while (j - i < 4 && j < ops.size() && ops[j].source == Source::Column)
                ++j;
            if (j < ops.size() && ops[j].source == Source::Constant) ++j;
            ops[i].chain = std::int8_t(j - i - 1);
            // The loop's own increment then lands on the head of the next pass; operations inside
            // a pass keep their default chain.
            i = j - 1;
        }
    }
    return CompiledFormula::program(std::move(ops), 1);
}

// Draw indexes start at 0 with the oldest. Of 100 draws, no look-back gives 1 to 99, a look-back
// of 10 gives 89 to 99, and one of 200 gives 0 to 99.
VerifyWindow searchWindow(int drawCount, int lookbackPeriods) {
    VerifyWindow w;
    w.last = drawCount - 1;
    w.first = lookbackPeriods <= 0 ? 1 : std::max(0, drawCount - lookbackPeriods - 1);
    return w;
}

VerifyWindow searchWindow(const History& history, const VerifyOptions& options) {
    return searchWindow(history, options, 0);
}

VerifyWindow searchWindow(const History& history, const VerifyOptions& options, int holdOut) {
    holdOut = std::max(holdOut, 0);
    // Holding out shortens the history the look-back counts from, so its length is kept where
    // enough draws remain: 100 draws, 30 held out and a look-back of 10 give 59 to 69.
    if (!options.issueInterval) return searchWindow(history.count() - holdOut, options.lookbackPeriods);
    VerifyWindow w = verifyWindow(history, options);
    // An interval keeps its first draw and only loses draws at the end, so the window may become
    // short or empty.
    w.last = std::min(w.last, history.count() - 1 - holdOut);
    return w;
}

VerifyWindow heldOutWindow(int drawCount, int holdOut) {
    // For 100 draws and 30 held out this is 70 to 99, starting right after the last draw
    // searchWindow leaves.
    return holdOut > 0 ? VerifyWindow{std::max(drawCount - holdOut, 0), drawCount - 1} : VerifyWindow{};
}

int maxHoldOut(const History& history, const VerifyOptions& options) {
    int first = 0;
    if (options.issueInterval) {
        const VerifyWindow w = verifyWindow(history, options);
        if (w.size() == 0) return 0;
        first = w.first;
    }
    // An interval starting at index 200 of 300 draws allows 300 - 200 - 30 = 70, which leaves 200
    // to 229 to search.
    return std::max(history.count() - first - kLeastSearchedDraws, 0);
}

QString searchWindowsLine(const History& history, const VerifyOptions& options, int holdOut) {
    const QString searched =
        QStringLiteral("按 %1 期挑选公式").arg(searchWindow(history, options, holdOut).size());
    return holdOut > 0 ? searched + QStringLiteral("，留出最近 %1 期").arg(holdOut) : searched;
}

QString holdOutRefusal(const History& history, const VerifyOptions& options) {
    // A positive maximum means the entered value was out of range, so the range is told. At 0
    // nothing can be held out, and the message names the interval or the short history as the
    // cause; one more draw than the least is needed to hold out a single one.
    const int most = maxHoldOut(history, options);
    if (most > 0)
        return QStringLiteral(
                   "留出最近的期数应是 0 到 %1 之间的整数（开奖记录的期数减去搜索至少要用的 %2 期）。")
            .arg(most)
            .arg(kLeastSearchedDraws);
    if (options.issueInterval)
        return QStringLiteral(
                   "检索期数设置的“前指定期”从区间起点到最新一期不足 %1 期，无法留出最近的期。"
                   "请在“检索期数设置”中把区间的起点提前或改选其他期数，或把留出最近的期数设为 0。")
            .arg(kLeastSearchedDraws + 1);
    return QStringLiteral("开奖记录只有 %1 期，不足 %2 期，无法留出最近的期。请把留出最近的期数设为 0。")
        .arg(history.count())
        .arg(kLeastSearchedDraws + 1);
}

std::array<QString, 5> CandidateMeasures::texts() const {
    return {vb::singleText(rate), QString::number(maxMissRun), QString::number(maxHitRun),
            QString::number(lastMissRun), QString::number(lastHitRun)};
}

CandidateMeasures measuresOf(const FormulaStats& stats, bool compiled) {
    // The values are placed by field order, so reordering the fields of CandidateMeasures would
    // silently swap the four runs.
    return {stats.rate, stats.maxMissRun, stats.maxHitRun, stats.lastMissRun, stats.lastHitRun, compiled};
}

CandidateMeasures evaluateCandidate(const GameProfile& profile, const History& history, Verifier& verifier,
                                    const CompiledFormula& program, const QString& table, bool kill,
                                    const VerifyOptions& options) {
    // The tested sets are worked out anew on each call here; for many candidates of one table,
    // compute them once and use the overload that takes them.
    return evaluateCandidate(history, verifier, program, testedColumns(profile, history, table), kill,
                             options);
}

CandidateMeasures evaluateCandidate(const History& history, Verifier& verifier,
                                    const CompiledFormula& program, const TestedSets& tested, bool kill,
                                    const VerifyOptions& options) {
    return evaluateCandidate(verifier, program, tested, kill, options, searchWindow(history, options));
}

CandidateMeasures evaluateCandidate(Verifier& verifier, const CompiledFormula& program,
                                    const TestedSets& tested, bool kill, const VerifyOptions& options,
                                    const VerifyWindow& window) {
    const FormulaVerification v = verifier.verify(program, kill, tested, options, window);
    // An invalid program is marked here as not compiled, which makes passesBounds and tailMayPass
    // reject it whatever its figures.
    return measuresOf(v.stats, program.isValid());
}

BoundTexts boundTextsOf(const std::array<QString, 10>& boxes) {
    BoundTexts bounds;
    // The shortest form has just enough digits to read back as the same double, so parseBounds
    // loses nothing.
    for (size_t i = 0; i < boxes.size(); ++i)
        bounds[i] = QString::number(vb::val(boxes[i]), 'g', QLocale::FloatingPointShortest);
    return bounds;
}

ParsedBounds parseBounds(const BoundTexts& bounds) {
    ParsedBounds parsed;
    // Measure k has its lower bound at 2k and its upper one at 2k + 1. Bounds of 3 and 5 become
    // 2.9999 and 5.0001, so runs of exactly 3 or 5 pass.
    for (size_t k = 0; k < 5; ++k) {
        bool lowIsNumber = false, highIsNumber = false;
        parsed.low[k] = bounds[2 * k].toDouble(&lowIsNumber) - 0.0001;
        parsed.high[k] = bounds[2 * k + 1].toDouble(&highIsNumber) + 0.0001;
        parsed.readable[k] = lowIsNumber && highIsNumber;
    }
    return parsed;
}

bool passesBounds(const CandidateMeasures& m, const ParsedBounds& bounds) {
    bool ok = m.compiled;
    // The first entry only fills the place of the rate, which is compared on its own below as a
    // float against float limits.
    const double measures[5] = {0, double(m.maxMissRun), double(m.maxHitRun), double(m.lastMissRun),
                                double(m.lastHitRun)};
    for (size_t k = 0; k < 5; ++k) {
        bool pass = bounds.readable[k];
        if (k == 0)
            pass = pass && float(bounds.low[k]) <= m.rate && m.rate <= float(bounds.high[k]);
        else
            pass = pass && bounds.low[k] <= measures[k] && measures[k] <= bounds.high[k];
        ok = ok && pass;
    }
    return ok;
}

bool passesBounds(const CandidateMeasures& m, const BoundTexts& bounds) {
    return passesBounds(m, parseBounds(bounds));
}

namespace {

// One word of success flags: the newest draws cost little beside the window.
constexpr int kTailDraws = 64;

// These index the arrays of ParsedBounds and must keep the order in which passesBounds lists the
// measures.
enum Measure { Rate, MaxMiss, MaxHit, LastMiss, LastHit };

} // namespace

TailCheck tailCheck(const ParsedBounds& bounds, const VerifyWindow& window) {
    TailCheck check;
    check.bounds = bounds;
    // A tail as long as the window would save nothing, so the full evaluation is left to decide.
    if (window.size() <= kTailDraws) return check;
    const auto& low = bounds.low;
    const auto& high = bounds.high;
    bool unreadable = false;
    for (bool readable : bounds.readable)
        unreadable = unreadable || !readable;
    // A lower bound of 0 is held as -0.0001 and cannot be broken, nor can an upper bound of 64 or
    // more by 64 draws. Lower bounds on the longest runs are left out because older draws may
    // still supply a longer run. An unreadable pair turns the check on, since it fails every
    // candidate.
    const bool breakable = unreadable || low[LastHit] > 0 || low[LastMiss] > 0 ||
                           high[LastHit] < kTailDraws || high[LastMiss] < kTailDraws ||
                           high[MaxMiss] < kTailDraws || high[MaxHit] < kTailDraws;
    // Both ends are inclusive, hence the + 1: a last draw of 199 gives 136 to 199, which is 64
    // draws.
    if (breakable) check.window = {window.last - kTailDraws + 1, window.last};
    return check;
}

bool tailMayPass(const TailCheck& check, const CandidateMeasures& tail) {
    const ParsedBounds& b = check.bounds;
    if (!tail.compiled) return false;
    for (bool readable : b.readable)
        if (!readable) return false;
    const int draws = check.window.size();
    // A last run as long as the tail may reach further back: only its upper
    // bound can be broken.
    const auto lastRunMayPass = [&](int run, Measure m) {
        // A last run of 5 in 64 draws is final, so a lower bound of 6 rejects it. A run filling
        // all 64 may be longer in the full window, so bounds of 70 to 80 still let it through.
        return run < draws ? b.low[m] <= run && run <= b.high[m] : draws <= b.high[m];
    };
    // The rate is not tested, as older draws can move it either way. The longest runs can only
    // grow with more draws, so only their upper bounds can be broken here.
    return lastRunMayPass(tail.lastHitRun, LastHit) && lastRunMayPass(tail.lastMissRun, LastMiss) &&
           tail.maxMissRun <= b.high[MaxMiss] && tail.maxHitRun <= b.high[MaxHit];
}
