// The main window's formula library commands driven by their controls: the
// text import with its question, the exports and the files they open, the
// choice and deletion of formulas through the grid and its menu, and the
// filter window.
#include "formulas/formulaGrid.h"
#include "support/formulaRows.h"
#include "support/registeredPrograms.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_mouse.h"
#include "support/ui_openedDocuments.h"

#include "formulas/formulaExport.h"
#include "formulas/formulaFilter.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/textfile.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"
#include "ui/formulas/frmGSGuolv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// Colours are compared as the grid's cellBackColor gives them, with the blue byte highest, so
// 0xFF0000 is blue here although it would be red in Qt's QRgb order. A row that is not chosen has
// -1 in column 0, no colour at all.
constexpr int kBlue = 0xFF0000;
constexpr int kGreen = 0x00FF00;
constexpr int kWhite = 0xFFFFFF;

// Input row for addFormulas. Both texts are borrowed pointers, so whatever owns them must outlive
// the call; string literals do, and addTen keeps its built strings in a vector of its own.
struct Formula {
    bool kill;
    const char* gongshi;
    const char* cn;
};

// Gathers what `widget` paints from now on.
class PaintedRegion : public QObject {
public:
    // Installing the filter gives the widget no ownership. Qt drops a destroyed QObject from the
    // filter lists it is in, so a local PaintedRegion may go before the widget it watches.
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    // Returning false lets the widget go on to handle the event, so watching changes nothing about
    // what is painted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    // The union of the painted areas, in the watched widget's coordinates. It only grows, so a
    // test that wants the paints of one action assigns {} just before it.
    QRegion region;
};

// The helpers reach the formulas through the open window's own session, so they read the same
// database that the window's commands write. A test therefore calls openWindow() before using
// them.
class FormulaWindowTest : public MainWindowFixture {
protected:
    QString folder() { return window().session().formulaDb().folder(); }
    QString inFolder(const QString& name) { return QDir(folder()).filePath(name); }
    db::Database& db() { return window().session().formulaDb().db(); }
    FlexGrid* grid() { return control<FlexGrid>(QStringLiteral("MSFlexGrid2")); }
    // ASSERT_NE leaves only this helper when the action is missing; the calling test goes on with
    // the failure recorded. The events are processed at the end so that work the action queued is
    // done before the caller looks at its results.
    void trigger(const char* name) {
        auto* a = window().findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        QApplication::processEvents();
    }
    // Counts kill and keep formulas of the table together, while the grid lists one mode only, so
    // this can be more than the rows shown.
    int count(const char* table) { return FormulaStore(db(), game()).count(QString::fromLatin1(table)); }

    // Stores formulas behind the open window and runs its refresh chain.
    void addFormulas(const char* table, const std::vector<Formula>& formulas) {
        FormulaStore store(db(), game());
        for (const Formula& f : formulas) {
            FormulaRecord r;
            r.bolKill = f.kill;
            r.gongshi = QString::fromUtf8(f.gongshi);
            r.gongshiCN = QString::fromUtf8(f.cn);
            QString error;
            // value_or(0) turns a failed append into 0, so an error and an idx below 1 both stop
            // here. The refresh below is then skipped.
            ASSERT_GT(store.append(QString::fromLatin1(table), r).value_or(0), 0) << error.toStdString();
        }
        // The appends went past the window, so it has to reload before the grid can show them. One
        // run after the last append serves the whole batch.
        window().AddGongshi();
        window().AddHaoma();
        window().Yansuan();
    }
    // Ten kill formulas of Gongshi1D, "L7A+1" to "L7A+10".
    void addTen() {
        // The strings are all in place before c_str() is taken in the second loop. Taking the
        // pointers while texts still grows would leave them dangling, because a reallocation moves
        // short strings together with their characters.
        std::vector<std::string> texts;
        for (int i = 1; i <= 10; ++i)
            texts.push_back("L7A+" + std::to_string(i));
        std::vector<Formula> f;
        for (const std::string& t : texts)
            f.push_back({true, t.c_str(), t.c_str()});
        addFormulas("Gongshi1D", f);
    }

    // A right click can leave the menu mnuMang open. It is closed here so that the next click of
    // the test reaches the grid and not the popup.
    void clickFormulaCell(int row, int col, Qt::MouseButton mouse) {
        clickCell(grid(), row, col, mouse);
        if (auto* menu = window().findChild<QMenu*>(QStringLiteral("mnuMang")); menu && menu->isVisible())
            menu->close();
    }

    // The idx of the unchosen rows, with column 0 checked against the choice.
    std::vector<int> unchosen() {
        // The numbers come in the order of the rows, not sorted. An empty result means that every
        // listed formula is chosen, or that the grid has nothing but its heading row 0.
        std::vector<int> out;
        for (int r = 1; r < grid()->rows(); ++r) {
            const int idx = grid()->textMatrix(r, formulagrid::kIdxCol).toInt();
            const bool chosen =
                window().session().formulaState().isSelected(window().session().kind().table, idx);
            // A mismatch is recorded without ending the walk, so one call reports each row whose
            // colour disagrees with the session's choice.
            EXPECT_EQ(grid()->cellBackColor(r, 0), chosen ? kBlue : -1) << "row " << r;
            if (!chosen) out.push_back(idx);
        }
        return out;
    }

    OpenedDocuments documents;
    // An alias of the recorder's list, declared after documents because members are initialised in
    // that order. Clearing opened clears the recorder itself.
    QStringList& opened = documents.paths;
};

// ---------------------------------------------------------------- typed formula, every program

using TypedFormulaWindow = PerProgram<FormulaWindowTest>;

// The game's first parameter, typed as a kill formula of the kind shown.
TEST_P(TypedFormulaWindow, IsStoredAndVerifiedWithItsRate) {
    seedDraws(QStringLiteral("2016001"), 5);
    frmMain& w = openWindow();
    const QString code = game().paramCode.value(1);
    // The bracket names the kind and the mode, 杀 for kill, and the parameter's name follows, as in
    // "[第七位直选杀]第一位码". The code and the name are read at the same index, so the stored expression
    // can be checked against the typed Chinese text.
    const QString text =
        QStringLiteral("[%1杀]%2").arg(w.session().kind().caption, game().paramName.value(1));
    control<QLineEdit>(QStringLiteral("Text2"))->setText(text);
    click(button("Command1"));

    EXPECT_TRUE(dialogs().prompts().empty());
    const std::vector<FormulaRecord> stored =
        FormulaStore(db(), game()).modeFormulas(w.session().kind().table, true).value();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].gongshi, code);
    EXPECT_EQ(stored[0].gongshiCN, text);
    // A formula just added starts out chosen, and the input box is emptied once the formula is
    // stored.
    EXPECT_TRUE(w.session().formulaState().isSelected(w.session().kind().table, stored[0].idx));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text2"))->text(), QString());
    ASSERT_EQ(grid()->rows(), 2);
    EXPECT_EQ(grid()->textMatrix(1, 1), text);
    // The rate cell holds a percentage followed by hits and trials in brackets, in a form such as
    // "75% (3/4)". Only the form is checked, since the figures differ from program to program.
    EXPECT_TRUE(
        grid()->textMatrix(1, 5).contains(QRegularExpression(QStringLiteral("^[0-9.]+% \\(\\d+/\\d+\\)$"))))
        << grid()->textMatrix(1, 5).toStdString();
    // Its value on the newest draw names the number it kills next.
    const History& h = w.session().historyByIssue();
    // Index count() - 1 is the newest draw. The raw value of the expression there is brought into
    // the kind's vote range by mapValue, and an empty result stops the test before it is
    // dereferenced.
    const std::optional<int> next =
        mapValue(game().kindOfTable(w.session().kind().table)->voteRange, h.value(h.count() - 1, code));
    ASSERT_TRUE(next);
    EXPECT_EQ(grid()->textMatrix(1, 4), QString::number(*next));
}
INSTANTIATE_TEST_SUITE_P(Programs, TypedFormulaWindow, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

using NewestFormulaWindow = PerProgram<FormulaWindowTest>;

// A grid longer than its view shows the newest formula whole as the window
// opens, and lists a typed or an imported one last and whole in view, in the
// window as opened and at its least width, where most programs' grids take
// room for a horizontal scroll bar.
TEST_P(NewestFormulaWindow, IsWholeInViewOnOpeningAndAfterATypedOrImportedFormula) {
    seedDraws(QStringLiteral("2016001"), 5);
    // The kind the window opens on, worked out from the game because there is no session to ask
    // yet. The formulas must be stored before openWindow(), as the first check is about the view
    // that opening itself leaves.
    const QString table = game().kindTable(game().startPosition, game().startPlay == 0);
    for (int i = 1; i <= 60; ++i)
        seedFormula(table, true, QStringLiteral("%1+%2").arg(game().paramCode.value(1)).arg(i));
    frmMain& w = openWindow();
    const auto expectNewestInView = [&](const std::string& how) {
        QApplication::processEvents();
        FlexGrid* g = grid();
        // Sixty seeded formulas and the heading make 61 rows, so more than 60 shows that the list
        // was filled. A failed ASSERT leaves the lambda, not the test.
        ASSERT_GT(g->rows(), 60) << how;
        // visualRect is in viewport coordinates, and contains() asks for the whole rectangle. A
        // last row cut by the lower edge, or pushed under it when a horizontal scroll bar takes
        // room, fails.
        const QRect newest = g->visualRect(g->gridModel()->index(g->rows() - 1, 1));
        EXPECT_TRUE(g->viewport()->rect().contains(newest))
            << how << ": newest row at y " << newest.top() << ".." << newest.bottom() << " of a viewport "
            << g->viewport()->height() << " high";
    };
    expectNewestInView("opened");
    const QString line =
        QStringLiteral("[%1杀]%2").arg(w.session().kind().caption, game().paramName.value(1));
    const QString file = inFolder(QStringLiteral("newest.txt"));
    // The file holds the very line that is typed below, so both ways of adding put the same text
    // at the end of the grid.
    ASSERT_TRUE(textfile::writeLines(file, {line}));
    // Both widths are read when the list is built, before the first resize, so the first pass
    // keeps the window as it opened.
    for (const int width : {w.width(), w.minimumSizeHint().width()}) {
        const std::string at = " at width " + std::to_string(width);
        w.resize(width, w.height());
        control<QLineEdit>(QStringLiteral("Text2"))->setText(line);
        click(button("Command1"));
        expectNewestInView("typed" + at);
        dialogs().chooseFile(file);
        click(button("Command10"));
        expectNewestInView("imported" + at);
    }
    EXPECT_TRUE(messages().empty());
}
INSTANTIATE_TEST_SUITE_P(Programs, NewestFormulaWindow, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

// ---------------------------------------------------------------- import

using formula_import_window = FormulaWindowTest;

TEST_F(formula_import_window, FixtureFileAndTheWindowComesBack) {
    useGame(tarvikProfile());
    openWindow();
    // The file and the answer are set up before the click, since the dialogs are asked and
    // answered while the click is being handled.
    dialogs().chooseFile(QStringLiteral(FIXTURES_DIR "/formulas/tarvik_import.txt"));
    dialogs().answer(dlg::Answer::OK);
    click(button("Command10"));

    // prompts() holds each dialog in order, the file chooser included, while messages() holds only
    // the message boxes. That is why one import gives two of the first and one of the second.
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    const dlg::Prompt& chooser = dialogs().prompts()[0];
    EXPECT_EQ(chooser.kind, dlg::Prompt::OpenFile);
    EXPECT_EQ(chooser.text, inFolder(QStringLiteral("公式文本")));
    EXPECT_EQ(chooser.defaultText, QStringLiteral("文本文件 (*.txt)"));
    ASSERT_EQ(messages().size(), 1u) << "the question comes once";
    EXPECT_EQ(messages()[0].text, QStringLiteral("公式文本文件中含有无法识别公式，是否查看这些公式？"));
    EXPECT_EQ(messages()[0].title, QStringLiteral("无法识别公式"));
    EXPECT_EQ(messages()[0].buttons, dlg::Buttons::OKCancel);
    EXPECT_EQ(messages()[0].icon, dlg::Icon::Question);
    // Answering OK is what opens the file of unrecognised lines.
    EXPECT_EQ(opened, QStringList{inFolder(QStringLiteral("无法识别公式.txt"))});

    EXPECT_EQ(count("Gongshi1D"), 1);
    EXPECT_EQ(count("Gongshi7D"), 1);
    EXPECT_EQ(count("Gongshi3G"), 1);
    // The import put formulas into three tables, yet the kind on show remains the one the window
    // opened with.
    EXPECT_EQ(window().session().kind().table, QStringLiteral("Gongshi1D"));
    // The file's last 下期-form line keeps: the mode and its option follow,
    // and the grid lists the kind's keep formulas, of which there is none.
    EXPECT_FALSE(window().session().killMode());
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option2(1)"))->isChecked());
    EXPECT_EQ(grid()->rows(), 1);
    // A null cursor means that each override set during the import has been restored. One left
    // over would keep the whole application showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(formula_import_window, RefusedFileOrCancelChangesNothing) {
    useGame(tarvikProfile());
    openWindow();
    addFormulas("Gongshi1D", {{true, "L1A", "a"}});
    const QString csv = inFolder(QStringLiteral("formulas.csv"));
    // The line is a well-formed formula, so the refusal comes from the kind of file and not from
    // what is in it.
    ASSERT_TRUE(textfile::writeLines(csv, {QStringLiteral("[第七位直选杀]第一位码")}));
    dialogs().chooseFile(csv);
    click(button("Command10"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(count("Gongshi1D"), 1);

    click(button("Command10")); // the chooser cancelled
    // Cancelling is silent: the single message is still the one from the refused file.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_FALSE(QFile::exists(inFolder(QStringLiteral("无法识别公式.txt"))));
    EXPECT_TRUE(opened.isEmpty());
}

// ---------------------------------------------------------------- exports

class ExportWindowTest : public FormulaWindowTest {
protected:
    // Three draws with last digits 3, 5, 5, and the window proposing 2016124.
    void open() {
        // The draws are seeded before the window opens, because it takes the issue it proposes
        // from the newest one. 2016123 gives 2016124, which the export tests expect in their file
        // names.
        useGame(tarvikProfile());
        seedDraw(QStringLiteral("2016121"), {0, 0, 0, 0, 0, 0, 3}, QDate(2016, 10, 14));
        seedDraw(QStringLiteral("2016122"), {0, 0, 0, 0, 0, 0, 5}, QDate(2016, 10, 16));
        seedDraw(QStringLiteral("2016123"), {0, 0, 0, 0, 0, 0, 5}, QDate(2016, 10, 18));
        openWindow();
        addFormulas("Gongshi1D", {{true, "L7A", "[第七位直选杀]第七位码"},
                                  {true, "L7A+1", "[第七位直选杀]第七位码+1"},
                                  {false, "L7A", "[第七位直选生]第七位码"},
                                  {true, "L7A+2", "[第七位直选杀]第七位码+2"}});
        addFormulas("Gongshi6G", {{true, "L1A", "[第二位组选杀]第一位码"}});
    }
};

using export_verify_window = ExportWindowTest;

TEST_F(export_verify_window, AllKindsLinesLeaveTheKindShownAsItWas) {
    open();
    // Columns 4 to 9 of each row are kept as text, to show that working through the other kinds
    // does not disturb the results on show. The stored statistics get the same comparison.
    QStringList before;
    for (int r = 1; r < grid()->rows(); ++r)
        for (int c = 4; c <= 9; ++c)
            before << grid()->textMatrix(r, c);
    const auto stored = [&] { return storedStatistics(db(), QStringLiteral("Gongshi1D")); };
    const QStringList storedBefore = stored();
    // Three kill formulas and the heading. The keep formula lies in the same table but is not
    // listed in kill mode.
    ASSERT_EQ(grid()->rows(), 4);

    click(button("Command11"));
    // The streaks below follow from last digits 3, 5, 5, each value killing the next digit. L7A
    // gives 3 then 5 against 5 and 5, so it fails last: 0. L7A+1 gives 4 and 6, both right: 2.
    // L7A+2 gives 5, wrong, then 7, right: 1.
    const QString path = inFolder(QStringLiteral("2016124期七星彩公式.txt"));
    EXPECT_EQ(opened, QStringList{path});
    const Expected<QStringList> read = textfile::readLines(path);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    // This export puts the same eleven ideographic spaces after each text whatever its length,
    // unlike the export of one kind, which pads to a common width.
    const QString blanks(11, QChar(0x3000));
    // Gongshi1D before Gongshi6G; the keep formula is not in kill mode's file.
    EXPECT_EQ(read->mid(2, 5),
              (QStringList{
                  QStringLiteral("[第七位直选杀]第七位码") + blanks + QStringLiteral("连准：0期"),
                  QStringLiteral("[第七位直选杀]第七位码+1") + blanks + QStringLiteral("连准：2期"),
                  QStringLiteral("[第七位直选杀]第七位码+2") + blanks + QStringLiteral("连准：1期"),
                  QStringLiteral("[第二位组选杀]第一位码") + blanks + QStringLiteral("连准：0期"),
                  formulaexport::separator(game(), 4),
              }));

    QStringList after;
    for (int r = 1; r < grid()->rows(); ++r)
        for (int c = 4; c <= 9; ++c)
            after << grid()->textMatrix(r, c);
    EXPECT_EQ(after, before);
    EXPECT_EQ(stored(), storedBefore);
    EXPECT_EQ(window().session().kind().table, QStringLiteral("Gongshi1D"));
    // The kind being evaluated is tracked apart from the kind shown. The export also works through
    // Gongshi6G, so both have to be back on Gongshi1D afterwards.
    EXPECT_EQ(window().session().evalTable(), QStringLiteral("Gongshi1D"));
}

// A formula verified, unchosen over a typed draw and chosen again: in a
// digit game the all-kinds export gives it its value on the newest draw as
// its 计算值, which the grid shows once a sort redraws it; in a zone game the
// 计算值 stays as the verification left it.
TEST_F(export_verify_window, ChosenFormulasCalcValueAfterTheExport) {
    // The typed draw gives L1A another value than the newest seeded one, 0 after 8 and 1 after 2,
    // so a recomputed cell can be told from one left alone. Tarvik goes from "8" to blank to "0",
    // while varnel shows "2" throughout.
    const struct {
        const char* program;
        std::vector<std::vector<int>> seeded; // L1A: the newest names the 计算值 first shown
        QStringList typed;                    // L1A 0, or ball 1
        QString first;
        QString unchosen; // after the typed draw
        QString exported; // after the export
    } cases[] = {
        {"tarvik",
         {{5, 0, 0, 0, 0, 0, 1}, {3, 0, 0, 0, 0, 0, 2}, {8, 0, 0, 0, 0, 0, 3}},
         {"0", "0", "0", "0", "0", "0", "4"},
         "8",
         "",
         "0"},
        {"varnel",
         {{5, 10, 15, 20, 25, 3, 7}, {3, 11, 16, 21, 26, 4, 8}, {2, 12, 17, 22, 27, 5, 9}},
         {"01", "13", "18", "23", "28", "06", "10"},
         "2",
         "2",
         "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        useProgram(c.program);
        // The number is appended to "201600", which gives seven digits only while d + 1 is below
        // 10. The dates run two days apart from 1 January, so the last is 5 January.
        for (size_t d = 0; d < c.seeded.size(); ++d)
            seedDraw(QStringLiteral("201600%1").arg(d + 1), c.seeded[d],
                     QDate(2016, 1, 1).addDays(qint64(2 * d)));
        seedFormula(game().kindTable(game().startPosition, game().startPlay == 0), true,
                    QStringLiteral("L1A"));
        frmMain& w = openWindow();
        ASSERT_EQ(grid()->textMatrix(1, 4), c.first);

        clickFormulaCell(1, 1, Qt::LeftButton);
        ASSERT_EQ(unchosen().size(), 1u);
        // Not every program's window has this date box, so it is looked up and may be null. The
        // date lies after all the seeded draws.
        if (auto* date = w.findChild<QLineEdit*>(QStringLiteral("Text4")))
            date->setText(QStringLiteral("2016-01-20"));
        completeDraw(c.typed);
        // Three seeded draws and the typed one. If the typed draw had not been stored, the cells
        // checked below would say nothing about a new draw.
        ASSERT_EQ(storedIssues().size(), 4);
        EXPECT_EQ(grid()->textMatrix(1, 4), c.unchosen);
        clickFormulaCell(1, 1, Qt::LeftButton);
        ASSERT_TRUE(unchosen().empty());
        EXPECT_EQ(grid()->textMatrix(1, 4), c.unchosen) << "a choice computes nothing";

        click(button("Command11"));
        ASSERT_EQ(opened.size(), 1);
        // The recorder lives as long as the fixture, across both programs, so it is emptied for
        // the next pass to count from zero.
        opened.clear();
        // With a single formula a sort cannot change the order, so row 1 is still the same formula
        // and only its redrawn text matters.
        clickCell(grid(), 1, 5, Qt::LeftButton, true);
        EXPECT_EQ(grid()->textMatrix(1, 4), c.exported);
    }
}

using formula_export_window = ExportWindowTest;

TEST_F(formula_export_window, GridFileIsNamedAfterTheKindAndShowsChineseText) {
    open();
    // Show expressions first: the export switches back to the Chinese text.
    QTabBar* tabs = control<QTabBar>(QStringLiteral("TabStrip1"));
    // The press on the second tab is delivered straight to the tab bar and handled before
    // sendEvent returns. No release is sent, so the change to expressions has to come with the
    // press.
    const QPoint at = tabs->tabRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tabs, &press);
    ASSERT_FALSE(window().showChinese());
    ASSERT_EQ(grid()->textMatrix(1, 1), QStringLiteral("L7A"));

    click(button("Command20"));
    EXPECT_TRUE(window().showChinese());
    const QString path = inFolder(QStringLiteral("2016124期七星彩第七位直选杀公式.txt"));
    ASSERT_EQ(opened, QStringList{path});
    const Expected<QStringList> read = textfile::readLines(path);
    ASSERT_TRUE(read.has_value());
    // Two lines at the top, three kill formulas and the separator.
    ASSERT_EQ(read->size(), 6);
    // The text and its blanks together make 23 characters: 12 and 11 here, 14 and 9 on the next
    // line, where "+1" adds two. The 连准 column thus begins at the same character on each line.
    EXPECT_TRUE((*read)[2].startsWith(QStringLiteral("[第七位直选杀]第七位码") + QString(11, QChar(0x3000)) +
                                      QStringLiteral("连准：")));
    EXPECT_TRUE((*read)[3].startsWith(QStringLiteral("[第七位直选杀]第七位码+1") + QString(9, QChar(0x3000)) +
                                      QStringLiteral("连准：")));
    EXPECT_EQ((*read)[5], formulaexport::separator(game(), 3));
}

TEST_F(formula_export_window, WorkbookAndRefusedIssue) {
    open();
    trigger("mnuExl");
    const QString workbook = inFolder(QStringLiteral("gongshi.xlsx"));
    EXPECT_TRUE(QFile::exists(workbook));
    EXPECT_EQ(opened, QStringList{workbook});
    EXPECT_TRUE(messages().empty());

    // The issue becomes part of the file name, and "../x" would lead out of the folder. Both
    // exports refuse it with one message each and write no text file; the one opened document is
    // still the workbook.
    control<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("../x"));
    click(button("Command11"));
    click(button("Command20"));
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.txt")}), QStringList{});
}

// ---------------------------------------------------------------- choice and deletion

using formula_choice_window = FormulaWindowTest;

TEST_F(formula_choice_window, ClicksChooseAndMark) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 20);
    openWindow();
    addFormulas("Gongshi1D", {{true, "L7A", "a"}, {true, "L7A+10", "b"}, {true, "L6A", "c"}});
    // Values wrap at ten for this kind, so L7A and L7A+10 name the same digit. The marking check
    // below needs these two equal cells.
    ASSERT_EQ(grid()->textMatrix(1, 4), grid()->textMatrix(2, 4));

    // A left click in the text column turns the choice of that row over, and a second one turns it
    // back.
    clickFormulaCell(3, 1, Qt::LeftButton);
    EXPECT_EQ(unchosen(), std::vector<int>{3});
    EXPECT_FALSE(grid()->textMatrix(3, 4).isEmpty()) << "nothing is recomputed";
    clickFormulaCell(3, 1, Qt::LeftButton);
    EXPECT_TRUE(unchosen().empty());

    // In the value column a click marks instead of choosing: cells with the same value turn green
    // and the others white. L6A may happen to agree with L7A, so the expectation for row 3 is
    // taken from the text shown.
    clickFormulaCell(2, 4, Qt::LeftButton);
    EXPECT_EQ(grid()->cellBackColor(1, 4), kGreen);
    EXPECT_EQ(grid()->cellBackColor(2, 4), kGreen);
    EXPECT_EQ(grid()->cellBackColor(3, 4),
              grid()->textMatrix(3, 4) == grid()->textMatrix(1, 4) ? kGreen : kWhite);

    // A right click only notes which formula it was on; the delete items of the menu go by that
    // number.
    clickFormulaCell(2, 3, Qt::RightButton);
    EXPECT_EQ(window().clickedIdx(), 2);

    click(button("Command5"));
    EXPECT_EQ(unchosen(), (std::vector<int>{1, 2, 3}));
    click(button("Command5"));
    EXPECT_TRUE(unchosen().empty()) << "two inverts restore the choice";
    // Inverting once more leaves nothing chosen, so that choosing all has every row to change.
    click(button("Command5"));
    click(button("Command8"));
    EXPECT_TRUE(unchosen().empty());
    EXPECT_EQ(button("Command5")->toolTip(), QStringLiteral("执行公式列表中序号为蓝色的公式"));
}

// The 序号 cell takes the colour of its choice at once: the click, 选中所有公式
// and 反选所有公式 repaint the rows whose choice they change, before any
// later work of the grid.
TEST_F(formula_choice_window, ChoiceRepaintsItsRowsAtOnce) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 20);
    openWindow();
    addFormulas("Gongshi1D", {{true, "L7A", "a"}, {true, "L7A+10", "b"}, {true, "L6A", "c"}});
    QApplication::processEvents();
    // The numbers are drawn by the vertical header, whose viewport gets paint events of its own.
    // Watching the grid's viewport would miss them.
    QWidget* numbers = grid()->verticalHeader()->viewport();
    PaintedRegion painted(numbers);
    // Runs the paints asked for so far, and nothing else that waits.
    const auto repainted = [&](int row) {
        // Only the update requests are delivered. Timers and other posted events keep waiting, so
        // a repaint that the grid asked for later, in some delayed step, would not be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return painted.region.contains(
            QRect(0, grid()->rowViewportPosition(row), numbers->width(), grid()->rowHeight(row)));
    };
    const auto clickFormula = [&](int row) {
        QWidget* cells = grid()->viewport();
        const QPoint at = grid()->visualRect(grid()->gridModel()->index(row, 1)).center();
        // Press and release are sent directly, with no event loop in between that could let
        // waiting work run before the check. On the release no button counts as held, which is how
        // Qt reports it.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, cells->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(cells, &e);
        }
    };
    const auto press = [&](const char* name) {
        // Whatever is pending is painted first and then forgotten, so that the region afterwards
        // holds only what this button caused.
        QApplication::processEvents();
        painted.region = {};
        button(name)->click();
    };

    // All three rows start chosen, so the first pass unchooses row 2 and the second chooses it
    // again.
    for (const bool chosen : {false, true}) {
        QApplication::processEvents();
        painted.region = {};
        clickFormula(2);
        EXPECT_TRUE(repainted(2)) << (chosen ? "chosen" : "unchosen") << " by a click";
        EXPECT_EQ(unchosen(), chosen ? std::vector<int>{} : std::vector<int>{2});
    }
    // With every formula chosen, choosing all would change no row. The invert first unchooses
    // them, and the second press clears the region again, so only the paints of Command8 are
    // judged.
    press("Command5");
    press("Command8");
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(repainted(r)) << "row " << r << " chosen by 选中所有公式";
    press("Command5");
    for (int r = 1; r <= 3; ++r)
        EXPECT_TRUE(repainted(r)) << "row " << r << " unchosen by 反选所有公式";
    EXPECT_EQ(unchosen(), (std::vector<int>{1, 2, 3}));
}

TEST_F(formula_choice_window, SingleDeletionsMoveOrKeepTheChoice) {
    const struct {
        const char* action;
        // Number 7 is unchosen before the deletion. After mnuDelGS the choice moves with its
        // formula, L7A+8 excepted: L7A+7 is now number 6. After mnuDelLst it stays with the
        // number, so 7 is still unchosen though it is now L7A+8.
        std::vector<int> unchosen;
    } cases[] = {{"mnuDelGS", {6}}, {"mnuDelLst", {7}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        useGame(tarvikProfile());
        seedDraws(QStringLiteral("2016001"), 5);
        openWindow();
        addTen();
        clickFormulaCell(7, 1, Qt::LeftButton);
        ASSERT_EQ(unchosen(), std::vector<int>{7});
        const int compactions = window().session().formulaDb().compactionCount();

        clickFormulaCell(5, 1, Qt::RightButton);
        ASSERT_EQ(window().clickedIdx(), 5);
        trigger(c.action);

        EXPECT_EQ(window().session().formulaDb().compactionCount(), compactions + 1);
        // Ten formulas less one, and the heading.
        ASSERT_EQ(grid()->rows(), 10);
        for (int r = 1; r <= 9; ++r) {
            EXPECT_EQ(grid()->textMatrix(r, formulagrid::kIdxCol), QString::number(r));
            // For both actions the formula that goes is the fifth, the one right-clicked. Row 4
            // still holds L7A+4, row 5 now holds L7A+6, and the numbers run from 1 to 9 without a
            // gap.
            EXPECT_EQ(grid()->textMatrix(r, 1), QStringLiteral("L7A+%1").arg(r < 5 ? r : r + 1));
        }
        EXPECT_EQ(unchosen(), c.unchosen);
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(formula_choice_window, DeletionsByChoiceAskFirst) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 5);
    openWindow();
    addTen();
    const int compactions = window().session().formulaDb().compactionCount();

    // Nothing unchosen: nothing deleted, still compacted.
    dialogs().answer(dlg::Answer::OK);
    trigger("mnuDelNXzGS");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("确实要删除选未中的所有公式(公式列表序号灰色表示)吗?"));
    EXPECT_EQ(messages()[0].title, QStringLiteral("删除公式"));
    EXPECT_EQ(count("Gongshi1D"), 10);
    EXPECT_EQ(window().session().formulaDb().compactionCount(), compactions + 1);

    // Formulas 2 and 4 become the unchosen ones, so deleting the chosen takes the other eight.
    clickFormulaCell(2, 1, Qt::LeftButton);
    clickFormulaCell(4, 1, Qt::LeftButton);
    dialogs().answer(dlg::Answer::Cancel);
    trigger("mnuDelXzGS");
    EXPECT_EQ(count("Gongshi1D"), 10);
    // A cancelled question does not even compact the database, whereas the confirmed one above did
    // so with nothing to delete.
    EXPECT_EQ(window().session().formulaDb().compactionCount(), compactions + 1);

    dialogs().answer(dlg::Answer::OK);
    trigger("mnuDelXzGS");
    EXPECT_EQ(messages().back().text, QStringLiteral("确实要删除选中的所有公式(公式列表序号蓝色表示)吗?"));
    ASSERT_EQ(grid()->rows(), 3);
    EXPECT_EQ(grid()->textMatrix(1, 1), QStringLiteral("L7A+2"));
    // The survivors are renumbered: what was number 4 is now number 2.
    EXPECT_EQ(grid()->textMatrix(2, 1), QStringLiteral("L7A+4"));
    EXPECT_EQ(grid()->textMatrix(2, formulagrid::kIdxCol), QStringLiteral("2"));
    EXPECT_TRUE(unchosen().empty()) << "what is left is chosen";
}

TEST_F(formula_choice_window, ClearAllEmptiesEveryTableAndKeepsTheKind) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 5);
    openWindow();
    addFormulas("Gongshi1D", {{true, "L7A", "a"}, {false, "L7A", "b"}});
    addFormulas("Gongshi7G", {{true, "L1A", "c"}});
    // Another kind than the opening one is put on show, so that keeping it after the clearing can
    // be told from falling back to Gongshi1D.
    click(control<QRadioButton>(QStringLiteral("optXing(2)")));
    addFormulas("Gongshi2D", {{true, "L6A", "d"}, {true, "L5A", "e"}});
    clickFormulaCell(2, 1, Qt::RightButton);
    ASSERT_EQ(window().clickedIdx(), 2);

    dialogs().answer(dlg::Answer::Cancel);
    click(button("Command2"));
    EXPECT_EQ(count("Gongshi2D"), 2);

    dialogs().answer(dlg::Answer::OK);
    click(button("Command2"));
    EXPECT_EQ(messages().back().text, QStringLiteral("清空所有公式后将无法恢复，是否清空所有类别的公式？"));
    EXPECT_EQ(messages().back().title, QStringLiteral("清空所有公式"));
    // Every table of the game is checked, not just the three that were filled, and the count
    // covers both modes.
    for (const QString& t : game().formulaTables())
        EXPECT_EQ(FormulaStore(db(), game()).count(t), 0) << t.toStdString();
    EXPECT_EQ(window().session().kind().table, QStringLiteral("Gongshi2D"));
    EXPECT_EQ(grid()->rows(), 1);

    // A right click on the empty list: the delete items do nothing.
    clickFormulaCell(0, 1, Qt::RightButton);
    // Row 0 is the heading and has no formula, so the noted number is 0. With it the single
    // deletions stop early, and the unchanged compaction count shows that they did.
    EXPECT_EQ(window().clickedIdx(), 0);
    const int compactions = window().session().formulaDb().compactionCount();
    trigger("mnuDelGS");
    trigger("mnuDelLst");
    EXPECT_EQ(window().session().formulaDb().compactionCount(), compactions);
}

TEST_F(formula_choice_window, ManagementMenuItems) {
    useGame(tarvikProfile());
    openWindow();
    auto* menu = control<QMenu>(QStringLiteral("mnuMang"));
    ASSERT_NE(menu, nullptr);
    QStringList names;
    // Object name and text are joined so that one comparison covers names, captions, order and
    // number of items. A separator is an action too and would show up as an extra entry.
    for (QAction* a : menu->actions())
        names << a->objectName() + QLatin1Char(' ') + a->text();
    EXPECT_EQ(names, (QStringList{"mnuExl 导出到EXCEL表格(&E)", "mnuCulate 查询该公式历史计算式(&U)",
                                  "mnuDelGS 删除该公式(&D)", "mnuDelXzGS 删除选中所有公式(&C)",
                                  "mnuDelLst 删除最后公式(&E)", "mnuDelNXzGS 删除未选中公式(&X)"}));
}

// ---------------------------------------------------------------- filter

class FilterWindowTest : public FormulaWindowTest {
protected:
    // Clicks Command7; `act` runs on the shown filter window, which is then
    // closed if `act` left it open.
    void runFilter(const std::function<void(frmGSGuolv&)>& act) {
        // The timer is set before the click because the window runs modally inside it and the
        // click returns only once it is closed. The lambda can hold act by reference, since it
        // runs while this call is still waiting.
        QTimer::singleShot(0, &window(), [&] {
            auto* dialog = window().findChild<frmGSGuolv*>(QStringLiteral("frmGSGuolv"));
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            act(*dialog);
            // Without this a window left open by act would keep the click from ever returning.
            if (dialog->isVisible()) dialog->reject();
        });
        click(button("Command7"));
    }
    // The boxes are looked up below the dialog, because the main window has controls with names of
    // the same pattern.
    static formulafilter::Boxes boxesOf(frmGSGuolv& d) {
        formulafilter::Boxes b;
        for (int i = 0; i < 10; ++i)
            b[size_t(i)] = d.findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(i))->text();
        return b;
    }
    // Confirming need not close the window: it stays open when a bound is refused, and runFilter
    // then closes it.
    static void confirm(frmGSGuolv& d) { d.findChild<QPushButton*>(QStringLiteral("Command1"))->click(); }
};

using formula_filter_window = FilterWindowTest;

TEST_F(formula_filter_window, BoxesAsFilledDropNoneAndNoneChosenReadsTheStartValues) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 40);
    openWindow();
    addTen();
    clickFormulaCell(3, 1, Qt::LeftButton);

    // The values are copied out while the window is open, for the check made after it has closed.
    formulafilter::Boxes filled;
    runFilter([&](frmGSGuolv& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("公式过滤设置窗口"));
        filled = boxesOf(d);
        confirm(d);
    });
    EXPECT_EQ(messages().back().text, QStringLiteral("过滤后公式剩余9条"));
    EXPECT_EQ(messages().back().title, QStringLiteral("公式过滤结果"));
    EXPECT_EQ(unchosen(), std::vector<int>{3});
    for (const QString& box : filled)
        EXPECT_FALSE(box.isEmpty());

    // Closing the window filters nothing.
    runFilter([](frmGSGuolv&) {});
    EXPECT_EQ(messages().size(), 1u);

    // Choosing 3 again first makes all ten chosen, so the invert leaves none. Inverting straight
    // away would have left 3 as the only one chosen.
    clickFormulaCell(3, 1, Qt::LeftButton);
    click(button("Command5"));
    ASSERT_EQ(unchosen().size(), 10u);
    runFilter([&](frmGSGuolv& d) {
        EXPECT_EQ(boxesOf(d),
                  (formulafilter::Boxes{"100", "0", "32767", "0", "32767", "0", "32767", "0", "32767", "0"}));
        confirm(d);
    });
    EXPECT_EQ(messages().back().text, QStringLiteral("过滤后公式剩余0条"));
    EXPECT_TRUE(button("Command22")->isEnabled()) << "the search stays open to the user";
}

// The chance bounds: a least Z值 that is no number is refused with a message
// and the window stays; above-chance and a least Z值 keep what the grid's
// columns show above them.
TEST_F(formula_filter_window, ChanceBoundsFollowTheGridsColumns) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 40);
    openWindow();
    addTen();
    std::vector<int> aboveChance, zAtLeast1;
    // The expected sets are read from the grid before any filter runs, while all ten formulas are
    // chosen. A blank Z cell would read as 0 and count as below the bound.
    for (int r = 1; r < grid()->rows(); ++r) {
        const int idx = grid()->textMatrix(r, formulagrid::kIdxCol).toInt();
        if (grid()->textMatrix(r, formulagrid::kExcessCol).startsWith(u'+')) aboveChance.push_back(idx);
        if (grid()->textMatrix(r, formulagrid::kZCol).toDouble() >= 1) zAtLeast1.push_back(idx);
    }
    ASSERT_FALSE(grid()->textMatrix(1, formulagrid::kZCol).isEmpty());

    runFilter([&](frmGSGuolv& d) {
        auto* minZ = d.findChild<QLineEdit*>(QStringLiteral("txtMinZ"));
        EXPECT_TRUE(minZ->text().isEmpty()) << "no bound to begin with";
        QTest::keyClicks(minZ, QStringLiteral("two"));
        confirm(d);
        EXPECT_TRUE(d.isVisible()) << "a bad bound filters nothing";
    });
    EXPECT_EQ(messages().back().text, QStringLiteral("最小Z值须是一个数，或者留空"));
    EXPECT_TRUE(unchosen().empty());

    runFilter([&](frmGSGuolv& d) {
        auto* above = d.findChild<QCheckBox*>(QStringLiteral("chkAboveChance"));
        // A check box can be wider than its box and label, and a click in the empty part does
        // nothing, so the point is set near the left edge.
        QTest::mouseClick(above, Qt::LeftButton, {}, QPoint(6, above->height() / 2)); // on its box
        ASSERT_TRUE(above->isChecked());
        d.findChild<QLineEdit*>(QStringLiteral("txtMinZ"))->clear(); // the bad text stayed
        confirm(d);
    });
    // The filter shows its result as the unchosen formulas, so the kept ones are the rest of 1 to
    // 10. They come out ascending, and the list read from the grid is sorted to match.
    const std::vector<int> dropped = unchosen();
    std::vector<int> chosen;
    for (int idx = 1; idx <= 10; ++idx)
        if (std::find(dropped.begin(), dropped.end(), idx) == dropped.end()) chosen.push_back(idx);
    std::sort(aboveChance.begin(), aboveChance.end());
    EXPECT_EQ(chosen, aboveChance);

    click(button("Command8")); // every formula chosen again
    runFilter([&](frmGSGuolv& d) {
        auto* above = d.findChild<QCheckBox*>(QStringLiteral("chkAboveChance"));
        // The window may open with the tick from the last time, so it is removed only if present;
        // an unconditional click could set it instead. Otherwise both bounds would act together.
        if (above->isChecked()) QTest::mouseClick(above, Qt::LeftButton, {}, QPoint(6, above->height() / 2));
        EXPECT_FALSE(above->isChecked());
        auto* minZ = d.findChild<QLineEdit*>(QStringLiteral("txtMinZ"));
        minZ->clear();
        QTest::keyClicks(minZ, QStringLiteral("1"));
        confirm(d);
    });
    // The expected number was counted over all ten formulas, which is why they had to be chosen
    // again before this run.
    EXPECT_EQ(messages().back().text, QStringLiteral("过滤后公式剩余%1条").arg(zAtLeast1.size()));
}

} // namespace
