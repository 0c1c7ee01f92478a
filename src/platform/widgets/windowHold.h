// A dialog that the program's other windows wait for, as they wait for a
// modal one, but whose close boxes still answer: a modal dialog would swallow
// the main window's close box, and the program could then not be ended while
// the dialog is open.
#pragma once

class QDialog;

// Shows `dialog` and returns its result once it is done, as exec() does.
// Meanwhile the user's input to every other window is held (clicking one
// brings `dialog` forward); windows opened over `dialog`, such as its prompts
// and menus, take input as usual. A close request reaches every window, which
// decides itself what becomes of `dialog`.
int execHoldingOthers(QDialog& dialog);
