// The formula text import on a real program folder: lines into the tables of
// their kinds, the unrecognised file, the rebuild of each table entered, one
// transaction for the whole file; and the rebuild alone.
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "evaluation/formulaImport.h"
#include "formulas/formulaRebuild.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/textfile.h"
#include "support/tempProgram.h"
#include "support/formulaRows.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const GameProfile& tarvik() {
    return tarvikProfile();
}

QString fixture(const char* name) {
    return QStringLiteral(FIXTURES_DIR "/formulas/") + QString::fromLatin1(name);
}

using Row = FormulaRow;

std::vector<Row> rowsOf(db::Database& db, const QString& table) {
    return formulaRows(db, tarvik(), table);
}

void store(db::Database& db, const QString& table, const std::vector<Row>& rows) {
    FormulaStore s(db, tarvik());
    for (const Row& r : rows) {
        FormulaRecord f;
        f.bolKill = r.kill;
        f.gongshi = r.gongshi;
        f.gongshiCN = r.cn;
        f.intGsTrueLst = 9; // statistics a rebuild must empty
        QString error;
        ASSERT_GT(s.append(table, f).value_or(0), 0) << error.toStdString();
    }
}

class ImportTest : public ::testing::Test {
protected:
    Expected<FormulaImport> import(const QString& path, const ImportStart& start = {"Gongshi1D", "Gongshi1D", true}) {
        return importFormulaText(program.db(), tarvik(), cache, state, path, program.folder(), start);
    }
    // A file in the program folder holding `bytes`.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = QDir(program.folder()).filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString gbk(const QStringList& lines) {
        const QString path = QDir(program.folder()).filePath(QStringLiteral("in.txt"));
        EXPECT_TRUE(textfile::writeLines(path, lines));
        return path;
    }
    Expected<QStringList> unrecognised() {
        return textfile::readLines(QDir(program.folder()).filePath(unrecognisedFileName()));
    }

    TempProgram program{tarvik()};
    FormulaCache cache{makeColumnIndex(tarvik().historyColumns())};
    FormulaState state;
};

using formula_import = ImportTest;

TEST_F(formula_import, LinesGoToTheTablesTheyNameAndTheRestIsListed) {
    const Expected<FormulaImport> r = import(fixture("tarvik_import.txt"));
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(r->stored, 3);
    EXPECT_EQ(rowsOf(program.db(), "Gongshi1D"),
              (std::vector<Row>{{true, "L1A+LH+3", "[第七位直选杀]第一位码+和数+3", 1}}));
    EXPECT_EQ(rowsOf(program.db(), "Gongshi7D"),
              (std::vector<Row>{{true, "L7A-2", "[第一位直选杀]第七位码-2", 1}}));
    EXPECT_EQ(rowsOf(program.db(), "Gongshi3G"),
              (std::vector<Row>{{false, "L2B*3+LY", "第二位大小*3+同上期数=下期生第五位组选", 1}}));
    // The unrecognised file is code page 936 with CR LF.
    const QStringList expected{"L1A+甲", "L1A.5", "L1A+"};
    EXPECT_EQ(r->rejected, expected);
    const Expected<QStringList> listed = unrecognised();
    ASSERT_TRUE(listed.has_value()) << listed.error().toStdString();
    EXPECT_EQ(*listed, expected);
    QFile raw(r->unrecognisedPath);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("L1A+\xBC\xD7\r\nL1A.5\r\nL1A+\r\n"));
}

// Lines that cannot be read, do not pass the character test or do not
// compile are listed; blank lines and a lone suffix vanish.
TEST_F(formula_import, WhatIsStoredAndWhatIsListed) {
    const struct {
        const char* line;
        const char* stored; // gongshi, or nullptr
        const char* listed; // line of the unrecognised file, or nullptr
    } cases[] = {
        {"[第七位直选杀]第一位码*[第二位码]", nullptr, "L1A*[L2A]"},
        {"[第七位直选杀]第一位码/2-(和数)", "L1A/2-(LH)", nullptr},
        {"\u3000 [第七位直选杀]第一位码 \u3000连准：7期", "L1A", nullptr},
        {"[第七位直选杀]第一位码+{", nullptr, "L1A+{"},
        {"[第七位直选杀]第一位码^2", nullptr, "L1A^2"},
        {"[第七位直选杀]第一位码,2", nullptr, "L1A,2"},
        {"[第七位直选杀]第一位码=2", nullptr, "L1A=2"},
        {"[第七位直选杀]第一位码]", nullptr, "L1A]"},
        {"[第七位直选杀]", nullptr, "[第七位直选杀]"},
        {"第一位码+和数", nullptr, "第一位码+和数"},
        {"本组公式由《七星彩Quantilo》软件搜索而来", nullptr, "本组公式由《七星彩Quantilo》软件搜索而来"},
        {"", nullptr, nullptr},
        {" \u3000 ", nullptr, nullptr},
        {"连准：3期", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TempProgram fresh(tarvik());
        FormulaState held;
        const QString path = QDir(fresh.folder()).filePath(QStringLiteral("one.txt"));
        ASSERT_TRUE(textfile::writeLines(path, {QString::fromUtf8(c.line)}));
        const Expected<FormulaImport> r = importFormulaText(fresh.db(), tarvik(), cache, held, path, fresh.folder(),
                                                 {"Gongshi1D", "Gongshi1D", true});
        ASSERT_TRUE(r.has_value()) << r.error().toStdString();
        const std::vector<Row> rows = rowsOf(fresh.db(), "Gongshi1D");
        ASSERT_EQ(rows.size(), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(rows[0].gongshi, QString::fromUtf8(c.stored));
        }
        EXPECT_EQ(r->rejected, c.listed ? QStringList{QString::fromUtf8(c.listed)} : QStringList{});
    }
}

// A line nested past any formula's depth is one more unusable line.
TEST_F(formula_import, ADeeplyNestedLineIsListedNotFatal) {
    const QString deep = QString(100000, u'(') + QStringLiteral("L1A") + QString(100000, u')');
    const Expected<FormulaImport> r = import(gbk({QStringLiteral("[第七位直选杀]") + deep, "[第七位直选杀]第一位码+3"}));
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(r->stored, 1);
    EXPECT_EQ(r->rejected, QStringList{deep});
}

TEST_F(formula_import, BracketLinesTakeTheModeOfTheLastNextDrawLine) {
    const Expected<FormulaImport> r =
        import(gbk({"[第七位直选杀]第一位码", "第二位码=下期生第七位直选", "[第七位直选杀]第三位码"}));
    ASSERT_TRUE(r.has_value());
    const std::vector<Row> rows = rowsOf(program.db(), "Gongshi1D");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].kill);
    EXPECT_FALSE(rows[1].kill);
    EXPECT_FALSE(rows[2].kill) << "the kill word in the bracket is not read";
}

// A line left without an expression still moves the table or the mode, and
// the lines after it without a kind follow.
TEST_F(formula_import, LinesWithoutAnExpressionMoveTheTableAndTheMode) {
    const Expected<FormulaImport> r = import(gbk({"[第一位直选杀]第七位码", "[第七位直选杀]", "[第七位]第三位码",
                                       "下期杀第七位直选", "[第七位]第四位码"}),
                                  {"Gongshi1D", "Gongshi1D", false});
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(r->stored, 3);
    EXPECT_EQ(rowsOf(program.db(), "Gongshi7D"),
              (std::vector<Row>{{false, "L7A", "[第一位直选杀]第七位码", 1}}));
    EXPECT_EQ(rowsOf(program.db(), "Gongshi1D"), (std::vector<Row>{{false, "L3A", "[第七位]第三位码", 1},
                                                                   {true, "L4A", "[第七位]第四位码", 2}}));
    EXPECT_EQ(r->rejected, (QStringList{"[第七位直选杀]", "下期杀第七位直选"}));
}

// A blank line is a bracket-form line: it makes its table EvalTable, so the
// 下期-form line after it no longer enters (and rebuilds) the table it is in.
TEST_F(formula_import, BlankLineMakesTheCurrentTableEvalTable) {
    const QString line = QStringLiteral("第七位码=下期杀第一位直选");
    const Expected<FormulaImport> r = import(gbk({line, line, "", line}));
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ(rowsOf(program.db(), "Gongshi7D").size(), 3u);
}

// A table entered from another loses its duplicates before the lines for it
// are appended; lines appended in one visit stay as they are, and the table
// the import starts in is not rebuilt.
TEST_F(formula_import, OnlyTablesEnteredFromAnotherAreRebuilt) {
    store(program.db(), "Gongshi1D", {{true, "L1A", "a", 0}, {true, "L1A", "a", 0}});
    store(program.db(), "Gongshi2D", {{true, "L2A", "b", 0}, {true, "L2A", "b", 0}});
    state.setSelected("Gongshi2D", 1, false);
    state.setSelected("Gongshi1D", 1, false);
    const Expected<FormulaImport> r =
        import(gbk({"[第七位直选杀]第三位码", "[第六位直选杀]第四位码", "[第六位直选杀]第四位码"}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(rowsOf(program.db(), "Gongshi1D").size(), 3u);
    EXPECT_EQ(rowsOf(program.db(), "Gongshi2D"),
              (std::vector<Row>{{true, "L2A", "b", 1},
                                {true, "L4A", "[第六位直选杀]第四位码", 2},
                                {true, "L4A", "[第六位直选杀]第四位码", 3}}));
    EXPECT_TRUE(state.isSelected("Gongshi2D", 1)) << "a rebuilt table counts every formula chosen";
    EXPECT_FALSE(state.isSelected("Gongshi1D", 1));
}

// 下期-form lines never change EvalTable, yet a table they enter is rebuilt
// once: its old duplicates go, and every line of the file stays, duplicates
// among the lines included. KillMode ends as the last 下期-form line says.
TEST_F(formula_import, NextDrawLinesOfAnotherTableKeepEveryLine) {
    const QString a = QStringLiteral("第二位码=下期杀第一位直选");
    const QString b = QStringLiteral("第三位码=下期生第一位直选");
    const QString c = QStringLiteral("第四位码=下期杀第二位直选");
    const struct {
        const char* what;
        QStringList lines;
        int rows7D; // rows of Gongshi7D afterwards: one of the old pair and the lines'
        int rows6D; // 2 where no line enters it
        bool kill;
    } cases[] = {
        {"a duplicate last", {a, b, a}, 4, 2, true},
        {"a duplicate next to its twin", {a, a, b}, 4, 2, false},
        {"two tables in turn", {a, c, a, c, b}, 4, 3, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TempProgram fresh(tarvik());
        FormulaState held;
        for (const char* table : {"Gongshi7D", "Gongshi6D"})
            store(fresh.db(), table, {{true, "L1A", "old", 0}, {true, "L1A", "old", 0}});
        const QString path = QDir(fresh.folder()).filePath(QStringLiteral("next.txt"));
        ASSERT_TRUE(textfile::writeLines(path, k.lines));
        const Expected<FormulaImport> r = importFormulaText(fresh.db(), tarvik(), cache, held, path, fresh.folder(),
                                                 {"Gongshi1D", "Gongshi1D", !k.kill});
        ASSERT_TRUE(r.has_value()) << r.error().toStdString();
        EXPECT_EQ(r->stored, k.lines.size());
        EXPECT_EQ(r->killMode, k.kill);
        const std::vector<Row> rows = formulaRows(fresh.db(), tarvik(), "Gongshi7D");
        ASSERT_EQ(int(rows.size()), k.rows7D);
        EXPECT_EQ(rows[0], (Row{true, "L1A", "old", 1}));
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].idx, int(i) + 1);
        EXPECT_EQ(int(formulaRows(fresh.db(), tarvik(), "Gongshi6D").size()), k.rows6D);
    }
    // Bracket-form lines alone leave the mode the import started with.
    const Expected<FormulaImport> bracket = import(gbk({"[第七位直选生]第一位码"}), {"Gongshi1D", "Gongshi1D", false});
    ASSERT_TRUE(bracket.has_value());
    EXPECT_FALSE(bracket->killMode);
}

TEST_F(formula_import, NamesFilesAndEncodings) {
    // Neither a wrong name nor an unreadable file changes anything.
    for (const char* name : {"formulas.csv", "formulas.tx", "missing.txt"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromUtf8(name) == QLatin1String("missing.txt")
                                 ? QDir(program.folder()).filePath(QStringLiteral("missing.txt"))
                                 : file(name, "[\xB5\xDA\xC6\xDF\xCE\xBB\xD6\xB1\xD1\xA1\xC9\xB1]L1A\r\n");
        const Expected<FormulaImport> r = import(path);
        EXPECT_FALSE(r.has_value());
        EXPECT_FALSE(r.error().isEmpty());
        EXPECT_FALSE(QFile::exists(QDir(program.folder()).filePath(unrecognisedFileName())));
    }
    // Not code page 936: the file named once, the line at fault in the programs' words.
    const QString bad = file("bad.txt", "L1A\r\n\x81\x7F\r\n");
    const Expected<FormulaImport> notGbk = import(bad);
    ASSERT_FALSE(notGbk.has_value());
    EXPECT_EQ(notGbk.error(), QStringLiteral("无法读取公式文本文件：\n%1\n第 2 行不是 GBK 编码的文字")
                                  .arg(QDir::toNativeSeparators(bad)));

    // Upper-case TXT, UTF-8 with a mark and without, LF and CR alone.
    const Expected<FormulaImport> upper =
        import(file("upper.TXT", "[\xB5\xDA\xC6\xDF\xCE\xBB\xD6\xB1\xD1\xA1\xC9\xB1]L1A\n"));
    ASSERT_TRUE(upper.has_value()) << upper.error().toStdString();
    for (const char* text : {"\xEF\xBB\xBF[第七位直选杀]L2A\rL3A=下期杀第七位直选\n",
                             "[第七位直选杀]L2A\rL3A=下期杀第七位直选\n"}) {
        const Expected<FormulaImport> utf8 = import(file("utf8.txt", text));
        ASSERT_TRUE(utf8.has_value()) << utf8.error().toStdString();
    }
    const std::vector<Row> rows = rowsOf(program.db(), "Gongshi1D");
    ASSERT_EQ(rows.size(), 5u);
    for (const int r : {1, 3}) {
        EXPECT_EQ(rows[size_t(r)].cn, QStringLiteral("[第七位直选杀]L2A"));
        EXPECT_EQ(rows[size_t(r) + 1].gongshi, QStringLiteral("L3A"));
    }
}

TEST_F(formula_import, UnrecognisedFileIsWrittenAnewEachTime) {
    ASSERT_FALSE(import(gbk({"甲"}))->rejected.isEmpty());
    ASSERT_EQ(unrecognised().value_or(QStringList()).size(), 1);
    const Expected<FormulaImport> empty = import(gbk({}));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->stored, 0);
    const Expected<QStringList> listed = unrecognised();
    ASSERT_TRUE(listed.has_value());
    EXPECT_TRUE(listed->isEmpty());
}

TEST_F(formula_import, DatabaseFailureRollsTheWholeFileBack) {
    store(program.db(), "Gongshi7D", {{true, "L1A", "x", 0}, {true, "L1A", "x", 0}});
    // The second line goes to the table the import starts in, which is not
    // rebuilt, so the trigger is still there when the line arrives.
    ASSERT_TRUE(program.db().exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON Gongshi1D BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    state.setSelected("Gongshi7D", 2, false);
    const Expected<FormulaImport> r = import(gbk({"[第一位直选杀]第二位码", "第三位码=下期杀第七位直选"}));
    EXPECT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().contains(QStringLiteral("refused"))) << r.error().toStdString();
    EXPECT_EQ(rowsOf(program.db(), "Gongshi7D"),
              (std::vector<Row>{{true, "L1A", "x", 1}, {true, "L1A", "x", 2}}));
    EXPECT_FALSE(state.isSelected("Gongshi7D", 2)) << "the held state stays with the database";
    EXPECT_FALSE(QFile::exists(QDir(program.folder()).filePath(unrecognisedFileName())));
}

using dedupe = ImportTest;

TEST_F(dedupe, KeepsTheFirstOfEachFormulaInListOrder) {
    store(program.db(), "Gongshi3G",
          {{true, "L1A", "[第五位组选杀]第一位码", 0},
           {false, "L1A", "[第五位组选杀]第一位码", 0},
           {true, "L1A", "[第五位组选杀]第一位码", 0},
           {true, "L2A", "[第五位组选杀]第二位码", 0}});
    const Expected<> rebuilt = DedupeFormulaTable(program.db(), tarvik(), "Gongshi3G");
    ASSERT_TRUE(rebuilt) << rebuilt.error().toStdString();
    EXPECT_EQ(rowsOf(program.db(), "Gongshi3G"),
              (std::vector<Row>{{true, "L1A", "[第五位组选杀]第一位码", 1},
                                {false, "L1A", "[第五位组选杀]第一位码", 2},
                                {true, "L2A", "[第五位组选杀]第二位码", 3}}));
    EXPECT_EQ(program.db().columnNames("Gongshi3G"),
              (QStringList{"bolKill", "gongshi", "gongshiCN", "idx", "sglGsRate", "intGsErrCon",
                           "intGsTrueCon", "intGsErrLst", "intGsTrueLst"}));
    db::Statement empty =
        program.db().prepare(QStringLiteral("SELECT count(*) FROM Gongshi3G WHERE sglGsRate IS NULL AND "
                                            "intGsErrCon IS NULL AND intGsTrueCon IS NULL "
                                            "AND intGsErrLst IS NULL AND intGsTrueLst IS NULL"));
    ASSERT_TRUE(empty.step());
    EXPECT_EQ(empty.int32(0), 3);
    EXPECT_FALSE(program.db().tableExists(QStringLiteral("Tmp")));
}

// A table whose columns stand otherwise (made by another program) is made
// anew in the standard order; a NULL text equals only a NULL.
TEST_F(dedupe, ATableOfAnotherLayoutIsMadeAnewInTheStandardOne) {
    ASSERT_TRUE(program.db().exec(QStringLiteral("DROP TABLE Gongshi3G")));
    ASSERT_TRUE(program.db().exec(QStringLiteral(
        "CREATE TABLE Gongshi3G (gongshi TEXT, idx INTEGER, gongshiCN TEXT, bolKill INTEGER, extra TEXT)")));
    ASSERT_TRUE(program.db().exec(QStringLiteral(
        "INSERT INTO Gongshi3G (gongshi, idx, gongshiCN, bolKill) VALUES ('L2A', 2, NULL, 1), "
        "('L1A', 1, 'a', 1), ('L2A', 3, NULL, 1), ('L2A', 4, '', 1)")));
    const Expected<> rebuilt = DedupeFormulaTable(program.db(), tarvik(), "Gongshi3G");
    ASSERT_TRUE(rebuilt) << rebuilt.error().toStdString();
    EXPECT_EQ(program.db().columnNames("Gongshi3G"),
              (QStringList{"bolKill", "gongshi", "gongshiCN", "idx", "sglGsRate", "intGsErrCon",
                           "intGsTrueCon", "intGsErrLst", "intGsTrueLst"}));
    EXPECT_EQ(rowsOf(program.db(), "Gongshi3G"),
              (std::vector<Row>{{true, "L1A", "a", 1}, {true, "L2A", "", 2}, {true, "L2A", "", 3}}));
}

TEST_F(dedupe, EnteringATableByImportRebuildsIt) {
    store(program.db(), "Gongshi3G", {{true, "L1A", "a", 0}, {false, "L1A", "a", 0}, {true, "L1A", "a", 0}});
    ASSERT_TRUE(import(gbk({"[第五位组选杀]第二位码"})).has_value());
    EXPECT_EQ(rowsOf(program.db(), "Gongshi3G"),
              (std::vector<Row>{{true, "L1A", "a", 1},
                                {false, "L1A", "a", 2},
                                {true, "L2A", "[第五位组选杀]第二位码", 3}}));
}

TEST_F(dedupe, FailureAfterTheCopyLeavesTheTableAsItWas) {
    const std::vector<Row> before{{true, "L1A", "a", 1}, {true, "L1A", "a", 2}};
    store(program.db(), "Gongshi3G", before);
    const Expected<> broken = DedupeFormulaTable(program.db(), tarvik(), "Gongshi3G", [] { return false; });
    ASSERT_FALSE(broken);
    EXPECT_FALSE(broken.error().isEmpty());
    EXPECT_EQ(rowsOf(program.db(), "Gongshi3G"), before);
    {
        db::Statement stats =
            program.db().prepare(QStringLiteral("SELECT count(*) FROM Gongshi3G WHERE intGsTrueLst = 9"));
        ASSERT_TRUE(stats.step());
        EXPECT_EQ(stats.int32(0), 2);
    }
    EXPECT_FALSE(program.db().inTransaction());
    // The next rebuild runs as if nothing had happened.
    const Expected<> rebuilt = DedupeFormulaTable(program.db(), tarvik(), "Gongshi3G");
    EXPECT_TRUE(rebuilt) << rebuilt.error().toStdString();
    EXPECT_EQ(rowsOf(program.db(), "Gongshi3G").size(), 1u);
    EXPECT_FALSE(DedupeFormulaTable(program.db(), tarvik(), "Gongshi1G")) << "no kind of the game";
}

} // namespace
