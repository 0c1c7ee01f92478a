/*
 * Builds the export lines and writes both text exports through one routine, which checks the
 * issue, frames the lines and writes the file. The grid export first reads formula and run texts
 * from the grid and pads them into lines; lines given ready made go straight to that routine. The
 * workbook source reads the grid directly and shares none of this.
 */
#include "formulas/formulaExport.h"

#include "model/gameProfile.h"
#include "formulas/formulaGrid.h"
#include "formulas/formulaText.h"
#include "history/issue.h"
#include "platform/flexGridModel.h"
#include "platform/textfile.h"

#include <QDir>

namespace formulaexport {

namespace {

constexpr int kLinesPerBlock = 50;
const QChar kIdeographicBlank(0x3000);
const QChar kDash(0x2014);

Expected<QString> writeExport(const GameProfile& profile, const QString& folder, const QString& issueText,
                              const QString& fileName, const QStringList& formulaLines) {
    // The issue names the file: anything else could name a path elsewhere.
    if (!isValidIssue(issueText))
        return failure(QStringLiteral("期号“%1”不是有效的期号，公式没有导出。").arg(issueText));
    const QString path = QDir(folder).filePath(fileName);
    // The path returned keeps the form QDir gave it; only the message shows it with the system's
    // own separators.
    if (const Expected<> written = textfile::writeLines(path, framedLines(profile, formulaLines)); !written)
        return failure(
            QStringLiteral("无法写入文件：%1\n%2").arg(QDir::toNativeSeparators(path), written.error()));
    return path;
}

} // namespace

QStringList allKindsTables(const GameProfile& profile) { return profile.exportKindOrder; }

QString header(const GameProfile& profile) {
    return QStringLiteral("本组公式由《%1Quantilo》软件搜索而来").arg(profile.textName);
}

QString separator(const GameProfile& profile, int count) {
    return QString(12, kDash) + QString::number(count) + QString(14, kDash) +
           QStringLiteral("本公式由《%1Quantilo》生成").arg(profile.textName);
}

QStringList framedLines(const GameProfile& profile, const QStringList& formulaLines) {
    QStringList lines{header(profile), QString()};
    int n = 0;
    for (const QString& line : formulaLines) {
        lines << line;
        if (++n % kLinesPerBlock == 0) lines << separator(profile, n);
    }
    // Written even right after a block's separator: 50 lines end with two separators that both say
    // 50, 120 lines have them at 50, 100 and 120, and an empty list has one that says 0.
    lines << separator(profile, n);
    return lines;
}

QString allKindsLine(const QString& gongshiCN, int lastHitRun) {
    return gongshiCN + QString(11, kIdeographicBlank) + QStringLiteral("连准：%1期").arg(lastHitRun);
}

QStringList gridLines(const QStringList& texts, const QStringList& runs) {
    QStringList lines;
    qsizetype target = texts.isEmpty() ? 0 : texts.first().size() + 10;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i];
        // With a first text of 20 characters the target is 30: a text of 20 gets 11 blanks, one of
        // 30 gets 1 and one of 31 none.
        const qsizetype pad = text.size() <= target ? target - text.size() + 1 : 0;
        // value() gives an empty text where `runs` is shorter than `texts`.
        lines << text + QString(pad, kIdeographicBlank) + QStringLiteral("连准：") + runs.value(i) +
                     QStringLiteral("期");
        // Set after the 50th line is built, so that line still uses the old target and the 51st is
        // the first to use the new one.
        if ((i + 1) % kLinesPerBlock == 0) target = text.size() + 10;
    }
    return lines;
}

QString allKindsFileName(const GameProfile& profile, const QString& issueText) {
    return issueText + QStringLiteral("期") + profile.textName + QStringLiteral("公式.txt");
}

QString gridFileName(const GameProfile& profile, const QString& issueText, const QString& kindWords) {
    if (!profile.procedures.formulaText.gridFileNamesKind) return allKindsFileName(profile, issueText);
    return issueText + QStringLiteral("期") + profile.textName + kindWords + QStringLiteral("公式.txt");
}

QString gridKindWords(const GameProfile& profile, int option, bool direct, bool kill) {
    return kindWords(profile, option, direct ? 0 : 1) + modeWord(kill);
}

Expected<QString> exportLines(const GameProfile& profile, const QString& folder, const QString& issueText,
                              const QStringList& formulaLines) {
    return writeExport(profile, folder, issueText, allKindsFileName(profile, issueText), formulaLines);
}

Expected<QString> exportGrid(const GameProfile& profile, const FlexGridModel& grid, const QString& folder,
                             const QString& issueText, const QString& kindWords) {
    QStringList texts;
    QStringList runs;
    // Starts below the header row. Both lists grow together, so one index names the same formula
    // in each; a grid without formulas still writes a framed file.
    for (int r = 1; r < grid.rows(); ++r) {
        // The text is taken as the grid shows it, in whichever form the listing used.
        texts << grid.textMatrix(r, 1);
        runs << grid.textMatrix(r, formulagrid::kLastHitCol);
    }
    return writeExport(profile, folder, issueText, gridFileName(profile, issueText, kindWords),
                       gridLines(texts, runs));
}

sheet::SheetSource formulaGridSheet(const FlexGridModel& grid) {
    sheet::SheetSource src;
    src.rows = grid.rows();
    // Leaves out the idx column; the maximum keeps a grid without columns from giving -1.
    src.cols = std::max(0, grid.cols() - 1);
    // Cells are read when asked for, so the source gives the grid's texts as they are then.
    src.cell = [&grid](int r, int c) { return sheet::SheetCell{grid.textMatrix(r, c)}; };
    return src;
}

} // namespace formulaexport
