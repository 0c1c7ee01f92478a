// Each pass would search from the first character; since the text before the
// last occurrence held none and is left as it was, the search may start where
// a new occurrence could first begin, len(sought) - 1 characters before the
// replacement. The result is the same, without rescanning the prefix.
#include "formulas/asReplace.h"

namespace {
// Positions were 16-bit: no text the translations handle is longer.
constexpr qsizetype kMaxLength = 32767;
} // namespace

QString AsReplace(const QString& text, const QString& sought, const QString& replacement) {
    if (sought.isEmpty() || replacement.contains(sought)) return text;
    QString s = text;
    qsizetype from = 0;
    // A replacement no longer than the sought text shortens the text or keeps
    // its length; keeping it could cycle, so passes are bounded as well.
    qsizetype passes = 0;
    for (qsizetype p = s.indexOf(sought, from); p >= 0; p = s.indexOf(sought, from)) {
        if (++passes > kMaxLength) return text;
        s.replace(p, sought.size(), replacement);
        if (s.size() > kMaxLength) return text;
        from = std::max<qsizetype>(0, p - sought.size() + 1);
    }
    return s;
}
