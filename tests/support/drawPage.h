// Results pages as the online history update reads them. The chart pages of
// the seven- and five-digit games lay each draw out from the position p of
// its issue: the date's year at p + 7, month at p + 12 and day at p + 15, a
// weekday in p + 17 to p + 19, and digit i at p + 18 + 2i; Varnel's chart
// writes its balls in two digits, ball i at p + 17 + 3i. The three-digit
// pages give the date "yyyy-mm-dd", the marker "yyyy-nnn" at p and the three
// digits at p + 8 to p + 10, in cells with nothing between them. Around the
// draws sit a header and a script that names the first issue, so that a
// loader reading markup or scripts fails.
#pragma once

#include "model/gameProfile.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

struct PageDraw {
    QString issue;
    QDate date;
    std::vector<int> digits; // position 1 first
    QString digitText;       // when set, written in place of the digits
    QString dateText;        // when set, written in place of the date
};

// Draws of `year` from serial `first` to `last`, serial n on the year's
// n-th day, with digits that follow from the issue.
std::vector<PageDraw> yearDraws(int year, int first, int last, int positions);

// The digits yearDraws() gives the draw `issue`.
std::vector<int> digitsOf(const QString& issue, int positions);

// Seven distinct regular numbers and a special number of 1..top that follow
// from the issue, and the draws of `year` from `first` to `last` with them.
std::vector<int> ballsOf(const QString& issue, int top);
std::vector<PageDraw> ballYearDraws(int year, int first, int last, int top);

// The numbers of the draw `issue` of `game`, following from the issue: each
// in its position's range, different within a run the game keeps distinct.
// For digits they are digitsOf().
std::vector<int> numbersOf(const QString& issue, const GameProfile& game);

// yearDraws() with the numbers of `game`.
std::vector<PageDraw> yearDraws(int year, int first, int last, const GameProfile& game);

// A UTF-8 chart page listing `draws` in the given order, each number in
// `numberChars` digits with leading zeros: the ball games' number i then
// stands at p + 17 + 3i.
QByteArray drawPage(const std::vector<PageDraw>& draws, int numberChars = 1);

// A UTF-8 draw list whose table body has one row per draw, read through its
// element text (rows end in CR LF, cells are joined by a TAB): the date
// "yyyy-mm-dd", the weekday in one character, the serial in three digits,
// then the numbers as two digits each, a blank apart, in one cell. After the
// date's year, the serial stands at 9-11 and number b at 10 + 3b.
QByteArray drawListPage(const std::vector<PageDraw>& draws);

// A UTF-8 three-digit page listing `draws` in the given order; a draw
// without digits shows none, digitText stands for all three.
QByteArray threeDigitPage(const std::vector<PageDraw>& draws);
// Draws of `year` from serial `first` to `last` of the red/blue game: six
// distinct reds of 1..33 and a blue of 1..16 that follow from the issue.
std::vector<PageDraw> redBlueDraws(int year, int first, int last);
// A UTF-8 red/blue page listing `draws` in the given order: per row the
// date, a blank, the marker "yyyy-nnn" and the seven numbers written with
// two digits in cells one blank apart; a draw without numbers shows empty
// cells, digitText stands for all seven.
QByteArray redBluePage(const std::vector<PageDraw>& draws);
// Path and query of the red/blue page of `year` as the server receives it.
QString redBlueTarget(int year);

// Path and query of the 福彩3D and the 排列3 page of `year` as the server
// receives them.
QString fucai3dTarget(int year);
QString pailie3Target(int year);
// Path and query of a chart page of `year`: `path` (up to "span=") and the
// year's span.
QString chartTarget(const char* path, int year);
// Path and query of Varnel's, Tarvik's, Glimon's and Oskeln's chart page of
// `year`.
QString varnelTarget(int year);
QString tarvikTarget(int year);
QString glimonTarget(int year);
QString oskelnTarget(int year);

// The bytes of a file under tests/fixtures/.
QByteArray fixture(const QString& name);
