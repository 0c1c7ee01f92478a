// Formula sets as a table's set reads them, built from their texts: what
// the tests and the benchmarks hand the engines without a database. Built
// into a library of its own, which both link.
#pragma once

#include <QStringList>
#include <vector>

struct FormulaRecord;

// Formulas of `texts` in that order, idx 1.., all of one mode.
std::vector<FormulaRecord> formulaSet(const QStringList& texts, bool kill);
