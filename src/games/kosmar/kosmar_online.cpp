// The issue stored is formed from the year and serial scanned, never copied
// from the page: the 排列3 game writes its issues with a two-digit year, and
// both games store the seven-character issue. A serial is read only at its
// own marker, so a marker that does not read can never borrow the digits or
// the date of another draw.
#include "games/kosmar/kosmar_online.h"

#include <QDate>

#include <optional>

namespace {

constexpr int kLastSerial = 365;

// The number in `length` ASCII digits at `from`; nullopt when any is not a
// digit or lies outside the text.
std::optional<int> digitsAt(const QString& text, qsizetype from, qsizetype length) {
    if (from < 0 || from + length > text.size()) return std::nullopt;
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString serialText(int serial) {
    return QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0'));
}

} // namespace

QString threeDigitYearPath(int lotteryKind, int year) {
    const QString y = QString::number(year);
    const QString span = y + QStringLiteral("001_") + y + QStringLiteral("365");
    if (lotteryKind == kLotteryKindFucai3D)
        return QStringLiteral("/zst/sd/?lotId=210053&chartType=zhx&spanType=3&span=") + span +
               QStringLiteral("&r=0.13125970074906945#roll_132");
    return QStringLiteral("/zst/p3?lotId=110033&chartType=zhx&spanType=3&span=") + span +
           QStringLiteral("&r=0.7355243056081235#roll_132");
}

YearScan scanThreeDigitYear(const GameProfile& p, const QString& pageText, int year, int firstSerial,
                            const QString& newestIssue) {
    YearScan scan;
    const QString y = QString::number(year);
    for (int n = std::max(firstSerial, 1); n <= kLastSerial; ++n) {
        const qsizetype at = pageText.indexOf(y + QLatin1Char('-') + serialText(n));
        if (at < 0) break;
        const QString issue = y + serialText(n);
        if (!newestIssue.isEmpty() && issue <= newestIssue) break;
        FetchedDraw draw{issue, n, {}, {}};
        for (int i = 0; i < p.positions; ++i) {
            const std::optional<int> digit = digitsAt(pageText, at + 8 + i, 1);
            if (!digit) break;
            draw.digits.push_back(*digit);
        }
        const auto dy = digitsAt(pageText, at - 10, 4);
        const auto dm = digitsAt(pageText, at - 5, 2);
        const auto dd = digitsAt(pageText, at - 2, 2);
        if (int(draw.digits.size()) != p.positions || !dy || !dm || !dd || !QDate(*dy, *dm, *dd).isValid()) {
            scan.unreadableIssue = issue;
            break;
        }
        draw.date = DrawDate{*dy, *dm, *dd};
        scan.draws.push_back(std::move(draw));
    }
    return scan;
}
