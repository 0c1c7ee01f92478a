// The old update emptied the tables as soon as the file was large enough and
// then read it, so a page that was no formula file left the library empty.
// Here the whole file is read into memory first and the tables are replaced
// in one transaction only when it gave formulas. No table is rebuilt and no
// statistic written while reading: each table gets idx 1..n in file order at
// once, which is what the old numbering at the next evaluation came to.
#include "evaluation/formulaUpdate.h"

#include "evaluation/formulaLineReader.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "model/gameProfile.h"
#include "platform/database.h"
#include "platform/textfile.h"
#include "platform/transaction.h"

#include <QDir>

#include <map>
#include <utility>
#include <vector>

namespace {

const QString kUnchanged = QStringLiteral("公式没有改动。");

FormulaUpdateResult failed(const QString& why, bool addressFailed = false) {
    FormulaUpdateResult r;
    r.message = why;
    r.addressFailed = addressFailed;
    return r;
}

struct Collection {
    std::map<QString, std::vector<FormulaRecord>> tables; // file order within each table
    int stored = 0;
    int skipped = 0;
    bool killMode = true; // the reader's after the last line
};

Collection readCollection(const GameProfile& profile, FormulaCache& cache, const QStringList& lines,
                          const QString& table, bool killMode) {
    Collection c;
    FormulaLineReader reader(profile, cache, table, table, killMode);
    for (const QString& line : lines) {
        FormulaLineReader::Line read = reader.read(line);
        if (read.outcome == FormulaLineReader::Outcome::Blank) continue;
        if (read.outcome != FormulaLineReader::Outcome::Formula) {
            ++c.skipped;
            continue;
        }
        std::vector<FormulaRecord>& list = c.tables[read.table];
        if (list.size() >= size_t(kMaxFormulas)) {
            ++c.skipped;
            continue;
        }
        list.push_back(std::move(read.formula));
        ++c.stored;
    }
    c.killMode = reader.killMode();
    return c;
}

// Empties every formula table and stores the collection, each table numbered
// from 1; the statistics start at zero, as a newly added formula's do.
Expected<> replaceTables(db::Database& database, const GameProfile& profile, const Collection& c) {
    db::Transaction tx(database);
    if (!tx.active()) return failure(tx.error());
    for (const QString& table : profile.formulaTables())
        if (Expected<> emptied = database.exec(QStringLiteral("DELETE FROM %1").arg(table)); !emptied)
            return emptied;
    FormulaStore store(database, profile);
    for (const auto& [table, formulas] : c.tables)
        if (Expected<> stored = store.appendAll(table, formulas); !stored) return stored;
    if (!tx.commit()) return failure(tx.error());
    return {};
}

} // namespace

QString formulaUpdateQuestion(const GameProfile& profile) {
    return QStringLiteral(
               "确实要在线更新公式吗？因为%1开奖频繁，该公式可能并不是当前最新的，因此自己搜索会更有"
               "时效性（软件已经设置了默认搜索的参数，也可以手动变更）。同意更新将删除软件中现有的所"
               "有公式，并可能要花费一段时间，网络不通或者我方服务器更新不及时可能都造成更新失败！")
        .arg(profile.textName);
}

QString formulaUpdateTitle() {
    return QStringLiteral("读入历史");
}

QString formulaUpdateWork() {
    return QStringLiteral("公式在线更新");
}

QString formulaUpdateProgress() {
    return QStringLiteral("正在下载公式文件……");
}

QString formulaUpdateStopped() {
    return QStringLiteral("公式在线更新已按要求停止，") + kUnchanged;
}

QString formulaAddressPrompt() {
    return QStringLiteral(
        "请输入公式文件的下载地址（以 http:// 或 https:// 开头），输入一次后软件会记住它：");
}

FormulaUpdateResult updateFormulas(db::Database& database, const GameProfile& profile, FormulaCache& cache,
                                   FormulaState& state, const web::FetchResult& fetched,
                                   const QString& folder, const QString& table, bool killMode,
                                   filewrite::WriteCall write) {
    const QString name = profile.procedures.formulaUpdateFile;
    if (name.isEmpty()) return failed(QStringLiteral("本软件没有公式在线更新。"));
    if (!fetched.ok)
        return failed(QStringLiteral("无法下载公式文件（%1），").arg(fetched.error) + kUnchanged,
                      fetched.addressMayBeAtFault());

    const QString path = QDir(folder).filePath(name);
    if (const Expected<> written = filewrite::replaceFile(path, fetched.bytes, write); !written)
        return failed(
            QStringLiteral("无法写入文件 %1（%2），").arg(QDir::toNativeSeparators(path), written.error()) +
            kUnchanged);
    if (fetched.bytes.size() < kMinFormulaFileBytes)
        return failed(QStringLiteral("下载的文件只有 %1 字节，不是公式文件，").arg(fetched.bytes.size()) +
                          kUnchanged,
                      true);
    const Expected<QStringList> lines = textfile::readLines(path);
    if (!lines)
        return failed(QStringLiteral("下载的文件 %1 不是公式文本（%2），")
                              .arg(QDir::toNativeSeparators(path), lines.error()) +
                          kUnchanged,
                      true);

    const Collection c = readCollection(profile, cache, *lines, table, killMode);
    if (c.stored == 0) return failed(QStringLiteral("下载的文件中没有可以使用的公式，") + kUnchanged, true);
    if (const Expected<> replaced = replaceTables(database, profile, c); !replaced)
        return failed(QStringLiteral("无法写入公式（%1），").arg(replaced.error()) + kUnchanged);
    for (const QString& t : profile.formulaTables())
        state.resetTable(t);

    FormulaUpdateResult r;
    r.replaced = true;
    r.stored = c.stored;
    r.skipped = c.skipped;
    r.killMode = c.killMode;
    if (r.skipped > 0)
        r.message =
            QStringLiteral("公式已更新，共 %1 条；有 %2 行无法识别，已跳过。").arg(r.stored).arg(r.skipped);
    return r;
}
