/*
 * Describes where a year's draws are read: the source carries hurvatYearPath as a function to be
 * called for each year, together with the offsets at which the page's numbers stand.
 */
#include "games/hurvat/hurvatOnline.h"

QString hurvatYearPath(int /*lotteryKind*/, int year) {
    const QString y = QString::number(year);
    // The span covers serials 001 to 365, so 2016 asks for 2016001_2016365.
    return QStringLiteral("/zst/getchartdata?lotId=220051&chartType=cyzb&spanType=3&span=") + y +
           QStringLiteral("001_") + y + QStringLiteral("365&r=0.4977848825510591#roll_132");
}

OnlineSource hurvatSource() {
    PageLayout layout;
    layout.serialSeparator = QStringLiteral("-");
    layout.readsDate = false;
    layout.firstNumberAt = 8;
    layout.numberStep = 3;
    layout.numberChars = 2;
    layout.blankBeforeDigit = true;
    layout.comingDrawsEndYear = true;
    return {2003, QStringLiteral("L1N"), QString(), hurvatYearPath, layout};
}
