// The constants that make one program play its own game: positions, numbers,
// kinds of formula and their tables, captions, settings name, defaults and the
// parameter catalogue (the history columns a formula may use, with the
// Chinese name under which a formula text shows each one). One body of code
// serves every game; a game is this data plus the few procedures it names.
#pragma once

#include "common/GameProcedures.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class GameFamily { Position, Zone };

// Letters of the column families that differ between the digit games.
struct DigitLetters {
    QStringList perPositionLate; // per-position letters after the mod-5 counts: I J K L M, Kosmar I J K
    QChar mod3Counts;            // P, Kosmar L
    QStringList perPositionLast; // per-position letters after the mod-3 counts: none, Kosmar P Q
    QChar stats;                 // Q, Kosmar M
    QChar neighbourSum;          // L, Kosmar P
    QChar neighbourDiff;         // M, Kosmar Q
};

// How a formula's value names a number of the game.
enum class ValueMapping {
    Mod10,      // value Mod 10 (digit games)
    OneBasedMod // ((value - 1) Mod top) + 1 (ball games)
};

struct GameProfile {
    QString id;           // program name, as the registry lists it
    GameFamily family = GameFamily::Position;
    QString captionName;  // game word that begins the main window caption
    QString textName;     // game word in export texts and messages
    int positions = 0;    // P: history columns L1A .. L{P}A
    QStringList positionNames;  // position 1 first
    QStringList optionCaptions; // captions of optXing(1) .. optXing(P)
    QStringList playCaptions;   // captions of opTDG(0), opTDG(1)
    bool kindCountsFromLast = true; // kind k tests position P + 1 - k (else k)
    bool hasDirectPlay = true;
    int minNumber = 0;
    int maxNumber = 9;
    ValueMapping mapping = ValueMapping::Mod10;
    QString settingsApp;  // per-user settings application name
    int yearDrawCount = 358; // serial of the last draw of a year
    int defaultUpdateYears = 3;  // "IniSerchDay" when absent at start-up
    int dialogUpdateYears = 3;   // proposed by the years dialog when absent
    int restoreUpdateYears = 3;  // written by the restore of the defaults
    int maxUpdateYears = 10;     // years dialog accepts 2..max
    QString yearsMenuCaption = QStringLiteral("历史号码更新检索年(&Y)");
    QString exampleIssue = QStringLiteral("16001"); // in the delete-down-to prompt
    bool defaultSelectedMethod = false; // "JSFF"
    int startPosition = 1;   // optXing index chosen at start
    bool startDirect = true; // opTDG(0) chosen at start
    int drawStepDays = 1;    // date box step after a typed draw
    bool hasLotteryKind = false; // Kosmar: two official games ("GsZl")
    int historyIssueWidth = 1500;    // history grid widths in twips
    int historyPositionWidth = 600;
    // Best-formula settings window: the text its keep-limit box starts with, and
    // whether every showing puts that text back (the digit games do).
    QString keepLimitText = QStringLiteral("3");
    bool keepLimitResetOnShow = true;
    // Ranking window by position: caption of tab k at k - 1, and how many of
    // a tab's number-grid columns (from 0) get their widths.
    QStringList rankingTabCaptions;
    int rankingTabWidthCols = 6;
    // History text export: each number as "00" and a blank (the ball games)
    // rather than the digits run together.
    bool historyLineTwoDigits = false;
    // Formula grid column widths in twips, columns 0 to 10.
    std::vector<int> formulaGridWidths{420, 4800, 600, 420, 600, 2800, 800, 800, 800, 800, 0};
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
    // Formula table of position option k with the play option (true: opTDG(0)).
    QString kindTable(int k, bool direct) const;
    // Position (1..P) tested by position option k.
    int positionOfKind(int k) const;
    // Number named by a formula value; nullopt when the value is not finite.
    std::optional<int> numberOf(double value) const;
    // Numbers a position can hold, lowest first.
    std::vector<int> numbers() const;
    // Main window caption.
    QString windowCaption() const;

    // What the game does in a way of its own, set by its folder.
    GameProcedures procedures;
};
