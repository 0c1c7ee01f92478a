/*
 * Turns a menu index into periods by table lookup.
 */
#include "evaluation/evalSettings.h"

// Outside the table, as with kIssueRangeChoice (10), gives 300.
int lookbackPeriodsOf(int choice) {
    static const int periods[] = {0, 100, 200, 300, 500, 600, 800, 1000, 1500, 3000};
    return choice >= 0 && choice <= 9 ? periods[choice] : 300;
}
