#include "model/catalogue.h"

#include <algorithm>

QString digitAttributeWord(QChar letter, const DigitLetters& letters) {
    static const char* const base[] = {"码", "大小", "单双", "5余", "3余", "5段",
                                       "平方", "", "互补数", "2指数方", "立方"};
    // Kosmar keeps its neighbour sum and difference under other letters.
    if (letter == letters.neighbourSum)
        return QStringLiteral("邻号和");
    if (letter == letters.neighbourDiff)
        return QStringLiteral("邻号差");
    const int i = letter.unicode() - 'A';
    return i >= 0 && i < 11 ? QString::fromUtf8(base[i]) : QString();
}

void buildDigitCatalogue(GameProfile& p) {
    const DigitLetters& letters = p.letters;
    p.paramCode = QStringList{QString()};
    p.paramName = QStringList{QString()};
    auto add = [&](const QString& code, const QString& name) {
        p.paramCode << code;
        p.paramName << name;
    };
    auto perPosition = [&](const QStringList& letterList) {
        for (const QString& l : letterList)
            for (int pos = 1; pos <= p.positions; ++pos)
                add(QStringLiteral("L%1%2").arg(pos).arg(l),
                    p.positionNames[pos - 1] + digitAttributeWord(l[0], letters));
    };
    auto counts = [&](QChar letter, const QString& word, const QList<int>& remainders) {
        for (int c = 1; c <= remainders.size(); ++c)
            add(QStringLiteral("L%1%2").arg(c).arg(letter), word + QString::number(remainders[c - 1]));
    };

    perPosition({"A", "B", "C", "D", "E", "F", "G"});
    counts(QLatin1Char('H'), QStringLiteral("除5余"), {1, 2, 3, 4, 0});
    perPosition(letters.perPositionLate);
    counts(letters.mod3Counts, QStringLiteral("除3余"), {1, 2, 0});
    perPosition(letters.perPositionLast);
    const char* const stats[] = {"最大振幅", "合数个", "合数和", "质数个", "质数和"};
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("L%1%2").arg(i + 1).arg(letters.stats), QString::fromUtf8(stats[i]));
    const char* const whole[] = {"和数",   "和个位", "大数个", "大数和", "小数个", "小数和",
                                 "奇数个", "奇数和", "偶数个", "偶数和", "数字个数", "同号个数",
                                 "跨度",   "连同号", "连顺号", "逆顺号", "重上期号", "同上期数"};
    for (int i = 0; i < 18; ++i)
        add(QStringLiteral("L") + QChar('H' + i), QString::fromUtf8(whole[i]));
    const char* const issueCodes[] = {"QH", "QHW", "SQH", "SQHW", "RQ", "RQW", "YF", "YFW", "NF", "NFW"};
    const char* const issueNames[] = {"本期号", "本期号合", "上期号", "上期号合", "日期",
                                      "日期合", "月份",     "月份合", "年份",     "年份合"};
    for (int i = 0; i < 10; ++i)
        add(QString::fromLatin1(issueCodes[i]), QString::fromUtf8(issueNames[i]));
}

std::array<float, 10> searchBounds(float rate, float maxMiss, float maxHit, float lastHit) {
    return {rate, 100, 0, maxMiss, maxHit, 32768, 0, 0, lastHit, 32768};
}

namespace {

// Group kinds search with looser bounds the more positions they test: row
// k - 2 serves option k's group kind.
struct DigitSearchDefaults {
    std::array<float, 4> kill;
    std::array<float, 4> keep;
};
constexpr DigitSearchDefaults kDirectSearch{{94.6f, 2, 48, 32}, {12, 28, 2, 2}};
constexpr std::array<DigitSearchDefaults, 6> kGroupSearch{{
    {{86, 2, 32, 6}, {26, 16, 3, 2}},
    {{80, 3, 16, 8}, {34, 12, 4, 2}},
    {{72, 4, 12, 4}, {40, 10, 4, 3}},
    {{66, 5, 10, 4}, {50, 10, 6, 3}},
    {{60, 4, 8, 3}, {56, 12, 8, 4}},
    {{56, 4, 6, 3}, {60, 12, 10, 5}},
}};

} // namespace

void buildDigitKinds(GameProfile& p, const NumberRange& numbers, OptionOrder order) {
    const bool fromLast = order == OptionOrder::FromLast;
    auto add = [&](int k, bool direct) {
        KindSpec kind;
        kind.table = QStringLiteral("Gongshi%1%2").arg(k).arg(direct ? QLatin1Char('D') : QLatin1Char('G'));
        kind.caption = p.optionCaptions.value(k - 1) + p.playCaptions.value(direct ? 0 : 1);
        kind.option = k;
        kind.play = direct ? 0 : 1;
        kind.searchNumber = direct ? k : k + p.positions;
        const int pos = fromLast ? p.positions + 1 - k : k;
        const int groupFirst = fromLast ? pos : 1;
        const int groupLast = fromLast ? p.positions : pos;
        TestedSet set{{}, numbers};
        for (int q = direct ? pos : groupFirst; q <= (direct ? pos : groupLast); ++q)
            set.positions.push_back(q);
        kind.tested = {set};
        kind.voteRange = numbers;
        const DigitSearchDefaults& d =
            direct ? kDirectSearch : kGroupSearch[size_t(std::clamp(k - 2, 0, int(kGroupSearch.size()) - 1))];
        kind.searchKillBounds = searchBounds(d.kill[0], d.kill[1], d.kill[2], d.kill[3]);
        kind.searchKeepBounds = searchBounds(d.keep[0], d.keep[1], d.keep[2], d.keep[3]);
        p.kinds.push_back(kind);
    };
    p.kinds.clear();
    for (int k = 1; k <= p.positions; ++k)
        add(k, true);
    for (int k = 2; k <= p.positions; ++k)
        add(k, false);
    p.exportKindOrder.clear();
    for (int k = p.positions; k >= 1; --k)
        p.exportKindOrder << p.kindTable(k, true);
    for (int k = p.positions; k >= 2; --k)
        p.exportKindOrder << p.kindTable(k, false);
}
