// Formula texts of the zone games: the class word naming the zone table, the
// places the bracket may close at for the typed entry and for files, the word
// tables against the catalogues, and the text writer read back.
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "support/catalogueWords.h"

#include <gtest/gtest.h>

namespace {

const GameProfile& game(const char* id) {
    const GameProfile* p = profileByName(QString::fromLatin1(id));
    EXPECT_NE(p, nullptr) << id;
    return p ? *p : varnelProfile();
}

const GameProfile* const kZoneGames[] = {&varnelProfile(), &hurvatProfile(), &oskelnProfile(),
                                         &redmiraProfile()};

enum Mode { Current, Kill, Keep };

struct TextCase {
    const char* game;
    FormulaSource source;
    const char* text;
    bool ok;
    const char* table; // "" when no zone is named
    Mode mode;
    const char* expression;
};

constexpr FormulaSource T = FormulaSource::Typed;
constexpr FormulaSource F = FormulaSource::File;

const TextCase kTexts[] = {
    // The bracket's kill word is not read; its class word names the table.
    {"varnel", T, "[前区生]前一码+后二大小+3", true, "Gongshi1", Current, "L1A+L7B+3"},
    {"varnel", F, "[后区杀]后一码+后二码", true, "Gongshi2", Current, "L6A+L7A"},
    {"varnel", F, "[前后区杀]前一大小+后一大小", true, "Gongshi3", Current, "L1B+L6B"},
    {"varnel", T, "前一码+3=下期生前区", true, "Gongshi1", Keep, "L1A+3"},
    {"varnel", F, "前一码+3=下期杀前后区", true, "Gongshi3", Kill, "L1A+3"},
    {"hurvat", F, "[蓝球杀]红一码+红蓝和尾", true, "Gongshi2", Current, "L1A+L7P"},
    {"oskeln", T, "平一码尾-平特差尾=下期生平特", true, "Gongshi3", Keep, "L1N-L4O"},
    {"redmira", F, "[特码杀]平三余位和*2", true, "Gongshi2", Current, "L3I*2"},
    // A class word of no zone leaves the table to the reader.
    {"varnel", F, "[红球杀]前一码", true, "", Current, "L1A"},
    // Unrecognised: no bracket, 下期 first, nothing left, blanks.
    {"varnel", T, "前一码+后二码+3", false, "", Current, ""},
    {"varnel", T, "下期杀前区", false, "", Kill, ""},
    {"varnel", T, " \u3000 ", false, "", Current, ""},
    {"varnel", F, "[前区杀]", false, "Gongshi1", Current, ""},
    // "]" at the last place tried is read, one further is not: typed 8, 9.
    {"varnel", T, "[前区杀杀杀杀]前一码", true, "Gongshi1", Current, "L1A"},
    {"varnel", T, "[前区杀杀杀杀杀]前一码", false, "", Current, ""},
    // Files: 7 read, 8 not; a file's "]" at 4 is not a typed text's.
    {"varnel", F, "[前区杀杀杀]前一码", true, "Gongshi1", Current, "L1A"},
    {"varnel", F, "[前区杀杀杀杀]前一码", false, "", Current, ""},
    {"varnel", F, "[前区]前一码", true, "Gongshi1", Current, "L1A"},
    {"varnel", T, "[前区]前一码", false, "", Current, ""},
};

TEST(zone_formula_text, ClassWordsBracketPlacesAndUnrecognisedTexts) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(std::string(c.game) + (c.source == T ? " typed " : " file ") + c.text);
        const GameProfile& p = game(c.game);
        const ParsedFormula f = ParseFormulaText(p, QString::fromUtf8(c.text), c.source);
        ASSERT_EQ(f.ok, c.ok);
        EXPECT_EQ(f.table(p), QString::fromLatin1(c.table));
        EXPECT_EQ(f.kill.has_value(), c.mode != Current);
        EXPECT_EQ(f.kill.value_or(false), c.mode == Kill);
        EXPECT_EQ(f.expression, QString::fromLatin1(c.expression));
        if (c.ok) {
            EXPECT_EQ(f.displayText, QString::fromUtf8(c.text).trimmed());
        }
    }
}

TEST(zone_formula_text, WordTablesInOrderAndTheirNamedPairs) {
    EXPECT_EQ(varnelProfile().procedures.wordTable.size(), 70u);
    EXPECT_EQ(hurvatProfile().procedures.wordTable.size(), 63u);
    EXPECT_EQ(oskelnProfile().procedures.wordTable.size(), 66u);
    EXPECT_EQ(redmiraProfile().procedures.wordTable.size(), 66u);
    using Pair = std::pair<QString, QString>;
    const WordTable& v = varnelProfile().procedures.wordTable;
    EXPECT_EQ(v[7], Pair("余位和", "I"));
    EXPECT_EQ(v[20], Pair("连顺号", "L1M"));
    EXPECT_EQ(v[27], Pair("年份简", "L1N"));
    EXPECT_EQ(v[68], Pair("日期", "L7U"));
    EXPECT_EQ(v[69], Pair("3段", "S"));
    const WordTable& o = oskelnProfile().procedures.wordTable;
    EXPECT_EQ(o[7], Pair("特码", "L8"));
    EXPECT_EQ(o[21], Pair("连顺号", "L1O"));
    EXPECT_EQ(o[65], Pair("码", "A"));

    const WordsCase cases[] = {
        {"hurvat", "红蓝和尾", "L7P"},
        {"hurvat", "红蓝差尾", "L4M"},
        {"varnel", "前后差尾+年份简-年份", "L4M+L1N-L5U"},
        {"varnel", "前五余位和+前三3余+前一码尾", "L5I+L3E+L1T"},
        {"varnel", "前区和数+吉数", "L2N+吉数"},
        {"oskeln", "平特和尾", "L6R"},
        {"oskeln", "平特差尾", "L4O"},
        {"oskeln", "平三余位和", "L3I"},
        {"oskeln", "平一码尾", "L1N"},
        {"oskeln", "平码和数", "L3P"},
        {"oskeln", "平一邻号和+特码码", "L1K+L8A"},
        {"redmira", "平特和尾+平码和数", "L6R+L3P"},
    };
    expectTranslations(cases);
}

TEST(zone_formula_text, EveryCatalogueNameTranslatesToItsCode) {
    for (const GameProfile* p : kZoneGames)
        expectCatalogueNamesTranslate(*p);
}

// The writer's texts of every kind, in both forms, read back as that kind
// by the typed entry and the file readers alike.
TEST(zone_formula_text, WrittenTextsReadBackAsTheirKind) {
    for (const GameProfile* p : {&varnelProfile(), &hurvatProfile(), &oskelnProfile(), &redmiraProfile(),
                                 &tarvikProfile(), &kosmarProfile()}) {
        const QString words = p->paramName[1] + QStringLiteral("+5");
        for (const KindSpec& kind : p->kinds)
            for (const bool bracket : {true, false})
                for (const FormulaSource source : {T, F}) {
                    const QString text = formulaText(*p, kind, false, words, bracket);
                    SCOPED_TRACE(text.toStdString());
                    const ParsedFormula f = ParseFormulaText(*p, text, source);
                    ASSERT_TRUE(f.ok);
                    EXPECT_EQ(f.table(*p), kind.table);
                    EXPECT_EQ(f.expression, p->paramCode[1] + QStringLiteral("+5"));
                    EXPECT_EQ(f.kill, bracket ? std::nullopt : std::optional<bool>(false));
                }
    }
    EXPECT_EQ(formulaText(varnelProfile(), varnelProfile().kinds[0], true, QStringLiteral("前一码+5")),
              QStringLiteral("[前区杀]前一码+5"));
    EXPECT_EQ(formulaText(varnelProfile(), varnelProfile().kinds[2], true, QStringLiteral("前一码"), false),
              QStringLiteral("前一码=下期杀前后区"));
}

} // namespace
