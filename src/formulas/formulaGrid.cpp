#include "formulas/formulaGrid.h"

#include "model/gameProfile.h"
#include "formulas/formulaChoice.h"
#include "formulas/formulaText.h"
#include "platform/flexGridModel.h"
#include "platform/vbmath.h"

namespace formulagrid {

namespace {

void writeRow(FlexGridModel& grid, int row, const Context& context, const FormulaRecord& f, bool chosen) {
    grid.setTextMatrix(row, 0, QString::number(row));
    formulachoice::paintChoice(grid, row, chosen);
    grid.setTextMatrix(row, 1, context.showChinese ? f.gongshiCN : f.gongshi);
    grid.setTextMatrix(row, 2, context.kindCaption);
    grid.setTextMatrix(row, 3, modeWord(f.bolKill));
    grid.setTextMatrix(row, 10, QString::number(f.idx));
}

std::vector<int> writeRows(FlexGridModel& grid, const Context& context, const std::vector<FormulaRecord>& formulas,
                           const FormulaState& state, bool whiteCalcColumn) {
    std::vector<int> rowIdx;
    rowIdx.reserve(formulas.size());
    grid.setRows(int(formulas.size()) + 1);
    grid.setCols(kCols);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    int row = 0;
    for (const FormulaRecord& f : formulas) {
        ++row;
        rowIdx.push_back(f.idx);
        writeRow(grid, row, context, f, state.isSelected(context.table, f.idx));
        if (whiteCalcColumn)
            grid.setCellBackColor(row, 4, kWhite);
        if (context.calcValueColor)
            grid.setCellForeColor(row, 4, *context.calcValueColor);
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
                                    context.weighted ? QStringLiteral("正确率（加权算法）") : QStringLiteral("正确率"),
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

std::vector<int> refillRows(FlexGridModel& grid, const Context& context, const std::vector<FormulaRecord>& formulas,
                            const FormulaState& state) {
    grid.setRedraw(false);
    const std::vector<int> rowIdx = writeRows(grid, context, formulas, state, false);
    grid.setColWidthTwips(10, 0);
    grid.setRedraw(true);
    return rowIdx;
}

void renumberRows(FlexGridModel& grid, std::vector<int>& rowIdx, const QHash<int, int>& renumbered) {
    for (size_t r = 0; r < rowIdx.size(); ++r) {
        rowIdx[r] = renumbered.value(rowIdx[r], rowIdx[r]);
        grid.setTextMatrix(int(r) + 1, 10, QString::number(rowIdx[r]));
    }
}

void writeHeldStatistics(FlexGridModel& grid, const Context& context, const std::vector<int>& rowIdx,
                         const FormulaState& state) {
    grid.setRedraw(false);
    const qint64 total = state.totalWeight(context.table, context.kill);
    for (size_t i = 0; i < rowIdx.size(); ++i) {
        const int row = int(i) + 1;
        const int idx = rowIdx[i];
        const FormulaStats* s = state.stats(context.table, context.kill, idx);
        grid.setTextMatrix(row, 5,
                           s ? QStringLiteral("%1% (%2/%3)").arg(vb::singleText(s->rate)).arg(s->hitWeight).arg(total)
                             : QString());
        grid.setTextMatrix(row, 6, s ? QString::number(s->maxMissRun) : QString());
        grid.setTextMatrix(row, 7, s ? QString::number(s->maxHitRun) : QString());
        grid.setTextMatrix(row, 8, s ? QString::number(s->lastMissRun) : QString());
        grid.setTextMatrix(row, 9, s ? QString::number(s->lastHitRun) : QString());
        grid.setTextMatrix(row, 4, state.calcValue(context.table, context.kill, idx));
    }
    grid.setRedraw(true);
}

} // namespace formulagrid
