// What the formulas a search found are worth beside chance: each find's rate
// on the draws it was chosen on and on the newest draws the search held out,
// with its own baseline (基准) on each, the draws where it named no number
// counted at their sure outcome. Among thousands of candidates many pass the
// bounds by luck alone; their rate on the draws held out falls back towards
// the baseline, which the finds' means show.
#pragma once

#include <QString>
#include <vector>

struct FindScore {
    double searched = 0;     // 正确率 on the draws searched, percent
    double searchedBase = 0; // its 基准 on them
    int heldOutDraws = 0;    // the draws held out; 0 for none
    double heldOut = 0;      // 正确率 on the draws held out
    double heldOutBase = 0;  // its 基准 on them
    int searchedDraws = 0;   // the draws searched
    bool operator==(const FindScore&) const = default;
};

// The finds' means as one line, each rate to one decimal: "搜索的 200 期平均
// 91.2%，留出的 100 期平均 89.7%，基准 90.0%", a 基准 for each part where the
// two differ, the searched part alone where nothing was held out; a count
// that differs between finds shows its range ("200～210"). The held-out part
// averages the finds that had draws held out. Empty for no finds.
QString findScoreSummary(const std::vector<FindScore>& scores);
