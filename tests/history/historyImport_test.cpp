// Draws read out of foreign tables and stored: the rows as sites and other
// programs write them, each row's status against the stored history, and the
// stored history compared, table against table, with the one typing the same
// draws in issue order gives.
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/runDisplay.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/entry.h"
#include "history/history.h"
#include "history/historyImport.h"
#include "history/issue.h"
#include "history/historyGrid.h"
#include "platform/database.h"
#include "platform/flexGridModel.h"
#include "platform/spreadsheet.h"
#include "platform/tableFile.h"
#include "results/historyExport.h"
#include "support/ninthGame.h"
#include "support/registeredPrograms.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The sheet the text reader makes of `lines`.
tablefile::Sheet sheetOf(const QStringList& lines) {
    const Expected<tablefile::Table> table = tablefile::readText(lines.join(QLatin1Char('\n')).toUtf8());
    if (!table || table->sheets.empty()) {
        ADD_FAILURE() << (table ? "no sheet" : table.error().toStdString());
        return {};
    }
    return table->sheets.front();
}

// A draw the game's entry takes: each number in its position's range, none
// repeated where the game forbids it.
std::vector<int> randomDraw(const GameProfile& p, std::mt19937& rng) {
    std::vector<int> numbers(size_t(p.positions));
    do {
        for (int i = 0; i < p.positions; ++i) {
            const NumberRange range = p.rangeOfPosition(i + 1);
            numbers[size_t(i)] = std::uniform_int_distribution<int>(range.low, range.high)(rng);
        }
    } while (repeatedPosition(p, numbers));
    return numbers;
}

// `count` draws from 2016001 on (serials wrap into the next year), one a day.
std::vector<TestDraw> randomDraws(const GameProfile& p, int count, unsigned seed, int firstSerial = 1) {
    std::mt19937 rng(seed);
    std::vector<TestDraw> draws;
    for (int i = 0; i < count; ++i) {
        const int s = firstSerial + i;
        const int year = 2016 + (s - 1) / 150;
        const QString issue = QStringLiteral("%1%2").arg(year).arg((s - 1) % 150 + 1, 3, 10, QLatin1Char('0'));
        draws.emplace_back(randomDraw(p, rng), issue, QDate(2016, 1, 1).addDays(s));
    }
    return draws;
}

// The numbers as the game's boxes take them, "07" in the ball games.
QString numbersText(const GameProfile& p, const std::vector<int>& numbers, const QString& separator) {
    QStringList texts;
    for (const int n : numbers)
        texts << QStringLiteral("%1").arg(n, p.procedures.entry.boxChars, 10, QLatin1Char('0'));
    return texts.join(separator);
}

// Every row of Lishi, every column, in issue order.
std::vector<QStringList> lishi(db::Database& database) {
    std::vector<QStringList> rows;
    db::Statement q = database.prepare(QStringLiteral("SELECT * FROM Lishi ORDER BY strQQH"));
    while (q.step()) {
        QStringList row;
        for (int c = 0; c < q.columnCount(); ++c)
            row << (q.isNull(c) ? QStringLiteral("NULL") : q.text(c));
        rows.push_back(row);
    }
    EXPECT_TRUE(q.ok()) << q.error().toStdString();
    return rows;
}

std::vector<QStringList> typedInOrder(const GameProfile& p, const std::vector<TestDraw>& draws) {
    TempProgram typed(p);
    EXPECT_TRUE(appendTestDraws(typed.db(), p, draws));
    return lishi(typed.db());
}

// The draw as a line a results site might list: issue, date, numbers, then
// sales and a prize pool.
QString siteLine(const GameProfile& p, const TestDraw& d) {
    return d.issue + QStringLiteral(",") + d.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(",") +
           numbersText(p, d.numbers, QStringLiteral(",")) + QStringLiteral(",312456780,1500000000");
}

QStringList siteLines(const GameProfile& p, const std::vector<TestDraw>& draws) {
    QStringList lines{QStringLiteral("期号,开奖日期,号码,销售额,奖池")};
    for (const TestDraw& d : draws)
        lines << siteLine(p, d);
    return lines;
}

History storedHistory(TempProgram& program, const GameProfile& p) {
    return History::load(program.db(), p).value();
}

class EveryGame : public ::testing::TestWithParam<std::string> {
protected:
    const GameProfile& p = *profileByName(QString::fromStdString(GetParam()));
};

// The main window's history grid over `history` with the result columns of
// two kill formulas of the game's first kind: what the history exports write
// out.
class HistoryGridOf {
public:
    HistoryGridOf(const GameProfile& p, const History& history) : m_p(p), m_history(history) {
        std::vector<FormulaRecord> formulas(2);
        for (int i = 0; i < 2; ++i) {
            formulas[size_t(i)].idx = i + 1;
            formulas[size_t(i)].gongshi = QStringLiteral("L1A+%1").arg(i);
            formulas[size_t(i)].gongshiCN = QStringLiteral("公式%1").arg(i + 1);
        }
        applyHistoryGridLayout(model, historyGridLayout(p, history.count(), int(formulas.size()), true));
        model.setCompactPalette(resultPalette());
        model.setCellProvider([this](int row, int col) {
            FlexGridModel::CellValue v;
            v.text = historyGridCell(m_p, m_history, {}, row, col).text;
            return v;
        });
        FormulaCache cache(makeColumnIndex(p.historyColumns()));
        FormulaState state;
        EvaluationRun run = verifyAll(p, history, cache, formulas, p.kinds.front().table, true, {0, true, true},
                                      {true, false}, state);
        showResultColumns(model, run);
        formulaTexts = historyexport::resultColumnTexts(p, model, formulas, 1);
    }
    FlexGridModel model;
    QStringList formulaTexts;

private:
    const GameProfile& m_p;
    const History& m_history;
};

// The program's own exports, read back as the import reads a file: against
// the history they came from every draw is there as stored; a game whose
// draws keep no date takes them into an empty history as they were, one
// that keeps a date asks for the dates the exports do not carry.
void expectExportReadsBack(const GameProfile& p, TempProgram& program, const std::vector<TestDraw>& draws,
                           const QString& path) {
    const Expected<tablefile::Table> table = tablefile::readFile(path);
    ASSERT_TRUE(table) << table.error().toStdString();
    ASSERT_FALSE(table->sheets.empty());
    const tablefile::Sheet& sheet = table->sheets.front();
    const ImportReading back = readImport(p, sheet, storedHistory(program, p));
    ASSERT_EQ(back.rows.size(), draws.size());
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(back.rows[i].issue, draws[i].issue);
        EXPECT_EQ(back.rows[i].numbers, draws[i].numbers);
        EXPECT_EQ(back.rows[i].status, ImportStatus::Same) << back.rows[i].reason.toStdString();
    }
    EXPECT_FALSE(back.unsure);
    EXPECT_FALSE(back.notThisGame);

    TempProgram empty(p);
    const ImportReading fresh = readImport(p, sheet, storedHistory(empty, p));
    ASSERT_EQ(fresh.rows.size(), draws.size());
    if (fresh.rows.front().status == ImportStatus::Error) {
        EXPECT_TRUE(fresh.rows.front().reason.contains(QStringLiteral("日期")));
        EXPECT_FALSE(fresh.notThisGame) << "a missing date is no sign of another game";
        return;
    }
    EXPECT_EQ(fresh.count(ImportStatus::New), int(draws.size()));
    ASSERT_TRUE(storeImport(empty.db(), p, fresh, false));
    EXPECT_EQ(lishi(empty.db()), lishi(program.db()));
}

TEST_P(EveryGame, OwnExportsReadBack) {
    const std::vector<TestDraw> draws = randomDraws(p, 30, 7);
    TempProgram program(p);
    ASSERT_TRUE(appendTestDraws(program.db(), p, draws));
    const History history = storedHistory(program, p);
    const HistoryGridOf grid(p, history);
    QTemporaryDir dir;
    const Expected<QString> text = historyexport::exportText(p, grid.model, dir.path(), draws.back().issue);
    ASSERT_TRUE(text) << text.error().toStdString();
    {
        SCOPED_TRACE("text");
        expectExportReadsBack(p, program, draws, *text);
    }
    const QString workbook = sheet::workbookPath(dir.path(), historyexport::kWorkbookName);
    const Expected<> written = sheet::writeWorkbook(workbook, historyexport::historySheet(p, grid.model, grid.formulaTexts));
    ASSERT_TRUE(written) << written.error().toStdString();
    {
        SCOPED_TRACE("workbook");
        expectExportReadsBack(p, program, draws, workbook);
    }
}

// Draws older than the stored ones, between them and after them, read from a
// site's file listed newest first: the stored table equals the one typing
// all draws in issue order gives, every derived column included.
TEST_P(EveryGame, ImportedDrawsStandAsIfTypedInIssueOrder) {
    const std::vector<TestDraw> all = randomDraws(p, 40, 11);
    std::vector<TestDraw> stored, file;
    for (size_t i = 0; i < all.size(); ++i)
        ((i >= 10 && i < 30 && i % 3 != 0) ? stored : file).push_back(all[i]);
    TempProgram program(p);
    ASSERT_TRUE(appendTestDraws(program.db(), p, stored));
    std::vector<TestDraw> newestFirst(file.rbegin(), file.rend());
    const ImportReading reading = readImport(p, sheetOf(siteLines(p, newestFirst)), storedHistory(program, p));
    EXPECT_EQ(reading.count(ImportStatus::New), int(file.size()));
    EXPECT_EQ(reading.skipped, 1);
    EXPECT_TRUE(std::is_sorted(reading.rows.begin(), reading.rows.end(),
                               [](const ImportRow& a, const ImportRow& b) { return a.issue < b.issue; }));
    // The progress runs up to one total, which it reaches.
    std::vector<std::pair<int, int>> told;
    const Expected<ImportOutcome> outcome =
        storeImport(program.db(), p, reading, false, nullptr, [&](int done, int total) { told.emplace_back(done, total); });
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    EXPECT_EQ(outcome->added, int(file.size()));
    ASSERT_FALSE(told.empty());
    for (size_t i = 1; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, told.front().second);
        EXPECT_GE(told[i].first, told[i - 1].first);
    }
    EXPECT_EQ(told.back().first, told.back().second);
    EXPECT_EQ(lishi(program.db()), typedInOrder(p, all));
}

INSTANTIATE_TEST_SUITE_P(HistoryImport, EveryGame, ::testing::ValuesIn(registeredPrograms()), programTestName);

// A game made of data alone imports as it is typed: the import rests on the
// game's own derivation and asks nothing else of it.
TEST(HistoryImport, TheNinthGameImportsAsTyped) {
    const GameProfile& p = ninthProfile();
    const std::vector<TestDraw> draws = randomDraws(p, 40, 23);
    TempProgram typed(p);
    ASSERT_TRUE(appendTestDraws(typed.db(), p, draws));
    TempProgram imported(p);
    const ImportReading r = readImport(p, sheetOf(siteLines(p, draws)), storedHistory(imported, p));
    EXPECT_EQ(r.count(ImportStatus::New), int(draws.size()));
    EXPECT_FALSE(r.notThisGame);
    EXPECT_FALSE(r.unsure);
    ASSERT_TRUE(storeImport(imported.db(), p, r, false));
    EXPECT_EQ(lishi(imported.db()), lishi(typed.db()));
}

// One draw written as sites and players write it, and what it reads as.
struct RowForm {
    const char* game;
    QStringList lines;
    QString issue;
    QString date; // as the game's date box writes it
    std::vector<int> numbers;
};

TEST(HistoryImport, RowsAsSitesAndPlayersWriteThem) {
    const std::vector<int> zone{3, 9, 12, 20, 27, 31, 8};
    const std::vector<int> digits{4, 9, 1, 4, 4, 8, 3};
    const RowForm forms[] = {
        {"hurvat", {"期号 开奖日期 红球 蓝球", "2004001 2004-01-01 03 09 12 20 27 31 08"}, "2004001", "", zone},
        {"hurvat", {"2004001\t2004/1/1\t03,09,12,20,27,31+08\t销售额"}, "2004001", "", zone},
        {"hurvat", {"第2004001期 2004年1月1日(四) 03 09 12 20 27 31|08 3亿"}, "2004001", "", zone},
        {"hurvat", {"04001 2004.01.01 星期四 03 09 12 20 27 31:08"}, "2004001", "", zone},
        {"hurvat", {"2004-001,20040101,周四,03091220273108"}, "2004001", "", zone},
        {"hurvat", {"2004-001 030912202731+08"}, "2004001", "", zone},
        {"hurvat", {"2004001 3 9 12 20 27 31 8"}, "2004001", "", zone},
        {"hurvat", {"2004001,2004-01-01 21:15,03 09 12 20 27 31 08"}, "2004001", "", zone},
        {"tarvik", {"2004001 2004-01-01 4914483 125000000"}, "2004001", "2004-01-01", digits},
        {"tarvik", {"2004001,2004/1/1,4,9,1,4,4,8,3"}, "2004001", "2004-01-01", digits},
        {"tarvik", {"2004001 4914483 2004-01-01(四) 125000000"}, "2004001", "2004-01-01", digits},
        {"hurvat", {"2004001 03 09 12 20 27 31 08 2004-01-01"}, "2004001", "", zone},
        {"tarvik", {"第04001期 2004年1月1日 星期四 4 9 1 4 4 8 3"}, "2004001", "2004-01-01", digits},
    };
    for (const RowForm& f : forms) {
        SCOPED_TRACE(f.lines.join(QStringLiteral(" / ")).toStdString());
        const GameProfile& p = *profileByName(QLatin1String(f.game));
        const ImportReading r = readImport(p, sheetOf(f.lines), History(p));
        ASSERT_EQ(r.rows.size(), 1u);
        const ImportRow& row = r.rows.front();
        EXPECT_EQ(row.status, ImportStatus::New) << row.reason.toStdString();
        EXPECT_EQ(row.issue, f.issue);
        EXPECT_EQ(row.numbers, f.numbers);
        EXPECT_EQ(row.date, f.date);
        EXPECT_EQ(r.skipped, int(f.lines.size()) - 1);
        EXPECT_FALSE(r.unsure);
    }
}

// A table whose columns cannot all be told apart is read on a guess the user
// may mend; the columns given are read as given.
TEST(HistoryImport, UnsureColumnsAndColumnsGiven) {
    const GameProfile& p = hurvatProfile();
    QStringList twoIssues, numberBefore;
    for (int i = 1; i <= 6; ++i) {
        const QString draw = QStringLiteral("0%1 09 12 20 27 31 08").arg(i);
        twoIssues << QStringLiteral("%1 20040%2 %3").arg(10000 + i).arg(i + 10).arg(draw);
        numberBefore << QStringLiteral("20040%1 2004-01-0%2 %3 %4").arg(i + 10).arg(i).arg(i * 7 + 3).arg(draw);
    }
    const ImportReading ids = readImport(p, sheetOf(twoIssues), History(p));
    EXPECT_TRUE(ids.unsure);
    const ImportReading chosen = readImport(p, sheetOf(twoIssues), History(p), {1, -2, 2});
    EXPECT_FALSE(chosen.unsure);
    ASSERT_EQ(chosen.rows.size(), 6u);
    EXPECT_EQ(chosen.rows.front().issue, QStringLiteral("2004011"));
    EXPECT_EQ(chosen.rows.front().numbers, (std::vector<int>{1, 9, 12, 20, 27, 31, 8}));

    const ImportReading guessed = readImport(p, sheetOf(numberBefore), History(p));
    EXPECT_TRUE(guessed.unsure);
    EXPECT_EQ(guessed.columns, (ImportColumns{0, 1, 3}));
    EXPECT_EQ(guessed.count(ImportStatus::New), 6);
}

// Rows refused, each saying what the file holds wrong, with what could be
// read of it.
TEST(HistoryImport, RefusedRowsSayWhy) {
    const GameProfile& p = hurvatProfile();
    const std::vector<int> stored{1, 2, 3, 4, 5, 6, 7};
    const History history = testHistory(p, {{stored, "2004001", QDate(2004, 1, 1)}});
    QStringList longLine{QStringLiteral("2004009")};
    for (int i = 0; i < 100000; ++i)
        longLine << QString::number(i % 30 + 1);
    const QStringList lines{
        "2004001 01 02 03 04 05 06 07", // 已有
        "2004002 01 02 03 04 36 06 07", // out of range
        "2004003 01 02 03 04 04 06 07", // repeated in its zone
        "2004004 01 02 03 04 05 06",    // a number short
        "2004005 01 02 03 04 05 06 07", // first of two
        "2004005 01 02 03 04 05 06 07", // the same again: passed over
        "2004000 01 02 03 04 05 06 07", // serial 000
        "",
        longLine.join(QLatin1Char(' ')),
        "以下为开奖号码，仅供参考",
        "1950001 01 02 03 04 05 06 07", // before the game's first year
        "2004010 01 0x 03 04 05 06 07", // no number
    };
    tablefile::Sheet sheet = sheetOf(lines);
    // A line in another encoding than the rest, whatever it holds.
    sheet.startRow(13);
    for (const char* cell : {"2004011", "01", "02", "03", "04", "05", "06", "07"})
        sheet.addCell(QString::fromLatin1(cell));
    sheet.endRow(tablefile::Sheet::Misencoded);
    sheet.startRow(14);
    sheet.addCell(QStringLiteral("脧脗脭脴"));
    sheet.endRow(tablefile::Sheet::Misencoded);

    const ImportReading r = readImport(p, sheet, history);
    std::map<QString, const ImportRow*> errors;
    for (const ImportRow& row : r.rows)
        if (row.status == ImportStatus::Error) errors[row.issue] = &row;
    const struct {
        const char* issue;
        QString reason;
        std::vector<int> numbers; // as read
    } refused[] = {
        {"2004002", "第 5 个号码 36 超出 1–33。", {1, 2, 3, 4, 36, 6, 7}},
        {"2004003", "第 5 个号码与第 4 个重复：同一区的号码不能相同。", {1, 2, 3, 4, 4, 6, 7}},
        {"2004004", "缺少第 7 个号码：本彩种每期有 7 个号码。", {1, 2, 3, 4, 5, 6}},
        {"2004000", "期号 2004000 的期数是 000：每年的期数从 001 开始。", {1, 2, 3, 4, 5, 6, 7}},
        {"2004009", "这一行有4096个以上的数，不是一期开奖号码。", {}},
        {"1950001", "期号 1950001 早于本彩种的第一期（2003 年）。", {1, 2, 3, 4, 5, 6, 7}},
        {"2004010", "第 2 个号码“0x”不是 1–33 中的号码。", {1}},
        {"2004011", "这一行的文字编码与文件其余部分不同。", {1, 2, 3, 4, 5, 6, 7}},
        {"", "这一行的文字编码与文件其余部分不同。", {}},
    };
    for (const auto& e : refused) {
        SCOPED_TRACE(e.issue);
        ASSERT_TRUE(errors.count(QLatin1String(e.issue)));
        EXPECT_EQ(errors[QLatin1String(e.issue)]->reason, e.reason);
        EXPECT_EQ(errors[QLatin1String(e.issue)]->numbers, e.numbers);
    }
    EXPECT_EQ(errors.size(), std::size(refused));
    EXPECT_EQ(r.count(ImportStatus::Same), 1);
    EXPECT_EQ(r.count(ImportStatus::New), 1); // 2004005
    EXPECT_EQ(r.skipped, 3);                  // the repeated row, the prose, the blank line
    EXPECT_FALSE(r.notThisGame) << "a few slips are no sign of another game";
}

// Two rows of one issue with other numbers: both refused, each naming the
// other's line, and nothing of the issue stored, in either order, whether
// the issue is stored or not and the conflicts replaced or not.
TEST(HistoryImport, RowsThatContradictEachOtherStoreNothing) {
    const GameProfile& p = hurvatProfile();
    const QString one = QStringLiteral("2004002 01 02 03 04 05 06 07");
    const QString other = QStringLiteral("2004002 01 02 03 04 05 06 08");
    for (const bool stored : {false, true})
        for (const bool swapped : {false, true})
            for (const bool replace : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "stored " << stored << " swapped " << swapped << " replace " << replace);
                TempProgram program(p);
                if (stored) {
                    ASSERT_TRUE(appendTestDraws(program.db(), p, {{{9, 10, 11, 12, 13, 14, 15}, "2004002"}}));
                }
                const std::vector<QStringList> before = lishi(program.db());
                const QStringList lines{"2004001 01 02 03 04 05 06 07", swapped ? other : one,
                                        swapped ? one : other};
                const ImportReading r = readImport(p, sheetOf(lines), storedHistory(program, p));
                ASSERT_EQ(r.rows.size(), 3u);
                for (int i = 1; i <= 2; ++i) {
                    const ImportRow& row = r.rows[size_t(i)];
                    EXPECT_EQ(row.status, ImportStatus::Error);
                    EXPECT_EQ(
                        row.reason,
                        QStringLiteral("文件中期号 2004002 的另一行（第 %1 行）号码不同，两行都不导入。")
                            .arg(row.sourceLine == 2 ? 3 : 2));
                }
                ASSERT_TRUE(storeImport(program.db(), p, r, replace));
                std::vector<QStringList> after = lishi(program.db());
                ASSERT_FALSE(after.empty());
                EXPECT_EQ(after.front().front(), QStringLiteral("2004001"));
                after.erase(after.begin());
                EXPECT_EQ(after.size(), before.size());
                if (stored) {
                    EXPECT_EQ(after.front().mid(0, 8), before.front().mid(0, 8)) << "the stored draw stays";
                }
            }
}

// A game that stores its draws' dates refuses a new draw without one, or
// with a date that does not read.
TEST(HistoryImport, DateKeptByTheGame) {
    const GameProfile& p = tarvikProfile();
    const ImportReading r = readImport(
        p,
        sheetOf({"2004001 2004-01-01 1234567", "2004002 2004-02-30 1234567", "2004003 2004/1/3 1234567",
                 "2004004 04-01-04 1234567", "2004005 04/1/5 1234567", "2004006 040106 1234567"}),
        History(p));
    ASSERT_EQ(r.rows.size(), 6u);
    EXPECT_EQ(r.rows[0].status, ImportStatus::New);
    EXPECT_EQ(r.rows[0].day, QDate(2004, 1, 1));
    EXPECT_EQ(r.rows[1].status, ImportStatus::Error);
    EXPECT_TRUE(r.rows[1].reason.contains(QStringLiteral("2004-02-30")));
    // A two-digit year reads as the five-digit issues read it; a number alone is no date.
    EXPECT_EQ(r.rows[3].day, QDate(2004, 1, 4));
    EXPECT_EQ(r.rows[4].day, QDate(2004, 1, 5));
    EXPECT_EQ(r.rows[4].status, ImportStatus::New);
    EXPECT_EQ(r.rows[5].status, ImportStatus::Error);
    EXPECT_TRUE(r.rows[5].reason.contains(QStringLiteral("040106"))) << r.rows[5].reason.toStdString();

    const ImportReading undated = readImport(p, sheetOf({"2004003 1234567"}), History(p));
    ASSERT_EQ(undated.rows.size(), 1u);
    EXPECT_EQ(undated.rows[0].status, ImportStatus::Error);
    EXPECT_TRUE(undated.rows[0].reason.contains(QStringLiteral("日期")));
    // A game whose draws keep no date takes the same row.
    EXPECT_EQ(readImport(hurvatProfile(), sheetOf({"2004003 01 02 03 04 05 06 07"}), History(hurvatProfile()))
                  .count(ImportStatus::New),
              1);
}

// The lines as a page's table copied from a browser: a row a line, a cell
// of each comma-separated text.
QString htmlTable(const QStringList& lines) {
    QString html = QStringLiteral("<table>");
    for (const QString& line : lines)
        html += QStringLiteral("<tr><td>") + line.split(QLatin1Char(',')).join(QStringLiteral("</td><td>")) +
                QStringLiteral("</td></tr>");
    return html + QStringLiteral("</table>");
}

// The lines as a workbook's first sheet, a cell of each comma-separated text.
tablefile::Sheet workbookOf(const QStringList& lines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draws.xlsx"));
    sheet::SheetSource source;
    source.rows = int(lines.size());
    source.cols = 0;
    for (const QString& line : lines)
        source.cols = std::max(source.cols, int(line.count(QLatin1Char(','))) + 1);
    source.cell = [&lines](int r, int c) {
        return sheet::SheetCell{lines[r].split(QLatin1Char(',')).value(c)};
    };
    const Expected<> written = sheet::writeWorkbook(path, source);
    EXPECT_TRUE(written) << written.error().toStdString();
    Expected<tablefile::Table> table = tablefile::readFile(path);
    if (!table || table->sheets.empty()) {
        ADD_FAILURE() << (table ? "no sheet" : table.error().toStdString());
        return {};
    }
    return std::move(table->sheets.front());
}

// A file of one game opened in another is told before anything is stored:
// a results download of the other game as text, as a copied table and as a
// workbook, digits in their own columns, balls that fit but for a few; a
// file of the game itself, sales and prize pool after the numbers, is not.
TEST(HistoryImport, AnotherGamesFile) {
    const struct {
        const char* file;
        const char* opened;
    } cases[] = {
        {"hurvat", "varnel"}, {"hurvat", "tarvik"}, {"varnel", "hurvat"},   {"tarvik", "brenok"},
        {"tarvik", "kosmar"}, {"brenok", "kosmar"}, {"oskeln", "redmira"},  {"varnel", "varnel"},
        {"brenok", "brenok"}, {"kosmar", "kosmar"}, {"redmira", "redmira"}, {"hurvat", "hurvat"},
    };
    for (const auto& c : cases) {
        const GameProfile& file = *profileByName(QLatin1String(c.file));
        const GameProfile& opened = *profileByName(QLatin1String(c.opened));
        const QStringList lines = siteLines(file, randomDraws(file, 238, 3));
        const bool other = &file != &opened;
        std::vector<std::pair<const char*, tablefile::Sheet>> shapes;
        shapes.emplace_back("text", sheetOf(lines));
        if (QLatin1String(c.opened) == QLatin1String("hurvat")) {
            const Expected<tablefile::Table> html = tablefile::readHtml(htmlTable(lines));
            ASSERT_TRUE(html) << html.error().toStdString();
            shapes.emplace_back("copied table", html->sheets.front());
            shapes.emplace_back("workbook", workbookOf(lines));
        }
        for (const auto& [shape, sheet] : shapes) {
            SCOPED_TRACE(
                QStringLiteral("%1 in %2 as %3").arg(file.id, opened.id, QLatin1String(shape)).toStdString());
            const ImportReading r = readImport(opened, sheet, History(opened));
            EXPECT_EQ(r.notThisGame, other);
            EXPECT_EQ(r.rows.size(), 238u);
        }
    }
}

// A column before the numbers that reads as a number too (a weekday digit,
// a trial draw): the numbers are taken after it, and the reading asks the
// user to check the column it took.
TEST(HistoryImport, AColumnBeforeTheNumbers) {
    QStringList weekday, trialCell, trialDigits{"期号,开奖日期,试机号,,,开奖号码"};
    for (int i = 0; i < 8; ++i) {
        const QDate day = QDate(2016, 1, 2).addDays(i);
        weekday << QStringLiteral("20160%1,%2,%3,4,%4,7,6,5")
                       .arg(i + 1, 2, 10, QLatin1Char('0'))
                       .arg(day.toString(Qt::ISODate))
                       .arg(day.dayOfWeek())
                       .arg(i);
        trialCell << QStringLiteral("200400%1,2004-01-0%1,49%2,35%2").arg(i + 1).arg(i);
        trialDigits << QStringLiteral("200400%1,2004-01-0%1,4,9,%2,3,5,%2").arg(i + 1).arg(i);
    }
    trialCell.prepend(QStringLiteral("期号,开奖日期,试机号,开奖号码"));
    const struct {
        const char* game;
        QStringList lines;
        int firstNumber;
        QString note;
        std::vector<int> numbers; // of the first row
    } cases[] = {
        {"brenok", weekday, 3, "第一个号码取自第 4 列（第 3 列也像号码），请核对。", {4, 0, 7, 6, 5}},
        {"kosmar", trialCell, 3, "第一个号码取自第 4 列（第 3 列也像号码），请核对。", {3, 5, 0}},
        {"kosmar", trialDigits, 5, "第一个号码取自第 6 列（第 3–5 列也像号码），请核对。", {3, 5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.value(1).toStdString());
        const GameProfile& p = *profileByName(QLatin1String(c.game));
        const ImportReading r = readImport(p, sheetOf(c.lines), History(p));
        EXPECT_TRUE(r.unsure);
        EXPECT_EQ(r.columns.firstNumber, c.firstNumber);
        EXPECT_EQ(r.unsureNote, c.note);
        EXPECT_FALSE(r.notThisGame);
        EXPECT_EQ(r.count(ImportStatus::New), 8);
        ASSERT_FALSE(r.rows.empty());
        EXPECT_EQ(r.rows.front().numbers, c.numbers);
    }
}

// A zone mark between two numbers stands where the second zone begins;
// anywhere else, or in a game without zones, it refuses the row.
TEST(HistoryImport, ZoneMarksStandBetweenTheZones) {
    const struct {
        const char* game;
        QString line;
        QString reason; // empty: read as a draw
    } cases[] = {
        {"hurvat", "2004001 15 22 23 25 31 | 01 09",
         "第 6 个号码前的“|”不在分区处：分区符只能在第 7 个号码（蓝球）前。"},
        {"hurvat", "2004001 15 22 23 25 31 01 | 09", ""},
        {"varnel", "2016001 2016-01-01 15 22 23 25 | 31 01 09",
         "第 5 个号码前的“|”不在分区处：分区符只能在第 6 个号码（后一）前。"},
        {"varnel", "2016001 2016-01-01 15 22 23 25 31+01 09", ""},
        {"oskeln", "2004001 2004-01-01 02 05 11 17 23 28 30：14", ""},
        {"kosmar", "2004001 2004-01-01 4|9|1", "第 2 个号码前有“|”：本彩种的号码不分区。"},
        {"glimon", "2004001 2004-01-01 3 7 12+1 9", "第 4 个号码前有“+”：本彩种的号码不分区。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const GameProfile& p = *profileByName(QLatin1String(c.game));
        const ImportReading r = readImport(p, sheetOf({c.line}), History(p));
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows.front().reason, c.reason);
        EXPECT_EQ(r.rows.front().status, c.reason.isEmpty() ? ImportStatus::New : ImportStatus::Error);
        EXPECT_EQ(int(r.rows.front().numbers.size()), p.positions);
    }
}

// A whole draw in one cell of a workbook or of a page's table reads as the
// same line of text does.
TEST(HistoryImport, AWholeDrawInOneCell) {
    const GameProfile& p = varnelProfile();
    const QStringList lines{"2016001 2016-01-01 03 09 12 20 27+01 08",
                            "2016002，2016/1/3，01 02 03 04 05 06 07"};
    tablefile::Sheet oneCell;
    for (int i = 0; i < int(lines.size()); ++i) {
        oneCell.startRow(i + 1);
        oneCell.addCell(lines[i]);
        oneCell.endRow();
    }
    QString html = QStringLiteral("<table>");
    for (const QString& line : lines)
        html += QStringLiteral("<tr><td colspan=\"9\">%1</td></tr>").arg(line);
    const Expected<tablefile::Table> page = tablefile::readHtml(html + QStringLiteral("</table>"));
    ASSERT_TRUE(page) << page.error().toStdString();
    const ImportReading text = readImport(p, sheetOf(lines), History(p));
    ASSERT_EQ(text.count(ImportStatus::New), 2);
    for (const tablefile::Sheet* sheet : {&std::as_const(oneCell), &page->sheets.front()}) {
        const ImportReading r = readImport(p, *sheet, History(p));
        ASSERT_EQ(r.rows.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(r.rows[i].status, ImportStatus::New) << r.rows[i].reason.toStdString();
            EXPECT_EQ(r.rows[i].issue, text.rows[i].issue);
            EXPECT_EQ(r.rows[i].date, text.rows[i].date);
            EXPECT_EQ(r.rows[i].numbers, text.rows[i].numbers);
        }
        EXPECT_EQ(r.cells, 9);
    }
}

// A workbook opens on its first sheet of draws: a cover sheet of prose and
// a sheet of another game's numbers come before it.
TEST(HistoryImport, OpensOnTheFirstSheetOfDraws) {
    const GameProfile& p = hurvatProfile();
    const History empty(p);
    tablefile::Table table;
    table.sheets = {sheetOf({"开奖公告", "本表仅供参考"}),
                    sheetOf(siteLines(tarvikProfile(), randomDraws(tarvikProfile(), 5, 4))),
                    sheetOf(siteLines(p, randomDraws(p, 5, 4)))};
    const SheetReading opened = readFirstSheetWithDraws(p, table, empty);
    EXPECT_EQ(opened.sheet, 2);
    EXPECT_EQ(opened.reading.count(ImportStatus::New), 5);

    table.sheets.pop_back();
    EXPECT_EQ(readFirstSheetWithDraws(p, table, empty).sheet, 1) << "errors and all, when no sheet holds a draw";
    table.sheets.pop_back();
    EXPECT_EQ(readFirstSheetWithDraws(p, table, empty).sheet, -1);
}

TEST(HistoryImport, GapsBetweenDrawsOfAYear) {
    const GameProfile& p = hurvatProfile();
    const QString draw = QStringLiteral(" 01 02 03 04 05 06 07");
    const History stored = testHistory(p, {{{1, 2, 3, 4, 5, 6, 7}, "2004060", QDate()}});
    // 2004058 is in the file, refused: not missing.
    const QStringList lines{"2004055" + draw, "2004056" + draw, "2004058 01 02 03 04 05 06 40",
                            "2004061" + draw, "2004063" + draw, "2004150" + draw,
                            "2005001" + draw};
    const ImportReading r = readImport(p, sheetOf(lines), stored);
    EXPECT_EQ(r.gaps, (QStringList{"2004 年缺少 2004057 共 1 期", "2004 年缺少 2004059 共 1 期",
                                   "2004 年缺少 2004062 共 1 期", "2004 年缺少 2004064–2004149 共 86 期"}));
}

// A conflict keeps the stored draw unless the user asks to replace it; a
// replaced draw and the draw after it stand as if typed so.
TEST(HistoryImport, ConflictsWithAndWithoutReplacing) {
    const GameProfile& p = tarvikProfile();
    const std::vector<TestDraw> stored = randomDraws(p, 6, 5);
    std::vector<TestDraw> changed = stored;
    changed[2].numbers = {9, 9, 9, 9, 9, 9, 9};
    const QStringList file = siteLines(p, {changed[2]});
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        TempProgram program(p);
        ASSERT_TRUE(appendTestDraws(program.db(), p, stored));
        const ImportReading r = readImport(p, sheetOf(file), storedHistory(program, p));
        ASSERT_EQ(r.count(ImportStatus::Conflict), 1);
        EXPECT_EQ(r.rows.front().storedNumbers, stored[2].numbers);
        const Expected<ImportOutcome> outcome = storeImport(program.db(), p, r, replace);
        ASSERT_TRUE(outcome) << outcome.error().toStdString();
        EXPECT_EQ(outcome->replaced, replace ? 1 : 0);
        EXPECT_EQ(outcome->added, 0);
        EXPECT_EQ(lishi(program.db()), typedInOrder(p, replace ? changed : stored));
    }
}

// A stop, and a failure halfway, leave the table as it was.
TEST(HistoryImport, StopLeavesTheHistoryAsItWas) {
    const GameProfile& p = hurvatProfile();
    const std::vector<TestDraw> all = randomDraws(p, 1200, 17);
    TempProgram program(p);
    ASSERT_TRUE(appendTestDraws(program.db(), p, {all.begin() + 600, all.begin() + 700}));
    const std::vector<QStringList> before = lishi(program.db());
    const ImportReading r = readImport(p, sheetOf(siteLines(p, all)), storedHistory(program, p));
    ASSERT_EQ(r.count(ImportStatus::New), 1100);
    std::atomic<bool> stop{true};
    const ImportReading cut = readImport(p, sheetOf(siteLines(p, all)), storedHistory(program, p), {}, &stop);
    EXPECT_TRUE(cut.stopped);
    EXPECT_TRUE(storeImport(program.db(), p, cut, false).value().stopped) << "a reading cut short is stored";
    stop = false;
    int reports = 0;
    const Expected<ImportOutcome> outcome = storeImport(program.db(), p, r, false, &stop, [&](int done, int total) {
        ++reports;
        EXPECT_LE(done, total);
        if (done > total / 2) stop = true;
    });
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    EXPECT_TRUE(outcome->stopped);
    EXPECT_GT(reports, 2);
    EXPECT_EQ(lishi(program.db()), before);

    ASSERT_TRUE(program.db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Lishi WHEN "
                                                 "NEW.strQQH = '%1' BEGIN SELECT RAISE(ABORT, 'full'); END")
                                      .arg(all[1100].issue)));
    EXPECT_FALSE(storeImport(program.db(), p, r, false));
    EXPECT_EQ(lishi(program.db()), before);
}

// A process killed in the middle of a large import leaves the history as it
// was: the import is one transaction.
TEST(HistoryImport, KilledImportLeavesTheHistoryAsItWas) {
    const GameProfile& p = hurvatProfile();
    const std::vector<TestDraw> all = randomDraws(p, 12000, 23);
    TempProgram program(p);
    ASSERT_TRUE(appendTestDraws(program.db(), p, {all.begin() + 5000, all.begin() + 5100}));
    const std::vector<QStringList> before = lishi(program.db());
    const ImportReading r = readImport(p, sheetOf(siteLines(p, all)), storedHistory(program, p));
    ASSERT_EQ(r.count(ImportStatus::New), 11900);
    const QString path = program.db().path();

    int writing[2], never[2];
    ASSERT_EQ(::pipe(writing), 0);
    ASSERT_EQ(::pipe(never), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto database = db::Database::open(path, db::OpenMode::ReadWrite);
        if (!database) ::_exit(1);
        // Once half the draws are written inside the transaction, wait to be killed.
        storeImport(**database, p, r, false, nullptr, [&](int done, int total) {
            if (done < total / 2 + 1000) return;
            char c = 1;
            if (::write(writing[1], &c, 1) != 1) ::_exit(3);
            if (::read(never[0], &c, 1) < 0) ::_exit(4);
        });
        ::_exit(2);
    }
    char c = 0;
    ASSERT_EQ(::read(writing[0], &c, 1), 1) << "the import did not get halfway";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    for (const int fd : {writing[0], writing[1], never[0], never[1]})
        ::close(fd);

    auto reopened = db::Database::open(path, db::OpenMode::ReadWrite);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(lishi(**reopened), before);
}

} // namespace
