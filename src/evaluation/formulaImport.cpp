// The walk follows the old import's two table names: CurTable, the table of
// the current line, and EvalTable, which a bracket-form line sets to the
// previous line's table and a 下期-form line leaves alone. A line whose table
// differs from EvalTable enters its table: that table is rebuilt first. So a
// run of bracket-form lines of one table rebuilds it once, before its first
// line. A 下期-form line never changes EvalTable, so taken literally every
// such line of another table would rebuild it again, dropping the file's own
// duplicates one line late and costing a rebuild per line: a table is
// rebuilt for 下期-form lines only the first time the import rebuilds it.
//
// Rows are written per table in batches, and every table written is numbered
// once, at the end: the import costs a rebuild per table entered, not per
// line.
#include "evaluation/formulaImport.h"

#include "model/gameProfile.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/verify.h"
#include "evaluation/formulaLineReader.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaRebuild.h"
#include "platform/database.h"
#include "platform/textfile.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <map>
#include <vector>

QString unrecognisedFileName() {
    return QStringLiteral("无法识别公式.txt");
}

bool isFormulaTextName(const QString& path) {
    return path.right(3).toLower() == QLatin1String("txt");
}

Expected<FormulaImport> importFormulaText(db::Database& database, const GameProfile& profile,
                                          FormulaCache& cache, FormulaState& state, const QString& path,
                                          const QString& folder, const ImportStart& start) {
    if (!isFormulaTextName(path))
        return failure(
            QStringLiteral("只能读取扩展名为txt的公式文本文件：\n%1").arg(QDir::toNativeSeparators(path)));
    const Expected<QStringList> lines = textfile::readLines(path);
    if (!lines)
        return failure(QStringLiteral("无法读取公式文本文件：\n%1\n%2")
                           .arg(QDir::toNativeSeparators(path), lines.error()));

    // The held state changes only with the database, once it is committed.
    FormulaState held = state;
    FormulaStore store(database, profile);
    db::Transaction tx(database);
    if (!tx.active()) return failure(QStringLiteral("公式没有导入，数据库没有改动：\n%1").arg(tx.error()));
    auto dbFailure = [](const QString& why) {
        return failure(QStringLiteral("公式没有导入，数据库没有改动：\n%1").arg(why));
    };

    FormulaImport r;
    FormulaLineReader reader(profile, cache, start.table, start.evalTable, start.killMode);
    std::map<QString, std::vector<FormulaRecord>> pending; // rows not yet written, file order
    QStringList written;              // tables the import wrote to, in first-write order
    QHash<QString, bool> modeWhenLeft; // KillMode when the import left each table last
    QSet<QString> rebuilt;
    QString storedTable; // the table the last formula went to

    auto flush = [&](const QString& table) {
        std::vector<FormulaRecord>& rows = pending[table];
        Expected<> stored;
        if (!rows.empty()) stored = store.appendAll(table, rows);
        rows.clear();
        return stored;
    };

    for (const QString& line : *lines) {
        const FormulaLineReader::Line read = reader.read(line);
        if (read.outcome == FormulaLineReader::Outcome::Blank) continue;
        if (read.outcome != FormulaLineReader::Outcome::Formula) {
            r.rejected << read.listed;
            continue;
        }
        if (!storedTable.isEmpty() && storedTable != read.table) modeWhenLeft[storedTable] = reader.killMode();
        if (read.entersTable && !(read.nextDrawForm && rebuilt.contains(read.table))) {
            if (const Expected<> flushed = flush(read.table); !flushed) return dbFailure(flushed.error());
            if (const Expected<> rebuiltNow = DedupeFormulaTable(database, profile, read.table); !rebuiltNow)
                return dbFailure(rebuiltNow.error());
            held.resetTable(read.table);
            rebuilt.insert(read.table);
        }
        pending[read.table].push_back(read.formula);
        if (!written.contains(read.table)) written << read.table;
        storedTable = read.table;
        ++r.stored;
    }
    if (!storedTable.isEmpty()) modeWhenLeft[storedTable] = reader.killMode();
    // Each table written is numbered 1..n, its rows just appended last, with
    // the statistics held for it in the mode in force when the import left it.
    for (const QString& table : written) {
        if (const Expected<> flushed = flush(table); !flushed) return dbFailure(flushed.error());
        if (const auto stored =
                writeBackStatistics(database, profile, table, modeWhenLeft.value(table), held);
            !stored)
            return dbFailure(stored.error());
    }
    if (!tx.commit()) return dbFailure(tx.error());
    state = std::move(held);

    r.killMode = reader.killMode();
    r.unrecognisedPath = QDir(folder).filePath(unrecognisedFileName());
    if (const Expected<> written = textfile::writeLines(r.unrecognisedPath, r.rejected); !written)
        r.unrecognisedError = written.error();
    return r;
}
