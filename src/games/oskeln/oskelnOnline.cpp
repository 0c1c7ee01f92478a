#include "games/oskeln/oskelnOnline.h"

#include <QDate>

#include <map>

namespace {

constexpr int kShortText = 32;
constexpr int kLastSerial = 365;

// A blank pads the list's fields; a line feed is no blank.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Blanks off both ends.
QString trimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// The field of `length` characters at `position` (from 1) as a whole number;
// a field past the end takes what is there.
std::optional<int> field(const QString& record, int position, int length) {
    const QString text = trimBlanks(record.mid(position - 1, length));
    if (text.isEmpty()) return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString issueOf(int year, int serial) {
    return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(serial, 3, 10, QLatin1Char('0'));
}

} // namespace

QString oskelnYearPath(int lotteryKind, int year) {
    (void)lotteryKind;
    return QStringLiteral("/lottery/draw/list/510?d=%1-01-01").arg(year);
}

// The text is walked once: what remains of it is where `from` stands, blanks
// skipped (it ends in the added carriage return, so no blank ends it).
QStringList oskelnRecordLines(const QStringList& texts) {
    QStringList lines;
    for (const QString& text : texts) {
        if (text.size() <= kShortText) continue;
        const QString t = text + QLatin1Char('\r');
        for (qsizetype from = 0; t.size() - from > kShortText;) {
            const qsizetype cut = t.indexOf(QLatin1Char('\r'), from);
            lines << trimBlanks(t.mid(from, cut - from));
            for (from = cut + 1; from < t.size() && isBlank(t[from]);)
                ++from;
        }
    }
    return lines;
}

YearScan readOskelnYear(const GameProfile& p, const QStringList& texts, int year, int firstSerial) {
    std::map<int, FetchedDraw> supplied;
    for (const QString& line : oskelnRecordLines(texts)) {
        const QString record = line.mid(line.indexOf(QLatin1Char('-')) + 1);
        const auto serial = field(record, 9, 3);
        const auto month = field(record, 1, 2);
        const auto day = field(record, 4, 2);
        if (!serial || *serial < 1 || *serial > kLastSerial || !month || !day ||
            !QDate(year, *month, *day).isValid())
            continue;
        FetchedDraw draw{issueOf(year, *serial), *serial, {}, DrawDate{year, *month, *day}};
        for (int b = 1; b <= p.positions; ++b) {
            const auto number = field(record, 10 + 3 * b, 3);
            if (!number || !p.rangeOfPosition(b).contains(*number)) break;
            draw.digits.push_back(*number);
        }
        if (int(draw.digits.size()) == p.positions) supplied[*serial] = std::move(draw);
    }
    YearScan scan;
    scan.noDrawOfYear = supplied.empty();
    const int highest = supplied.empty() ? 0 : supplied.rbegin()->first;
    for (int n = std::max(firstSerial, 1); n <= highest; ++n) {
        const auto found = supplied.find(n);
        if (found == supplied.end()) {
            scan.missingIssue = issueOf(year, n);
            break;
        }
        scan.draws.push_back(found->second);
    }
    return scan;
}
