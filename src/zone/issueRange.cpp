/*
 * Chooses the option the range dialog opens with, and checks and stores its boxes on OK. The boxes
 * are all parsed before the first store, so a refusal leaves both the settings and the store as
 * they were.
 */
#include "zone/issueRange.h"

#include "history/issue.h"
#include "platform/settings.h"

namespace {

// Testing each character first refuses signs and spaces, which toInt alone would accept. 32767
// passes, while 32768 or a number too large for int gives nullopt.
std::optional<int> countOf(const QString& text) {
    if (text.isEmpty()) return 0;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n <= 32767 ? std::optional<int>(n) : std::nullopt;
}

QString issueMessage(const QString& box) {
    return QStringLiteral("%1必须是7位的期号：4位年份加3位序号，如2016001。").arg(box);
}

} // namespace

int issueRangeLoadOption(const EvalSettings& settings) {
    if (settings.useIssueRange) return Interval;
    return settings.lookbackPeriods > 0 ? LastDraws : AllDraws;
}

std::optional<IssueRangeRefusal> confirmIssueRange(SettingsStore& store, EvalSettings& settings,
                                                   const IssueRangeBoxes& boxes) {
    const bool firstOk = isValidIssue(boxes.first);
    const bool lastOk = isValidIssue(boxes.last);
    const std::optional<int> count = countOf(boxes.count);
    if (boxes.option == Interval && !firstOk)
        return IssueRangeRefusal{0, issueMessage(QStringLiteral("起始期号"))};
    if (boxes.option == Interval && !lastOk)
        return IssueRangeRefusal{1, issueMessage(QStringLiteral("截止期号"))};
    if (boxes.option == LastDraws && !count)
        return IssueRangeRefusal{2, QStringLiteral("期数必须是0到32767之间的整数。")};

    // A box the chosen option does not need is not refused: its value is stored if valid,
    // otherwise the former value stays.
    if (firstOk) {
        settings.issueRange.first = boxes.first.toLongLong();
        store.setText(kIniSetting, QStringLiteral("lngJSFw0"), boxes.first);
    }
    if (lastOk) {
        settings.issueRange.last = boxes.last.toLongLong();
        store.setText(kIniSetting, QStringLiteral("lngJSFw1"), boxes.last);
    }
    // "Every draw" is a count of none, whatever the third box holds.
    const std::optional<int> periods = boxes.option == AllDraws ? std::optional<int>(0) : count;
    // With the interval chosen, a malformed count arrives here as nullopt and the former count is
    // kept.
    if (periods) {
        settings.issueRangeCount = *periods;
        settings.lookbackPeriods = *periods;
        store.setInteger(kIniSetting, QStringLiteral("intJsqs"), *periods);
    }
    return std::nullopt;
}
