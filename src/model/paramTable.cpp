// The row tables are written out rather than taken from the catalogue: the
// window's labels are its own (row 16 reads "质数个" where the catalogue
// names the column otherwise), and the three-position game's columns fall in
// other groups.
#include "model/paramTable.h"

namespace {

// Labels of the whole-draw rows from the sum (LH) to the date parts.
const QStringList& drawLabels() {
    static const QStringList labels = {"和数",   "和个位", "大数个", "大数和", "小数个",   "小数和",
                                       "奇数个", "奇数和", "偶数个", "偶数和", "数字个数", "同号个数",
                                       "总振幅", "连同号", "连顺号", "逆顺号", "重上期号", "同上期数",
                                       "期号",   "期号合", "上期号", "上期合", "年份",     "年份合",
                                       "月份",   "月份合", "日期",   "日期合"};
    return labels;
}

QStringList drawCodes() {
    QStringList codes;
    for (char c = 'H'; c <= 'Y'; ++c)
        codes << QStringLiteral("L%1").arg(QLatin1Char(c));
    codes << QStringList{"QH", "QHW", "SQH", "SQHW", "NF", "NFW", "YF", "YFW", "RQ", "RQW"};
    return codes;
}

} // namespace

QStringList perPositionCodes(QChar letter, int count) {
    QStringList codes;
    for (int i = 1; i <= count; ++i)
        codes << QStringLiteral("L%1%2").arg(i).arg(letter);
    return codes;
}

void addTotalRows(std::vector<ParamRow>& rows, const QStringList& labels, const QStringList& codes) {
    for (qsizetype k = 0; k < labels.size(); ++k)
        rows.push_back({labels[k], {}, codes[k]});
}

void addDrawRows(std::vector<ParamRow>& rows) {
    addTotalRows(rows, drawLabels(), drawCodes());
}

QString twoPowerLabel() {
    return QStringLiteral("2指数方(2作底值作指数）");
}

ParamTable digitParamTable(const QStringList& positionNames, std::vector<int> colWidths) {
    const int p = int(positionNames.size());
    ParamTable t;
    t.positionNames = positionNames;
    t.colWidths = std::move(colWidths);
    const QStringList labels = {"号码",    "大小",
                                "单双",    "除5余数",
                                "除3余数", "五段段数(对应12345段)",
                                "平方",    "除5余N(对应12340)个数",
                                "互补数",  twoPowerLabel(),
                                "立方",    "邻号和",
                                "邻号差"};
    for (qsizetype k = 0; k < labels.size(); ++k)
        t.rows.push_back({labels[k], perPositionCodes(QChar(char16_t(u'A' + k)), p), {}});
    t.rows.push_back({"除3余N(对应120)个数", perPositionCodes(u'P', 3), {}});
    addTotalRows(t.rows, {"最大振幅", "质数个", "质数和", "合数个", "合数和"}, perPositionCodes(u'Q', 5));
    addDrawRows(t.rows);
    return t;
}
