// The zone programs' formula commands driven by their controls: the typed
// entry filing under the zone chosen, the import coming back to the zone and
// mode it started on, the exports leaving the window as it was, the clearing,
// the workbook of the grid and the online update.
#include "formulas/formulaGrid.h"
#include "support/formulaRows.h"
#include "support/loopbackServer.h"
#include "support/ui_formulaWindowFixture.h"
#include "support/workbookCells.h"

#include "evaluation/formulaUpdate.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/pageLoader.h"
#include "platform/textfile.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Drives the formula commands through the window's controls and compares the stored rows, the
// grid, the prompts and the written files with what each command should leave. The zone chosen by
// optXing decides the table, Gongshi1 to Gongshi3, and Option2 the kill or keep mode; the tests
// watch both, because a command may work on other zones and must come back. Replies to dialogs are
// set before the click that raises them. The derived fixtures seed the three zones and choose a
// zone before handing out the window.
class ZoneFormulaWindowTest : public FormulaWindowFixture {
protected:
    // Every cell of the formula grid, row by row.
    QStringList gridCells() {
        QStringList cells;
        for (int r = 0; r < grid()->rows(); ++r)
            for (int c = 0; c < grid()->cols(); ++c)
                cells << grid()->textMatrix(r, c);
        return cells;
    }
};

// ---------------------------------------------------------------- typed entry

using zone_formula_text_window = ZoneFormulaWindowTest;

// Zone 2 is chosen first, so a formula whose text names 前区 shows whether the text or the chosen
// zone decides the table. The expected rows give kill mode, translated formula, typed text and
// idx.
TEST_F(zone_formula_text_window, TypedFormulasGoToTheZoneChosen) {
    useProgram("varnel");
    seedDraws(QStringLiteral("2016001"), 5);
    frmMain& w = openWindow();
    click(radio("optXing(2)"));
    ASSERT_EQ(w.session().kind().table, QStringLiteral("Gongshi2"));
    ASSERT_TRUE(w.session().killMode());

    // The bracket's class and kill words change nothing.
    typeFormula(QStringLiteral("[前区生]前一码+后二大小+3"));
    EXPECT_TRUE(dialogs().prompts().empty());
    // The text says 生, keep, yet the row is stored as kill, the mode shown. 前一码 becomes L1A and
    // 后二大小 becomes L7B.
    EXPECT_EQ(rows("Gongshi2"),
              (std::vector<FormulaRow>{{true, "L1A+L7B+3", "[前区生]前一码+后二大小+3", 1}}));
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi2"));

    // A 下期 line sets the mode it names, and the mode's button.
    typeFormula(QStringLiteral("前一码+3=下期生前区"));
    EXPECT_TRUE(dialogs().prompts().empty());
    // The idx goes on from 1 to 2 although the two rows differ in mode: numbering runs through the
    // table, not through each mode.
    EXPECT_EQ(rows("Gongshi2").back(), (FormulaRow{false, "L1A+3", "前一码+3=下期生前区", 2}));
    EXPECT_TRUE(rows("Gongshi1").empty());
    EXPECT_FALSE(w.session().killMode());
    EXPECT_TRUE(radio("Option2(1)")->isChecked());
    // The header and one formula: the grid lists the keep mode just set, so the kill formula
    // stored before is not among its rows.
    ASSERT_EQ(grid()->rows(), 2);
    EXPECT_EQ(grid()->textMatrix(1, 1), QStringLiteral("前一码+3=下期生前区"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text2"))->text(), QString());

    // Unrecognised texts store nothing and keep the mode and the box.
    const QString before = dump();
    // The first text has neither a bracket nor a 下期 part, the second names a target without a
    // formula, the third is blank. The second also names kill, so the check on the mode shows that
    // a refused line does not switch it.
    for (const char* text : {"前一码+后二码+3", "下期杀前区", "   "}) {
        SCOPED_TRACE(text);
        const size_t asked = dialogs().prompts().size();
        typeFormula(QString::fromUtf8(text));
        ASSERT_EQ(dialogs().prompts().size(), asked + 1);
        EXPECT_EQ(dialogs().prompts().back().text,
                  QStringLiteral("公式文本文件中含有无法识别公式，无法添加到软件"));
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("无法识别公式"));
        EXPECT_EQ(dump(), before);
        EXPECT_FALSE(w.session().killMode());
        EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text2"))->text(), QString::fromUtf8(text));
    }
    // Here the bracket form is recognised and only one term is unknown, which leads to a different
    // prompt that quotes the term.
    typeFormula(QStringLiteral("[前区杀]前一码+吉数"));
    EXPECT_TRUE(dialogs().prompts().back().text.startsWith(QStringLiteral("公式中含有无法识别的内容：")));
    EXPECT_TRUE(dialogs().prompts().back().text.contains(QStringLiteral("吉数")));
    EXPECT_EQ(dump(), before);
}

TEST_F(zone_formula_text_window, NewFormulaFollowsTheLargestIdx) {
    useProgram("hurvat");
    seedDraws(QStringLiteral("2016001"), 5);
    // Twelve rows take the idx past one digit: the next must be 13, where a largest value found by
    // text order would be 9 and give 10.
    for (int i = 1; i <= 12; ++i)
        seedFormula(QStringLiteral("Gongshi1"), true, QStringLiteral("L1A+%1").arg(i));
    frmMain& w = openWindow();
    typeFormula(QStringLiteral("[红球杀]红一码+红蓝和尾"));
    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_EQ(rows("Gongshi1").back(), (FormulaRow{true, "L1A+L7P", "[红球杀]红一码+红蓝和尾", 13}));
    EXPECT_TRUE(w.session().formulaState().isSelected(QStringLiteral("Gongshi1"), 13));
}

// ---------------------------------------------------------------- import

using zone_formula_import_window = ZoneFormulaWindowTest;

// One file fills all three zones, so the import has to leave the zone shown and return to it. The
// mode is different: it stays as the last 下期 line set it.
TEST_F(zone_formula_import_window, FixtureIntoTheZonesThenBackOnTheZoneInTheLastLinesMode) {
    useProgram("varnel");
    seedDraws(QStringLiteral("2016001"), 5);
    frmMain& w = openWindow();
    dialogs().chooseFile(QStringLiteral(FIXTURES_DIR "/formulas/varnel_import.txt"));
    // The OK also answers the second prompt, which is why the list of unrecognised formulas is
    // opened below.
    dialogs().answer(dlg::Answer::OK);
    click(button("Command10"));

    EXPECT_EQ(rows("Gongshi1").size(), 2u);
    EXPECT_EQ(rows("Gongshi2").size(), 2u);
    EXPECT_EQ(rows("Gongshi3").size(), 1u);
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    EXPECT_EQ(dialogs().prompts()[1].text,
              QStringLiteral("公式文本文件中含有无法识别公式，是否查看这些公式？"));
    EXPECT_EQ(opened, QStringList{inFolder(QStringLiteral("无法识别公式.txt"))});
    // The last 下期 line was a keep formula of 后区: the window still shows
    // 前区, now in keep mode, which holds no formula.
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi1"));
    EXPECT_FALSE(w.session().killMode());
    EXPECT_TRUE(radio("Option2(1)")->isChecked());
    EXPECT_TRUE(radio("optXing(1)")->isChecked());
    EXPECT_EQ(grid()->rows(), 1);
    EXPECT_TRUE(w.session().formulaState().isSelected(QStringLiteral("Gongshi1"), 2));
    // Qt keeps override cursors on a stack, so a null pointer here proves that each one set during
    // the import was restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---------------------------------------------------------------- exports, clearing, workbook

class ZoneExportWindowTest : public ZoneFormulaWindowTest {
protected:
    // Seeds each zone with two kill formulas and one keep formula, then shows zone 2. The number
    // added, L1A+1 to L1A+3, tells in an exported line which zone it came from, and the L7A rows
    // would show up if keep formulas slipped into a kill export.
    frmMain& open() {
        useProgram("varnel");
        seedDraws(QStringLiteral("2016001"), 12);
        for (int z = 1; z <= 3; ++z) {
            seedFormula(QStringLiteral("Gongshi%1").arg(z), true, QStringLiteral("L1A+%1").arg(z));
            seedFormula(QStringLiteral("Gongshi%1").arg(z), true, QStringLiteral("L6A+%1").arg(z));
            seedFormula(QStringLiteral("Gongshi%1").arg(z), false, QStringLiteral("L7A"));
        }
        frmMain& w = openWindow();
        click(radio("optXing(2)"));
        return w;
    }
    // The name starts with the issue in Text1, so the window must be open when this is called.
    QString exportPath() {
        return inFolder(control<QLineEdit>(QStringLiteral("Text1"))->text() +
                        QStringLiteral("期大乐透公式.txt"));
    }
};

using zone_formula_export_window = ZoneExportWindowTest;

// The first export covers the three zones and the second only the grid shown. Both run from zone
// 2, so a zone left switched by the first would show in the table, the evaluated table or the grid
// cells.
TEST_F(zone_formula_export_window, BothExportsLeaveTheZoneGridAndStatistics) {
    frmMain& w = open();
    const QStringList cells = gridCells();
    const QString stored = dump();
    ASSERT_EQ(grid()->rows(), 3);

    click(button("Command11"));
    const QString path = exportPath();
    ASSERT_EQ(opened, QStringList{path});
    const Expected<QStringList> all = textfile::readLines(path);
    ASSERT_TRUE(all.has_value()) << all.error().toStdString();
    // Lines count from 0: the formulas fill 2 to 7, two for each zone in turn. Zone 1 starts at 2,
    // zone 2 at 4, and zone 3 ends at 7.
    ASSERT_EQ(all->size(), 9) << "header, blank, six kill formulas, final separator";
    EXPECT_TRUE((*all)[2].startsWith(QStringLiteral("L1A+1")));
    EXPECT_TRUE((*all)[4].startsWith(QStringLiteral("L1A+2")));
    EXPECT_TRUE((*all)[7].startsWith(QStringLiteral("L6A+3")));
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi2"));
    EXPECT_EQ(w.session().evalTable(), QStringLiteral("Gongshi2"));
    EXPECT_EQ(gridCells(), cells);
    EXPECT_EQ(dump(), stored);

    // The kind export writes the grid under the same name.
    click(button("Command20"));
    // The second export replaces the file rather than adding to it: five lines remain, the header,
    // the blank, zone 2's two kill formulas and the separator.
    ASSERT_EQ(opened, (QStringList{path, path}));
    const Expected<QStringList> kind = textfile::readLines(path);
    ASSERT_TRUE(kind.has_value());
    ASSERT_EQ(kind->size(), 5);
    // The formula is filled up with full-width blanks (U+3000) to 16 characters, here 5 + 11,
    // before the label. The figure after it must match the grid's last-hit column.
    EXPECT_TRUE((*kind)[2].startsWith(QStringLiteral("L1A+2") + QString(11, QChar(0x3000)) +
                                      QStringLiteral("连准：") +
                                      grid()->textMatrix(1, formulagrid::kLastHitCol) + "期"));
    EXPECT_EQ(gridCells(), cells);
}

TEST_F(zone_formula_export_window, WorkbookHoldsTheGridWithoutIdx) {
    open();
    window().findChild<QAction*>(QStringLiteral("mnuExl"))->trigger();
    QApplication::processEvents();
    const QString workbook = inFolder(QStringLiteral("gongshi.xlsx"));
    ASSERT_EQ(opened, QStringList{workbook});
    const std::map<QString, QString> cells = workbookCells(workbook);
    ASSERT_FALSE(cells.empty());
    // The loop stops one short of the last column, which holds the idx and is checked separately
    // below.
    for (int r = 0; r < grid()->rows(); ++r)
        for (int c = 0; c < grid()->cols() - 1; ++c) {
            // An empty grid cell may have no entry in the workbook, so there is nothing to
            // compare.
            if (grid()->textMatrix(r, c).isEmpty()) continue;
            const auto cell = cells.find(cellReference(r, c));
            const QString stored = cell == cells.end() ? QString() : cell->second;
            // A number is stored as a number ("+3.10" as 3.1).
            bool number = false;
            const double value = grid()->textMatrix(r, c).toDouble(&number);
            if (number)
                EXPECT_DOUBLE_EQ(stored.toDouble(), value) << r << "," << c;
            else
                EXPECT_EQ(stored, grid()->textMatrix(r, c)) << r << "," << c;
        }
    // The idx column must be absent in the header row too, so the count starts at row 0.
    for (int r = 0; r < grid()->rows(); ++r)
        EXPECT_EQ(cells.count(cellReference(r, grid()->cols() - 1)), 0u) << "no idx column";
}

// Cancel must leave the stored formulas as they were before OK is tried on the same window.
// Clearing reaches past the zone shown: all three tables lose their kill and keep rows, while zone
// 2 stays chosen with only the header in its grid.
TEST_F(zone_formula_export_window, ClearingAsksThenEmptiesTheThreeZones) {
    frmMain& w = open();
    const QString before = dump();
    dialogs().answer(dlg::Answer::Cancel);
    click(button("Command2"));
    EXPECT_EQ(dump(), before);

    dialogs().answer(dlg::Answer::OK);
    click(button("Command2"));
    EXPECT_EQ(dialogs().prompts().back().text,
              QStringLiteral("清空所有公式后将无法恢复，是否清空所有类别的公式？"));
    for (const char* table : {"Gongshi1", "Gongshi2", "Gongshi3"})
        EXPECT_TRUE(rows(table).empty()) << table;
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi2"));
    EXPECT_EQ(grid()->rows(), 1);
}

// ---------------------------------------------------------------- online update

class ZoneUpdateWindowTest : public ZoneFormulaWindowTest {
protected:
    // Seeds one kill formula in each zone, then leaves the window on zone 3 in keep mode. Neither
    // is the starting choice, so a return to zone 1 or to kill mode after the update would be
    // noticed.
    frmMain& open(const GameProfile& p) {
        useGame(p);
        writeSetting(kFormulaAddressKey, server.url(QStringLiteral("/f.txt")));
        seedDraws(QStringLiteral("2016001"), 5);
        for (int z = 1; z <= 3; ++z)
            seedFormula(QStringLiteral("Gongshi%1").arg(z), true, QStringLiteral("L1A+%1").arg(z));
        frmMain& w = openWindow();
        click(radio("optXing(3)"));
        click(radio("Option2(1)"));
        return w;
    }

    // The server answers from the local machine, so the tests need no outside network. Its address
    // goes into the settings before the window opens.
    LoopbackServer server;
};

using zone_formula_update_window = ZoneUpdateWindowTest;

TEST_F(zone_formula_update_window, DownloadReplacesTheThreeZones) {
    ASSERT_TRUE(server.ok());
    // The file is filled up to 1025 bytes, one more than the 1024 refused in the next test. The
    // two sizes together pin the limit.
    const QByteArray file =
        formulaFile({QString(), QStringLiteral("[后区杀]后一码+后二码"), QString()}, 1025);
    ASSERT_EQ(file.size(), 1025);
    server.serve(QStringLiteral("/f.txt"), LoopbackServer::Response::page(file, "text/plain"));
    frmMain& w = open(varnelProfile());
    EXPECT_TRUE(button("cmdGsgx")->isEnabled());
    dialogs().answer(dlg::Answer::OK);
    click(button("cmdGsgx"));

    EXPECT_TRUE(dialogs().prompts()[0].text.contains(QStringLiteral("因为大乐透开奖频繁")));
    // A bracket-form line takes the mode shown: keep.
    EXPECT_EQ(rows("Gongshi2"), (std::vector<FormulaRow>{{false, "L6A+L7A", "[后区杀]后一码+后二码", 1}}));
    EXPECT_TRUE(rows("Gongshi1").empty());
    EXPECT_TRUE(rows("Gongshi3").empty());
    // The downloaded bytes are kept unchanged in the program folder, filling included.
    EXPECT_EQ(folderFile(QStringLiteral("VIZIV.txt")), file);
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi3"));
    EXPECT_FALSE(w.session().killMode());
}

// After each failure the stored formulas must equal those from before the click. A fresh window is
// opened for each case, so no case builds on the one before.
TEST_F(zone_formula_update_window, FailedDownloadsChangeNothing) {
    const QByteArray small = formulaFile({QStringLiteral("[后区杀]后一码+后二码")}, 1024);
    const struct {
        const char* name;
        LoopbackServer::Response response;
    } cases[] = {
        {"1024 bytes", LoopbackServer::Response::page(small, "text/plain")},
        {"404", LoopbackServer::Response::error(404, QByteArray(2000, 'x'))},
        {"silent server", LoopbackServer::Response::none()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(oskelnProfile());
        server.serve(QStringLiteral("/f.txt"), c.response);
        // Short only where the file never comes.
        window().setOnlineClock(2018,
                                c.response.silent ? std::chrono::milliseconds(1000) : web::kDefaultTimeLimit);
        const QString before = dump();
        const size_t asked = dialogs().prompts().size();
        dialogs().answer(dlg::Answer::OK);
        click(button("cmdGsgx"));
        // Two prompts are expected: the question before the download and the notice that the
        // formulas were not changed.
        ASSERT_EQ(dialogs().prompts().size(), asked + 2);
        EXPECT_TRUE(dialogs().prompts()[asked].text.contains(QStringLiteral("因为福建体彩31选7开奖频繁")));
        EXPECT_TRUE(dialogs().prompts().back().text.contains(QStringLiteral("公式没有改动")));
        EXPECT_EQ(dump(), before);
    }
}

} // namespace
