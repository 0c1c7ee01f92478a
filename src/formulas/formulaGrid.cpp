#include "formulas/formulaGrid.h"

#include "formulas/formulaChoice.h"
#include "formulas/formulaText.h"
#include "model/gameProfile.h"
#include "platform/flexGridModel.h"
#include "platform/vbmath.h"

#include <memory>

namespace formulagrid {

namespace {

// What a run wrote beside its rows' own statistics, the same for all of
// them: the rows hold it once.
struct RunShown {
    qint64 totalWeight = 0;
    RateText rateText = nullptr; // none: columns 5 to 12 are empty
    std::optional<ChanceFigures> chance; // none: the chance columns are empty
    bool operator==(const RunShown&) const = default;
};

// What one grid row shows: the listed formula and what was last written
// into columns 4 to 12. A full table has tens of thousands of rows, each
// byte of one some tens of kilobytes.
struct Row {
    QString formula; // in the form the listing showed
    int idx = 0;
    bool kill = true;
    bool chosen = true;
    int calcBack = -1; // colours of column 4
    int calcFore = -1;
    int shown = -1; // its RunShown among the rows'; none: columns 5 to 12 are empty
    QString calcValue;
    FormulaStats stats;
};

// The figures beside chance of `r`, written with `run`, where it shows them.
std::optional<FormulaChance> figuresOf(const Row& r, const RunShown* run) {
    if (!run || !run->rateText || !run->chance) return std::nullopt;
    return formulaChance(*run->chance, r.stats.hitWeight, r.stats.noNumber);
}

// What grid row `row`, showing `r` as `run` wrote it (none before a run),
// shows in column `col`.
FlexGridModel::CellValue rowCell(const Row& r, const RunShown* run, const QString& kindCaption, int row,
                                 int col) {
    FlexGridModel::CellValue v;
    const RateText rateText = run ? run->rateText : nullptr;
    const std::optional<FormulaChance> figures = figuresOf(r, run);
    // Below chance: every text but the number and the 计算值 in grey.
    if (figures && belowChance(figures->excess) && col != 0 && col != 4) v.foreColor = kBelowChanceColor;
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
    case kRateCol:
        if (rateText) v.text = rateText(r.stats, run->totalWeight);
        break;
    case kBaselineCol:
        if (figures) v.text = baselineText(figures->baseline);
        break;
    case kExcessCol:
        if (figures) v.text = excessText(figures->excess);
        break;
    case kZCol:
        if (figures) v.text = zText(figures->z);
        break;
    case kMaxMissCol:
    case kMaxHitCol:
    case kLastMissCol:
    case kLastHitCol:
        if (rateText) {
            const int runs[] = {r.stats.maxMissRun, r.stats.maxHitRun, r.stats.lastMissRun,
                                r.stats.lastHitRun};
            v.text = QString::number(runs[col - kMaxMissCol]);
        }
        break;
    case kIdxCol:
        v.text = QString::number(r.idx);
        break;
    default:
        break;
    }
    return v;
}

// The rows of a listing from grid row 1 on; the header row is stored.
struct Rows {
    QString kindCaption;
    std::vector<Row> rows;
    std::vector<RunShown> shown; // what the rows' writes wrote beside them

    // The place of `run` among `shown`, shared with the rows written just
    // before with the same.
    int share(const RunShown& run) {
        if (shown.empty() || !(shown.back() == run)) shown.push_back(run);
        return int(shown.size()) - 1;
    }

    FlexGridModel::CellValue cell(int row, int col) const {
        if (row < 1 || row > int(rows.size())) return {};
        const Row& r = rows[size_t(row - 1)];
        return rowCell(r, r.shown < 0 ? nullptr : &shown[size_t(r.shown)], kindCaption, row, col);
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
    // Columns 4 to 12 keep what the rows showed there before.
    auto rows = std::make_shared<Rows>();
    if (const Rows* old = rowsOf(grid)) *rows = *old;
    rows->kindCaption = context.kindCaption;
    rows->rows.resize(formulas.size());
    std::vector<int> rowIdx;
    rowIdx.reserve(formulas.size());
    const FormulaState::View held = state.view(context.table, context.kill);
    for (size_t i = 0; i < formulas.size(); ++i) {
        const FormulaRecord& f = formulas[i];
        Row& r = rows->rows[i];
        r.formula = context.showChinese ? f.gongshiCN : f.gongshi;
        r.idx = f.idx;
        r.kill = f.bolKill;
        r.chosen = held.isSelected(f.idx);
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
        if (col <= 3 || col == kIdxCol) grid.setTextMatrix(row, col, rows->cell(row, col).text);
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
                                    QStringLiteral("基准"),
                                    QStringLiteral("超基准"),
                                    QStringLiteral("Z值"),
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
    grid.setColWidthTwips(kIdxCol, 0);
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
            writeStoredTexts(grid, *rows, row, kIdxCol, kIdxCol);
        } else {
            grid.setTextMatrix(row, kIdxCol, QString::number(rowIdx[r]));
        }
    }
    grid.refresh();
}

void writeStatistics(FlexGridModel& grid, int row, const QString& calcValue, const FormulaStats& stats,
                     qint64 totalWeight, RateText rateText, const ChanceFigures* chance) {
    Rows* rows = rowsOf(grid);
    const RunShown run{totalWeight, rateText, chance ? std::optional(*chance) : std::nullopt};
    if (!rows || row < 1 || row > int(rows->rows.size())) {
        // A grid that lists no rows of its own shows the same texts as one.
        Row r;
        r.calcValue = calcValue;
        r.stats = stats;
        for (int c = 4; c <= kLastHitCol; ++c)
            grid.setTextMatrix(row, c, rowCell(r, &run, QString(), row, c).text);
        return;
    }
    Row& r = rows->rows[size_t(row - 1)];
    r.calcValue = calcValue;
    r.stats = stats;
    r.shown = rows->share(run);
    writeStoredTexts(grid, *rows, row, 4, kLastHitCol);
}

QString headerToolTip(int col) {
    switch (col) {
    case kBaselineCol:
        return QStringLiteral("随机选一个号码，在同样的期数和权重下所能达到的正确率。"
                              "公式算不出号码的期（如余数为负）结果是注定的（杀号必对、留号必错），"
                              "这些期的基准按注定的结果算。公式的正确率要高过它，才说明比碰运气强。");
    case kExcessCol:
        return QStringLiteral("正确率减去基准，单位为百分点。"
                              "为负的公式不如随机选号，整行以灰色显示。");
    case kZCol:
        return QStringLiteral("公式的对数（按正确率的权重）比随机选号期望的对数多出几个标准差。"
                              "大量公式中总有少数凭运气达到 2 以上，搜索出的公式日后可能回落到基准。");
    default:
        return QString();
    }
}

QString chanceLine(const Context& context, const std::vector<int>& rowIdx, const FormulaState& state) {
    const FormulaState::View held = state.view(context.table, context.kill);
    const ChanceFigures* chance = held.chance();
    if (!chance) return QString();
    int atLeast2 = 0;
    for (int idx : rowIdx) {
        const FormulaStats* s = held.stats(idx);
        const std::optional<double> z =
            s ? formulaChance(*chance, s->hitWeight, s->noNumber).z : std::nullopt;
        if (z && *z >= 2) ++atLeast2;
    }
    return chanceSummary(int(rowIdx.size()), atLeast2);
}

void writeHeldStatistics(FlexGridModel& grid, const Context& context, const std::vector<int>& rowIdx,
                         const FormulaState& state) {
    grid.setRedraw(false);
    const FormulaState::View held = state.view(context.table, context.kill);
    for (size_t i = 0; i < rowIdx.size(); ++i) {
        const int idx = rowIdx[i];
        const FormulaStats* s = held.stats(idx);
        writeStatistics(grid, int(i) + 1, held.calcValue(idx), s ? *s : FormulaStats{}, held.totalWeight(),
                        s ? heldRateText : nullptr, held.chance());
    }
    grid.setRedraw(true);
}

} // namespace formulagrid
