// The terms are evaluated by the expression engine, each on its own, so a
// parenthesised term, a constant or any sub-expression between two "+"
// shows its value; the formula's own value comes from the whole formula,
// never from adding up what the terms show.
#include "results/calcSteps.h"

#include "model/gameProfile.h"
#include "evaluation/formulaCache.h"
#include "evaluation/expression.h"
#include "evaluation/verify.h"
#include "history/history.h"
#include "platform/flexGridModel.h"
#include "platform/vbmath.h"

#include <cmath>

namespace calcsteps {

// One pass keeps the current parenthesis depth, so "A+(B+C)+1" gives "A", "(B+C)" and "1". The
// list holds at least one term, because the text left after the loop is added even when empty: ""
// gives one empty term and "A+" gives "A" and "". The steps function depends on this when it takes
// size() - 1 and last().
QStringList splitTerms(const QString& gongshi) {
    QStringList terms;
    QString term;
    int depth = 0;
    for (const QChar c : gongshi) {
        if (c == QLatin1Char('(')) ++depth;
        // A stray ")" leaves the depth at 0 rather than below it, so the "+" in "A)+B" still
        // splits.
        if (c == QLatin1Char(')') && depth > 0) --depth;
        if (c == QLatin1Char('+') && depth == 0) {
            terms << term;
            term.clear();
        } else {
            term += c;
        }
    }
    terms << term;
    return terms;
}

QString valueText(double value) {
    // NaN marks a draw without a value. The empty text returned for it is what makes the expansion
    // fall back to the term as written.
    if (std::isnan(value)) return QString();
    return vb::shortestText(value);
}

QString drawnText(const GameProfile& profile, const History& history, int draw) {
    QString text;
    for (int j = 1; j <= profile.positions; ++j) {
        const int c = history.column(QStringLiteral("L%1A").arg(j));
        // A position the history has no column for is left out of the text.
        if (c < 0) continue;
        const int n = history.values(c)[size_t(draw)];
        if (!profile.historyLineTwoDigits) {
            text += QString::number(n);
            continue;
        }
        // With the second zone at position 7 the text reads "01 02 03 04 05 06+07". The test on j
        // keeps a zone that starts at position 1 from opening with "+".
        if (j == profile.drawnSecondZone && j > 1)
            text += QLatin1Char('+');
        else if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    return text;
}

std::vector<StepRow> steps(const GameProfile& profile, const History& history, FormulaCache& cache,
                           const QString& gongshi) {
    const int draws = history.count();
    std::vector<StepRow> rows(static_cast<size_t>(draws));
    // Without draws the last index passed to the evaluation below would be -1.
    if (draws == 0) return rows;
    const ColumnData data = columnDataOf(history);
    // This reference is used again after the terms are fetched from the same cache, so those calls
    // must leave the entry in place.
    const CompiledFormula& whole = cache.get(gongshi);
    const QStringList terms = splitTerms(gongshi);

    // values[t][d]: term t on draw d (the last term is always shown as written).
    std::vector<std::vector<double>> values(size_t(terms.size()) - 1);
    // A formula of one term skips this loop, and its expansion is simply its own text.
    for (qsizetype t = 0; t + 1 < terms.size(); ++t) {
        const CompiledFormula& term = cache.get(terms[t]);
        // A term that is not evaluated keeps an empty vector, which the row loop reads as no value
        // on every draw.
        if (whole.isValid() && term.isValid()) evaluateFormula(term, data, 0, draws - 1, values[size_t(t)]);
    }
    std::vector<double> total;
    // The row loop reads one total per draw without a size check, so this call has to fill all of
    // them.
    evaluateFormula(whole, data, 0, draws - 1, total);

    for (int d = 0; d < draws; ++d) {
        StepRow& row = rows[size_t(d)];
        row.issue = history.issues()[d];
        row.drawn = drawnText(profile, history, d);
        for (qsizetype t = 0; t + 1 < terms.size(); ++t) {
            const std::vector<double>& v = values[size_t(t)];
            // For "A+B+C" on a draw where A is 3 and B has no value, the expansion becomes
            // "3+B+C".
            const QString shown = v.empty() ? QString() : valueText(v[size_t(d)]);
            row.expansion += (shown.isEmpty() ? terms[t] : shown) + QLatin1Char('+');
        }
        row.expansion += terms.last();
        row.value = valueText(total[size_t(d)]);
    }
    return rows;
}

void showSteps(FlexGridModel& grid, const QString& formulaCN,
               std::shared_ptr<const std::vector<StepRow>> rows, int issueWidth, int drawnWidth) {
    const int widths[] = {issueWidth, drawnWidth, 12000, 1600};
    // Right and top but the issue: the expansion ends with its last term
    // beside the value it sums to.
    static const int aligns[] = {1, 6, 6, 6};
    grid.setRedraw(false);
    grid.setRows(0);
    grid.setCols(4);
    grid.setRows(int(rows->size()) + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < 4; ++c) {
        grid.setColWidthTwips(c, widths[c]);
        grid.setColAlignment(c, aligns[c]);
    }
    const QStringList headers{QStringLiteral("期号"), QStringLiteral("当期号码"), formulaCN,
                              QStringLiteral("计算值(算下期)")};
    // The provider shares ownership of the rows, so they live as long as the grid keeps it, and
    // cell texts are looked up on request instead of being stored in the grid. Grid row r shows
    // line r - 1, and a row past the end gives an empty cell.
    grid.setCellProvider([rows, headers](int row, int col) {
        FlexGridModel::CellValue v;
        if (row == 0) {
            v.text = headers.value(col);
        } else if (row <= int(rows->size())) {
            const StepRow& r = (*rows)[size_t(row - 1)];
            // Four texts match the four columns set above; a further column needs an entry here as
            // well as in the widths, alignments and headers.
            const QString* texts[] = {&r.issue, &r.drawn, &r.expansion, &r.value};
            v.text = *texts[col];
        }
        return v;
    });
    grid.setRedraw(true);
}

} // namespace calcsteps
