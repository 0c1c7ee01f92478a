// The search step of the end-to-end tests: the main window's Command22 opens
// the search window, a manual run over bounds that accept every candidate
// goes until Command2 stops it, Command3 stores the finds and the window
// closes.
#pragma once

#include <QtGlobal>

class QPushButton;
class ScriptedDialogs;
class frmMain;

struct SearchStep {
    bool opened = false;
    qint64 tested = 0; // Text3 when Command2 stopped the run
    int found = 0;     // FoundCount before the store
    int foundAfter = -1;
};

SearchStep searchAndStore(frmMain& window, QPushButton* command22);

// searchAndStore() with what a stored search shows: the window opened,
// candidates tested and found, the list emptied by the store, and one more
// prompt, "公式追加完毕！" with the tables written.
SearchStep expectSearchStored(frmMain& window, QPushButton* command22, const ScriptedDialogs& dialogs);
