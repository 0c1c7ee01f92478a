#include "support/drawPage.h"

#include <QFile>

namespace {

const char* const kWeekdays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

std::vector<int> digitsOf(const QString& issue, int positions) {
    const qlonglong n = issue.toLongLong();
    std::vector<int> digits;
    for (int i = 0; i < positions; ++i)
        digits.push_back(int((n * (i + 3) + i * 7) % 10));
    return digits;
}

std::vector<PageDraw> yearDraws(int year, int first, int last, int positions) {
    const QDate day(year, 1, 1);
    std::vector<PageDraw> draws;
    for (int n = first; n <= last; ++n) {
        const QString issue = QStringLiteral("%1%2").arg(year).arg(n, 3, 10, QLatin1Char('0'));
        draws.push_back({issue, day.addDays(n - 1), digitsOf(issue, positions), {}, {}});
    }
    return draws;
}

// The whitespace between a row's cells is text of the page: it is what
// separates the digits.
QByteArray drawPage(const std::vector<PageDraw>& draws, int numberChars) {
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>开奖走势</title>\n"
                       "<style>td { color: #333 }</style></head>\n<body>\n"
                       "<div class=\"nav\">首页 &gt; 开奖走势 &amp; 号码</div>\n");
    if (!draws.empty())
        html += QStringLiteral("<script>var first = \"%1\";</script>\n").arg(draws.front().issue);
    html +=
        QStringLiteral("<table>\n<tr><th>期号</th><th>开奖日期</th><th>星期</th><th>开奖号码</th></tr>\n");
    for (const PageDraw& d : draws) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td>")
                    .arg(d.issue,
                         d.dateText.isEmpty() ? d.date.toString(QStringLiteral("yyyy-MM-dd")) : d.dateText,
                         QString::fromUtf8(kWeekdays[d.date.isValid() ? d.date.dayOfWeek() - 1 : 0]));
        if (!d.digitText.isEmpty()) {
            html += QStringLiteral("<td>%1</td>").arg(escaped(d.digitText));
        } else {
            for (size_t i = 0; i < d.digits.size(); ++i)
                html += QStringLiteral("%1<td>%2</td>")
                            .arg(i == 0 ? QString() : QStringLiteral(" "))
                            .arg(d.digits[i], numberChars, 10, QLatin1Char('0'));
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n<p>共 %1 期</p>\n</body></html>\n").arg(draws.size());
    return html.toUtf8();
}

// Each row ends with the digit sum, as the game's own tables do, so that
// something follows the third digit.
QByteArray threeDigitPage(const std::vector<PageDraw>& draws) {
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>3D走势图</title>\n"
                       "<style>td { color: #333 }</style></head>\n<body>\n"
                       "<div class=\"nav\">首页 &gt; 走势图 &amp; 直选</div>\n");
    auto marker = [](const QString& issue) { return issue.left(4) + QLatin1Char('-') + issue.mid(4); };
    if (!draws.empty())
        html += QStringLiteral("<script>var first = \"%1\";</script>\n").arg(marker(draws.front().issue));
    html +=
        QStringLiteral("<table>\n<tr><th>开奖日期</th><th>期号</th><th>百位</th><th>十位</th><th>个位</th>"
                       "<th>和值</th></tr>\n");
    for (const PageDraw& d : draws) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td>")
                    .arg(d.dateText.isEmpty() ? d.date.toString(QStringLiteral("yyyy-MM-dd")) : d.dateText,
                         marker(d.issue));
        int sum = 0;
        if (!d.digitText.isEmpty()) {
            html += QStringLiteral("<td>%1</td>").arg(escaped(d.digitText));
        } else {
            for (const int digit : d.digits) {
                html += QStringLiteral("<td>%1</td>").arg(digit);
                sum += digit;
            }
        }
        html += QStringLiteral("<td>%1</td></tr>\n").arg(d.digits.empty() ? QString() : QString::number(sum));
    }
    html += QStringLiteral("</table>\n<p>共 %1 期</p>\n</body></html>\n").arg(draws.size());
    return html.toUtf8();
}

namespace {

QString zstTarget(const char* path, int year, const char* r) {
    const QString y = QString::number(year);
    return QString::fromLatin1(path) + y + QStringLiteral("001_") + y + QStringLiteral("365&r=") +
           QString::fromLatin1(r);
}

} // namespace

QString fucai3dTarget(int year) {
    return zstTarget("/zst/sd/?lotId=210053&chartType=zhx&spanType=3&span=", year, "0.13125970074906945");
}

QString pailie3Target(int year) {
    return zstTarget("/zst/p3?lotId=110033&chartType=zhx&spanType=3&span=", year, "0.7355243056081235");
}

QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(FIXTURES_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
