// The constants that make one program play its own game: positions, numbers,
// kinds of formula and their tables, captions, settings name, defaults and the
// parameter catalogue (the history columns a formula may use, with the
// Chinese name under which a formula text shows each one). One body of code
// serves every game; a game is this data plus the few procedures it names.
#pragma once

#include "model/betForm.h"
#include "model/gameProcedures.h"
#include "model/numberRange.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// Letters of the column families that differ between the digit games.
struct DigitLetters {
    QStringList perPositionLate; // per-position letters after the mod-5 counts: I J K L M, Kosmar I J K
    QChar mod3Counts;            // P, Kosmar L
    QStringList perPositionLast; // per-position letters after the mod-3 counts: none, Kosmar P Q
    QChar stats;                 // Q, Kosmar M
    QChar neighbourSum;          // L, Kosmar P
    QChar neighbourDiff;         // M, Kosmar Q
};

// The digits 0..9 of the digit games.
inline constexpr NumberRange kDigits{0, 9};

// The most sets a kind may test: chance is worked out for each group of
// them in which a formula may name no number.
inline constexpr int kMaxTestedSets = 8;

// A group of positions (or balls) of the next draw that a kind tests, with
// the range their numbers lie in.
struct TestedSet {
    std::vector<int> positions; // 1-based: the history columns L{p}A
    NumberRange range;
};

// One kind of formula: its table, how the main window chooses it, and what a
// formula of it is tested against. A prediction hits a set when its mapped
// number is drawn at one of the set's positions; a keep formula succeeds when
// it hits any set, a kill formula when it has a prediction and hits none.
struct KindSpec {
    QString table;   // CurTable: "Gongshi7D", "Gongshi1", ...
    QString caption; // CurKindCaption
    int option = 1;  // index of the option optXing(option) that chooses it
    int play = 0;    // index of the play option opTDG(play); 0 where the game has no plays
    std::vector<TestedSet> tested;
    NumberRange voteRange; // the numbers its votes, 计算值 and result columns name
    // The formula search's default bounds (Text1(0..9): rate, longest miss
    // run, longest hit run, last miss run, last hit run, each low and high)
    // in the kill and the keep mode, used while none is stored.
    std::array<float, 10> searchKillBounds{};
    std::array<float, 10> searchKeepBounds{};
    // The formula search window's number of the kind: its quota box, its
    // settings section and quota keys. The window leaves a number without a
    // kind unused (the digit games' group play of the first option).
    int searchNumber = 0;

    // The word a zone game's formula text names the kind by; empty where
    // texts name kinds by position and play words.
    QString classWord;

    // Every position the kind tests, ascending.
    std::vector<int> positions() const;
    // The positions of the sets whose numbers its votes name (those of its
    // vote range: a two-zone kind's first zone), ascending.
    std::vector<int> votePositions() const;
};

// The colour the trend chart gives a part's balls: red or blue as the game's
// balls are known, or, for a digit position, one of two colours that
// alternate position by position so that neighbouring positions part.
enum class BallColour { ByPosition, Red, Blue };

// One part of a draw as the trend chart and the omission table show it: a
// digit position, a zone, the special ball, a set of balls. A number of the
// part is counted as drawn when it stands at any of the part's positions.
struct TrendPart {
    QString name;               // as the player knows it: "第一位", "前区", "蓝球", "特码", ...
    std::vector<int> positions; // the history columns L{p}A it reads, 1-based
    NumberRange range;
    // The index of the part in whose columns the chart draws this one (the
    // special ball among the ordinary balls, marked apart); -1: its own.
    int drawnInPart = -1;
    BallColour colour = BallColour::ByPosition;

    // One number a draw: the chart joins them row to row with a line.
    bool oneNumber() const { return positions.size() == 1; }
    // The chance that a given number comes in one draw: the part's numbers a
    // draw over the numbers it can hold (each number at most once a draw).
    double chancePerDraw() const;
};

// The position choice of the past-results list window ("历史开奖列表").
struct PastListForm {
    QString optionName = QStringLiteral("Option2"); // control array of the position options
    QString frameCaption = QStringLiteral("码位");
    QString optionSuffix; // after the position's name in its option's caption
    // The list is of the direct play alone, without a play frame (opTDG),
    // though the game has plays.
    bool directOnly = false;
    // The count columns ("0次", ...) run up to the highest count met; without
    // it they stop one short of it.
    bool highestCountHasColumn = true;
    // The position chosen at load for kind option k at k - 1; where none is
    // given, the position that option's direct kind tests.
    std::vector<int> startPositions;
};

// The search plan's quota meanings (Option4).
enum class QuotaMeaning {
    Keep, // "公式保有数量"
    Add,  // "公式新增数量"
};

// How the plan's end actions (chkAutApd) go with its quota meaning.
enum class EndActions {
    FollowMeaning, // choosing a meaning ticks its action and unticks the other
    Apart,         // the actions stay as the user left them
};

// What the plan's shown total adds to the quotas.
enum class PlanTotal {
    StoredWhenAppending, // the stored formulas where "自动追加" is ticked
    AlwaysStored,        // the stored formulas whatever end action is ticked
};

// How the formula search window treats a game's kinds where the games differ.
struct SearchWindowForm {
    // Settings section of kind k: the number k + sectionOffset.
    int sectionOffset = -1;
    // The scheme run's add mode leaves the kind options alone, so every kind
    // is searched with the term count in force when the run started.
    bool addModeKeepsTermCount = false;
    // The meaning the window opens on, with its end action ticked: append
    // (chkAutApd(0)) for Keep, update (chkAutApd(1)) for Add.
    QuotaMeaning opensOn = QuotaMeaning::Keep;
    EndActions endActions = EndActions::FollowMeaning;
    PlanTotal total = PlanTotal::StoredWhenAppending;
    // The window's play is its own: choosing it leaves the shared DirectPlay
    // as the main window set it.
    bool keepsOwnPlay = false;
};

// The database file of a program folder; a program serving several official
// games keeps the first game's in it.
inline const QString kDatabaseFile = QStringLiteral("formula.mdb");

// One of the official games a program serves: its code, stored as "GsZl",
// its name, the caption of its menu item, and the file in the program folder
// that holds its own history and formulas.
struct SubGame {
    int code = 0;
    QString name;
    QString databaseFile = kDatabaseFile;
};

// How the 计算值 of a verified formula is kept.
enum class CalcValueRule {
    Engine,     // a chosen formula's value, the empty text for the others
    ChosenOnly, // a chosen formula's value; the others keep theirs
    None,       // none is written: every formula keeps its own
};

struct GameProfile {
    QString id;                 // program name, as the registry lists it
    QString captionName;        // game word that begins the main window caption
    QString textName;           // game word in export texts and messages
    int positions = 0;          // P: history columns L1A .. L{P}A
    QStringList positionNames;  // position 1 first
    QStringList optionCaptions; // captions of optXing(1) .. optXing(P)
    QStringList playCaptions;   // captions of opTDG(0), opTDG(1)
    // Every kind, in the order of the formula tables.
    std::vector<KindSpec> kinds;
    // The formula tables in the order the export of all kinds writes them.
    QStringList exportKindOrder;
    // Whether a look-back window that reaches the oldest draw takes it in
    // (as a miss: it has no prediction) rather than starting at the second.
    bool windowTakesFirstDraw = false;
    QString settingsApp; // per-user settings application name
    // Formula search quotas: the text a quota box takes when none is stored,
    // and what a kind's number gains to make its keep-mode key (its kill-mode
    // key is the number itself).
    QString searchQuotaDefault = QStringLiteral("100");
    int keepQuotaKeyOffset = 10;
    SearchWindowForm searchForm;
    int yearDrawCount = 358;    // serial of the last draw of a year
    int defaultUpdateYears = 3; // "IniSerchDay" when absent at start-up
    int dialogUpdateYears = 3;  // proposed by the years dialog when absent
    int restoreUpdateYears = 3; // written by the restore of the defaults
    int maxUpdateYears = 10;    // years dialog accepts 2..max
    QString yearsMenuCaption = QStringLiteral("历史号码更新检索年(&Y)");
    QString exampleIssue = QStringLiteral("16001"); // in the delete-down-to prompt
    // "删除到选定期(&D)" proposes the issue before the newest one and asks
    // nothing on an empty history, rather than proposing the issue before
    // the clicked row's.
    bool deleteProposesFromNewest = false;
    QString startIssue;                 // Text1 and Text3 until the history names an issue
    bool defaultSelectedMethod = false; // "JSFF"
    int startPosition = 1;              // optXing index chosen at start
    int startPlay = 0;                  // opTDG index chosen at start
    int drawStepDays = 1;               // date box step after a typed draw
    // Items of the look-back menu, mnuQs(0) up: the nine periods and all
    // periods; eleven adds mnuQs(10) "前指定期", a count of draws or an
    // interval of issues ("intJsqs", "ZDqujian", "lngJSFw0", "lngJSFw1") set
    // in a dialog.
    int lookbackItems = 10;
    bool countsStarts = false; // stores "Usetimes" plus one at every start
    QString kindChoiceCaption = QStringLiteral("位数选择");
    // The official games the program serves, the default first; none: one.
    std::vector<SubGame> subGames;
    // The game served (index in subGames) while the stored code names none
    // of them: the one whose pages the online source reads for such a code.
    int otherCodesGame = 0;
    int historyIssueWidth = 1500; // history grid widths in twips
    int historyPositionWidth = 600;
    bool historyHighlightsKind = true; // the chosen kind's positions bold blue
    // Best-formula settings window: the text its keep-limit box starts with, and
    // whether every showing puts that text back (the digit games do).
    QString keepLimitText = QStringLiteral("3");
    bool keepLimitResetOnShow = true;
    // Ranking window by position: caption of tab k at k - 1, and how many of
    // a tab's number-grid columns (from 0) get their widths.
    QStringList rankingTabCaptions;
    int rankingTabWidthCols = 6;
    PastListForm pastList;
    // The per-issue vote list maps every kind's formulas into the first
    // kind's vote range rather than the kind's own.
    bool pastVotesInFirstKindRange = false;
    // Header of the ranking summary's column of numbers.
    QString rankingSummaryHeader = QStringLiteral("号码");
    // Columns of the detailed list: with the rate column (6) or without (5).
    int detailColumns = 6;
    // The calculation steps' widths in twips of 期号 and 当期号码.
    int stepsIssueWidth = 1300;
    int stepsDrawnWidth = 1000;
    // Drawn numbers as text: the first position of the second zone, written
    // after "+"; 0 where the draw is one run of numbers.
    int drawnSecondZone = 0;
    // History text export and drawn numbers of the calculation steps: each
    // number as "00" and a blank (the ball games) rather than the digits run
    // together.
    bool historyLineTwoDigits = false;
    // Formula grid column widths in twips, columns 0 to 13.
    std::vector<int> formulaGridWidths{420, 2700, 600, 420, 600, 2800, 750, 700, 550, 800, 800, 800, 800, 0};
    // Fore colour (&HBBGGRR) of the formula grid's 计算值 column; none keeps the grid's.
    std::optional<int> calcValueForeColor;
    // How every run that writes the 计算值 (the verifications, the formula
    // grid's refresh, the votes) treats an unchosen formula's: Engine clears
    // it, ChosenOnly keeps the value it had.
    CalcValueRule calcValues = CalcValueRule::Engine;
    // How the all-kinds export treats the 计算值 of the formulas it verifies:
    // ChosenOnly gives a chosen formula its value on the newest draw (the
    // digit games), None leaves every one as the last verification left it.
    CalcValueRule exportCalcValues = CalcValueRule::ChosenOnly;
    // The parts of a draw the trend chart shows, in its order; none: one part
    // per position, named and ranged as the position is.
    std::vector<TrendPart> trendParts;
    // Parameter catalogue, index 0 (and any padding entry) empty.
    QStringList paramCode;
    QStringList paramName;
    // History columns written by the draw derivation that are not in the
    // catalogue (Tarvik's L6H, L7H).
    QStringList extraColumns;
    // Digit games: the letters of their column families, and the constant
    // from which the count of repeated digits (LS) is taken.
    DigitLetters letters;
    int repeatBase = 5;

    // Catalogue size N: entries 1..N are used.
    int paramCount() const;
    // Integer columns of `Lishi` besides `strQQH`, in table order.
    QStringList historyColumns() const;
    // Every formula table of the game, in kind order ("Gongshi1D", ...).
    QStringList formulaTables() const;
    // The kind whose formulas `table` holds; nullptr for no kind of the game.
    const KindSpec* kindOfTable(const QString& table) const;
    // How a message names `table`: as the player knows it, by its kind's
    // caption ("平码"); the table itself only for no captioned kind.
    QString tableTitle(const QString& table) const;
    // The kind chosen by option k with the play option (true: opTDG(0));
    // nullptr when the game has no such kind.
    const KindSpec* kindOf(int k, bool direct) const;
    // Whether option k has a second play (组选): the first position has none,
    // so choosing it takes the first play.
    bool hasGroupPlay(int k) const { return kindOf(k, false) != nullptr; }
    // Formula table of option k with the play option; empty for none.
    QString kindTable(int k, bool direct) const;
    // The position a direct kind of option k tests (1..P); 0 for none.
    int positionOfKind(int k) const;
    // The numbers position p (1..P) of a draw holds: the range of the first
    // tested set that holds it; unset when none does.
    NumberRange rangeOfPosition(int p) const;
    // Options of the kind choice: the highest option of any kind.
    int kindOptions() const;
    // Whether the game has plays (opTDG): some kind is chosen by the second
    // play. Every window and engine asks this, never the captions.
    bool hasPlays() const;
    // Index in `kinds` of the kind whose formulas `table` holds; -1 for none.
    int kindIndex(const QString& table) const;
    // The table of kinds[index]; empty for no kind.
    QString tableOfKind(int index) const;
    // The lowest to the highest number any kind votes for: the rows of the
    // work table Errarr and the slots of the vote tallies.
    NumberRange tallyRange() const;
    // The numbers the values of `table`'s formulas name (their 计算值 and
    // result columns): its kind's vote range, and for a table of no kind the
    // game's whole range, so that a digit game still takes a value Mod 10.
    NumberRange valueRange(const QString& table) const;
    // The program's caption: the game word and the brand.
    QString windowCaption() const;
    // The official game served while "GsZl" holds `code`: the index in
    // subGames of the game of that code, else otherCodesGame; 0 for a
    // program of one game.
    int servedGame(int code) const;
    // The database file of official game `subGame` (kDatabaseFile for a
    // program of one game).
    QString databaseFile(int subGame) const;
    // Main window caption while official game `subGame` is served: its name
    // before the program's caption; the program's caption alone for a
    // program of one game.
    QString mainCaption(int subGame) const;

    // What one bet names and costs (投注缩水).
    BetForm bets;

    // What the game does in a way of its own, set by its folder.
    GameProcedures procedures;
};
