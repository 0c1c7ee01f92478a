/*
 * Turns the written date of a draw into a QDate, or into nothing when the text departs from the
 * allowed forms. readDate settles the year first, then a DateCursor moves through month, marks and
 * day, each step starting where the last one stopped, so the order of the calls is the grammar.
 * Whatever remains must be empty or, where the form allows it, a weekday or time. The calendar
 * check comes last. readDateBox picks the form from the game's date format and may try a second
 * year.
 */
#include "history/dateText.h"

#include "history/issue.h"

namespace {

bool isSeparator(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

// What may follow a date in its cell: a weekday, a time of day, or both.
bool isDayAfter(QStringView t) {
    t = t.trimmed();
    if (t.isEmpty() || isWeekday(t) || isTimeOfDay(t)) return true;
    // Only the first blank splits the text, and the weekday must come first: "(四) 20:30" passes,
    // "20:30 (四)" does not.
    for (qsizetype i = 1; i < t.size(); ++i)
        if (t[i].isSpace()) return isWeekday(t.left(i)) && isTimeOfDay(t.mid(i));
    return false;
}

// A text read from its start: numbers of a few digits and the marks between.
class DateCursor {
public:
    explicit DateCursor(QStringView text) : m_text(text) {}

    // The number of up to `most` digits here; -1 when no digit stands here.
    int number(int most) {
        // Stopping after `most` digits leaves the rest for the next call, which is how "0229"
        // splits into 2 and 29.
        const qsizetype from = m_at;
        while (m_at < m_text.size() && m_at - from < most && isAsciiDigit(m_text[m_at]))
            ++m_at;
        return m_at > from ? asciiDigitsValue(m_text.mid(from, m_at - from)) : -1;
    }
    // Passes over `c` when it stands here.
    bool take(QChar c) {
        if (m_at >= m_text.size() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }
    // At the end this is a null character, which is neither a separator nor a digit, so callers
    // need no length check.
    QChar here() const { return m_at < m_text.size() ? m_text[m_at] : QChar(); }
    qsizetype at() const { return m_at; }
    void skip(qsizetype n) { m_at += n; }
    QStringView rest() const { return m_text.mid(m_at); }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<QDate> readDate(QStringView text, const DateForms& forms) {
    const QStringView t = text.trimmed();
    DateCursor c(t);
    int year = forms.yearGiven;
    int month = -1, day = -1;
    // With the year given, only "-" is taken between month and day, and the limits on the year are
    // not applied.
    if (forms.yearGiven != 0) {
        month = c.number(2);
        if (!c.take(QLatin1Char('-'))) return std::nullopt;
        day = c.number(2);
    } else {
        // Six is the length of the shortest such date, "04-1-1"; testing it first also keeps t[2]
        // in range.
        const bool shortYear =
            forms.twoDigitYear && t.size() >= 6 && allAsciiDigits(t.left(2)) && isSeparator(t[2]);
        if (!shortYear && (t.size() < 8 || !allAsciiDigits(t.left(4)))) return std::nullopt;
        year = shortYear ? fullYear(asciiDigitsValue(t.left(2))) : asciiDigitsValue(t.left(4));
        if (year < forms.earliestYear || year > forms.latestYear) return std::nullopt;
        c.skip(shortYear ? 2 : 4);
        const QChar sep = c.here();
        if (isSeparator(sep)) {
            c.take(sep);
            month = c.number(2);
            // The mark must be the same one again, so "2004-1/1" is refused.
            if (!c.take(sep)) return std::nullopt;
            day = c.number(2);
        } else if (forms.chinese && c.take(u'年')) {
            month = c.number(2);
            if (!c.take(u'月')) return std::nullopt;
            day = c.number(2);
            // The closing mark may be absent, so the result is ignored.
            c.take(u'日');
        } else if (forms.compact) {
            month = c.number(2);
            day = c.number(2);
            // Four digits of year and two each for month and day end at 8; a one-digit day such as
            // "2004112" stops at 7.
            if (c.at() != 8) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // A further digit would belong to the day. Without this test, "2004-01-0120:30" would pass as
    // the 1st at 20:30 where dayAfter is set.
    if (isAsciiDigit(c.here())) return std::nullopt;
    if (forms.dayAfter ? !isDayAfter(c.rest()) : !c.rest().isEmpty()) return std::nullopt;
    // A month or day that was not there is still -1 here and makes the date invalid, as 30
    // February does.
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDate> readDateBox(const QString& text, const GameProfile& p) {
    if (p.procedures.entry.dateBoxFormat.contains(QLatin1Char('y'))) return readDate(text, DateForms{});
    if (const std::optional<QDate> date = readDate(text, DateForms{.yearGiven = QDate::currentDate().year()}))
        return date;
    // 2000 is a leap year, so 02-29 finds a date in it when the current year has none.
    return readDate(text, DateForms{.yearGiven = 2000});
}

int fullYear(int twoDigits) {
    return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits;
}

bool isWeekday(QStringView t) {
    t = t.trimmed();
    if ((t.startsWith(u'(') && t.endsWith(u')')) || (t.startsWith(u'（') && t.endsWith(u'）')))
        t = t.mid(1).chopped(1).trimmed();
    // At most one lead is removed, and none is required: "四" alone passes too.
    for (const QStringView lead : {QStringView(u"星期"), QStringView(u"礼拜"), QStringView(u"周")})
        if (t.startsWith(lead)) {
            t = t.mid(lead.size());
            break;
        }
    return t.size() == 1 && QStringView(u"一二三四五六日天").contains(t[0]);
}

bool isTimeOfDay(QStringView t) {
    t = t.trimmed();
    return (t.size() == 5 || t.size() == 8) && t[2] == QLatin1Char(':') && allAsciiDigits(t.left(2)) &&
           allAsciiDigits(t.mid(3, 2)) &&
           (t.size() == 5 || (t[5] == QLatin1Char(':') && allAsciiDigits(t.mid(6))));
}
