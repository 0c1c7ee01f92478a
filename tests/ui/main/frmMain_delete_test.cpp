// The history deletions of the main window on the draws 2016101 to 2016140:
// what each leaves in Lishi and in the grids, which ones verify again and
// compact the file, and a failing write that leaves the file as it was.
#include "support/ui_mainWindowFixture.h"

#include "games/registry.h"
#include "history/deletions.h"
#include "history/entry.h"
#include "history/issue.h"
#include "platform/database.h"
#include "platform/widgets/flexGrid.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// ctest -R history_delete selects the suite by this name.
class frmMain_history_delete : public MainWindowFixture {
protected:
    // A Tarvik window over the forty draws and two kill formulas of the
    // starting kind, so that a verification shows in the formula grid.
    frmMain& openForty() {
        useGame(tarvikProfile());
        seedDraws(QStringLiteral("2016101"), 40);
        seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L7A"));
        seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L7A+2"));
        return openWindow();
    }

    // Runs a deletion as the user does: the button, or the item of the
    // history grid's menu.
    void run(const char* what) {
        if (QByteArray(what) == "Command3") {
            click(control<QPushButton>(QStringLiteral("Command3")));
        } else {
            QAction* a = control<QAction>(QString::fromLatin1(what));
            ASSERT_NE(a, nullptr);
            a->trigger();
            QApplication::processEvents();
        }
    }

    qint64 freePages() {
        db::Statement s =
            window().session().formulaDb().db().prepare(QStringLiteral("PRAGMA freelist_count"));
        EXPECT_TRUE(s.step()) << s.error().toStdString();
        return s.int64(0);
    }

    static QStringList gridText(const FlexGrid* grid) {
        QStringList rows;
        for (int r = 0; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->cols(); ++c)
                cells << grid->textMatrix(r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }

    // What the entry row and the past issue's boxes hold: the issue, the
    // date, each number box, the past issue and whether it is chosen.
    QStringList entryRow() {
        QStringList row{control<QLineEdit>(QStringLiteral("Text1"))->text(),
                        control<QLineEdit>(QStringLiteral("Text4"))->text()};
        row += numberBoxTexts();
        row << control<QLineEdit>(QStringLiteral("Text3"))->text()
            << (control<QRadioButton>(QStringLiteral("Option5(1)"))->isChecked() ? QStringLiteral("past")
                                                                                 : QStringLiteral("next"));
        return row;
    }

    QByteArray fileBytes() {
        QFile f(formulaPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(frmMain_history_delete, EachDeletionLeavesItsHistory) {
    const struct {
        const char* what;
        std::optional<const char*> answer; // typed into the input box; nullopt: Cancel or no box
        bool asks;
        const char* left; // count and newest issue afterwards
        bool refused;     // with a message, nothing deleted
        bool compacts;
        bool verifies;
    } cases[] = {
        {"Command3", std::nullopt, false, "39 2016139", false, false, true},
        {"mnuEszhzd", "3", true, "37 2016137", false, true, true},
        {"mnuEszhzd", "0", true, "40 2016140", true, false, false},
        {"mnuEszhzd", "", true, "40 2016140", false, false, false},
        {"mnuEszhzd", std::nullopt, true, "40 2016140", false, false, false},
        {"mnuDlzd", "2016130", true, "30 2016130", false, true, true},
        {"mnuDlzd", "16001", true, "40 2016140", true, false, false},
        {"mnuDlzd", std::nullopt, true, "40 2016140", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.answer.value_or("<none>"));
        frmMain& w = openForty();
        const int verifications = w.session().verificationCount();
        const int compactions = w.session().formulaDb().compactionCount();
        if (c.asks) {
            const std::optional<QString> typed =
                c.answer ? std::optional<QString>(QString::fromUtf8(*c.answer)) : std::nullopt;
            dialogs().push(dlg::Reply{dlg::Answer::OK, typed});
        }
        const size_t promptsBefore = dialogs().prompts().size();
        const size_t messagesBefore = messages().size();
        run(c.what);

        EXPECT_EQ(dialogs().pending(), 0u);
        if (c.asks) {
            ASSERT_GT(dialogs().prompts().size(), promptsBefore);
            const dlg::Prompt& box = dialogs().prompts()[promptsBefore];
            EXPECT_EQ(box.kind, dlg::Prompt::Input);
            EXPECT_EQ(box.title, deletionTitle());
            EXPECT_EQ(box.text,
                      QByteArray(c.what) == "mnuDlzd" ? deleteAfterPrompt(game()) : deleteLastPrompt());
        }
        const std::vector<dlg::Prompt> shown = messages();
        ASSERT_EQ(shown.size(), messagesBefore + (c.refused ? 1 : 0));
        if (c.refused) {
            EXPECT_EQ(shown.back().title, deletionTitle());
        }

        const QString left = QString::fromLatin1(c.left);
        EXPECT_EQ(lishiState(), left);
        const int count = left.section(u' ', 0, 0).toInt();
        EXPECT_EQ(w.session().historyByIssue().count(), count);
        FlexGrid* grid = historyGrid();
        ASSERT_EQ(grid->rows(), count + 1);
        if (count > 0) {
            EXPECT_EQ(grid->textMatrix(count, 0), left.section(u' ', 1));
        }
        EXPECT_EQ(w.session().formulaDb().compactionCount(), compactions + (c.compacts ? 1 : 0));
        if (c.compacts) {
            EXPECT_EQ(freePages(), 0);
        }
        EXPECT_EQ(w.session().verificationCount(), verifications + (c.verifies ? 1 : 0));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
    }
}

// After the last three go, the grids are what a fresh start over the same
// file shows, and the next draw typed is stored after the remaining ones.
TEST_F(frmMain_history_delete, GridsFollowAndTheNextDrawIsStored) {
    frmMain& w = openForty();
    const QStringList formulasBefore = gridText(control<FlexGrid>(QStringLiteral("MSFlexGrid2")));
    dialogs().type(QStringLiteral("3"));
    run("mnuEszhzd");
    ASSERT_EQ(lishiState(), QStringLiteral("37 2016137"));
    EXPECT_EQ(w.session().formulaDb().compactionCount(), 1);
    const QStringList formulasAfter = gridText(control<FlexGrid>(QStringLiteral("MSFlexGrid2")));
    const QStringList historyAfter = gridText(historyGrid());
    EXPECT_NE(formulasAfter, formulasBefore) << "the statistics follow the shorter history";
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("2016138"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("2016137"));

    openWindow();
    EXPECT_EQ(gridText(control<FlexGrid>(QStringLiteral("MSFlexGrid2"))), formulasAfter);
    EXPECT_EQ(gridText(historyGrid()), historyAfter);

    // The draw is typed into the window that deleted, over the compacted file.
    frmMain& again = openForty();
    dialogs().type(QStringLiteral("3"));
    run("mnuEszhzd");
    ASSERT_EQ(lishiState(), QStringLiteral("37 2016137"));
    typeDraw(QStringLiteral("2016-02-07"), QStringLiteral("1234567"));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(lishiState(), QStringLiteral("38 2016138"));
    EXPECT_EQ(again.session().historyByIssue().count(), 38);
    EXPECT_EQ(historyGrid()->textMatrix(38, 0), QStringLiteral("2016138"));
}

// Every draw goes only after a yes to the question that says how many.
TEST_F(frmMain_history_delete, AllDrawsGoOnlyAfterYes) {
    for (const dlg::Answer answer : {dlg::Answer::No, dlg::Answer::Yes}) {
        const bool yes = answer == dlg::Answer::Yes;
        SCOPED_TRACE(yes ? "yes" : "no");
        frmMain& w = openForty();
        const int verifications = w.session().verificationCount();
        const size_t before = dialogs().prompts().size();
        dialogs().answer(answer);
        run("mnuDlAll");
        ASSERT_EQ(dialogs().prompts().size(), before + 1);
        const dlg::Prompt& question = dialogs().prompts().back();
        EXPECT_EQ(question.kind, dlg::Prompt::Message);
        EXPECT_EQ(question.buttons, dlg::Buttons::YesNo);
        EXPECT_EQ(question.title, deletionTitle());
        EXPECT_EQ(question.text, deleteAllQuestion(40));
        EXPECT_TRUE(question.text.contains(QStringLiteral("40")));
        EXPECT_EQ(lishiState(), yes ? QStringLiteral("0 ") : QStringLiteral("40 2016140"));
        EXPECT_EQ(historyGrid()->rows(), yes ? 1 : 41);
        EXPECT_EQ(w.session().verificationCount(), verifications) << "nothing is left to verify";
        EXPECT_EQ(w.session().formulaDb().compactionCount(), 0);
    }
}

// With every draw gone the entry row is as in a program without draws: no
// issue proposed after the deleted ones, today's date, no number typed, the
// past issue's boxes back to the next draw; a no keeps the row as the user
// left it.
TEST_F(frmMain_history_delete, AllDrawsGoneLeaveTheEntryRowAsInAnEmptyProgram) {
    useGame(tarvikProfile());
    openWindow();
    const QStringList empty = entryRow();
    for (const dlg::Answer answer : {dlg::Answer::No, dlg::Answer::Yes}) {
        const bool yes = answer == dlg::Answer::Yes;
        SCOPED_TRACE(yes ? "yes" : "no");
        openForty();
        control<QLineEdit>(QStringLiteral("Text4"))->setText(QStringLiteral("2016-02-20"));
        control<QLineEdit>(QStringLiteral("txtIpt(1)"))->setText(QStringLiteral("3"));
        control<QLineEdit>(QStringLiteral("txtIpt(2)"))->setText(QStringLiteral("5"));
        control<QRadioButton>(QStringLiteral("Option5(1)"))->setChecked(true);
        control<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("2016120"));
        const QStringList before = entryRow();
        ASSERT_NE(before, empty);
        dialogs().answer(answer);
        run("mnuDlAll");
        EXPECT_EQ(entryRow(), yes ? empty : before);
    }
}

// The prompt's own example among them, an issue of another form is refused
// with the message a typed draw gets for it, and nothing goes.
TEST_F(frmMain_history_delete, DownToRefusesAnIssueOfAnotherFormAsTheEntryDoes) {
    openForty();
    for (const char* answer : {"16001", "2016000", "201613a", "20161300"}) {
        SCOPED_TRACE(answer);
        const auto entry =
            checkTypedDraw(game(), QString::fromLatin1(answer), QStringLiteral("2016-03-01"),
                           {"1", "2", "3", "4", "5", "6", "7"}, window().session().historyByIssue());
        ASSERT_TRUE(entry);
        dialogs().type(QString::fromLatin1(answer));
        run("mnuDlzd");
        const std::vector<dlg::Prompt> shown = messages();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, entry->message);
        EXPECT_EQ(shown.back().title, deletionTitle());
        EXPECT_EQ(lishiState(), QStringLiteral("40 2016140"));
    }
}

// After each deletion the date box holds the date of the draw after the
// newest one left, and the next draw typed is stored with it; a refused
// deletion leaves the box alone.
TEST_F(frmMain_history_delete, DateBoxFollowsTheNewestDrawLeft) {
    const struct {
        const char* what;
        const char* answer;
        int newest; // serial of the newest draw left; 0: nothing deleted
    } cases[] = {
        {"Command3", nullptr, 139},
        {"mnuEszhzd", "3", 137},
        {"mnuDlzd", "2016130", 130},
        {"mnuDlzd", "16001", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + (c.answer ? c.answer : ""));
        frmMain& w = openForty();
        QLineEdit* date = control<QLineEdit>(QStringLiteral("Text4"));
        date->setText(QStringLiteral("2020-06-30"));
        if (c.answer) dialogs().type(QString::fromLatin1(c.answer));
        run(c.what);
        if (c.newest == 0) {
            EXPECT_EQ(date->text(), QStringLiteral("2020-06-30"));
            continue;
        }
        // The seeded draws are one day apart from 2016-01-01 for 2016101.
        const QDate next = QDate(2016, 1, 1).addDays(c.newest - 101 + game().drawStepDays);
        EXPECT_EQ(date->text(), next.toString(Qt::ISODate));
        focus(control<QLineEdit>(QStringLiteral("txtIpt(1)")));
        typeText(QStringLiteral("1234567"));
        const History& h = w.session().historyByIssue();
        ASSERT_EQ(h.issues().last(), QStringLiteral("2016%1").arg(c.newest + 1));
        const int last = h.count() - 1;
        EXPECT_EQ(QDate(h.value(last, QStringLiteral("NF")), h.value(last, QStringLiteral("YF")),
                        h.value(last, QStringLiteral("RQ"))),
                  next);
    }
}

TEST_F(frmMain_history_delete, DownToProposesTheIssueBeforeTheClickedRow) {
    openForty();
    FlexGrid* grid = historyGrid();
    int row = -1;
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->textMatrix(r, 0) == QLatin1String("2016131")) row = r;
    ASSERT_GT(row, 0);
    clickGridCell(row, 1, Qt::LeftButton);
    dialogs().type(QStringLiteral("2016130"));
    run("mnuDlzd");
    ASSERT_FALSE(dialogs().prompts().empty());
    EXPECT_EQ(dialogs().prompts().front().defaultText, QStringLiteral("2016130"));
    EXPECT_EQ(lishiState(), QStringLiteral("30 2016130"));
}

// Another connection holds the write lock: reads go on, every write waits out
// the busy time and fails. Each deletion says so, and the file stays byte for
// byte. (An exclusive lock would fail the reads of the refresh as well, and
// double the waiting.)
TEST_F(frmMain_history_delete, FailingWriteLeavesTheFile) {
    frmMain& w = openForty();
    const QByteArray before = fileBytes();
    const int compactions = w.session().formulaDb().compactionCount();
    {
        const auto opened = db::Database::open(formulaPath(), db::OpenMode::ReadWrite);
        ASSERT_TRUE(opened) << opened.error().toStdString();
        db::Database& locker = **opened;
        const Expected<> begun = locker.exec(QStringLiteral("BEGIN IMMEDIATE"));
        ASSERT_TRUE(begun) << begun.error().toStdString();
        const struct {
            const char* what;
            const char* answer;
        } cases[] = {{"Command3", nullptr}, {"mnuEszhzd", "3"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const size_t shown = messages().size();
            if (c.answer) dialogs().type(QString::fromLatin1(c.answer));
            run(c.what);
            const std::vector<dlg::Prompt> now = messages();
            ASSERT_GT(now.size(), shown);
            EXPECT_EQ(now[shown].title, deletionTitle()) << now[shown].text.toStdString();
            EXPECT_EQ(historyGrid()->rows(), 41) << "the window still shows every draw";
        }
        const Expected<> undone = locker.exec(QStringLiteral("ROLLBACK"));
        ASSERT_TRUE(undone) << undone.error().toStdString();
    }
    EXPECT_EQ(w.session().formulaDb().compactionCount(), compactions);
    EXPECT_EQ(lishiState(), QStringLiteral("40 2016140"));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
