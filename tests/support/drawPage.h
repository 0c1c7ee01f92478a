// Results pages as the online history update reads them. The chart pages of
// the seven- and five-digit games lay each draw out from the position p of
// its issue: the date's year at p + 7, month at p + 12 and day at p + 15, a
// weekday in p + 17 to p + 19, and digit i at p + 18 + 2i (two-digit numbers
// at p + 17 + 3i). The three-digit pages give the date "yyyy-mm-dd", the
// marker "yyyy-nnn" at p and the three digits at p + 8 to p + 10, in cells
// with nothing between them. Around the
// draws sit a header and a script that names the first issue, so that a
// loader reading markup or scripts fails.
#pragma once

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

// A UTF-8 chart page listing `draws` in the given order, each number in
// `numberChars` digits with leading zeros (the ball games write 03 07 ...).
QByteArray drawPage(const std::vector<PageDraw>& draws, int numberChars = 1);

// A UTF-8 three-digit page listing `draws` in the given order; a draw
// without digits shows none, digitText stands for all three.
QByteArray threeDigitPage(const std::vector<PageDraw>& draws);
// Path and query of the 福彩3D and the 排列3 page of `year` as the server
// receives them.
QString fucai3dTarget(int year);
QString pailie3Target(int year);

// The bytes of a file under tests/fixtures/.
QByteArray fixture(const QString& name);
