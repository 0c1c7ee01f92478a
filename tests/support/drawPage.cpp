/*
 * Makes up draws whose numbers are computed from the issue alone, so a test can work out the
 * expected numbers again without storing them. The page functions write such draws as HTML in the
 * layouts of the different results pages, where digitText and dateText override the computed cells
 * to produce odd rows. The target functions build the request paths under which those pages are
 * asked for, and fixture() reads stored files instead.
 */
#include "support/drawPage.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

// Monday comes first, so QDate::dayOfWeek() less one is the index. The names are UTF-8 bytes and
// have to be read with fromUtf8().
const char* const kWeekdays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// The page up to its body's first text: the title and the navigation line.
QString pageHead(const QString& title, const QString& nav) {
    // Both texts go in as markup, unescaped, so callers write their own entities. The two-argument
    // arg() fills both places in one pass, so a percent sign in the title is not taken for a
    // place.
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                          "<style>td { color: #333 }</style></head>\n<body>\n"
                          "<div class=\"nav\">%2</div>\n")
        .arg(title, nav);
}

} // namespace

// Digit i is the last digit of n * (i + 3) + i * 7, so neighbouring positions move differently
// from issue to issue. For 2016001 the first three are 3 (6048003), 1 (8064011) and 9 (10080019).
// An issue that is no number counts as 0 and gives 0, 7, 4.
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
        // The serial is padded to three digits, which the page functions rely on when they cut the
        // issue up: year 2016 and n = 5 give "2016005", dated January 5.
        const QString issue = QStringLiteral("%1%2").arg(year).arg(n, 3, 10, QLatin1Char('0'));
        // The two empty texts make the pages write the date and the digits themselves.
        draws.push_back({issue, day.addDays(n - 1), digitsOf(issue, positions), {}, {}});
    }
    return draws;
}

// The regular numbers go up in steps of 4 from a start in 0..top - 1, wrapping at top. The widest
// gap is 4 * 6 = 24, so they differ whenever top is above 24. Issue 2016001 with top 49 starts at
// 7 and gives 8, 12, 16, 20, 24, 28, 32 and then 7 * 3 % 49 + 1 = 22 as the special number.
std::vector<int> ballsOf(const QString& issue, int top) {
    const int start = int(issue.toLongLong() * 7 % top);
    std::vector<int> balls;
    for (int i = 0; i < 7; ++i)
        balls.push_back((start + 4 * i) % top + 1);
    balls.push_back(start * 3 % top + 1);
    return balls;
}

std::vector<PageDraw> ballYearDraws(int year, int first, int last, int top) {
    // Eight positions only fill the digits for the moment; the loop replaces them with the balls.
    std::vector<PageDraw> draws = yearDraws(year, first, last, 8);
    for (PageDraw& d : draws)
        d.digits = ballsOf(d.issue, top);
    return draws;
}

std::vector<int> numbersOf(const QString& issue, const GameProfile& game) {
    const qlonglong n = issue.toLongLong();
    std::vector<int> numbers;
    for (int i = 0; i < game.positions; ++i) {
        const NumberRange range = game.rangeOfPosition(i + 1);
        // The same formula as in digitsOf(), taken modulo the size of the position's range and
        // moved up to its low end, so a range of 0..9 gives the same digits.
        int x = range.low + int((n * (i + 3) + i * 7) % range.count());
        for (const auto& [first, last] : game.procedures.distinctRuns) {
            // Runs are given as first and last position, both counted from 1 and inclusive.
            // Leaving out positions before the run also keeps the iterator arithmetic below within
            // the numbers chosen so far.
            if (i + 1 < first || i + 1 > last) continue;
            // Only numbers from the run's first position on are compared; one chosen before the
            // run may come again in it.
            auto taken = [&](int v) {
                return std::find(numbers.begin() + (first - 1), numbers.end(), v) != numbers.end();
            };
            // Steps up to the next free number and wraps from high to low: with 21 and 22 taken in
            // a range of 1..22, a 21 becomes 1. The loop ends only if the range holds at least as
            // many numbers as the run has positions.
            while (taken(x))
                x = x == range.high ? range.low : x + 1;
        }
        numbers.push_back(x);
    }
    return numbers;
}

std::vector<PageDraw> yearDraws(int year, int first, int last, const GameProfile& game) {
    std::vector<PageDraw> draws = yearDraws(year, first, last, game.positions);
    // Issue and date stay as the other overload made them; only the numbers are replaced.
    for (PageDraw& d : draws)
        d.digits = numbersOf(d.issue, game);
    return draws;
}

// The whitespace between a row's cells is text of the page: it is what
// separates the digits.
QByteArray drawPage(const std::vector<PageDraw>& draws, int numberChars) {
    QString html = pageHead(QStringLiteral("开奖走势"), QStringLiteral("首页 &gt; 开奖走势 &amp; 号码"));
    if (!draws.empty())
        html += QStringLiteral("<script>var first = \"%1\";</script>\n").arg(draws.front().issue);
    html +=
        QStringLiteral("<table>\n<tr><th>期号</th><th>开奖日期</th><th>星期</th><th>开奖号码</th></tr>\n");
    for (const PageDraw& d : draws) {
        // An invalid date has dayOfWeek() 0, which would index before the array, so such a draw is
        // shown with the first weekday.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td>")
                    .arg(d.issue,
                         d.dateText.isEmpty() ? d.date.toString(QStringLiteral("yyyy-MM-dd")) : d.dateText,
                         QString::fromUtf8(kWeekdays[d.date.isValid() ? d.date.dayOfWeek() - 1 : 0]));
        // digitText takes a single cell and is escaped, so characters such as an ampersand reach
        // the reader as text.
        if (!d.digitText.isEmpty()) {
            html += QStringLiteral("<td>%1</td>").arg(escaped(d.digitText));
        } else {
            // The blank goes before every cell but the first, so none trails the last number.
            // numberChars is a least width: with 2, a 7 is written as 07.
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
    QString html = pageHead(QStringLiteral("3D走势图"), QStringLiteral("首页 &gt; 走势图 &amp; 直选"));
    // Cuts the issue after its four-digit year: "2016001" becomes "2016-001".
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
            // No blank goes between these cells, so the text of the digits runs together, as in
            // "319" for 3, 1 and 9.
            for (const int digit : d.digits) {
                html += QStringLiteral("<td>%1</td>").arg(digit);
                sum += digit;
            }
        }
        // A draw without digits gets an empty sum cell rather than a 0, so no stray digit stands
        // where its numbers are missing.
        html += QStringLiteral("<td>%1</td></tr>\n").arg(d.digits.empty() ? QString() : QString::number(sum));
    }
    html += QStringLiteral("</table>\n<p>共 %1 期</p>\n</body></html>\n").arg(draws.size());
    return html.toUtf8();
}

std::vector<PageDraw> redBlueDraws(int year, int first, int last) {
    // Seven positions give each draw the seven slots that the loop writes by index.
    std::vector<PageDraw> draws = yearDraws(year, first, last, 7);
    for (PageDraw& d : draws) {
        // The serial alone drives the numbers, together with the year. For 2016001 the reds are
        // 11, 16, 21, 26, 31 and, wrapped past 33, 3; the blue is 2017 % 16 + 1 = 2. The reds are
        // therefore not always in rising order.
        const int n = d.issue.right(3).toInt();
        // i * 5 differ mod 33 for the six reds, so no red repeats.
        for (int i = 0; i < 6; ++i)
            d.digits[size_t(i)] = (year + n * 7 + i * 5) % 33 + 1;
        d.digits[6] = (year + n) % 16 + 1;
    }
    return draws;
}

QByteArray redBluePage(const std::vector<PageDraw>& draws) {
    QString html = pageHead(QStringLiteral("双色球走势图"), QStringLiteral("首页 &gt; 走势图 &amp; 红蓝"));
    auto marker = [](const QString& issue) { return issue.left(4) + QLatin1Char('-') + issue.mid(4); };
    if (!draws.empty())
        html += QStringLiteral("<script>var first = \"%1\";</script>\n").arg(marker(draws.front().issue));
    html += QStringLiteral("<table>\n<tr><th>开奖日期</th><th>期号</th><th>红球</th><th>蓝球</th></tr>\n");
    for (const PageDraw& d : draws) {
        html += QStringLiteral("<tr><td>%1</td> <td>%2</td>")
                    .arg(d.dateText.isEmpty() ? d.date.toString(QStringLiteral("yyyy-MM-dd")) : d.dateText,
                         marker(d.issue));
        if (!d.digitText.isEmpty()) {
            html += QStringLiteral("<td>%1</td>").arg(escaped(d.digitText));
        } else {
            // Seven cells are written whatever the draw holds, the missing ones empty, so a draw
            // without numbers keeps the row's shape and its blanks.
            for (int i = 0; i < 7; ++i)
                html += QStringLiteral("%1<td>%2</td>")
                            .arg(i == 0 ? QString() : QStringLiteral(" "))
                            .arg(size_t(i) < d.digits.size()
                                     ? QStringLiteral("%1").arg(d.digits[size_t(i)], 2, 10, QLatin1Char('0'))
                                     : QString());
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n<p>共 %1 期</p>\n</body></html>\n").arg(draws.size());
    return html.toUtf8();
}

// Unlike the chart pages, a row carries just the serial, so the year of a draw can be told only
// from its date cell.
QByteArray drawListPage(const std::vector<PageDraw>& draws) {
    static const char* const weekdays[] = {"一", "二", "三", "四", "五", "六", "日"};
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>开奖公告</title>"
                       "</head>\n<body>\n<div class=\"nav\">首页 &gt; 开奖公告</div>\n<table>\n"
                       "<thead><tr><th>开奖日期</th><th>星期</th><th>期号</th><th>开奖号码</th></tr>"
                       "</thead>\n<tbody>\n");
    for (const PageDraw& d : draws) {
        QStringList numbers;
        // A cell holds all numbers, so the blanks between them come from the join and not from
        // markup: 3, 12 and 7 read "03 12 07".
        for (const int n : d.digits)
            numbers << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(d.dateText.isEmpty() ? d.date.toString(QStringLiteral("yyyy-MM-dd")) : d.dateText,
                         QString::fromUtf8(weekdays[d.date.isValid() ? d.date.dayOfWeek() - 1 : 0]),
                         d.issue.right(3),
                         d.digitText.isEmpty() ? numbers.join(QLatin1Char(' ')) : escaped(d.digitText));
    }
    html += QStringLiteral("</tbody>\n</table>\n<p>共 %1 期</p>\n</body></html>\n").arg(draws.size());
    return html.toUtf8();
}

namespace {

// The year is appended by concatenation and both ends of the span carry it: 2016 gives
// "2016001_2016365". The caller's r is a fixed text, so the same year gives the same target each
// time and can serve as a lookup key.
QString zstTarget(const char* path, int year, const char* r) {
    const QString y = QString::number(year);
    return QString::fromLatin1(path) + y + QStringLiteral("001_") + y + QStringLiteral("365&r=") +
           QString::fromLatin1(r);
}

} // namespace

QString fucai3dTarget(int year) {
    return zstTarget("/zst/sd/?lotId=210053&chartType=zhx&spanType=3&span=", year, "0.13125970074906945");
}

QString redBlueTarget(int year) {
    return zstTarget("/zst/getchartdata?lotId=220051&chartType=cyzb&spanType=3&span=", year,
                     "0.4977848825510591");
}

QString pailie3Target(int year) {
    return zstTarget("/zst/p3?lotId=110033&chartType=zhx&spanType=3&span=", year, "0.7355243056081235");
}

// The same span as in zstTarget(), but the target ends with it. The path must therefore stop right
// after "span=".
QString chartTarget(const char* path, int year) {
    const QString y = QString::number(year);
    return QString::fromLatin1(path) + y + QStringLiteral("001_") + y + QStringLiteral("365");
}

QString varnelTarget(int year) {
    return chartTarget("/kaijiang/xw?lotId=120029&chartType=zhfb&spanType=3&span=", year);
}

QString tarvikTarget(int year) {
    return chartTarget("/kaijiang/qxc?lotId=110022&chartType=zhfb&spanType=3&span=", year);
}

QString glimonTarget(int year) {
    return chartTarget("/kaijiang/xw?lotId=223515&chartType=zhfb&spanType=3&span=", year);
}

QString oskelnTarget(int year) {
    return chartTarget("/kaijiang/xw?lotId=220028&chartType=zhfb&spanType=3&span=", year);
}

// FIXTURES_DIR has to be a string literal, since it is joined to the slash at compile time. A file
// that cannot be opened gives an empty array, just as an empty file does.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(FIXTURES_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
