// The best-formula settings window on its own: the keep limit as typed, the
// three levels stored on OK, the limit text put back at every showing, and
// the refusal of a limit beyond 16 bits.
#include "ui/evaluation/frmGsCsArr.h"

#include "model/gameProfile.h"
#include "games/registry.h"
#include "platform/widgets/scriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Drives the settings window through its real controls and checks what pressing OK writes into the
// shared settings object. A test picks radio buttons by level and index, types a limit and
// confirms, then reads the stored keys, directions and limit along with the window's own state.
// The settings are declared before the window because the window is constructed with them and must
// not outlive them. The last test builds its own window, since the fixture is tied to one game
// profile.
class frmGsCsArrTest : public ::testing::Test {
protected:
    frmGsCsArrTest() : window(tarvikProfile(), settings) {}

    QLineEdit* text() { return window.findChild<QLineEdit*>(QStringLiteral("Text1")); }
    QRadioButton* option(int level, int i) {
        return window.findChild<QRadioButton*>(QStringLiteral("Option%1(%2)").arg(level).arg(i));
    }
    // Shows the window, types `limit` and presses OK.
    void confirmWith(const QString& limit) {
        window.show();
        QApplication::processEvents();
        // The text is set after the showing, because for this profile the showing puts "3" back
        // and would overwrite a limit typed earlier.
        text()->setText(limit);
        window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QApplication::processEvents();
    }

    ScriptedDialogs dialogs;
    BestSettings settings;
    frmGsCsArr window;
};

TEST_F(frmGsCsArrTest, DesignChoicesStoreDescendingLevels) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("公式排序设置"));
    EXPECT_EQ(option(1, 0)->property("Tag").toString(), QStringLiteral("sglGsRate"));
    EXPECT_EQ(option(3, 3)->property("Tag").toString(), QStringLiteral("intGsErrLst"));
    EXPECT_FALSE(settings.confirmed());
    confirmWith(QStringLiteral("3"));
    EXPECT_EQ(settings.sortKey, (std::array<QString, 3>{"sglGsRate", "intGsTrueCon", "intGsTrueLst"}));
    EXPECT_EQ(settings.sortDesc, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(settings.keepLimit, 3);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), int(QDialog::Accepted));

    // The same statistic on every level, the miss runs descending too.
    for (int level = 1; level <= 3; ++level)
        option(level, 1)->setChecked(true);
    confirmWith(QStringLiteral("3"));
    // Index 1 carries the same key on all three levels, and repeating it is accepted without a
    // prompt.
    EXPECT_EQ(settings.sortKey, (std::array<QString, 3>{"intGsErrCon", "intGsErrCon", "intGsErrCon"}));
    EXPECT_EQ(settings.sortDesc, (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(frmGsCsArrTest, KeepLimitAsTyped) {
    // Text without a leading number counts as 0, and trailing characters are dropped, so "4x"
    // gives 4. Halves go to the even neighbour: 2.5 becomes 2 while 3.5 becomes 4. A negative
    // limit is stored as it is.
    const struct {
        const char* typed;
        int limit;
    } cases[] = {{"", 0}, {"abc", 0}, {" 4", 4}, {"4x", 4}, {"2.5", 2}, {"3.5", 4}, {"-1", -1}};
    for (const auto& c : cases) {
        confirmWith(QString::fromLatin1(c.typed));
        EXPECT_EQ(settings.keepLimit, c.limit) << c.typed;
    }
    EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(frmGsCsArrTest, LimitBeyondSixteenBitsIsRefused) {
    // A first accepted 7 gives the refusal something to preserve: 40000 is above 32767, so the
    // stored limit must still be 7 afterwards.
    confirmWith(QStringLiteral("7"));
    confirmWith(QStringLiteral("40000"));
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(dialogs.prompts()[0].text.contains(QStringLiteral("40000")));
    EXPECT_TRUE(window.isVisible()) << "the window stays open";
    EXPECT_EQ(settings.keepLimit, 7);
}

TEST_F(frmGsCsArrTest, EveryShowingPutsTheDesignLimitBack) {
    EXPECT_EQ(text()->text(), QStringLiteral("3"));
    confirmWith(QStringLiteral("5"));
    EXPECT_EQ(settings.keepLimit, 5);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(text()->text(), QStringLiteral("3"));
    EXPECT_TRUE(option(2, 2)->isChecked()) << "the choices of the last OK stay";
}

// Glimon starts from "1" and keeps what the last OK left.
TEST(frmGsCsArrGlimon, LimitTypedStaysForTheNextShowing) {
    ScriptedDialogs dialogs;
    BestSettings settings;
    frmGsCsArr window(glimonProfile(), settings);
    auto* text = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(text->text(), QStringLiteral("1"));
    // 5 differs from the starting "1", so the second showing tells a kept text from one that was
    // put back.
    text->setText(QStringLiteral("5"));
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    QApplication::processEvents();
    EXPECT_EQ(settings.keepLimit, 5);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(text->text(), QStringLiteral("5"));
}

} // namespace
