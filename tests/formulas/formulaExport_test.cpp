// The formula exports: the frame of a file, the padding of the grid export,
// names, bytes and table order of the written files, their refusals, and the
// way back through the import; and the export verification.
#include "evaluation/exportVerify.h"
#include "evaluation/formulaCache.h"
#include "evaluation/formulaImport.h"
#include "formulas/formulaExport.h"
#include "formulas/formulaGrid.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"
#include "platform/flexGridModel.h"
#include "platform/textfile.h"
#include "support/lastDigitHistory.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <random>

namespace {

const GameProfile& tarvik() {
    return tarvikProfile();
}

const QString kDashes12 = QString(12, QChar(0x2014));
const QString kDashes14 = QString(14, QChar(0x2014));

// n is the number of formula lines written so far, not the number of the block: 50, 100 and then
// 120 for a file of 120.
QString sep(int n) {
    return kDashes12 + QString::number(n) + kDashes14 + QStringLiteral("本公式由《七星彩Quantilo》生成");
}

// Opened without text mode, so line ends and encoding come back as they are on disk. A file that
// cannot be opened gives an empty array.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void store(db::Database& db, const QString& table, bool kill, const QString& gongshi, const QString& cn) {
    // idx is left to append, which numbers the rows of a table in the order of storing, with both
    // modes in one sequence. A failed append turns into 0 below and fails the check.
    FormulaRecord f;
    f.bolKill = kill;
    f.gongshi = gongshi;
    f.gongshiCN = cn;
    QString error;
    ASSERT_GT(FormulaStore(db, tarvik()).append(table, f).value_or(0), 0) << error.toStdString();
}

FormulaCache newCache() {
    return FormulaCache(makeColumnIndex(tarvik().historyColumns()));
}

// A lookback of 0 sets no window, so a run is followed through the whole history.
constexpr VerifyOptions kWhole{0, true, true};

TEST(formula_export, SeparatorsAfterEveryFiftiethLineAndAtTheEnd) {
    const struct {
        int lines;
        std::vector<int> separatorAfter; // formula lines before each separator, the final one last
    } cases[] = {{120, {50, 100, 120}}, {50, {50, 50}}, {0, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList formulas;
        for (int i = 1; i <= c.lines; ++i)
            formulas << QStringLiteral("f%1").arg(i);
        const QStringList file = formulaexport::framedLines(tarvik(), formulas);
        ASSERT_GE(file.size(), 3);
        EXPECT_EQ(file[0], QStringLiteral("本组公式由《七星彩Quantilo》软件搜索而来"));
        EXPECT_EQ(file[1], QString());
        std::vector<int> seen;
        int written = 0;
        // Starts behind the heading and the blank line.
        for (qsizetype i = 2; i < file.size(); ++i) {
            if (file[i].startsWith(kDashes12)) {
                EXPECT_EQ(file[i], sep(written));
                seen.push_back(written);
            } else {
                // Counting up before the comparison demands f1, f2 and so on without gaps, so a
                // lost, doubled or swapped formula is noticed as well as a misplaced separator.
                EXPECT_EQ(file[i], QStringLiteral("f%1").arg(++written));
            }
        }
        EXPECT_EQ(seen, c.separatorAfter);
        EXPECT_TRUE(file.last().startsWith(kDashes12));
    }
    EXPECT_EQ(formulaexport::header(brenokProfile()),
              QStringLiteral("本组公式由《排列五Quantilo》软件搜索而来"));
    // The function gets just one text and one run, so its gap cannot depend on other rows. Here it
    // is 11 ideographic spaces (U+3000), the same gap the first row of a grid export gets.
    EXPECT_EQ(formulaexport::allKindsLine(QStringLiteral("[第七位直选杀]第一位码"), 3),
              QStringLiteral("[第七位直选杀]第一位码") + QString(11, QChar(0x3000)) +
                  QStringLiteral("连准：3期"));
}

// Pads to one more than the target width: the first row's length plus 10,
// taken again from every 50th row.
TEST(formula_export, GridLinesPadToAMovingWidth) {
    // Walks back from the label and counts the ideographic spaces directly before it. Without the
    // label, end is -1 and the result is 0.
    auto blanksOf = [](const QString& line) {
        const qsizetype end = line.indexOf(QStringLiteral("连准："));
        qsizetype n = 0;
        while (n < end && line[end - 1 - n] == QChar(0x3000))
            ++n;
        return int(n);
    };
    const QString base(6, QLatin1Char('a'));
    // The first text has 6 characters, so the target is 16 and lines are padded to 17. Lengths 6,
    // 9, 17 and 16 therefore get 11, 8, 0 and 1 blanks.
    QStringList texts{base, base + "bcd", base + QString(11, 'x'), base + QString(10, 'x')};
    // Fills up to 49 rows so that the next text added is row 50, where the width is taken anew.
    while (texts.size() < 49)
        texts << base;
    // Row 50 has 20 characters, more than the 17 still in force, and gets no blanks. From then on
    // lines are padded to 20 + 10 + 1 = 31, so row 51 with 20 characters gets 11 and row 52 with
    // 17 gets 14.
    texts << QString(20, QLatin1Char('y')) << QString(20, QLatin1Char('z')) << QString(17, QLatin1Char('w'));
    QStringList runs;
    // Each run is the row's own index, so a line paired with the wrong run shows at once.
    for (int i = 0; i < texts.size(); ++i)
        runs << QString::number(i);
    const QStringList lines = formulaexport::gridLines(texts, runs);
    ASSERT_EQ(lines.size(), texts.size());
    EXPECT_EQ(lines[0], base + QString(11, QChar(0x3000)) + QStringLiteral("连准：0期"));
    EXPECT_EQ(blanksOf(lines[1]), 8);
    EXPECT_EQ(blanksOf(lines[2]), 0);
    EXPECT_EQ(blanksOf(lines[3]), 1);
    EXPECT_EQ(blanksOf(lines[48]), 11);
    EXPECT_EQ(blanksOf(lines[49]), 0) << "row 50 is measured against the first row";
    EXPECT_EQ(blanksOf(lines[50]), 11) << "row 51 against row 50";
    EXPECT_EQ(blanksOf(lines[51]), 14);
    EXPECT_TRUE(lines[51].endsWith(QStringLiteral("连准：51期")));
    // With no rows there is no first row to take a width from; the result is simply empty.
    EXPECT_TRUE(formulaexport::gridLines({}, {}).isEmpty());
}

TEST(formula_export, AllKindsFileListsTheTablesInOrderInTheMode) {
    TempProgram program(tarvik());
    const QStringList order = formulaexport::allKindsTables(tarvik());
    // The D tables come first, from 7 down to 1, then the G tables from 7 down to 2. There is no
    // Gongshi1G, which makes 13 tables.
    EXPECT_EQ(order, (QStringList{"Gongshi7D", "Gongshi6D", "Gongshi5D", "Gongshi4D", "Gongshi3D",
                                  "Gongshi2D", "Gongshi1D", "Gongshi7G", "Gongshi6G", "Gongshi5G",
                                  "Gongshi4G", "Gongshi3G", "Gongshi2G"}));
    // Both modes go into each table, and the text ends in its mode, so a formula of the wrong mode
    // or table would show up in the file.
    for (const QString& t : tarvik().formulaTables()) {
        store(program.db(), t, false, "L1A", t + QStringLiteral("生"));
        store(program.db(), t, true, "L1A", t + QStringLiteral("杀"));
    }
    FormulaCache cache = newCache();
    FormulaState held;
    // The history has no draws, so every run in the file is 0. The true asks for the kill
    // formulas.
    const Expected<QString> r = formulaexport::exportAllKinds(
        program.db(), tarvik(), History(tarvik()), cache, held, program.folder(), "2016124", true, kWhole);
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ((*r), QDir(program.folder()).filePath(QStringLiteral("2016124期七星彩公式.txt")));
    EXPECT_EQ(textfile::readLines(*r).value_or(QStringList()).filter(QStringLiteral("连准：")).size(), 13);
    const QByteArray bytes = bytesOf(*r);
    // 13 formula lines plus the heading, the blank line and the closing separator.
    EXPECT_EQ(bytes.count("\r\n"), 13 + 3);
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends in CR LF";
    const Expected<QStringList> read = textfile::readLines(*r);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    ASSERT_EQ(read->size(), 16);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ((*read)[2 + i], formulaexport::allKindsLine(order[i] + QStringLiteral("杀"), 0));
    EXPECT_EQ((*read)[15], sep(13));
}

TEST(formula_export, RefusalsKeepTheOlderFile) {
    TempProgram program(tarvik());
    FormulaCache cache = newCache();
    const QString older = QDir(program.folder()).filePath(QStringLiteral("2016124期七星彩公式.txt"));
    // Placed under the very name an export of issue 2016124 would write, so a refusal that had
    // already opened the target would destroy it.
    ASSERT_TRUE(textfile::writeLines(older, {"older"}));
    const QByteArray before = bytesOf(older);
    const History none(tarvik());
    FormulaState held;

    // The issue becomes part of the file name, so a path, an empty text, a hyphen and even a
    // trailing space are refused.
    for (const char* issue : {"../x", "", "2016-124", "2016124 "}) {
        SCOPED_TRACE(issue);
        const auto r =
            formulaexport::exportAllKinds(program.db(), tarvik(), none, cache, held, program.folder(),
                                          QString::fromUtf8(issue), true, kWhole);
        EXPECT_FALSE(r.has_value());
        EXPECT_FALSE(r.error().isEmpty());
    }
    // Looks in the parent folder, where a name starting with "../" would have put the file.
    EXPECT_FALSE(QFile::exists(QDir(program.folder()).filePath(QStringLiteral("../x期七星彩公式.txt"))));

    // A text code page 936 cannot hold.
    store(program.db(), "Gongshi1D", true, "L1A", QStringLiteral("[第七位直选杀]\U0001F600"));
    // The issue is valid this time, so the refusal can only come from the text that does not fit
    // the code page.
    const auto r = formulaexport::exportAllKinds(program.db(), tarvik(), none, cache, held, program.folder(),
                                                 "2016124", true, kWhole);
    EXPECT_FALSE(r.has_value());
    // Compares content, not mere existence: a file that was emptied or half written would fail
    // here.
    EXPECT_EQ(bytesOf(older), before);

    FlexGridModel grid;
    grid.setRows(1);
    const auto missing = formulaexport::exportGrid(tarvik(), grid, QDir(program.folder()).filePath("none"),
                                                   "2016124", QStringLiteral("第七位直选杀"));
    EXPECT_FALSE(missing) << "a folder that is not there";
}

// The grid export's file is named after the kind and mode shown: a game
// without plays names no play.
TEST(formula_export, GridKindWordsNameOptionPlayAndMode) {
    struct Case {
        const GameProfile& profile;
        int option;
        bool direct;
        bool kill;
        QString words;
    };
    // Options count the positions from the back: for tarvik option 1 is the seventh position and
    // option 7 the first. The word for direct being false comes from the profile, 组选 in one game
    // and 通选 in another, and for hurvat the flag leaves no trace in the name.
    const Case cases[] = {
        {tarvikProfile(), 1, true, true, QStringLiteral("第七位直选杀")},
        {tarvikProfile(), 7, false, false, QStringLiteral("第一位组选生")},
        {kosmarProfile(), 2, false, true, QStringLiteral("十位通选杀")},
        {hurvatProfile(), 3, true, false, QStringLiteral("红蓝生")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formulaexport::gridKindWords(c.profile, c.option, c.direct, c.kill), c.words)
            << c.words.toStdString();
    }
}

TEST(formula_export, GridFileAndWorkbookFromTheGrid) {
    TempProgram program(tarvik());
    FlexGridModel grid;
    grid.setRows(3);
    grid.setCols(formulagrid::kCols);
    for (int c = 0; c < formulagrid::kCols; ++c)
        grid.setTextMatrix(0, c, QStringLiteral("h%1").arg(c));
    grid.setTextMatrix(1, 1, QStringLiteral("[第七位直选杀]第一位码"));
    grid.setTextMatrix(1, formulagrid::kLastHitCol, QStringLiteral("2"));
    grid.setTextMatrix(2, 1, QStringLiteral("[第七位直选杀]第二位码+3"));
    grid.setTextMatrix(2, formulagrid::kLastHitCol, QStringLiteral("0"));
    // Set so that there is an idx the sheet could carry over by mistake.
    grid.setTextMatrix(2, formulagrid::kIdxCol, QStringLiteral("7"));
    grid.setCellBackColor(1, 0, 0xFF0000);

    const auto r = formulaexport::exportGrid(tarvik(), grid, program.folder(), "2016124",
                                             QStringLiteral("第七位直选杀"));
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(QFileInfo(*r).fileName(), QStringLiteral("2016124期七星彩第七位直选杀公式.txt"));
    const Expected<QStringList> read = textfile::readLines(*r);
    ASSERT_TRUE(read.has_value());
    // The first text has 12 characters, so lines are padded to 12 + 10 + 1 = 23: 11 blanks for it
    // and 9 for the second text with 14.
    EXPECT_EQ(*read, (QStringList{formulaexport::header(tarvik()), QString(),
                                  QStringLiteral("[第七位直选杀]第一位码") + QString(11, QChar(0x3000)) +
                                      QStringLiteral("连准：2期"),
                                  QStringLiteral("[第七位直选杀]第二位码+3") + QString(9, QChar(0x3000)) +
                                      QStringLiteral("连准：0期"),
                                  sep(2)}));

    const sheet::SheetSource sheet = formulaexport::formulaGridSheet(grid);
    EXPECT_EQ(sheet.rows, 3);
    EXPECT_EQ(sheet.cols, formulagrid::kIdxCol) << "every column but idx";
    EXPECT_EQ(sheet.cell(0, formulagrid::kZCol).text, QStringLiteral("h8"));
    EXPECT_EQ(sheet.cell(2, 1).text, QStringLiteral("[第七位直选杀]第二位码+3"));
    // This cell was painted above; the sheet reports -1, so the colour of a choice stays out of
    // the workbook.
    EXPECT_EQ(sheet.cell(1, 0).backColor, -1) << "values only";
}

// Both modes out and back into a fresh program folder, in either text form.
TEST(formula_export, ReadsBackThroughTheImport) {
    const GameProfile& p = tarvik();
    TempProgram source(p);
    const QStringList words{"第一位码+和数", "第二位大小*3-同上期数", "(第三位码+第七位5余)*2"};
    for (int k = 1; k <= p.positions; ++k)
        for (bool direct : {true, false}) {
            // Option 1 has no G table, so there is nothing to store for this pair.
            if (!direct && k == 1) continue;
            // Captions are indexed from 0 while options start at 1. Play caption 0 belongs to the
            // direct tables and 1 to the others.
            const QString caption = p.optionCaptions[k - 1] + p.playCaptions[direct ? 0 : 1];
            for (bool kill : {true, false}) {
                const QString mode = kill ? QStringLiteral("杀") : QStringLiteral("生");
                for (int w = 0; w < words.size(); ++w) {
                    // Alternates between the two forms a text may take. The odd index puts mode
                    // and caption behind the formula, the even ones put them in brackets in front,
                    // so each table gets both.
                    const QString cn =
                        w % 2 ? words[w] + QStringLiteral("=下期") + mode + caption
                              : QStringLiteral("[") + caption + mode + QStringLiteral("]") + words[w];
                    // The expression is a mere "x": the way out and back runs through gongshiCN,
                    // and the import has to derive the real expression from it, which is checked
                    // further down.
                    store(source.db(), p.kindTable(k, direct), kill, QStringLiteral("x"), cn);
                }
            }
        }
    FormulaCache cache = newCache();
    TempProgram target(p);
    FormulaState state;
    for (bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "kill" : "keep");
        // Each mode gets its own issue and with it its own file name.
        const auto out =
            formulaexport::exportAllKinds(source.db(), p, History(p), cache, state, source.folder(),
                                          kill ? "2016124" : "2016125", kill, kWhole);
        ASSERT_TRUE(out) << out.error().toStdString();
        const QStringList written = textfile::readLines(*out).value_or(QStringList());
        ASSERT_EQ(written.filter(QStringLiteral("连准：")).size(), 13 * 3);
        // Gongshi1D is named here, yet the formulas end up in all 13 tables, as the comparison
        // below shows: the caption in each line decides the table.
        const Expected<FormulaImport> in = importFormulaText(
            target.db(), p, cache, state, *out, target.folder(), {"Gongshi1D", "Gongshi1D", kill});
        ASSERT_TRUE(in.has_value()) << in.error().toStdString();
        EXPECT_EQ(in->stored, 13 * 3);
        // The heading and the closing separator are reported as rejected, the blank line is not.
        // With 39 formulas no separator falls in between.
        EXPECT_EQ(in->rejected, (QStringList{formulaexport::header(p), sep(13 * 3)}));
    }
    for (const QString& t : p.formulaTables()) {
        SCOPED_TRACE(t.toStdString());
        const FormulaStore from(source.db(), p);
        const FormulaStore to(target.db(), p);
        for (bool kill : {true, false}) {
            QStringList a;
            QStringList b;
            const auto exported = from.modeFormulas(t, kill).value();
            for (const FormulaRecord& f : exported)
                a << f.gongshiCN;
            const auto imported = to.modeFormulas(t, kill).value();
            for (const FormulaRecord& f : imported) {
                b << f.gongshiCN;
                EXPECT_EQ(f.gongshi, ParseFormulaText(p, f.gongshiCN).expression);
            }
            // Compares the lists in order, so the sequence within a table has to survive the trip
            // as well as the texts.
            EXPECT_EQ(a, b);
        }
        // Two separate imports filled these tables, three kill and then three keep formulas. The
        // second must carry on from the first, giving 1 to 6 without gap or repeat.
        const std::vector<FormulaRecord> all = to.allFormulas(t).value();
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i].idx, int(i) + 1);
    }
}

TEST(export_verify, RunOfSuccessesAtTheEndOfTheWindow) {
    // A formula computed on one draw is tested against the next. For the draws 3, 5, 5 L7A
    // predicts 3 and then 5: keep misses and then hits, a final run of 1, while kill hits and then
    // misses, a run of 0. A text that cannot be computed, such as L7A+甲, gives 0, and so does an
    // empty history.
    const struct {
        std::vector<int> digits;
        const char* table;
        const char* gongshi;
        bool kill;
        // The lookback of 2 caps the run of 3 at 2 while the second flag is true; with false the
        // run is followed beyond the window and stays 3.
        VerifyOptions options;
        int run;
    } cases[] = {
        {{3, 5, 5}, "Gongshi1D", "L7A", true, kWhole, 0},
        {{3, 5, 5}, "Gongshi1D", "L7A", false, kWhole, 1},
        {{3, 5, 5}, "Gongshi1D", "L7A+甲", false, kWhole, 0},
        // Kill L7A hits whenever the digit changes: the last three do.
        {{1, 1, 2, 3, 4}, "Gongshi1D", "L7A", true, kWhole, 3},
        {{1, 1, 2, 3, 4}, "Gongshi1D", "L7A", true, {2, true, true}, 2},
        {{1, 1, 2, 3, 4}, "Gongshi1D", "L7A", true, {2, false, true}, 3},
        // Gongshi7D tests the first position, which is always 0 here.
        {{3, 5, 5}, "Gongshi7D", "L7A", false, kWhole, 0},
        {{5, 3, 3}, "Gongshi7D", "L7A-3", false, kWhole, 1},
        {{}, "Gongshi1D", "L7A", true, kWhole, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.gongshi);
        // Made anew for each case because the histories differ; values computed from one must not
        // reach the next.
        FormulaCache cache = newCache();
        FormulaState held;
        const std::vector<FormulaRecord> formulas{{c.kill, QString::fromUtf8(c.gongshi), "cn", 1}};
        const std::vector<CalcuRow> rows = YansuanCalcu(tarvik(), lastDigitHistory(c.digits), cache, formulas,
                                                        c.table, c.kill, c.options, held);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].lastHitRun, c.run);
        EXPECT_EQ(rows[0].gongshiCN, QStringLiteral("cn"));
    }
}

// The export's backward walk and the full verification agree on the final
// run, for every table, mode and window, also on runs longer than a block.
TEST(export_verify, FinalRunIsTheVerificationsLastHitRun) {
    const GameProfile& p = tarvik();
    // The draws get new issues and dates below, 300 issues to a year with three padded digits: n =
    // 0 gives 2010001, 299 gives 2010300, 300 gives 2011001 and 699 gives 2012100, so they ascend
    // without a break.
    std::vector<TestDraw> draws = randomTestDraws(p, 700, 7);
    for (int n = 0; n < 700; ++n) {
        draws[size_t(n)].issue =
            QStringLiteral("%1%2").arg(2010 + n / 300).arg(n % 300 + 1, 3, 10, QLatin1Char('0'));
        draws[size_t(n)].date = QDate(2010, 1, 1);
    }
    const History history = testHistory(p, draws);
    // Beside ordinary formulas there are a division by zero, constants outside 0 to 9 and a text
    // that cannot be computed, since the two ways must agree on these cases too.
    const QStringList texts{"L7A", "L1A+L2A*3", "Abs(L3A-5)+LH", "L7A/0", "-1", "11", "L7A Mod 3", "L1A+甲"};
    std::vector<FormulaRecord> formulas;
    // The size is read before the record is added, so the numbers start at 1.
    for (const QString& t : texts)
        formulas.push_back({true, t, t, int(formulas.size()) + 1});
    FormulaCache cache = newCache();
    FormulaState held;
    // Works on the same cache that is handed to YansuanCalcu, so the comparison is about how the
    // two count runs.
    Verifier verifier(history, &cache);
    for (const QString& table : p.formulaTables())
        for (bool kill : {true, false})
            for (const VerifyOptions& o :
                 {kWhole, VerifyOptions{100, true, false}, VerifyOptions{300, false, true}}) {
                SCOPED_TRACE(table.toStdString() + (kill ? " kill " : " keep ") +
                             std::to_string(o.lookbackPeriods));
                // Every record is marked kill, yet keep is asked for as well: the mode comes from
                // the argument, and each formula passed in still gets its row.
                const std::vector<CalcuRow> rows =
                    YansuanCalcu(p, history, cache, formulas, table, kill, o, held);
                ASSERT_EQ(rows.size(), formulas.size());
                for (size_t i = 0; i < formulas.size(); ++i) {
                    // The verifier wants the tested columns themselves, while YansuanCalcu takes
                    // the table's name; testedColumns translates, so both test the same positions.
                    const auto v =
                        verifier.verify(formulas[i].gongshi, kill, testedColumns(p, history, table), o);
                    EXPECT_EQ(rows[i].lastHitRun, v.stats.lastHitRun) << formulas[i].gongshi.toStdString();
                }
            }
}

TEST(export_verify, OneRowPerFormulaOfTheModeInIdxOrder) {
    TempProgram program(tarvik());
    store(program.db(), "Gongshi1D", true, "L7A", "a");
    store(program.db(), "Gongshi1D", true, "L7A+1", "b");
    // The keep formula takes number 3, which leaves the kill formulas with 1, 2 and 4.
    store(program.db(), "Gongshi1D", false, "L7A", "c");
    store(program.db(), "Gongshi1D", true, "L7A+2", "d");
    FormulaCache cache = newCache();
    FormulaState held;
    const auto formulas = FormulaStore(program.db(), tarvik()).modeFormulas("Gongshi1D", true).value();
    const std::vector<CalcuRow> rows =
        YansuanCalcu(tarvik(), lastDigitHistory({3, 5, 5}), cache, formulas, "Gongshi1D", true, kWhole, held);
    ASSERT_EQ(rows.size(), 3u);
    // The rows carry the numbers from the table and not their place in the result, so a figure can
    // be matched to its formula despite the gap at 3.
    EXPECT_EQ((std::vector<int>{rows[0].idx, rows[1].idx, rows[2].idx}), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ((QStringList{rows[0].gongshiCN, rows[1].gongshiCN, rows[2].gongshiCN}),
              (QStringList{"a", "b", "d"}));
    // Kill predictions against the draws 5, 5: L7A 3, 5 (hit, miss); L7A+1
    // 4, 6 (hit, hit); L7A+2 5, 7 (miss, hit).
    EXPECT_EQ((std::vector<int>{rows[0].lastHitRun, rows[1].lastHitRun, rows[2].lastHitRun}),
              (std::vector<int>{0, 2, 1}));
}

} // namespace
