// Glimon's formula texts: a kind named by a position word and a play word,
// each on its own, the bracket places of the typed entry and of files, the
// separator the 下期 form may put before its kind, and the word table.
#include "evaluation/formulaCache.h"
#include "evaluation/formulaLineReader.h"
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "support/catalogueWords.h"

#include <gtest/gtest.h>

namespace {

const GameProfile& glimon() {
    return glimonProfile();
}

enum Mode { Current, Kill, Keep };

constexpr FormulaSource T = FormulaSource::Typed;
constexpr FormulaSource F = FormulaSource::File;

struct TextCase {
    FormulaSource source;
    const char* text;
    bool ok;
    const char* table; // "" when no kind of the game is named
    int position;      // the position word named, 0 for none
    Mode play;         // Kill: 直选 named, Keep: 组选, Current: none
    Mode mode;
    const char* expression;
};

const TextCase kTexts[] = {
    {T, "[第三直选杀]第一码+第二大小+3", true, "Gongshi3D", 3, Kill, Current, "L1A+L2B+3"},
    {F, "[第三直选杀]第一码+第二大小+3", true, "Gongshi3D", 3, Kill, Current, "L1A+L2B+3"},
    // The bracket's kill word is not read.
    {T, "[第三组选生]第一码+3", true, "Gongshi3G", 3, Keep, Current, "L1A+3"},
    {T, "第一码+第二大小+3=下期生第三组选", true, "Gongshi3G", 3, Keep, Keep, "L1A+L2B+3"},
    {F, "第一码=下期杀 第二直选", true, "Gongshi2D", 2, Kill, Kill, "L1A"},
    // Only "杀" right after 下期 kills; the kind then stands one place later.
    {T, "第一码+3=下期 杀第二直选", true, "Gongshi2D", 2, Kill, Keep, "L1A+3"},
    // Kinds named in part or not at all; 第一 has no 组选.
    {T, "[第一组选杀]第一码", true, "", 1, Keep, Current, "L1A"},
    {T, "[第六直选杀]第一码+3", true, "", 0, Kill, Current, "L1A+3"},
    {F, "第五码=下期杀第四通选", true, "", 4, Current, Kill, "L5A"},
    // Unrecognised.
    {T, "第一码+和数+3", false, "", 0, Current, Current, ""},
    {T, "A+B", false, "", 0, Current, Current, ""},
    {T, "   ", false, "", 0, Current, Current, ""},
    {T, "[第三直选杀]", false, "Gongshi3D", 3, Kill, Current, ""},
    {T, "下期杀第三直选", false, "", 0, Current, Kill, ""},
    // "]" at the last place is read, one further is not: typed 8, 9; files 7, 8;
    // a file's "]" at 4 is not a typed text's.
    {T, "[第三直选杀杀]第一码", true, "Gongshi3D", 3, Kill, Current, "L1A"},
    {T, "[第三直选杀杀杀]第一码", false, "", 0, Current, Current, ""},
    {F, "[第三直选杀杀]第一码", false, "", 0, Current, Current, ""},
    {F, "[第三]第一码", true, "", 3, Current, Current, "L1A"},
    {T, "[第三]第一码", false, "", 0, Current, Current, ""},
};

TEST(glimon_formula_text, BracketAndNextDrawFormsWithTheirPlaces) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(std::string(c.source == T ? "typed " : "file ") + c.text);
        const ParsedFormula f = ParseFormulaText(glimon(), QString::fromUtf8(c.text), c.source);
        ASSERT_EQ(f.ok, c.ok);
        EXPECT_EQ(f.table(glimon()), QString::fromLatin1(c.table));
        EXPECT_EQ(f.namedPosition, c.position);
        EXPECT_EQ(f.namedDirect.has_value(), c.play != Current);
        EXPECT_EQ(f.namedDirect.value_or(false), c.play == Kill);
        EXPECT_EQ(f.kill.has_value(), c.mode != Current);
        EXPECT_EQ(f.kill.value_or(false), c.mode == Kill);
        EXPECT_EQ(f.expression, QString::fromLatin1(c.expression));
        if (c.ok) {
            EXPECT_EQ(f.displayText, QString::fromUtf8(c.text));
        }
    }
}

TEST(glimon_formula_text, WordTableTranslatesTheCatalogue) {
    EXPECT_EQ(glimon().procedures.wordTable.size(), 45u);
    expectCatalogueNamesTranslate(glimon());
    const struct {
        const char* words;
        const char* code;
    } cases[] = {
        {"和数个位+和数", "L2L+L1L"},
        {"第五码*第五码", "L5A*L5A"},
        {"第三6段-第二2指数方+同上期个", "L3F-L2I+L3R"},
        {"第一除5余", "L1除D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateFormulaWords(glimon(), QString::fromUtf8(c.words)), QString::fromUtf8(c.code))
            << c.words;
}

// The file readers: the character test, the compile check, and a line that
// names no whole kind of the game unrecognised instead of filed elsewhere.
TEST(glimon_formula_text, FileLinesNeedAWholeKindAndPlainCharacters) {
    using O = FormulaLineReader::Outcome;
    const struct {
        const char* line;
        O outcome;
        const char* table;  // Formula: its table
        const char* listed; // Unreadable or Rejected: what is listed
    } cases[] = {
        {"[第三直选杀]第一码+第二大小+3\u3000\u3000连准：3期", O::Formula, "Gongshi3D", ""},
        {"第一码=下期杀 第二直选", O::Formula, "Gongshi2D", ""},
        {"[第一直选杀]第一码+0.5", O::Rejected, "", "L1A+0.5"},
        {"[第一直选杀]第一码+{", O::Rejected, "", "L1A+{"},
        {"[第一直选杀]第一除5余", O::Rejected, "", "L1除D"},
        {"[第一组选杀]第一码", O::Unreadable, "", "[第一组选杀]第一码"},
        {"[第六直选杀]第一码", O::Unreadable, "", "[第六直选杀]第一码"},
        {"第一码=下期杀第二", O::Unreadable, "", "第一码=下期杀第二"},
        {"连准：3期", O::Blank, "", ""},
    };
    FormulaCache cache(makeColumnIndex(glimon().historyColumns()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FormulaLineReader reader(glimon(), cache, "Gongshi5G", "Gongshi5G", true);
        const FormulaLineReader::Line line = reader.read(QString::fromUtf8(c.line));
        EXPECT_EQ(line.outcome, c.outcome);
        EXPECT_EQ(line.table, QString::fromLatin1(c.table));
        EXPECT_EQ(line.listed, QString::fromUtf8(c.listed));
        if (c.outcome == O::Unreadable) {
            EXPECT_EQ(reader.table(), QStringLiteral("Gongshi5G"));
        }
    }
}

// A typed formula is read as a file line is, against the window's kind and
// mode, but without the character test: what compiles is stored.
TEST(glimon_formula_text, TypedFormulaGoesToItsKindOrIsRefusedWithItsMessage) {
    const struct {
        const char* text;
        const char* table;   // "" when refused
        bool kill;           // stored: its mode
        const char* gongshi; // stored: its expression; refused: the message's start
    } cases[] = {
        {"第二码+1=下期生第二直选", "Gongshi2D", false, "L2A+1"},
        {"[第三直选杀]第一码+0.5", "Gongshi3D", true, "L1A+0.5"},
        {"  [第三直选生]第一码  ", "Gongshi3D", true, "L1A"},
        {"", "", false, "公式文本文件中含有无法识别公式，无法添加到软件"},
        {"[第一组选杀]第一码", "", false, "公式文本文件中含有无法识别公式，无法添加到软件"},
        {"第一码+和数+3", "", false, "公式文本文件中含有无法识别公式，无法添加到软件"},
        {"[第三直选杀]第一码+甲", "", false, "公式中含有无法识别的内容："},
    };
    FormulaCache cache(makeColumnIndex(glimon().historyColumns()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const Expected<TypedFormula> typed =
            readTypedFormula(glimon(), cache, text, {5, false, "Gongshi5G"}, true);
        if (*c.table == 0) {
            ASSERT_FALSE(typed);
            EXPECT_TRUE(typed.error().startsWith(QString::fromUtf8(c.gongshi)))
                << typed.error().toStdString();
            continue;
        }
        ASSERT_TRUE(typed) << typed.error().toStdString();
        EXPECT_EQ(typed->table, QString::fromLatin1(c.table));
        EXPECT_EQ(typed->formula.bolKill, c.kill);
        EXPECT_EQ(typed->formula.gongshi, QString::fromUtf8(c.gongshi));
        EXPECT_EQ(typed->formula.gongshiCN, text.trimmed());
    }
}

} // namespace
