// The program folder: where formula.mdb and every exported file live.
#pragma once

#include <QString>

// The folder named by the environment variable FORMULA_HOME when it is set,
// otherwise the executable's folder.
QString programFolder();
