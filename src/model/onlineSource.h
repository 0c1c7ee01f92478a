// Where a game's draws are published and how its results pages list them.
// The page layout is data, so that every game's pages are read by the one
// scan of the online update.
#pragma once

#include <QString>
#include <QStringList>

struct GameProfile;
struct YearScan;

// How a results page lists one draw, as positions in the page's body text
// counted from the first character of the draw's issue marker (a negative
// offset lies before it). The marker is the draw's four-digit year, the
// separator and its three-digit serial; its first occurrence that no digit
// touches, other than one the layout reads next to it, counts.
struct PageLayout {
    QString serialSeparator; // between the year and the serial in the marker
    int yearAt = 0;          // the date's year, four digits
    int monthAt = 0;         // two digits
    int dayAt = 0;           // two digits
    int firstNumberAt = 0;   // the number of position 1
    int numberStep = 1;      // from one position's number to the next
    int numberChars = 1;     // digits per number

    // False: the page shows no date, and none is read.
    bool readsDate = true;
    // A number may stand as a blank and one digit less.
    bool blankBeforeDigit = false;
    // A marker whose first number holds no digit is a draw listed before it
    // is drawn: it ends its year quietly. Such a draw, or a missing serial,
    // before a later serial that has numbers is a gap: it ends the update
    // with a message naming the issue as missing.
    bool comingDrawsEndYear = false;
};

// How a results page becomes the text its reader scans.
enum class PageText {
    Body,        // the text of the page's body (web::bodyText)
    TableBodies, // the texts of its TBODY elements (web::elementTexts)
};

// Reads one year's draws of `p` out of the texts of a page, from `firstSerial`
// on, consecutive; used in place of the layout's scan.
using YearReader = YearScan (*)(const GameProfile& p, const QStringList& texts, int year, int firstSerial);

// The whole path and query of one year's page, for the official game that
// `lotteryKind` selects.
using YearPath = QString (*)(int lotteryKind, int year);

struct OnlineSource {
    int firstYear = 0;           // no draw before this year is fetched
    QString yearColumn;          // history column holding a draw's year
    QString pathAndQuery;        // after the site's address, before the year span
    YearPath yearPath = nullptr; // when set, replaces pathAndQuery and the span
    PageLayout layout;
    PageText pageText = PageText::Body;
    YearReader readYear = nullptr; // when set, reads the page in place of the layout's scan
    bool yearFromIssue = false; // a draw's year is its issue's first four digits, not yearColumn
};
