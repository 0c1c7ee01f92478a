// The 排列3 game writes its issues with a two-digit year, and both games
// store the seven-character issue, which the scan forms from the year.
#include "games/kosmar/kosmarOnline.h"

QString threeDigitYearPath(int lotteryKind, int year) {
    const QString y = QString::number(year);
    const QString span = y + QStringLiteral("001_") + y + QStringLiteral("365");
    if (lotteryKind == kFucai3DCode)
        return QStringLiteral("/zst/sd/?lotId=210053&chartType=zhx&spanType=3&span=") + span +
               QStringLiteral("&r=0.13125970074906945#roll_132");
    return QStringLiteral("/zst/p3?lotId=110033&chartType=zhx&spanType=3&span=") + span +
           QStringLiteral("&r=0.7355243056081235#roll_132");
}

OnlineSource threeDigitSource() {
    PageLayout layout;
    layout.serialSeparator = QStringLiteral("-");
    layout.yearAt = -10;
    layout.monthAt = -5;
    layout.dayAt = -2;
    layout.firstNumberAt = 8;
    layout.numberStep = 1;
    layout.numberChars = 1;
    return {2003, QStringLiteral("NF"), QString(), threeDigitYearPath, layout};
}
