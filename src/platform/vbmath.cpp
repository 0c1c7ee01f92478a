// The rounding here is done on decimal digit strings, not on doubles: a
// value like 0.125 must round to 0.13 as it is shown, and scaling by a power
// of ten in binary would already have moved it off the half.
#include "platform/vbmath.h"

#include <cmath>
#include <cstdint>

namespace vb {

double roundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::optional<double> mod(double a, double b) {
    const double divisor = roundHalfEven(b);
    if (divisor == 0.0 || std::isnan(divisor)) return std::nullopt;
    // + 0.0 turns fmod's -0 (e.g. -10 Mod 5) into 0.
    return std::fmod(roundHalfEven(a), divisor) + 0.0;
}

namespace {

// trunc(a / b) for whole a and b (b not 0), rounded once to a double. Beyond
// 2^53 neither a / b nor a - (a Mod b) is exact, so the quotient is found by
// long division of the two significands: exact wherever a double can hold
// it, and rounded to nearest, ties to even, where it cannot.
double wholeQuotient(double a, double b) {
    constexpr double k2To63 = 9223372036854775808.0;
    if (std::fabs(a) < k2To63 && std::fabs(b) < k2To63)
        return double(std::int64_t(a) / std::int64_t(b)) + 0.0;
    int ea = 0;
    int eb = 0;
    // |a| = na * 2^(ea - 53), |b| = nb * 2^(eb - 53), both na and nb in [2^52, 2^53).
    const auto na = std::uint64_t(std::ldexp(std::frexp(std::fabs(a), &ea), 53));
    const auto nb = std::uint64_t(std::ldexp(std::frexp(std::fabs(b), &eb), 53));
    int shift = ea - eb; // |a / b| = (na / nb) * 2^shift, and na / nb < 2
    if (shift < 0) return 0.0;
    std::uint64_t q = na / nb;
    std::uint64_t r = na % nb;
    for (; shift > 0 && q < (std::uint64_t(1) << 62); --shift) {
        r <<= 1;
        q <<= 1;
        if (r >= nb) {
            r -= nb;
            q |= 1;
        }
    }
    double magnitude = double(q);
    if (shift > 0) {
        // The quotient's further `shift` bits lie below the double's last
        // one: only whether any of them is set (r * 2^shift >= nb) still
        // decides its rounding, so one sticky bit stands for them.
        const bool more = r != 0 && (shift >= 53 || r >= (nb + (std::uint64_t(1) << shift) - 1) >> shift);
        magnitude = std::ldexp(double((q << 1) | (more ? 1 : 0)), shift - 1);
    }
    return (std::signbit(a) == std::signbit(b) ? magnitude : -magnitude) + 0.0;
}

} // namespace

std::optional<double> intDiv(double a, double b) {
    const double divisor = roundHalfEven(b);
    if (divisor == 0.0 || std::isnan(divisor)) return std::nullopt;
    const double dividend = roundHalfEven(a);
    if (!std::isfinite(dividend) || !std::isfinite(divisor))
        return std::trunc((dividend - std::fmod(dividend, divisor)) / divisor) + 0.0;
    return wholeQuotient(dividend, divisor);
}

double val(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    QByteArray number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) number += char(text[i++].unicode());
    int digits = 0;
    for (; isDigit(i); ++i, ++digits)
        number += char(text[i].unicode());
    if (i < n && text[i] == u'.') {
        number += '.';
        for (++i; isDigit(i); ++i, ++digits)
            number += char(text[i].unicode());
    }
    if (digits == 0) return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype k = i + 1;
        QByteArray exponent = "e";
        if (k < n && (text[k] == u'+' || text[k] == u'-')) exponent += char(text[k++].unicode());
        if (isDigit(k)) {
            for (; isDigit(k); ++k)
                exponent += char(text[k].unicode());
            number += exponent;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

namespace {

// round(ax * 10^decimals) half away from zero, as a string of decimal
// digits, taking ax at the 15 significant digits the Basic shows of a double.
QString scaledDigits(double ax, int decimals) {
    const QString e = QString::number(ax, 'e', 14);
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    const int keep = e.mid(ePos + 1).toInt() + 1 + decimals;
    if (keep >= digits.size()) return digits + QString(keep - digits.size(), u'0');
    if (keep < 0) return QStringLiteral("0");
    QString kept = digits.left(keep);
    if (digits[keep] >= u'5') {
        qsizetype k = kept.size() - 1;
        for (; k >= 0 && kept[k] == u'9'; --k)
            kept[k] = u'0';
        if (k < 0)
            kept.prepend(u'1');
        else
            kept[k] = QChar(kept[k].unicode() + 1);
    }
    return kept.isEmpty() ? QStringLiteral("0") : kept;
}

} // namespace

QString formatFixed(double x, const QString& pattern) {
    if (!std::isfinite(x)) return QString::number(x);
    const qsizetype dot = pattern.indexOf(u'.');
    const QStringView intPattern = dot < 0 ? QStringView(pattern) : QStringView(pattern).left(dot);
    const QStringView fracPattern = dot < 0 ? QStringView() : QStringView(pattern).mid(dot + 1);
    const qsizetype intZeros = intPattern.count(u'0');
    const qsizetype fracZeros = fracPattern.count(u'0');
    const qsizetype decimals = fracZeros + fracPattern.count(u'#');

    QString scaled = scaledDigits(std::fabs(x), int(decimals));
    if (scaled.size() <= decimals) scaled.prepend(QString(decimals + 1 - scaled.size(), u'0'));
    QString intPart = scaled.left(scaled.size() - decimals);
    QString fracPart = scaled.right(decimals);

    qsizetype lead = 0;
    while (lead < intPart.size() && intPart[lead] == u'0')
        ++lead;
    intPart.remove(0, lead);
    if (intPart.size() < intZeros) intPart.prepend(QString(intZeros - intPart.size(), u'0'));
    while (fracPart.size() > fracZeros && fracPart.endsWith(u'0'))
        fracPart.chop(1);

    // Like the Basic, a negative value keeps its sign even when it rounds
    // to zero: Format(-0.001, "0.00") is "-0.00".
    QString out = x < 0 ? QStringLiteral("-") : QString();
    out += intPart;
    if (dot >= 0) out += u'.' + fracPart;
    return out;
}

QString singleText(float x) {
    if (x == 0.0f) return QStringLiteral("0");
    if (!std::isfinite(x)) return QString::number(x);
    // Seven significant digits; the exponent is taken after rounding, so
    // 0.0001f (9.99999975e-05) reads "0.0001".
    const QString e = QString::number(std::fabs(double(x)), 'e', 6);
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString out = x < 0 ? QStringLiteral("-") : QString();
    if (exponent >= 7 || exponent < -4) {
        out += digits.left(1);
        if (digits.size() > 1) out += u'.' + digits.mid(1);
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
    } else if (exponent >= 0) {
        if (digits.size() <= exponent + 1) {
            out += digits + QString(exponent + 1 - digits.size(), u'0');
        } else {
            out += digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
        }
    } else {
        out += QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    }
    return out;
}

QString shortestText(double x) {
    if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 1e15) return QString::number(qint64(x));
    return QString::number(x, 'g', 15);
}

QString formatDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace vb
