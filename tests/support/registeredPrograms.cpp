/*
 * Turns the registry's names into standard strings, in registry order, for use as parameters and
 * names of tests.
 */
#include "support/registeredPrograms.h"

#include "games/registry.h"

std::vector<std::string> registeredPrograms() {
    std::vector<std::string> names;
    for (const QString& name : profileNames())
        names.push_back(name.toStdString());
    return names;
}

std::string programTestName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}
