// The programs the window tests run for: every game of the registry, so a
// game added there is tested without another list. A test that needs a
// feature some games lack asks the game's profile, not a list of names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Names of every registered program, as profileByName() knows them.
std::vector<std::string> registeredPrograms();

// The program's name as the name of its test.
std::string programTestName(const ::testing::TestParamInfo<std::string>& info);
