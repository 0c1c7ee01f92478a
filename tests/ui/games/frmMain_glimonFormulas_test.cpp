// Glimon's formula commands driven by their controls: the typed entry filing
// under the kind its text names (completed from the window's choice), the
// import into the tables its lines name, the online update replacing the nine
// tables, and the all-kinds export and clearing.
#include "support/formulaRows.h"
#include "support/loopbackServer.h"
#include "support/ui_formulaWindowFixture.h"

#include "app/session.h"
#include "evaluation/formulaUpdate.h"
#include "formulas/formulaExport.h"
#include "games/registry.h"
#include "platform/pageLoader.h"
#include "platform/textfile.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Exercises the formula commands through the window's controls and compares the formula tables,
// the grid, the chosen kind and the mode before and after. Tests seed draws and formulas first,
// open the window, prepare the dialog answers and then click, because a command asks its questions
// while it runs. Typed entry, import and download all turn formula text into compiled rows filed
// under a kind, but they differ in what they refuse and in which kind is shown at the end. A row
// is compared as its kill flag, compiled formula, text as entered and number within its table.
class GlimonFormulaWindowTest : public FormulaWindowFixture {
protected:
    void SetUp() override { useGame(glimonProfile()); }
    QLineEdit* text2() { return control<QLineEdit>(QStringLiteral("Text2")); }
    const QString& table() { return window().session().kind().table; }
};

// ---------------------------------------------------------------- typed entry

using glimon_typed_formula = GlimonFormulaWindowTest;

// Follows one window through a series of typed entries, so the kind and mode left by one entry are
// the starting point of the next.
TEST_F(glimon_typed_formula, StoredUnderTheKindItNamesWhichIsShown) {
    seedBallDraws(QStringLiteral("2016001"), 6);
    // Twelve rows make the typed formula number 13. One of them is already L1A+3, so the test also
    // shows that typed entry appends a duplicate instead of refusing it.
    for (int i = 1; i <= 12; ++i)
        seedFormula(QStringLiteral("Gongshi3D"), true, QStringLiteral("L1A+%1").arg(i));
    frmMain& w = openWindow();
    ASSERT_EQ(table(), QStringLiteral("Gongshi5G"));

    typeFormula(QStringLiteral("[第三直选杀]第一码+3"));
    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_EQ(rows("Gongshi3D").back(), (FormulaRow{true, "L1A+3", "[第三直选杀]第一码+3", 13}));
    EXPECT_TRUE(w.session().formulaState().isSelected(QStringLiteral("Gongshi3D"), 13));
    EXPECT_EQ(text2()->text(), QString());
    EXPECT_EQ(table(), QStringLiteral("Gongshi3D"));
    EXPECT_TRUE(radio("optXing(3)")->isChecked());
    EXPECT_TRUE(radio("opTDG(0)")->isChecked());
    // One heading row plus 13 formulas.
    ASSERT_EQ(grid()->rows(), 14);
    EXPECT_EQ(grid()->textMatrix(13, 1), QStringLiteral("[第三直选杀]第一码+3"));

    // A position that is not one of the game's is the one chosen; a text
    // without a play word takes the play chosen.
    click(radio("optXing(4)"));
    // The game has no sixth position, so the chosen 4 decides the table, while the stored text
    // keeps the 第六 that was typed.
    typeFormula(QStringLiteral("[第六直选杀]第一码+3"));
    EXPECT_EQ(rows("Gongshi4D"), (std::vector<FormulaRow>{{true, "L1A+3", "[第六直选杀]第一码+3", 1}}));
    // 第五 names the position, but no play word follows, so the D play still chosen completes the
    // kind to Gongshi5D.
    typeFormula(QStringLiteral("第二码=下期杀第五"));
    EXPECT_EQ(rows("Gongshi5D"), (std::vector<FormulaRow>{{true, "L2A", "第二码=下期杀第五", 1}}));
    EXPECT_EQ(table(), QStringLiteral("Gongshi5D"));

    // A 下期 text sets its mode and the mode's button.
    ASSERT_TRUE(w.session().killMode());
    typeFormula(QStringLiteral("第二码+1=下期生第二直选"));
    EXPECT_TRUE(dialogs().prompts().empty());
    // 下期生 clears the kill flag on the row itself as well as in the session; the part before the
    // equals sign alone becomes the compiled formula.
    EXPECT_EQ(rows("Gongshi2D"), (std::vector<FormulaRow>{{false, "L2A+1", "第二码+1=下期生第二直选", 1}}));
    EXPECT_FALSE(w.session().killMode());
    EXPECT_TRUE(radio("Option2(1)")->isChecked());
    EXPECT_EQ(table(), QStringLiteral("Gongshi2D"));
    ASSERT_EQ(grid()->rows(), 2);
    EXPECT_EQ(grid()->textMatrix(1, 1), QStringLiteral("第二码+1=下期生第二直选"));

    // The typed entry has no character test: what compiles is stored.
    typeFormula(QStringLiteral("[第三直选杀]第一码+0.5"));
    EXPECT_TRUE(dialogs().prompts().empty());
    // The import test feeds the same kind of decimal formula and gets it back in the list of
    // unrecognised ones.
    EXPECT_EQ(rows("Gongshi3D").back().gongshi, QStringLiteral("L1A+0.5"));
}

TEST_F(glimon_typed_formula, RefusedTextsChangeNothing) {
    seedBallDraws(QStringLiteral("2016001"), 6);
    frmMain& w = openWindow();
    const QString before = dump();

    // Empty input has its own message and title. Three blanks, the first case below, are not
    // treated as empty and fail as an unrecognised formula.
    typeFormula(QString());
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts().back().text, QStringLiteral("请在左边文本框输入需要添加的公式"));
    EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("添加公式失败"));

    const struct {
        const char* text;
        const char* message; // the start of the message
    } cases[] = {
        {"   ", "公式文本文件中含有无法识别公式，无法添加到软件"},
        {"A+B", "公式文本文件中含有无法识别公式，无法添加到软件"},
        {"[第三直选杀]", "公式文本文件中含有无法识别公式，无法添加到软件"},
        {"[第一组选杀]第一码", "公式文本文件中含有无法识别公式，无法添加到软件"},
        {"第一码+和数+3", "公式文本文件中含有无法识别公式，无法添加到软件"},
        {"[第三直选杀]第一码+甲", "公式中含有无法识别的内容："},
    };
    // Prompts pile up over the cases, so each is counted from its own start and must add exactly
    // one. The refused text stays in the box for correction, whereas an accepted one is cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const size_t asked = dialogs().prompts().size();
        typeFormula(QString::fromUtf8(c.text));
        ASSERT_EQ(dialogs().prompts().size(), asked + 1);
        EXPECT_TRUE(dialogs().prompts().back().text.startsWith(QString::fromUtf8(c.message)))
            << dialogs().prompts().back().text.toStdString();
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("无法识别公式"));
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(text2()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(table(), QStringLiteral("Gongshi5G"));
        EXPECT_TRUE(w.session().killMode());
    }
}

// ---------------------------------------------------------------- import

TEST_F(GlimonFormulaWindowTest, ImportFillsTheTablesItsLinesNameAndComesBack) {
    seedBallDraws(QStringLiteral("2016001"), 6);
    // The same formula is seeded twice to show that the import also removes duplicates already
    // stored: one L1A is left as number 1 and the imported line becomes number 2.
    seedFormula(QStringLiteral("Gongshi3D"), true, QStringLiteral("L1A"));
    seedFormula(QStringLiteral("Gongshi3D"), true, QStringLiteral("L1A"));
    // Gives the opening kind a row of its own, so the grid can be seen to return to it after the
    // import has filled other tables.
    seedFormula(QStringLiteral("Gongshi5G"), true, QStringLiteral("L5A"));
    frmMain& w = openWindow();
    const QString path = QDir(w.session().formulaDb().folder()).filePath(QStringLiteral("in.TXT"));
    ASSERT_TRUE(textfile::writeLines(path, {
                                               "[第三直选杀]第一码+第二大小+3\u3000\u3000连准：3期",
                                               "",
                                               "连准：3期",
                                               "[第一直选杀]第一码+0.5",
                                               "[第一组选杀]第一码",
                                               "第二码=下期生第二组选",
                                               "[第二组选杀]第三码",
                                               "第四码=下期杀 第二组选",
                                           }));
    dialogs().chooseFile(path);
    dialogs().answer(dlg::Answer::OK);
    click(button("Command10"));

    // The text after the formula, from the wide spaces on, is cut off before storing.
    EXPECT_EQ(rows("Gongshi3D"), (std::vector<FormulaRow>{
                                     {true, "L1A", "L1A", 1},
                                     {true, "L1A+L2B+3", "[第三直选杀]第一码+第二大小+3", 2},
                                 }));
    // The mode carries from line to line. 下期生 switches it to false, so the bracket line after it
    // is stored as false although its heading says 杀, until 下期杀 switches it back to true.
    EXPECT_EQ(rows("Gongshi2G"), (std::vector<FormulaRow>{
                                     {false, "L2A", "第二码=下期生第二组选", 1},
                                     {false, "L3A", "[第二组选杀]第三码", 2},
                                     {true, "L4A", "第四码=下期杀 第二组选", 3},
                                 }));
    const Expected<QStringList> listed = textfile::readLines(inFolder(QStringLiteral("无法识别公式.txt")));
    ASSERT_TRUE(listed.has_value());
    // The decimal formula is listed in compiled form, the one with an impossible kind as it was
    // written. The blank line and the lone 连准 line are skipped without being listed.
    EXPECT_EQ(*listed, (QStringList{"L1A+0.5", "[第一组选杀]第一码"}));
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    EXPECT_EQ(dialogs().prompts()[1].text,
              QStringLiteral("公式文本文件中含有无法识别公式，是否查看这些公式？"));
    EXPECT_EQ(opened, QStringList{inFolder(QStringLiteral("无法识别公式.txt"))});
    EXPECT_EQ(table(), QStringLiteral("Gongshi5G"));
    EXPECT_TRUE(radio("optXing(5)")->isChecked());
    EXPECT_TRUE(radio("opTDG(1)")->isChecked());
    EXPECT_EQ(grid()->textMatrix(1, 1), QStringLiteral("L5A"));
    // No override cursor may remain, otherwise the whole application would keep showing it after
    // the import.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---------------------------------------------------------------- online update

class GlimonUpdateWindowTest : public GlimonFormulaWindowTest {
protected:
    // The address is written and the tables are seeded before the window opens. The two seeded
    // kinds are ones the downloaded file does not name, so they show whether the old contents are
    // cleared. Choosing position 4 moves away from the opening Gongshi5G, which makes a return to
    // the user's own choice visible.
    frmMain& open() {
        writeSetting(kFormulaAddressKey, server.url(QStringLiteral("/f.txt")));
        seedBallDraws(QStringLiteral("2016001"), 6);
        seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A+1"));
        seedFormula(QStringLiteral("Gongshi4G"), false, QStringLiteral("L2A+2"));
        frmMain& w = openWindow();
        click(radio("optXing(4)"));
        return w;
    }
    void update() {
        dialogs().answer(dlg::Answer::OK);
        click(button("cmdGsgx"));
    }

    LoopbackServer server;
};

TEST_F(GlimonUpdateWindowTest, DownloadReplacesTheNineTables) {
    ASSERT_TRUE(server.ok());
    // 1025 bytes is the smallest size that gets through; the failure test serves 1024 and is
    // refused. The third line names a kind that does not exist and is left out without stopping
    // the others.
    const QByteArray file = formulaFile(
        {"[第三直选杀]第一码+3", "第二码=下期生第二组选", "[第一组选杀]第一码", "[第三直选杀]第四码"}, 1025);
    server.serve(QStringLiteral("/f.txt"), LoopbackServer::Response::page(file, "text/plain"));
    frmMain& w = open();
    update();
    EXPECT_TRUE(dialogs().prompts()[0].text.contains(QStringLiteral("因为华东15选5开奖频繁")));
    EXPECT_EQ(dialogs().prompts()[0].title, QStringLiteral("读入历史"));
    const QString after = dump();
    // The first line is read in the kill mode the window opened with. The 下期生 line then turns it
    // off, so the later bracket line of the same table is stored as false.
    EXPECT_EQ(rows("Gongshi3D"), (std::vector<FormulaRow>{{true, "L1A+3", "[第三直选杀]第一码+3", 1},
                                                          {false, "L4A", "[第三直选杀]第四码", 2}}));
    EXPECT_EQ(rows("Gongshi2G"), (std::vector<FormulaRow>{{false, "L2A", "第二码=下期生第二组选", 1}}));
    EXPECT_TRUE(rows("Gongshi1D").empty());
    EXPECT_TRUE(rows("Gongshi4G").empty());
    // The download is also kept in the program folder, byte for byte.
    EXPECT_EQ(folderFile(QStringLiteral("15V5ER.txt")), file);
    EXPECT_EQ(table(), QStringLiteral("Gongshi4G"));
    EXPECT_FALSE(w.session().killMode()) << "the last 下期-form line's mode";

    // Bracket-form lines take the mode the reading starts in.
    click(radio("Option2(0)"));
    update();
    EXPECT_EQ(dump(), after) << "a second run replaces, not appends";
}

TEST_F(GlimonUpdateWindowTest, FailedDownloadsChangeNothing) {
    // Each response fails for one reason. The 404 and HTML bodies are padded beyond 1024 bytes so
    // that their length cannot be what refuses them, and the file without a usable line has 1025
    // bytes for the same reason.
    const struct {
        const char* name;
        LoopbackServer::Response response;
    } cases[] = {
        {"1024 bytes",
         LoopbackServer::Response::page(formulaFile({"[第三直选杀]第一码+3"}, 1024), "text/plain")},
        {"no line compiles",
         LoopbackServer::Response::page(formulaFile({"[第一组选杀]第一码", "[第三直选杀]第一码+0.5"}, 1025),
                                        "text/plain")},
        {"404", LoopbackServer::Response::error(404, QByteArray(2000, 'x'))},
        {"HTML", LoopbackServer::Response::page("<html>" + QByteArray(2000, 'x') + "</html>", "text/html")},
        {"silent server", LoopbackServer::Response::none()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The game is set up and the window opened again for each response, so no case builds on
        // the state left by the one before.
        useGame(glimonProfile());
        open();
        server.serve(QStringLiteral("/f.txt"), c.response);
        // Short only where the file never comes.
        window().setOnlineClock(2018,
                                c.response.silent ? std::chrono::milliseconds(1000) : web::kDefaultTimeLimit);
        const QString before = dump();
        const size_t asked = dialogs().prompts().size();
        update();
        // Two prompts are expected: the question before the download and one more after it fails.
        ASSERT_EQ(dialogs().prompts().size(), asked + 2);
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(table(), QStringLiteral("Gongshi4G"));
    }
}

// ---------------------------------------------------------------- export and clearing

TEST_F(GlimonFormulaWindowTest, AllKindsExportInKindOrderThenClearing) {
    seedBallDraws(QStringLiteral("2016001"), 12);
    // The two kinds are stored alternately with Gongshi4G first, so finding all of Gongshi1D ahead
    // of it in the file proves the order comes from the kinds and not from the order of storing.
    for (int i = 1; i <= 60; ++i) {
        seedFormula(QStringLiteral("Gongshi4G"), true, QStringLiteral("L4A+%1").arg(i));
        seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A+%1").arg(i));
    }
    // A formula of the other mode. The window opens in kill mode, so this row must stay out of the
    // export, yet the clearing at the end has to remove it too.
    seedFormula(QStringLiteral("Gongshi1D"), false, QStringLiteral("L1A"));
    frmMain& w = openWindow();
    const QString stored = dump();
    const int gridRows = grid()->rows();

    click(button("Command11"));
    const QString path =
        inFolder(control<QLineEdit>(QStringLiteral("Text1"))->text() + QStringLiteral("期华东15选5公式.txt"));
    ASSERT_EQ(opened, QStringList{path});
    const Expected<QStringList> all = textfile::readLines(path);
    ASSERT_TRUE(all.has_value()) << all.error().toStdString();
    // 120 formulas, two lines ahead of them and three separators make 125.
    ASSERT_EQ(all->size(), 125);
    EXPECT_EQ((*all)[0], formulaexport::header(game()));
    EXPECT_TRUE((*all)[2].startsWith(QStringLiteral("L1A+1\u3000")));
    EXPECT_TRUE((*all)[62].startsWith(QStringLiteral("L1A+60\u3000")));
    EXPECT_TRUE((*all)[63].startsWith(QStringLiteral("L4A+1\u3000")));
    // Separators follow every 50 formulas, counted across kinds. Formula 1 is at index 2, so
    // formula 50 is at 51 and its separator at 52; the second block ends at 103, and the remaining
    // 20 formulas are closed by one at 124.
    EXPECT_EQ((*all)[52], formulaexport::separator(game(), 50));
    EXPECT_EQ((*all)[103], formulaexport::separator(game(), 100));
    EXPECT_EQ((*all)[124], formulaexport::separator(game(), 120));
    // The export goes through other kinds, but the chosen kind, the grid and the tables must be as
    // they were before it.
    EXPECT_EQ(table(), QStringLiteral("Gongshi5G"));
    EXPECT_EQ(grid()->rows(), gridRows);
    EXPECT_EQ(dump(), stored);

    // Cancel comes first, while there is still something to lose; only the confirmed second click
    // may empty the tables.
    dialogs().answer(dlg::Answer::Cancel);
    click(button("Command2"));
    EXPECT_EQ(dump(), stored);
    dialogs().answer(dlg::Answer::OK);
    click(button("Command2"));
    // Clearing covers all the game's tables, not just the kind on show, and leaves the chosen kind
    // unchanged.
    for (const QString& t : game().formulaTables())
        EXPECT_TRUE(formulaRows(db(), game(), t).empty()) << t.toStdString();
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi5G"));
}

} // namespace
