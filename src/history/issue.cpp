#include "history/issue.h"

#include "history/History.h"

QString nextIssue(const History& history, const GameProfile& p) {
    if (history.isEmpty()) return {};
    const QString newest = history.issues().back();
    bool ok = false;
    if (history.value(history.count() - 1, QStringLiteral("SQH")) == p.yearDrawCount) {
        const int year = newest.left(4).toInt(&ok);
        if (ok) return QString::number(year + 1) + QStringLiteral("001");
    }
    const qlonglong number = newest.toLongLong(&ok);
    return ok ? QString::number(number + 1) : QString();
}

bool isValidIssue(const QString& issue) {
    if (issue.size() != 7) return false;
    for (const QChar c : issue)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return issue.right(3) != QLatin1String("000");
}

QDate stepDrawDate(const QDate& date, const GameProfile& p) {
    return date.addDays(p.drawStepDays);
}
