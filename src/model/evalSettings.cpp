#include "model/evalSettings.h"

int lookbackPeriodsOf(int choice) {
    static const int periods[] = {0, 100, 200, 300, 500, 600, 800, 1000, 1500, 3000};
    return choice >= 0 && choice <= 9 ? periods[choice] : 300;
}

bool isIssueOfForm(const QString& text) {
    if (text.size() != 7) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return text.mid(4).toInt() >= 1;
}
