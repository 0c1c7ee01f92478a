// The programs each window feature is tested for, by program name, kept in
// this one table: a program joins a feature's list when the feature lands in
// it, and the feature's tests then run for it too.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

enum class WindowFeature {
    Startup,      // the window opened over an empty program folder
    TypedDraw,    // a draw typed into the entry row
    TypedFormula, // a formula typed into the formula box
    Calculate,    // the calculate button and its ranking window
};

// Names of the programs that have `feature`, as profileByName() knows them.
std::vector<std::string> programsWith(WindowFeature feature);

// The program's name as the name of its test.
std::string programTestName(const ::testing::TestParamInfo<std::string>& info);
