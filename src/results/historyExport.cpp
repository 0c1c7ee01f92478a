/*
 * Writes the draws of the history grid to a text file and describes the same grid as cells for a
 * workbook. The text is built and written at once, whereas the workbook source reads the grid only
 * when its cells are asked for. Both rely on one column layout: the issue in column 0, then one
 * column per position, then the result columns.
 */
#include "results/historyExport.h"

#include "model/gameProfile.h"
#include "evaluation/pagedVerify.h"
#include "formulas/formulaStore.h"
#include "history/issue.h"
#include "platform/flexGridModel.h"
#include "platform/textfile.h"

#include <QDir>

namespace historyexport {

QString textFileName(const QString& issueText) {
    return QStringLiteral("更新至") + issueText + QStringLiteral("期历史号码.txt");
}

QString textLine(const GameProfile& profile, const QString& issue, const QStringList& numbers) {
    QString line = issue + QLatin1Char(' ');
    for (const QString& n : numbers) {
        // Without the two-digit form, issue 001 with 3, 5 and 8 gives "001 358"; with it the line
        // is "001 03 05 08 ", ending in a blank.
        if (!profile.historyLineTwoDigits) {
            line += n;
            continue;
        }
        bool ok = false;
        const int value = n.toInt(&ok);
        // Text that is not a number is written unchanged, so an empty cell adds only its blank.
        line += (ok ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : n) + QLatin1Char(' ');
    }
    return line;
}

QStringList textLines(const GameProfile& profile, const FlexGridModel& grid) {
    QStringList lines;
    QStringList numbers;
    for (int r = 1; r < grid.rows(); ++r) {
        numbers.clear();
        for (int c = 1; c <= profile.positions; ++c)
            numbers << grid.textMatrix(r, c);
        lines << textLine(profile, grid.textMatrix(r, 0), numbers);
    }
    return lines;
}

Expected<QString> exportText(const GameProfile& profile, const FlexGridModel& grid, const QString& folder,
                             const QString& issueText) {
    // The issue names the file: anything else could name a path elsewhere.
    if (!isValidIssue(issueText))
        return failure(QStringLiteral("期号“%1”不是有效的期号，历史号码没有导出。").arg(issueText));
    const QString path = QDir(folder).filePath(textFileName(issueText));
    if (const Expected<> written = textfile::writeLines(path, textLines(profile, grid)); !written)
        return failure(
            QStringLiteral("无法写入文件：%1\n%2").arg(QDir::toNativeSeparators(path), written.error()));
    return path;
}

QStringList resultColumnTexts(const GameProfile& profile, const FlexGridModel& grid,
                              const std::vector<FormulaRecord>& formulas, int first) {
    QStringList texts;
    // A grid without result columns gives 0 or less here, and the loop then adds nothing.
    const int columns = grid.cols() - (profile.positions + 1);
    // With 10 result columns, first = 11 and 13 formulas, the texts are those of formulas 11 to
    // 13. Since first counts from 1, a value of 0 ends the loop at once.
    for (int i = 0; i < columns && first + i >= 1 && first + i <= int(formulas.size()); ++i)
        texts << formulas[std::size_t(first + i - 1)].gongshiCN;
    return texts;
}

sheet::SheetSource historySheet(const GameProfile& profile, const FlexGridModel& grid,
                                const QStringList& formulaTexts) {
    const std::vector<int> palette = resultPalette();
    const int success = palette[kSuccessColour];
    const int failure = palette[kFailureColour];
    const int gridRows = grid.rows();
    const int firstResult = profile.positions + 1;
    sheet::SheetSource src;
    // The extra row for the formula texts exists only when there is a draw below the header and a
    // text to show.
    src.rows = gridRows + (gridRows > 1 && !formulaTexts.isEmpty() ? 1 : 0);
    src.cols = grid.cols();
    src.constantMemory = true;
    // The grid is captured by reference but the texts and row count by value, so a grid that
    // changes before the export would no longer fit the size given above.
    src.cell = [&grid, gridRows, firstResult, success, failure, formulaTexts](int r, int c) {
        sheet::SheetCell out;
        if (r < gridRows) {
            const FlexGridModel::CellValue v = grid.cell(r, c);
            out.text = v.text;
            out.asText = c == 0; // the issue
            // Any other background is dropped, so those cells keep the default of a new sheet
            // cell.
            if (v.backColor == success || v.backColor == failure) out.backColor = v.backColor;
        } else if (c >= firstResult && c - firstResult < formulaTexts.size()) {
            // With 5 positions the first result column is 6 and takes text 0; columns 0 to 5 of
            // this row stay empty.
            out.text = formulaTexts[c - firstResult];
        }
        return out;
    };
    return src;
}

} // namespace historyexport
