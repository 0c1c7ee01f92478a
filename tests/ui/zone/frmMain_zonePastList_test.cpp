// The zone programs' past-results list window: its position options ("位数"),
// the position it opens on for the chosen zone, no play frame, and a list of
// every draw after the first that a rebuild gives again unchanged.
#include "support/ui_mainWindowFixture.h"

#include "ui/history/frmLslb.h"
#include "platform/widgets/flexGrid.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Opens the past-results list by clicking through the main window, then reads back its radio
// buttons and grid. A test picks a program, seeds draws, opens the window and only then calls
// voteList(), which answers the prompt and clicks Command12. The list does not exist before that,
// and listGrid() dereferences list() unchecked, so the tests assert the list first. Position
// choice and rebuild are separate steps: an option is ticked, and Command2 applies it.
class zone_past_list : public MainWindowFixture {
protected:
    frmLslb* list() { return window().findChild<frmLslb*>(); }
    FlexGrid* listGrid() { return list()->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")); }
    void voteList() {
        // The answer is set up before the click, because a prompt raised by the click needs it
        // while the click is still being handled.
        dialogs().answer(dlg::Answer::OK);
        click(control<QPushButton>(QStringLiteral("Command12")));
    }
    QStringList listTexts() {
        QStringList out;
        const FlexGrid* grid = listGrid();
        // Starts at the header row and goes row by row, so cell (r, c) lands at index r * cols +
        // c.
        for (int r = 0; r < grid->rows(); ++r)
            for (int c = 0; c < grid->cols(); ++c)
                out << grid->textMatrix(r, c);
        return out;
    }
};

TEST_F(zone_past_list, OpensOnTheZonesPosition) {
    const struct {
        const char* program;
        // In all four programs this equals the number of options, so zone 2 opens on the last one;
        // zones 1 and 3 open on position 1.
        int zoneTwoPosition;
        QStringList options;
    } cases[] = {
        {"varnel", 7, {"前一位", "前二位", "前三位", "前四位", "前五位", "后一位", "后二位"}},
        {"hurvat", 7, {"红一位", "红二位", "红三位", "红四位", "红五位", "红六位", "蓝球位"}},
        {"oskeln", 8, {"平一位", "平二位", "平三位", "平四位", "平五位", "平六位", "平七位", "特码位"}},
        {"redmira", 8, {"平一位", "平二位", "平三位", "平四位", "平五位", "平六位", "平七位", "特码位"}},
    };
    for (const auto& c : cases) {
        for (int zone = 1; zone <= 3; ++zone) {
            SCOPED_TRACE(std::string(c.program) + " zone " + std::to_string(zone));
            useProgram(c.program);
            seedBallDraws(QStringLiteral("2016001"), 4);
            openWindow();
            click(control<QRadioButton>(QStringLiteral("optXing(%1)").arg(zone)));
            voteList();
            ASSERT_NE(list(), nullptr);
            const int expected = zone == 2 ? c.zoneTwoPosition : 1;
            EXPECT_EQ(list()->listPosition(), expected);
            QStringList options;
            // The option names count from 1, and exactly one may be checked: with 7 expected,
            // options 1 to 6 must be off.
            for (int j = 1; j <= c.options.size(); ++j) {
                auto* option = list()->findChild<QRadioButton*>(QStringLiteral("Option1(%1)").arg(j));
                ASSERT_NE(option, nullptr) << j;
                options << option->text();
                EXPECT_EQ(option->isChecked(), j == expected) << j;
            }
            EXPECT_EQ(options, c.options);
            // A null result means the play controls were never created, which is stricter than
            // their being hidden.
            EXPECT_EQ(list()->findChild<QRadioButton*>(QStringLiteral("opTDG(0)")), nullptr);
            EXPECT_EQ(list()->findChild<QRadioButton*>(QStringLiteral("Option2(1)")), nullptr);
            EXPECT_EQ(list()->findChild<QGroupBox*>()->title(), QStringLiteral("位数"));
            // Four draws give three listed ones, since the first is left out, plus the header row.
            EXPECT_EQ(listGrid()->rows(), 4);
        }
    }
}

TEST_F(zone_past_list, ListOfEveryLaterDrawAndItsRebuild) {
    useProgram("varnel");
    seedBallDraws(QStringLiteral("2016001"), 100);
    seedFormula(QStringLiteral("Gongshi1"), true, QStringLiteral("L1A+L2A"));
    seedFormula(QStringLiteral("Gongshi1"), false, QStringLiteral("L3A"));
    openWindow();
    voteList();
    ASSERT_NE(list(), nullptr);
    FlexGrid* grid = listGrid();
    ASSERT_EQ(grid->rows(), 100);
    EXPECT_EQ(grid->textMatrix(1, 0), QStringLiteral("2016002"));
    EXPECT_EQ(grid->textMatrix(0, 41), QStringLiteral("排列35"));
    EXPECT_FALSE(grid->textMatrix(1, 41).isEmpty()) << "Errarr ranks all 35 numbers";
    EXPECT_EQ(grid->textMatrix(0, 77), QStringLiteral("0次"));

    const QStringList first = listTexts();
    click(list()->findChild<QPushButton*>(QStringLiteral("Command2")));
    EXPECT_EQ(listTexts(), first);

    click(list()->findChild<QRadioButton*>(QStringLiteral("Option1(7)")));
    // The flat index cols + 1 is row 1, column 1 of the text saved before the option was clicked.
    EXPECT_EQ(listGrid()->textMatrix(1, 1), first[grid->cols() + 1]) << "nothing changes before Command2";
    click(list()->findChild<QPushButton*>(QStringLiteral("Command2")));
    EXPECT_EQ(list()->listPosition(), 7);
    const History& h = window().session().historyByIssue();
    // List row 1 is compared with history row 1, with no offset: the header takes row 0 just as
    // the unlisted first draw would.
    EXPECT_EQ(listGrid()->textMatrix(1, 1), QString::number(h.value(1, QStringLiteral("L7A"))));
}

} // namespace
