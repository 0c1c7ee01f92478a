// The zone programs' next-issue display and "删除到选定期(&D)": the year ends
// at serial 154 whatever the history's columns say, and the deletion keeps
// the draws up to a typed issue.
#include "support/ui_mainWindowFixture.h"

#include "history/deletions.h"
#include "platform/widgets/flexGrid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

namespace {

// Checks which issue the window proposes and which draws stay after a deletion down to a typed
// issue. Text3 shows the newest stored issue and Text1 the one to come, so each test reads them
// against a history seeded to end at a chosen serial. The deletion is started from its menu
// action, with the reply to its input box set beforehand where a test needs one.
const char* const kZonePrograms[] = {"varnel", "hurvat", "oskeln", "redmira"};

class zone_next_delete : public MainWindowFixture {
protected:
    QString text(const char* name) { return control<QLineEdit>(QString::fromLatin1(name))->text(); }
    void deleteDownTo() {
        control<QAction>(QStringLiteral("mnuDlzd"))->trigger();
        QApplication::processEvents();
    }
};

// With no draws there is nothing to delete, so the command must return before asking. The starting
// issue differs: 2016001 for varnel and 2007001 for the others.
TEST_F(zone_next_delete, EmptyHistoryKeepsTheStartTextsAndAsksNothing) {
    for (const char* program : kZonePrograms) {
        SCOPED_TRACE(program);
        useProgram(program);
        openWindow();
        const QString start =
            QByteArray(program) == "varnel" ? QStringLiteral("2016001") : QStringLiteral("2007001");
        EXPECT_EQ(text("Text1"), start);
        EXPECT_EQ(text("Text3"), start);
        const size_t before = dialogs().prompts().size();
        deleteDownTo();
        EXPECT_EQ(dialogs().prompts().size(), before);
        EXPECT_EQ(text("Text1"), start);
    }
}

TEST_F(zone_next_delete, NextIssueFollowsTheSerial) {
    for (const char* program : kZonePrograms) {
        // Serial 153 is followed by 154 in the same year, and 154 by serial 001 of the next.
        for (const auto& [last, next] : {std::pair{2016153, "2016154"}, std::pair{2016154, "2017001"}}) {
            SCOPED_TRACE(std::string(program) + " " + std::to_string(last));
            useProgram(program);
            // Three draws starting two before the last, so 2016153 is reached from 2016151.
            seedBallDraws(QString::number(last - 2), 3);
            openWindow();
            EXPECT_EQ(text("Text3"), QString::number(last));
            EXPECT_EQ(text("Text1"), QLatin1String(next));
        }
    }
}

TEST_F(zone_next_delete, DeleteDownToKeepsTheDrawsUpToTheAnswer) {
    // The history runs from 2016150 to 2016154. An answer inside it keeps the draws up to that
    // issue: 2016151 leaves two. An issue before the first draw empties the history, and one past
    // the newest deletes nothing without being refused. A malformed answer or serial 000 is
    // refused.
    const struct {
        std::optional<QString> answer; // nullopt: Cancel
        const char* state;
        const char* text1;
        bool refused;
    } cases[] = {
        {QStringLiteral("2016151"), "2 2016151", "2016152", false},
        {QStringLiteral("2016153"), "4 2016153", "2016154", false}, // the proposal
        {QStringLiteral("2016149"), "0 ", "2017001", false},        // the texts stay as they were
        {QStringLiteral("2016160"), "5 2016154", "2017001", false},
        {QStringLiteral("16001"), "5 2016154", "2017001", true},
        {QStringLiteral("2016000"), "5 2016154", "2017001", true},
        {QStringLiteral("abc"), "5 2016154", "2017001", true},
        {QStringLiteral("0"), "5 2016154", "2017001", true},
        {std::nullopt, "5 2016154", "2017001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("Cancel")).toStdString());
        useProgram("varnel");
        seedBallDraws(QStringLiteral("2016150"), 5);
        openWindow();
        dialogs().push(dlg::Reply{dlg::Answer::OK, c.answer});
        const size_t before = dialogs().prompts().size();
        deleteDownTo();
        ASSERT_GE(dialogs().prompts().size(), before + 1);
        // The input box is the first new prompt; a refusal adds its message after it, so the last
        // prompt would be the wrong one to read.
        const dlg::Prompt& asked = dialogs().prompts()[before];
        EXPECT_EQ(asked.kind, dlg::Prompt::Input);
        EXPECT_EQ(asked.text, QStringLiteral("请输入需要删除到的期数(保留到该期），例如‘16001’"));
        EXPECT_EQ(asked.title, deletionTitle());
        EXPECT_EQ(asked.defaultText, QStringLiteral("2016153"));
        // Cancel counts as one prompt, like an accepted answer: only a refused text brings a
        // second.
        EXPECT_EQ(dialogs().prompts().size(), before + (c.refused ? 2 : 1));
        EXPECT_EQ(lishiState(), QLatin1String(c.state));
        EXPECT_EQ(text("Text1"), QLatin1String(c.text1));
        // The part of the state before the blank is the count, and the header adds one row: "2
        // 2016151" gives 3, "0 " gives 1.
        EXPECT_EQ(historyGrid()->rows(), QString::fromLatin1(c.state).section(u' ', 0, 0).toInt() + 1);
    }
}

TEST_F(zone_next_delete, PromptNamesTheProgramsExample) {
    for (const char* program : {"hurvat", "oskeln", "redmira"}) {
        SCOPED_TRACE(program);
        useProgram(program);
        seedBallDraws(QStringLiteral("2016150"), 2);
        openWindow();
        const size_t before = dialogs().prompts().size();
        deleteDownTo();
        ASSERT_EQ(dialogs().prompts().size(), before + 1);
        EXPECT_EQ(dialogs().prompts().back().text,
                  QStringLiteral("请输入需要删除到的期数(保留到该期），例如‘2016001’"));
        // No reply was set for the input box, and both draws are still there.
        EXPECT_EQ(lishiState(), QStringLiteral("2 2016151"));
    }
}

} // namespace
