// The walk follows the old import's two table names: CurTable, the table of
// the current line, and EvalTable, which a bracket-form line sets to the
// previous line's table and a 下期-form line leaves alone. A line whose table
// differs from EvalTable enters its table: that table is rebuilt first. So a
// run of bracket-form lines of one table rebuilds it once, before its first
// line, and a 下期-form line of another table than EvalTable rebuilds it
// every time, as users of those files know it.
#include "formulas/formulaImport.h"

#include "model/gameProfile.h"
#include "evaluation/formulaCache.h"
#include "evaluation/formulaState.h"
#include "evaluation/verify.h"
#include "formulas/formulaLineReader.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaRebuild.h"
#include "platform/database.h"
#include "platform/textfile.h"

#include <QDir>

namespace {

ImportResult failed(const QString& why) {
    ImportResult r;
    r.error = why;
    return r;
}

} // namespace

QString unrecognisedFileName() {
    return QStringLiteral("无法识别公式.txt");
}

bool isFormulaTextName(const QString& path) {
    return path.right(3).toLower() == QLatin1String("txt");
}

ImportResult importFormulaText(db::Database& database, const GameProfile& profile, FormulaCache& cache,
                               FormulaState& state, const QString& path, const QString& folder,
                               const ImportStart& start) {
    if (!isFormulaTextName(path))
        return failed(
            QStringLiteral("只能读取扩展名为txt的公式文本文件：\n%1").arg(QDir::toNativeSeparators(path)));
    const textfile::ReadResult file = textfile::readLines(path);
    if (!file.ok)
        return failed(
            QStringLiteral("无法读取公式文本文件：\n%1\n%2").arg(QDir::toNativeSeparators(path), file.error));

    // The held state changes only with the database, once it is committed.
    FormulaState held = state;
    FormulaStore store(database, profile);
    db::Transaction tx(database);
    if (!tx.active()) return failed(QStringLiteral("公式没有导入，数据库没有改动：\n%1").arg(tx.error()));
    auto dbFailure = [](const QString& why) {
        return failed(QStringLiteral("公式没有导入，数据库没有改动：\n%1").arg(why));
    };

    ImportResult r;
    FormulaLineReader reader(profile, cache, start.table, start.evalTable, start.killMode);
    QString storedTable; // the table the last formula went to
    std::vector<FormulaRecord> pending; // formulas of storedTable not yet written
    QString error;

    // A run of formulas of one table is stored in one go, before anything
    // else touches the table.
    auto flush = [&] {
        const bool ok = pending.empty() || store.appendAll(storedTable, pending, &error);
        pending.clear();
        return ok;
    };
    // The table left behind: numbered 1..n, its rows just appended last.
    auto leave = [&](const QString& table) {
        return flush() &&
               writeBackStatistics(database, profile, table, reader.killMode(), held, nullptr, &error);
    };

    for (const QString& line : file.lines) {
        const FormulaLineReader::Line read = reader.read(line);
        if (read.outcome == FormulaLineReader::Outcome::Blank) continue;
        if (read.outcome != FormulaLineReader::Outcome::Formula) {
            r.rejected << read.listed;
            continue;
        }
        if (!storedTable.isEmpty() && storedTable != read.table && !leave(storedTable))
            return dbFailure(error);
        if (read.entersTable) {
            if (!flush() || !DedupeFormulaTable(database, profile, read.table, &error))
                return dbFailure(error);
            held.resetTable(read.table);
        }
        pending.push_back(read.formula);
        storedTable = read.table;
        ++r.stored;
    }
    if (!storedTable.isEmpty() && !leave(storedTable)) return dbFailure(error);
    if (!tx.commit()) return dbFailure(tx.error());
    state = std::move(held);

    r.ok = true;
    r.unrecognisedPath = QDir(folder).filePath(unrecognisedFileName());
    QString why;
    if (!textfile::writeLines(r.unrecognisedPath, r.rejected, &why)) r.unrecognisedError = why;
    return r;
}
