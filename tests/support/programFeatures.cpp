/*
 * Looks up the programs to test for a window feature in a fixed table and turns each program name
 * into a test name.
 */
#include "support/programFeatures.h"

#include <map>

std::vector<std::string> programsWith(WindowFeature feature) {
    static const std::map<WindowFeature, std::vector<std::string>> programs{
        {WindowFeature::Startup,
         {"tarvik", "brenok", "kosmar", "varnel", "hurvat", "oskeln", "redmira", "glimon"}},
        {WindowFeature::TypedDraw,
         {"tarvik", "brenok", "kosmar", "varnel", "hurvat", "oskeln", "redmira", "glimon"}},
        {WindowFeature::TypedFormula,
         {"tarvik", "brenok", "kosmar", "varnel", "hurvat", "oskeln", "redmira", "glimon"}},
        {WindowFeature::Calculate,
         {"tarvik", "brenok", "kosmar", "varnel", "hurvat", "oskeln", "redmira", "glimon"}},
    };
    // A feature without a row throws here; an empty list would let its tests vanish unnoticed.
    return programs.at(feature);
}

std::string programTestName(const ::testing::TestParamInfo<std::string>& info) {
    // GoogleTest needs unique names of letters, digits and underscores, so program names must keep
    // to these.
    return info.param;
}
