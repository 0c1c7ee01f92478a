// Formula texts of the digit games: both forms, the kinds they name, the
// texts that cannot be read, and the word tables against the catalogues.
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "support/catalogueWords.h"

#include <gtest/gtest.h>

namespace {

const GameProfile& game(const char* id) {
    const GameProfile* p = profileByName(QString::fromLatin1(id));
    EXPECT_NE(p, nullptr) << id;
    return p ? *p : tarvikProfile();
}

enum Mode { Current, Kill, Keep };

struct TextCase {
    const char* game;
    const char* text;
    bool ok;
    const char* table; // "" when no kind is named
    Mode mode;
    const char* expression;
};

const TextCase kTexts[] = {
    {"tarvik", "[第七位直选杀]第一位码+和数+3", true, "Gongshi1D", Current, "L1A+LH+3"},
    {"tarvik", "第二位大小*3+同上期数=下期生第五位组选", true, "Gongshi3G", Keep, "L2B*3+LY"},
    {"tarvik", "第一位码=下期杀第一位直选", true, "Gongshi7D", Kill, "L1A"},
    {"tarvik", "第七位邻号差=下期杀第六位组选", true, "Gongshi2G", Kill, "L7M"},
    {"brenok", "[十位组选生]万位码+个位3余", true, "Gongshi2G", Current, "L1A+L5E"},
    {"brenok", "千位平方-除5余0=下期生万位直选", true, "Gongshi5D", Keep, "L2G-L5H"},
    {"kosmar", "百位码+十位邻号和-1=下期杀个位单选", true, "Gongshi1D", Kill, "L1A+L2P-1"},
    {"kosmar", "[百位通选生]个位邻号差*除3余0", true, "Gongshi3G", Current, "L3Q*L3L"},
    // Kinds the game lacks or words that are not its own name no kind.
    {"tarvik", "[第七位组选杀]第一位码", true, "", Current, "L1A"},
    {"tarvik", "[第八位直选杀]第一位码", true, "", Current, "L1A"},
    {"kosmar", "[十位直选杀]百位码", true, "", Current, "L1A"},
    {"brenok", "个位码=下期杀第七位直选", true, "", Kill, "L5A"},
    {"tarvik", "[第七位]第一位码", true, "", Current, "L1A"},
    // Unrecognised. A 下期 form still gives its mode, and a text that could
    // be cut its kind.
    {"tarvik", "第一位码+和数", false, "", Current, ""},
    {"tarvik", "第七位直选杀]第一位码", false, "", Current, ""},
    {"tarvik", "下期杀第七位直选", false, "", Kill, ""},
    {"tarvik", "下期生第七位直选", false, "", Keep, ""},
    {"tarvik", "=下期杀第七位直选", false, "Gongshi1D", Kill, ""},
    {"tarvik", "[第七位直选杀]", false, "Gongshi1D", Current, ""},
    {"brenok", "[个位直选杀]", false, "Gongshi1D", Current, ""},
    {"tarvik", "", false, "", Current, ""},
};

TEST(FormulaText, BothFormsKindsAndUnrecognisedTexts) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(std::string(c.game) + " " + c.text);
        const GameProfile& p = game(c.game);
        const ParsedFormula f = ParseFormulaText(p, QString::fromUtf8(c.text));
        ASSERT_EQ(f.ok, c.ok);
        EXPECT_EQ(f.table(p), QString::fromLatin1(c.table));
        EXPECT_EQ(f.kindKnown, *c.table != '\0');
        EXPECT_EQ(f.kill.has_value(), c.mode != Current);
        EXPECT_EQ(f.kill.value_or(false), c.mode == Kill);
        EXPECT_EQ(f.expression, QString::fromLatin1(c.expression));
    }
}

// Where a typed formula or a file line goes, from what its text names and
// the current kind: words read together (Tarvik), apart (Glimon: a typed text
// completes its kind from the window's choice, a file line must name it), and
// a zone game's typed entry, which stays on the window's kind.
TEST(FormulaText, KindTableOfTypedAndFileFormulas) {
    const struct {
        const char* game;
        FormulaSource source;
        const char* text;
        const char* table; // "": unrecognised or no kind of the game
    } cases[] = {
        {"tarvik", FormulaSource::Typed, "[第六位组选杀]第一位码", "Gongshi2G"},
        {"tarvik", FormulaSource::Typed, "[第七位组选杀]第一位码", "Gongshi4G"},
        {"tarvik", FormulaSource::File, "[第七位组选杀]第一位码", "Gongshi4D"},
        {"tarvik", FormulaSource::Typed, "第一位码+和数", ""},
        {"glimon", FormulaSource::Typed, "[第二组选杀]第一码", "Gongshi2G"},
        {"glimon", FormulaSource::Typed, "[第一组选杀]第一码", ""},
        {"glimon", FormulaSource::Typed, "第一码=下期杀 第二直选", "Gongshi2D"},
        {"glimon", FormulaSource::Typed, "[第六直选杀]第一码+3", "Gongshi4D"},
        {"glimon", FormulaSource::File, "[第三]第一码", ""},
        {"glimon", FormulaSource::File, "[第二组选杀]第一码", "Gongshi2G"},
        {"varnel", FormulaSource::Typed, "[后区杀]前一码", "Gongshi1"},
        {"varnel", FormulaSource::File, "[后区杀]前一码", "Gongshi2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game) + (c.source == FormulaSource::Typed ? " typed " : " file ") + c.text);
        const GameProfile& p = game(c.game);
        // The window shows option 4 with the group play where the game has it.
        const KindSpec* current = p.kindOf(4, false) ? p.kindOf(4, false) : p.kindOf(1, true);
        const CurrentKind choice{current->option, current->play == 0,
                                 c.source == FormulaSource::File && p.hasPlays() ? p.kindTable(4, true)
                                                                                 : current->table};
        const ParsedFormula f = ParseFormulaText(p, QString::fromUtf8(c.text), c.source);
        EXPECT_EQ(formulaKindTable(p, f, c.source, choice), QString::fromLatin1(c.table));
    }
}

TEST(FormulaText, KindComesAsPositionOptionAndPlay) {
    const ParsedFormula f = ParseFormulaText(tarvikProfile(), QStringLiteral("第二位码=下期生第五位组选"));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.position, 3);
    EXPECT_FALSE(f.direct);
}

TEST(FormulaText, BlanksAroundTheTextAreTrimmedAndTheWholeTextKept) {
    const ParsedFormula f =
        ParseFormulaText(tarvikProfile(), QStringLiteral("\u3000 [第七位直选杀]第一位码 + 3\u3000"));
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.displayText, QStringLiteral("[第七位直选杀]第一位码 + 3"));
    EXPECT_EQ(f.words, QStringLiteral("第一位码 + 3"));
    EXPECT_EQ(f.expression, QStringLiteral("L1A + 3"));
    EXPECT_EQ(f.table(tarvikProfile()), QStringLiteral("Gongshi1D"));

    EXPECT_FALSE(ParseFormulaText(tarvikProfile(), QStringLiteral(" \u3000 ")).ok);
}

TEST(FormulaText, WordTableSizesPerGame) {
    EXPECT_EQ(tarvikProfile().procedures.wordTable.size(), 61u);
    EXPECT_EQ(brenokProfile().procedures.wordTable.size(), 59u);
    EXPECT_EQ(kosmarProfile().procedures.wordTable.size(), 57u);
    GameProfile other;
    other.id = QStringLiteral("glimon");
    EXPECT_TRUE(other.procedures.wordTable.empty());
}

TEST(FormulaText, TranslationLeavesUnknownWordsAndNestedWordsGoFirst) {
    const WordsCase cases[] = {
        {"tarvik", "第一位码+甲", "L1A+甲"},
        {"tarvik", "上期号合-上期号+重上期号", "SQHW-SQH+LX"},
        {"tarvik", "日期合*日期+年份合", "RQW*RQ+NFW"},
        {"tarvik", "和数+和数+和数", "LH+LH+LH"},
        {"kosmar", "除3余0+百位码+个位邻号差", "L3L+L1A+L3Q"},
    };
    expectTranslations(cases);
}

TEST(FormulaText, EveryCatalogueNameTranslatesToItsCode) {
    for (const GameProfile* p : {&tarvikProfile(), &brenokProfile(), &kosmarProfile()})
        expectCatalogueNamesTranslate(*p);
}

} // namespace
