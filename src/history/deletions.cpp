// Issues are text of one width, so "after" and "newest" are text order, which
// is what SQLite's default collation compares.
#include "history/deletions.h"

#include "history/history.h"
#include "history/issue.h"
#include "model/gameProfile.h"
#include "platform/database.h"
#include "platform/vbmath.h"

#include <cmath>
#include <functional>
#include <optional>

namespace {

// The text promises an unchanged history, so use it only where nothing has been committed.
std::unexpected<QString> failed(const QString& why) {
    return failure(QStringLiteral("无法删除历史记录，历史记录没有改动：%1").arg(why));
}

// Runs one DELETE in a transaction of its own, or in the caller's.
Expected<DrawDeletion> runDelete(db::Database& database, const QString& sql,
                                 const std::function<void(db::Statement&)>& bind, bool compacts) {
    // Stays empty when the caller already has a transaction open; the commit, and the rollback
    // after a failure, are then the caller's.
    std::optional<db::Transaction> tx;
    if (!database.inTransaction()) {
        tx.emplace(database);
        if (!tx->active()) return failed(tx->error());
    }
    int deleted = 0;
    {
        // The inner block ends the statement's life before the commit, and the count is read right
        // after the DELETE it belongs to.
        db::Statement statement = database.prepare(sql);
        if (bind) bind(statement);
        if (!statement.exec()) return failed(statement.error());
        deleted = database.changes();
    }
    if (tx && !tx->commit()) return failed(tx->error());
    return DrawDeletion{deleted, compacts};
}

// The whole text must be a number, as the Basic's conversion demanded.
std::optional<double> wholeNumberOf(const QString& answer) {
    bool ok = false;
    const double number = answer.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return vb::roundHalfEven(number);
}

} // namespace

// On an empty table max() is NULL, and a comparison with NULL matches no row, so the call succeeds
// with a count of 0.
Expected<DrawDeletion> deleteNewest(db::Database& database) {
    return runDelete(database,
                     QStringLiteral("DELETE FROM Lishi WHERE strQQH = (SELECT max(strQQH) FROM Lishi)"), {},
                     false);
}

Expected<DrawDeletion> deleteAll(db::Database& database) {
    return runDelete(database, QStringLiteral("DELETE FROM Lishi"), {}, false);
}

Expected<DrawDeletion> deleteAfter(db::Database& database, const QString& answer) {
    if (answer.isEmpty()) return failure(QString());
    // The comparison is by text, so an answer of another width would cut at the wrong place: "3"
    // sorts after "2016001".
    if (!isValidIssue(answer)) return failure(issueFormMessage());
    return runDelete(
        database, QStringLiteral("DELETE FROM Lishi WHERE strQQH > ?"),
        [&](db::Statement& s) { s.bind(1, answer); }, true);
}

Expected<DrawDeletion> deleteLast(db::Database& database, const QString& answer) {
    if (answer.isEmpty()) return failure(QString());
    // Rounding comes before the lower limit: "0.6" becomes 1 and is accepted, "0.5" becomes 0 and
    // is refused.
    const std::optional<double> n = wholeNumberOf(answer);
    if (!n || *n < 1)
        return failure(QStringLiteral("删除的期数必须是不小于1的整数，例如输入3，将删除最后的3期历史号码。"));
    // LIMIT takes a 64-bit count; anything beyond it means every draw anyway.
    const qint64 count = *n > 1e18 ? qint64(1e18) : qint64(*n);
    // The subquery picks the newest issues because a DELETE in a standard SQLite build takes no
    // LIMIT of its own.
    return runDelete(
        database,
        QStringLiteral(
            "DELETE FROM Lishi WHERE strQQH IN (SELECT strQQH FROM Lishi ORDER BY strQQH DESC LIMIT ?)"),
        [&](db::Statement& s) { s.bind(1, count); }, true);
}

QString deletionTitle() {
    return QStringLiteral("删除期数");
}

QString deleteAllQuestion(int count) {
    return QStringLiteral("确实要删除全部 %1 期历史号码吗？删除后无法恢复。").arg(count);
}

QString deleteAfterPrompt(const GameProfile& profile) {
    return QStringLiteral("请输入需要删除到的期数(保留到该期），例如‘%1’").arg(profile.exampleIssue);
}

// Walks back from the newest, so `issues` must be in ascending order. With 2015154, 2016001 and
// 2016002, a click on 2016001 proposes 2015154.
QString deleteAfterProposal(const QStringList& issues, qint64 issue) {
    // Issue minus one names no draw at the start of a year ("…000").
    for (qsizetype i = issues.size() - 1; i >= 0; --i)
        if (issues[i].toLongLong() < issue) return issues[i];
    return {};
}

// nullopt means that no question is asked, while an empty string still asks, with nothing
// proposed. A clickedIssue of 0 gives the empty string, as no issue is below 0.
std::optional<QString> deleteAfterProposal(const GameProfile& profile, const History& history,
                                           qint64 clickedIssue) {
    qint64 proposedAfter = clickedIssue;
    if (profile.deleteProposesFromNewest) {
        // Must come before last(), which needs a list that is not empty.
        if (history.isEmpty()) return std::nullopt;
        proposedAfter = history.issues().last().toLongLong();
    }
    return deleteAfterProposal(history.issues(), proposedAfter);
}

QString deleteLastPrompt() {
    return QStringLiteral("请输入需要删除最后多少期历史号码（例如输入3，那么就将删除最后的3期历史号码）");
}

QString deleteLastProposal() {
    return QStringLiteral("1");
}
