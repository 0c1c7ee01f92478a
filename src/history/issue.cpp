/*
 * Works out the issue and date that follow the newest stored draw, and checks and writes issues
 * and date boxes. The newest draw is taken to be the last in the history, and an empty history
 * gives no next issue or date. The digit helpers also serve the import's row reading, where
 * allAsciiDigits has to come before asciiDigitsValue.
 */
#include "history/issue.h"

#include "history/history.h"
#include "platform/vbmath.h"

QString nextIssue(const History& history, const GameProfile& p) {
    if (history.isEmpty()) return {};
    const QString newest = history.issues().back();
    bool ok = false;
    // A game that stores no serial column (SQH) ends its year on the issue's
    // own serial.
    const int serial = history.column(QStringLiteral("SQH")) >= 0
                           ? history.value(history.count() - 1, QStringLiteral("SQH"))
                           : newest.right(3).toInt();
    // After the year's last draw the serial starts again: with 154 draws a year, 2004154 is
    // followed by 2005001, while 2004153 simply counts on to 2004154.
    if (serial == p.yearDrawCount) {
        const int year = newest.left(4).toInt(&ok);
        if (ok) return QString::number(year + 1) + QStringLiteral("001");
    }
    const qlonglong number = newest.toLongLong(&ok);
    return ok ? QString::number(number + 1) : QString();
}

bool isValidIssue(const QString& issue) {
    return issue.size() == 7 && allAsciiDigits(issue) && issue.right(3) != QLatin1String("000");
}

QString issueText(int year, int serial) {
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(serial, 3, 10, QLatin1Char('0'));
}

// Narrower than QChar::isDigit, which also accepts full-width and other scripts' digits.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allAsciiDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (!isAsciiDigit(c)) return false;
    return true;
}

// Expects digits only, few enough for an int; empty text gives 0.
int asciiDigitsValue(QStringView s) {
    int v = 0;
    for (const QChar c : s)
        v = v * 10 + (c.unicode() - '0');
    return v;
}

QString issueFormMessage() {
    return QStringLiteral("期号必须是七位数字：四位年份加三位期数（从001开始），例如 2016001。");
}

namespace {

bool formHasYear(const GameProfile& p) {
    return p.procedures.entry.dateBoxFormat.contains(QLatin1Char('y'));
}

} // namespace

QString writeDateBox(const QDate& date, const GameProfile& p) {
    // The box's own format is applied only when it has no year.
    return formHasYear(p) ? vb::formatDate(date) : date.toString(p.procedures.entry.dateBoxFormat);
}

QString dateBoxMessage(const GameProfile& p) {
    return QStringLiteral("日期无效，请按 %1 格式输入。").arg(p.procedures.entry.dateBoxFormat.toUpper());
}

QDate stepDrawDate(const QDate& date, const GameProfile& p) {
    return date.addDays(p.drawStepDays);
}

std::optional<QDate> nextDrawDate(const History& history, const GameProfile& p) {
    if (history.isEmpty()) return std::nullopt;
    const int newest = history.count() - 1;
    const QDate date(history.value(newest, QStringLiteral("NF")), history.value(newest, QStringLiteral("YF")),
                     history.value(newest, QStringLiteral("RQ")));
    // Stored values that form no real date, such as month 0, give no next date.
    if (!date.isValid()) return std::nullopt;
    return stepDrawDate(date, p);
}
