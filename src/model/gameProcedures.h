// What a game does in a way of its own, set by the game's folder
// (src/games/<game>/): how a draw's columns are derived, how a draw is typed,
// where its draws are published, the parameter window's table, the words of
// its formula texts, its file names and the texts that differ between games.
// Code outside the game's folder reads these and never asks which game it is.
#pragma once

#include "model/drawDerivation.h"
#include "model/onlineSource.h"
#include "model/paramTable.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

struct GameProfile;
struct KindSpec;

// Counts the vote of one chosen formula of `kind` in the mode `kill` that
// names `number` (a number of the kind's vote range) into `counts`, indexed
// by number.
using ChosenVote = void (*)(const KindSpec& kind, bool kill, int number, std::vector<int>& counts);

// The ordered (word, column code) replacement steps that turn the Chinese
// words of a formula text into column names.
using WordTable = std::vector<std::pair<QString, QString>>;

// The entry row's form. The numbers a box takes are those its position holds
// (GameProfile::rangeOfPosition).
struct EntryForm {
    int boxChars = 1;       // characters a number box takes before the focus moves on
    bool hasDateBox = true; // Text4
    QString dateBoxFormat = QStringLiteral("yyyy-MM-dd"); // today's date as the date box starts
    int boxAfterPlus = 0; // the box set apart by a "+" label before it; 0: none
};

// Texts that differ between games. The years texts take the most years as %1.
struct GameTexts {
    QString onlineButtonCaption = QStringLiteral("开奖历史在线更新(&O)");
    QString yearsPrompt = QStringLiteral("请输入需要统计的历史号码的年数（2~%1中的任意自然数）");
    QString yearsRangeMessage =
        QStringLiteral("为了保证时效性和提高计算效率，软件只能统计10天以内的数据，请输入2到%1中的自然数。");
};

// Where the bracket form of a formula text closes: the first of `tried`
// (character places from 1) that holds "]", else `otherwise`.
struct BracketPlaces {
    std::vector<int> tried;
    int otherwise = 5;
};

// How a text's position word and play word name its kind.
enum class KindWords {
    // Together: a typed text that names no kind of the game goes to the
    // window's kind (or the one it names, where the typed entry follows it).
    Together,
    // Each on its own: a typed text takes the word it lacks from the window's
    // choice and must then name a kind the game has; so must a file line.
    Apart,
};

// How the game's formula texts name their kind. The digit games name it by a
// position word and a play word (the option and play captions) and their
// typed entry files a formula under the kind it names; the zone games name it
// by its kind's class word (KindSpec::classWord), which only the file
// readers follow.
struct FormulaTextForm {
    BracketPlaces typedBracket{{6, 7, 8}, 5};
    BracketPlaces fileBracket{{6, 7, 8}, 5};
    bool typedEntryFollowsKind = true;
    KindWords kindWords = KindWords::Together;
    // When set, the kind after "下期杀" may stand one place later, after a
    // separator: it begins with this character where it stands at its place.
    QChar nextDrawKindLead;
    // The grid export's file name carries the captions of the kind and mode.
    bool gridFileNamesKind = true;
};

// Where a vote run of the second play counts, and which ranking window shows it.
enum class SecondPlayVotes {
    IntoRowZero,    // tally row 0, shown by the window of one list
    AtKindPosition, // the chosen kind's position, shown on one tab of the window by position
};

// What the best-formula walks of one vote run share.
enum class BestWalks {
    Apart, // each pass counts its own votes
    // The numbers a pass leaves without a vote count as covered at every
    // later pass of the run, and a pass recounts voted or taken numbers after
    // each chosen formula.
    ShareTaken,
};

// How the ranking window by position fills its tabs.
enum class RankingTabs {
    Lists, // each tab the list of its position; a double click re-sorts it
    // Each tab picks PickCount numbers no earlier tab took, the first picks
    // are shown under "计算结果", and a single click re-sorts a tab.
    PicksAcross,
};

// What a vote run of the first play counts, and how the ranking window shows it.
enum class FirstPlayVotes {
    // One pass a position, up to the chosen one, each into its own tally row;
    // the ranking window has a tab a position.
    ByPosition,
    // The chosen kind's own table into the tally row of its position; the
    // ranking window shows that kind alone, without tabs.
    ChosenKind,
};

// How a game's vote runs lay out their passes and how they are shown.
struct VotesPlan {
    FirstPlayVotes firstPlay = FirstPlayVotes::ByPosition;
    SecondPlayVotes secondPlay = SecondPlayVotes::IntoRowZero;
    BestWalks bestWalks = BestWalks::Apart;
    RankingTabs rankingTabs = RankingTabs::Lists;
};

struct GameProcedures {
    // Laid out over the profile's history columns: set it once they are complete.
    DrawDerivation deriveDraw;
    EntryForm entry;
    // Runs of positions (first, last, 1-based) whose typed numbers must differ.
    std::vector<std::pair<int, int>> distinctRuns;
    std::optional<OnlineSource> online;   // none: no online history update
    std::optional<ParamTable> paramTable; // none: the parameter window shows an empty grid
    WordTable wordTable;                  // empty: no formula word is translated
    FormulaTextForm formulaText;
    ChosenVote chosenVote = nullptr;   // none: one vote at the number named
    VotesPlan votes;
    QString formulaUpdateFile; // kept in the program folder; empty: no online formula update
    GameTexts texts;
};
