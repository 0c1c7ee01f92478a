// Where a game's draws are published and how its results pages list them.
// The page layout is data, so that every game's pages are read by the one
// scan of the online update.
#pragma once

#include <QString>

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
    // Whether a marker with no digit where position 1's number stands is a
    // draw not drawn yet, which ends its year's scan without complaint.
    bool undrawnEndsYear = false;
};

// The whole path and query of one year's page, for the official game that
// `lotteryKind` selects.
using YearPath = QString (*)(int lotteryKind, int year);

struct OnlineSource {
    int firstYear = 0;           // no draw before this year is fetched
    QString yearColumn;          // history column holding a draw's year
    QString pathAndQuery;        // after the site's address, before the year span
    YearPath yearPath = nullptr; // when set, replaces pathAndQuery and the span
    PageLayout layout;
};
