#include "formulas/asReplace.h"

#include <gtest/gtest.h>

namespace {

TEST(AsReplace, ReplacesEveryOccurrenceSearchingAfreshEachPass) {
    const struct {
        const char16_t *text, *sought, *replacement, *expected;
    } cases[] = {
        {u"最大振幅+3", u"最大振幅", u"L1P", u"L1P+3"},
        {u"L1A+3", u"和数", u"LH", u"L1A+3"},             // no occurrence
        {u"", u"和数", u"LH", u""},                       // empty text
        {u"和数+和数", u"和数", u"LH", u"LH+LH"},         // at the start and the end
        {u"和数和数", u"和数", u"LH", u"LHLH"},           // touching
        {u"和数+和数*和数", u"和数", u"LH", u"LH+LH*LH"}, // three passes
        {u"abc", u"B", u"x", u"abc"},                     // case differs
        {u"ＡＢ+1", u"AB", u"x", u"ＡＢ+1"},              // full width differs
        {u"aab", u"ab", u"b", u"b"},                      // a replacement forms a new occurrence
        {u"aaaab", u"ab", u"b", u"b"},
        {u"xaabyab", u"ab", u"b", u"xbyb"},
        {u"第一位码第一位码和", u"第一位码和", u"L1Z", u"第一位码L1Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsReplace(QString::fromUtf16(c.text), QString::fromUtf16(c.sought),
                            QString::fromUtf16(c.replacement)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString() << " / "
            << QString::fromUtf16(c.sought).toStdString();
}

// Each of these would search for ever: the text comes back unchanged.
TEST(AsReplace, SearchesThatCouldNotEndLeaveTheTextUnchanged) {
    EXPECT_EQ(AsReplace("L1A+3", "", "x"), "L1A+3");
    EXPECT_EQ(AsReplace("和数+1", "和数", "和数2"), "和数+1");
    EXPECT_EQ(AsReplace("xax", "a", "a"), "xax");
    // No replacement holds "ab", yet every pass makes a new one and the text grows.
    EXPECT_EQ(AsReplace("aab", "ab", "bbaa"), "aab");
}

} // namespace
