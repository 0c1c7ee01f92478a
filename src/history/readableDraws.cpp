#include "history/readableDraws.h"

#include <limits>

namespace {

// Draws named one by one in the note and in the full note; the rest are
// counted.
constexpr int kNamedDraws = 3;
constexpr int kListedDraws = 40;

QString why(const UnreadableValue& v) {
    switch (v.why) {
    case UnreadableValue::Why::Empty:
        return QStringLiteral("空值");
    case UnreadableValue::Why::NotWhole:
        return QStringLiteral("“%1”不是整数").arg(v.stored);
    case UnreadableValue::Why::TooLarge:
        return QStringLiteral("%1 超出本程序能存的 %2～%3")
            .arg(v.stored)
            .arg(std::numeric_limits<int>::min())
            .arg(std::numeric_limits<int>::max());
    case UnreadableValue::Why::OutOfRange:
        break;
    }
    return QStringLiteral("%1 不是本期能开出的号码").arg(v.stored);
}

} // namespace

ReadableDraws::ReadableDraws(const History& history, const QStringList& columns) : m_source(&history) {
    std::vector<bool> counted(size_t(history.columnNames().size()), false);
    for (const QString& name : columns)
        if (const int c = history.column(name); c >= 0) counted[size_t(c)] = true;
    std::vector<bool> keep;
    for (const UnreadableValue& v : history.unreadable()) {
        const bool number = history.isNumberColumn(v.column);
        if (!number && !counted[size_t(v.column)]) continue;
        if (keep.empty()) keep.assign(size_t(history.count()), true);
        const QString& issue = history.issues()[v.row];
        if (m_leftOut.empty() || m_leftOut.back().issue != issue) m_leftOut.push_back({issue, {}, false});
        m_leftOut.back().values.push_back(v);
        m_leftOut.back().numbers = m_leftOut.back().numbers || number;
        keep[size_t(v.row)] = false;
    }
    if (!keep.empty()) m_kept = history.filtered(keep);
}

QString ReadableDraws::line(const LeftOut& draw, const QString& caption, bool detailed) const {
    if (draw.numbers && !detailed) return QStringLiteral("第 %1 期的号码无法读取，未计入").arg(draw.issue);
    QStringList reasons;
    for (const UnreadableValue& v : draw.values)
        if (!draw.numbers || m_source->isNumberColumn(v.column))
            reasons << (draw.numbers ? m_source->columnNames().value(v.column) + QStringLiteral("：")
                                     : QString()) +
                           why(v);
    const QString name = draw.numbers        ? QStringLiteral("号码")
                         : caption.isEmpty() ? m_source->columnNames().value(draw.values.front().column)
                                             : caption;
    return QStringLiteral("第 %1 期的%2无法读取（%3），未计入")
        .arg(draw.issue, name, reasons.join(QStringLiteral("，")));
}

QStringList ReadableDraws::lines(const QString& caption, int named, bool detailed) const {
    QStringList lines;
    for (size_t i = 0; i < m_leftOut.size() && i < size_t(named); ++i)
        lines << line(m_leftOut[i], caption, detailed);
    if (m_leftOut.size() > size_t(named))
        lines << QStringLiteral("另有 %1 期无法读取，未计入").arg(m_leftOut.size() - size_t(named));
    return lines;
}

QString ReadableDraws::note(const QString& caption) const {
    return lines(caption, kNamedDraws, false).join(QStringLiteral("；"));
}

QString ReadableDraws::fullNote(const QString& caption) const {
    return lines(caption, kListedDraws, true).join(QLatin1Char('\n'));
}
