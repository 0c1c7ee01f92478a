// The main window of one game over a temporary program folder, for window
// tests: settings in a scratch configuration folder, every prompt answered by
// scripted dialogs and recorded, draws seeded into formula.mdb before the
// window is built, controls found by their given names.
#pragma once

#include "support/tempProgram.h"
#include "support/tempSettings.h"
#include "ui/main/frmMain.h"

#include "platform/widgets/scriptedDialogs.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FlexGrid;
class QAbstractButton;
class frmErrarrLei;

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

    // Chooses the game and gives it a fresh program folder, the draws and
    // formulas seeded going into the database of its official game
    // `subGame` (which the window opens while "GsZl" names it); call first.
    void useGame(const GameProfile& profile, int subGame = 0);
    // useGame() with the program's profile, found by its name.
    void useProgram(const std::string& name);
    const GameProfile& game() const { return *m_profile; }

    // Stores one draw, derived after the newest draw stored.
    void seedDraw(const QString& issue, const std::vector<int>& digits, const QDate& date);
    // Stores `count` draws with issues counting up from `firstIssue`, one day
    // apart from `firstDate`; the digits follow from the issue.
    void seedDraws(const QString& firstIssue, int count, const QDate& firstDate = QDate(2016, 1, 1));
    // As seedDraws(), each ball within its position's range (1..N) and the
    // balls of a zone distinct.
    void seedBallDraws(const QString& firstIssue, int count, const QDate& firstDate = QDate(2016, 1, 1));
    // Appends a formula to `table` (display text = expression).
    void seedFormula(const QString& table, bool kill, const QString& expression);
    // The path of the database the draws are seeded into.
    QString formulaPath() const;
    // Writes a value into the game's settings section before the window reads it.
    void writeSetting(const QString& key, const QString& value);
    // Removes every setting of the game.
    void clearSettings();
    // The stored text of a setting, empty when absent.
    QString readSetting(const QString& key) const;

    // Builds the window over the program folder, shows and activates it.
    frmMain& openWindow();
    // openWindow() with the online update reaching two years back from `year`,
    // the default limit on each page: a guard against a hang only.
    frmMain& openOnline(int year = 2018);
    // Opens the window with the online update reaching two years back from
    // `year` (two seconds a page), then runs that update as the user does:
    // Command21, its question answered OK and `address` typed.
    frmMain& openAndUpdate(int year, const QString& address);
    // Starts the program over the program folder as its main() does, the
    // folder held while the window lives; nullptr when the start is refused.
    frmMain* startProgram();
    frmMain& window() { return *m_window; }
    ScriptedDialogs& dialogs() { return m_dialogs; }
    // The message boxes shown so far, in order, without the questions and
    // input boxes.
    std::vector<dlg::Prompt> messages() const;

    // A child of the window by its given name; fails the test when absent.
    template <class T> T* control(const QString& name) {
        T* found = m_window ? m_window->findChild<T*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
        return found;
    }
    // A line edit, number box txtIpt(i) and a push button by their given names.
    QLineEdit* edit(const char* name) { return control<QLineEdit>(QString::fromLatin1(name)); }
    QLineEdit* box(int i) { return control<QLineEdit>(QStringLiteral("txtIpt(%1)").arg(i)); }
    QPushButton* button(const char* name) { return control<QPushButton>(QString::fromLatin1(name)); }
    FlexGrid* historyGrid();
    // Ranks the chosen formula's numbers as the user does (Option6(1), then
    // Command23): the ranking window, nullptr with a failure when none opens.
    frmErrarrLei* openRanking();
    // Whether one of the ranking window's lists holds `count` numbers below
    // its header row.
    static bool ranksNumbers(const frmErrarrLei& ranking, int count);

    // Sends one typed key to the widget that has the focus.
    void typeKey(QChar key);
    // Types each character in turn to the focused widget.
    void typeText(const QString& text);
    // The texts of the number boxes txtIpt(1..positions).
    QStringList numberBoxTexts();
    // Puts `boxes` into the number boxes txtIpt(1..) as they stand, the last
    // but its final character, which is then typed into the focused last box.
    void completeDraw(const QStringList& boxes);
    // Types a draw as the user does: `date` into Text4, then `numbers` from
    // the first number box on, the focus moving on as each box fills.
    void typeDraw(const QString& date, const QString& numbers);
    // Types `text` into Text2 and presses Command1.
    void typeFormula(const QString& text);
    // After a kill formula was typed into an empty `table` of the kind shown:
    // it is the table's one kill formula, stored as `code`, and the formula
    // grid lists it alone with the rate of its verification.
    void expectTypedKillFormula(const QString& table, const QString& code);
    // Gives the focus to `widget` as a click would.
    void focus(QWidget* widget);
    // The widget that has the keyboard focus, application-wide.
    static QWidget* focused();
    // Clicks the button as the user would (nothing happens when it is disabled).
    static void click(QAbstractButton* button);
    // Presses and releases `button` over the grid cell (row, col).
    void clickGridCell(int row, int col, Qt::MouseButton button);

    // Issues stored in Lishi, read through the window's connection while a
    // window is open: a compaction replaces the file under the folder's own.
    QStringList storedIssues();
    // "count newest" of Lishi through the window's connection.
    QString lishiState();

private:
    void showWindow();
    // Stores `count` draws with issues counting up from `firstIssue`, one day
    // apart from `firstDate`, the number at each position (1..) of the n-th
    // (0..) from `number(issue, n, position)`.
    void seedNumbered(const QString& firstIssue, int count, const QDate& firstDate,
                      const std::function<int(qlonglong issue, int n, int position)>& number);

    TempSettings m_settings; // first, so that it outlives the window
    ScriptedDialogs m_dialogs;
    const GameProfile* m_profile = nullptr;
    std::unique_ptr<TempProgram> m_program;
    std::unique_ptr<frmMain> m_window;
};

// A window test run once for each program name its instantiation lists (see
// registeredPrograms.h): the program's game is chosen before the test's body.
template <class Fixture>
class PerProgram : public Fixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        this->useProgram(GetParam());
    }
};
