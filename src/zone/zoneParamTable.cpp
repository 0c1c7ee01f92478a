/*
 * Lays out the parameter window's table from a finished catalogue: the per-ball rows come first,
 * then a row for each remaining code. Labels of the second group pass through sumLabels, which
 * replaces a few catalogue names.
 */
#include "zone/zoneParamTable.h"

#include "model/gameProfile.h"

#include <QHash>

namespace {

constexpr int kLabelWidth = 2000;
constexpr int kBallWidth = 600;
constexpr int kTotalWidth = 800;
constexpr int kAlignLeftTop = 0;
constexpr int kAlignRightCentre = 7;

// Joins every zone word with every pair, so 前区 maps 前区和尾 to 前区和个位. A name without an entry keeps
// its catalogue wording.
QHash<QString, QString> sumLabels(const QStringList& words) {
    const std::pair<const char*, const char*> own[] = {
        {"和尾", "和个位"}, {"合数和", "合数合"}, {"质数和", "质数合"}, {"最大振幅", "最大跨度"}};
    QHash<QString, QString> labels;
    for (const QString& word : words)
        for (const auto& [catalogue, window] : own)
            labels.insert(word + QString::fromUtf8(catalogue), word + QString::fromUtf8(window));
    return labels;
}

} // namespace

ParamTable zoneParamTable(const GameProfile& p, const QString& perBallLetters, const QString& lastBallLabel,
                          const QStringList& sumWords) {
    ParamTable t;
    t.positionNames = p.positionNames;
    // One label column, one column per ball and one total: 7 positions make 9 widths, the total at
    // index 8.
    t.colWidths.assign(size_t(p.positions) + 2, kBallWidth);
    t.colWidths.front() = kLabelWidth;
    t.colWidths.back() = kTotalWidth;
    t.colAlignments = {{0, kAlignLeftTop}, {p.positions + 1, kAlignRightCentre}};
    QStringList ballLabels{"号码",   "大小",   "单双", "除5余数", "除3余数", "5段段数", "平方",
                           "互补数", "余位和", "立方", "邻号和",  "邻号差",  "3段段数"};
    ballLabels << lastBallLabel;
    // Labels go by row number, not by letter, so perBallLetters must follow the order of
    // ballLabels.
    for (qsizetype k = 0; k < perBallLetters.size(); ++k)
        t.rows.push_back({ballLabels.value(k), perPositionCodes(perBallLetters[k], p.positions), {}});
    const QHash<QString, QString> own = sumLabels(sumWords);
    for (int i = 1; i <= p.paramCount(); ++i) {
        const QString& code = p.paramCode[i];
        // The last character of a code is its letter; those already shown in a per-ball row are
        // skipped here.
        if (code.size() < 3 || perBallLetters.contains(code.back())) continue;
        t.rows.push_back({own.value(p.paramName[i], p.paramName[i]), {}, code});
    }
    return t;
}
