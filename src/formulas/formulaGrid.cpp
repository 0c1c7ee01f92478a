#include "formulas/formulaGrid.h"

#include "formulas/formulaChoice.h"
#include "formulas/formulaText.h"
#include "model/gameProfile.h"
#include "platform/flexGridModel.h"
#include "platform/vbmath.h"

#include <memory>

namespace formulagrid {

namespace {

// What one grid row shows: the listed formula and what was last written
// into columns 4 to 9.
struct Row {
    QString formula; // in the form the listing showed
    int idx = 0;
    bool kill = true;
    bool chosen = true;
    int calcBack = -1; // colours of column 4
    int calcFore = -1;
    QString calcValue;
    FormulaStats stats;
    qint64 totalWeight = 0;
    RateText rateText = nullptr; // none: columns 5 to 9 are empty
};

// The rows of a listing from grid row 1 on; the header row is stored.
struct Rows {
    QString kindCaption;
    std::vector<Row> rows;

    FlexGridModel::CellValue cell(int row, int col) const {
        FlexGridModel::CellValue v;
        if (row < 1 || row > int(rows.size())) return v;
        const Row& r = rows[size_t(row - 1)];
        switch (col) {
        case 0:
            v.text = QString::number(row);
            if (r.chosen) {
                v.backColor = kChosenColor;
                v.foreColor = kWhite;
            }
            break;
        case 1:
            v.text = r.formula;
            break;
        case 2:
            v.text = kindCaption;
            break;
        case 3:
            v.text = modeWord(r.kill);
            break;
        case 4:
            v.text = r.calcValue;
            v.backColor = r.calcBack;
            v.foreColor = r.calcFore;
            break;
        case 5:
            if (r.rateText) v.text = r.rateText(r.stats, r.totalWeight);
            break;
        case 6:
        case 7:
        case 8:
        case 9:
            if (r.rateText) {
                const int runs[] = {r.stats.maxMissRun, r.stats.maxHitRun, r.stats.lastMissRun,
                                    r.stats.lastHitRun};
                v.text = QString::number(runs[col - 6]);
            }
            break;
        case 10:
            v.text = QString::number(r.idx);
            break;
        default:
            break;
        }
        return v;
    }
};

// The grid's cell provider while it lists formulas.
struct RowsProvider {
    std::shared_ptr<Rows> rows;
    FlexGridModel::CellValue operator()(int row, int col) const { return rows->cell(row, col); }
};

// The rows `grid` lists, null when it lists none.
Rows* rowsOf(const FlexGridModel& grid) {
    const RowsProvider* provider = grid.cellProvider().target<RowsProvider>();
    return provider ? provider->rows.get() : nullptr;
}

QString heldRateText(const FormulaStats& s, qint64 total) {
    return QStringLiteral("%1% (%2/%3)").arg(vb::singleText(s.rate)).arg(s.hitWeight).arg(total);
}

// Writes into a stored cell of columns `first`..`last` of `row` what the
// rows now show there: the stored cell hides them.
void writeStoredTexts(FlexGridModel& grid, const Rows& rows, int row, int first, int last) {
    for (int c = first; c <= last; ++c)
        if (grid.isStored(row, c)) grid.setTextMatrix(row, c, rows.cell(row, c).text);
}

std::vector<int> writeRows(FlexGridModel& grid, const Context& context,
                           const std::vector<FormulaRecord>& formulas, const FormulaState& state,
                           bool whiteCalcColumn) {
    // Columns 4 to 9 keep what the rows showed there before.
    auto rows = std::make_shared<Rows>();
    if (const Rows* old = rowsOf(grid)) *rows = *old;
    rows->kindCaption = context.kindCaption;
    rows->rows.resize(formulas.size());
    std::vector<int> rowIdx;
    rowIdx.reserve(formulas.size());
    for (size_t i = 0; i < formulas.size(); ++i) {
        const FormulaRecord& f = formulas[i];
        Row& r = rows->rows[i];
        r.formula = context.showChinese ? f.gongshiCN : f.gongshi;
        r.idx = f.idx;
        r.kill = f.bolKill;
        r.chosen = state.isSelected(context.table, f.idx);
        if (whiteCalcColumn) r.calcBack = kWhite;
        if (context.calcValueColor) r.calcFore = *context.calcValueColor;
        rowIdx.push_back(f.idx);
    }
    grid.setRows(int(formulas.size()) + 1);
    grid.setCols(kCols);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setCellProvider(RowsProvider{rows});
    for (const auto& [row, col] : grid.storedCells()) {
        if (row < 1) continue;
        if (col <= 3 || col == 10) grid.setTextMatrix(row, col, rows->cell(row, col).text);
        if (col == 0) formulachoice::paintChoice(grid, row, rows->rows[size_t(row - 1)].chosen);
        if (col == 4 && whiteCalcColumn) grid.setCellBackColor(row, 4, kWhite);
        if (col == 4 && context.calcValueColor) grid.setCellForeColor(row, 4, *context.calcValueColor);
    }
    return rowIdx;
}

} // namespace

std::vector<int> fill(FlexGridModel& grid, const GameProfile& profile, const Context& context,
                      const std::vector<FormulaRecord>& formulas, FormulaState& state) {
    for (const FormulaRecord& f : formulas)
        state.setSelected(context.table, f.idx, true);
    grid.setRedraw(false);
    const std::vector<int> rowIdx = writeRows(grid, context, formulas, state, true);
    const QString headers[kCols] = {QStringLiteral("序号"),
                                    QStringLiteral("公式"),
                                    QStringLiteral("种类"),
                                    QStringLiteral("生杀"),
                                    QStringLiteral("计算值"),
                                    context.weighted ? QStringLiteral("正确率（加权算法）")
                                                     : QStringLiteral("正确率"),
                                    QStringLiteral("最大连错"),
                                    QStringLiteral("最大连对"),
                                    QStringLiteral("最后连错"),
                                    QStringLiteral("最后连对"),
                                    QString()};
    for (int c = 0; c < kCols; ++c) {
        grid.setTextMatrix(0, c, headers[c]);
        grid.setColWidthTwips(c, profile.formulaGridWidths.at(size_t(c)));
    }
    grid.setRedraw(true);
    return rowIdx;
}

std::vector<int> refillRows(FlexGridModel& grid, const Context& context,
                            const std::vector<FormulaRecord>& formulas, const FormulaState& state) {
    grid.setRedraw(false);
    const std::vector<int> rowIdx = writeRows(grid, context, formulas, state, false);
    grid.setColWidthTwips(10, 0);
    grid.setRedraw(true);
    return rowIdx;
}

void renumberRows(FlexGridModel& grid, std::vector<int>& rowIdx, const QHash<int, int>& renumbered) {
    Rows* rows = rowsOf(grid);
    for (size_t r = 0; r < rowIdx.size(); ++r) {
        rowIdx[r] = renumbered.value(rowIdx[r], rowIdx[r]);
        const int row = int(r) + 1;
        if (rows && r < rows->rows.size()) {
            rows->rows[r].idx = rowIdx[r];
            writeStoredTexts(grid, *rows, row, 10, 10);
        } else {
            grid.setTextMatrix(row, 10, QString::number(rowIdx[r]));
        }
    }
    grid.refresh();
}

void writeStatistics(FlexGridModel& grid, int row, const QString& calcValue, const FormulaStats& stats,
                     qint64 totalWeight, RateText rateText) {
    Rows* rows = rowsOf(grid);
    if (!rows || row < 1 || row > int(rows->rows.size())) {
        const bool any = rateText != nullptr;
        grid.setTextMatrix(row, 4, calcValue);
        grid.setTextMatrix(row, 5, any ? rateText(stats, totalWeight) : QString());
        grid.setTextMatrix(row, 6, any ? QString::number(stats.maxMissRun) : QString());
        grid.setTextMatrix(row, 7, any ? QString::number(stats.maxHitRun) : QString());
        grid.setTextMatrix(row, 8, any ? QString::number(stats.lastMissRun) : QString());
        grid.setTextMatrix(row, 9, any ? QString::number(stats.lastHitRun) : QString());
        return;
    }
    Row& r = rows->rows[size_t(row - 1)];
    r.calcValue = calcValue;
    r.stats = stats;
    r.totalWeight = totalWeight;
    r.rateText = rateText;
    writeStoredTexts(grid, *rows, row, 4, 9);
}

void writeHeldStatistics(FlexGridModel& grid, const Context& context, const std::vector<int>& rowIdx,
                         const FormulaState& state) {
    grid.setRedraw(false);
    const qint64 total = state.totalWeight(context.table, context.kill);
    for (size_t i = 0; i < rowIdx.size(); ++i) {
        const int idx = rowIdx[i];
        const FormulaStats* s = state.stats(context.table, context.kill, idx);
        writeStatistics(grid, int(i) + 1, state.calcValue(context.table, context.kill, idx),
                        s ? *s : FormulaStats{}, total, s ? heldRateText : nullptr);
    }
    grid.setRedraw(true);
}

} // namespace formulagrid
