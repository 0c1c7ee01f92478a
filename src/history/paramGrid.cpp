#include "history/paramGrid.h"

#include "history/history.h"
#include "model/paramTable.h"
#include "platform/flexGridModel.h"

void fillParamGrid(FlexGridModel& grid, const ParamTable& table, const History& history) {
    grid.setRedraw(false);
    grid.setRows(table.gridRows());
    grid.setCols(table.gridCols());
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.clear();
    for (size_t c = 0; c < table.colWidths.size(); ++c)
        grid.setColWidthTwips(int(c), table.colWidths[c]);
    for (const auto& [col, alignment] : table.colAlignments)
        grid.setColAlignment(col, alignment);

    const int total = table.positions() + 1;
    for (int i = 1; i <= table.positions(); ++i)
        grid.setTextMatrix(0, i, table.positionNames[i - 1]);
    grid.setTextMatrix(0, total, QStringLiteral("总位"));

    const int newest = history.count() - 1;
    auto valueOf = [&](const QString& code) {
        if (newest < 0 || code.isEmpty() || history.column(code) < 0) return QString();
        return QString::number(history.value(newest, code));
    };
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const ParamRow& row = table.rows[r];
        const int gridRow = int(r) + 1;
        grid.setTextMatrix(gridRow, 0, row.label);
        for (qsizetype i = 0; i < row.positionCodes.size() && i < table.positions(); ++i)
            grid.setTextMatrix(gridRow, int(i) + 1, valueOf(row.positionCodes[i]));
        grid.setTextMatrix(gridRow, total, valueOf(row.totalCode));
    }
    grid.setRedraw(true);
}
