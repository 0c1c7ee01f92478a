/*
 * Drives the main window as a user would and reads back what it shows and stores. A test first
 * chooses a game, which makes a fresh program folder, then seeds draws, formulas or settings,
 * opens the window, and types or clicks. Seeding uses the folder's own database connection, while
 * the window opens another on the same folder. Input helpers process pending events before they
 * return or send key events directly, so the next step sees their effect.
 */
#include "support/ui_mainWindowFixture.h"

#include "app/sharedState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/pageLoader.h"
#include "platform/settings.h"
#include "platform/widgets/flexGrid.h"
#include "support/formulaRows.h"
#include "support/testHistory.h"
#include "support/ui_mouse.h"
#include "ui/results/frmErrarrLei.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

MainWindowFixture::MainWindowFixture() {
    EXPECT_TRUE(m_settings.isValid());
}

// The window goes before the settings folder is given back.
MainWindowFixture::~MainWindowFixture() {
    m_window.reset();
}

// The old window goes first because its database lies in the folder that replacing m_program
// removes. Anything seeded before this call is lost with that folder.
void MainWindowFixture::useGame(const GameProfile& profile, int subGame) {
    m_window.reset();
    m_profile = &profile;
    m_program = std::make_unique<TempProgram>(profile, subGame);
}

void MainWindowFixture::useProgram(const std::string& name) {
    const GameProfile* profile = profileByName(QString::fromStdString(name));
    // A failed ASSERT leaves only this method; the calling test runs on unless it checks for the
    // failure.
    ASSERT_NE(profile, nullptr) << "no program " << name;
    useGame(*profile);
}

void MainWindowFixture::seedDraw(const QString& issue, const std::vector<int>& digits, const QDate& date) {
    ASSERT_TRUE(m_program && m_program->ok());
    ASSERT_TRUE(appendTestDraws(m_program->db(), game(), {{digits, issue, date}}));
}

void MainWindowFixture::seedDraws(const QString& firstIssue, int count, const QDate& firstDate) {
    // Digits follow from issue and position, so they repeat from run to run: issue 2018001 gives
    // 2018001 * 3 = 6054003, so 3, at position 1, and 8072011, so 1, at position 2.
    seedNumbered(firstIssue, count, firstDate, [](qlonglong issue, int, int position) {
        return int(issue * (position + 2) + (position - 1) * 7) % 10;
    });
}

void MainWindowFixture::seedBallDraws(const QString& firstIssue, int count, const QDate& firstDate) {
    // The remainder plus one stays within 1 to the position's highest ball. With 35 balls the
    // first draw starts 5 9 13 and the next 6 10 14; a value of 35 wraps to 1.
    seedNumbered(firstIssue, count, firstDate, [this](qlonglong, int n, int position) {
        return (position * 4 + n) % game().rangeOfPosition(position).high + 1;
    });
}

// `number` receives the issue, the draw's index from 0 and the position from 1. Issues and dates
// both rise by one a draw, and issues are plain integers, so they do not roll over at a year's
// end.
void MainWindowFixture::seedNumbered(const QString& firstIssue, int count, const QDate& firstDate,
                                     const std::function<int(qlonglong, int, int)>& number) {
    ASSERT_TRUE(m_program && m_program->ok());
    const qlonglong first = firstIssue.toLongLong();
    std::vector<TestDraw> draws;
    for (int n = 0; n < count; ++n) {
        std::vector<int> numbers;
        for (int position = 1; position <= game().positions; ++position)
            numbers.push_back(number(first + n, n, position));
        draws.push_back({numbers, QString::number(first + n), firstDate.addDays(n)});
    }
    ASSERT_TRUE(appendTestDraws(m_program->db(), game(), draws));
}

void MainWindowFixture::seedFormula(const QString& table, bool kill, const QString& expression) {
    ASSERT_TRUE(m_program && m_program->ok());
    appendFormula(m_program->db(), game(), table, kill, expression);
}

QString MainWindowFixture::formulaPath() const {
    return m_program ? m_program->formulaDb().path() : QString();
}

void MainWindowFixture::writeSetting(const QString& key, const QString& value) {
    SettingsStore(game().settingsApp).setText(kIniSetting, key, value);
}

void MainWindowFixture::clearSettings() {
    QFile::remove(SettingsStore(game().settingsApp).fileName());
}

QString MainWindowFixture::readSetting(const QString& key) const {
    return SettingsStore(game().settingsApp).text(kIniSetting, key, QString());
}

frmMain& MainWindowFixture::openWindow() {
    EXPECT_TRUE(m_program && m_program->ok());
    // The database of the game stored, as the program's start opens it.
    const int served = game().servedGame(storedLotteryKind(SettingsStore(game().settingsApp), game()));
    auto formulaDb = FormulaDb::open(m_program->folder(), game(), served);
    EXPECT_TRUE(formulaDb) << formulaDb.error().toStdString();
    // The old window is destroyed before the new one is built; the assignment alone would build
    // the new one while the old still lived.
    m_window.reset();
    // When the database did not open, the failure is already recorded and the window gets a null
    // one.
    m_window = std::make_unique<frmMain>(game(), formulaDb ? std::move(*formulaDb) : nullptr);
    showWindow();
    return *m_window;
}

frmMain& MainWindowFixture::openOnline(int year) {
    frmMain& w = openWindow();
    w.setOnlineClock(year, web::kDefaultTimeLimit);
    return w;
}

frmMain& MainWindowFixture::openAndUpdate(int year, const QString& address) {
    // Written before the window exists, so the value is there whenever the window reads it.
    writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
    frmMain& w = openOnline(year);
    // The answer and the address must be waiting before the click, since click() runs the button's
    // handler before it returns.
    dialogs().answer(dlg::Answer::OK);
    dialogs().type(address);
    click(control<QAbstractButton>(QStringLiteral("Command21")));
    return w;
}

// Goes through the program's own start instead of building the window directly. That start may
// yield no window, and then null is returned for the test to check.
frmMain* MainWindowFixture::startProgram() {
    EXPECT_TRUE(m_program && m_program->ok());
    m_window.reset();
    m_window = frmMain::start(game(), m_program->folder());
    if (m_window) showWindow();
    return m_window.get();
}

// Offscreen windows get no focus until they are made the active window.
void MainWindowFixture::showWindow() {
    m_window->show();
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window.get());
    QApplication::processEvents();
}

FlexGrid* MainWindowFixture::historyGrid() {
    return control<FlexGrid>(QStringLiteral("MSFlexGrid1"));
}

void MainWindowFixture::typeKey(QChar key) {
    QWidget* target = focused();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    // The code names the key and the event's text keeps the character: 'a' is sent as Key_A with
    // text "a", and '7' as Key_0 + 7.
    const int code = key.isDigit() ? Qt::Key_0 + key.digitValue() : key.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(key));
    // The press may have moved the focus, so the release goes to the widget that has it now, as
    // with a real keyboard.
    if (QWidget* now = focused()) QApplication::sendEvent(now, &release);
}

void MainWindowFixture::typeText(const QString& text) {
    // The focus is looked up anew for each character, so one text can run on through several
    // boxes.
    for (const QChar c : text)
        typeKey(c);
}

QStringList MainWindowFixture::numberBoxTexts() {
    QStringList texts;
    // A box that is not found is skipped, which makes the list shorter than the number of
    // positions.
    for (int i = 1; i <= game().positions; ++i)
        if (auto* box = control<QLineEdit>(QStringLiteral("txtIpt(%1)").arg(i))) texts << box->text();
    return texts;
}

// Fills in everything but the last character and types that one, so the window sees a real key
// complete the draw. For "3" and "08", the boxes are set to "3" and "0", then 8 is typed.
void MainWindowFixture::completeDraw(const QStringList& boxes) {
    const qsizetype last = boxes.size();
    for (qsizetype i = 1; i <= last; ++i) {
        QLineEdit* box = control<QLineEdit>(QStringLiteral("txtIpt(%1)").arg(i));
        if (!box) return;
        // chopped() must not be asked for more characters than there are, so an empty last text is
        // cut by 0.
        box->setText(i < last ? boxes[i - 1]
                              : boxes[i - 1].chopped(std::min<qsizetype>(1, boxes[i - 1].size())));
        if (i == last) focus(box);
    }
    // For an empty list value() gives an empty string, and nothing is typed.
    typeText(boxes.value(last - 1).right(1));
}

// Only the first box is focused here; the numbers reach the others only if the window moves the
// focus on as they are typed.
void MainWindowFixture::typeDraw(const QString& date, const QString& numbers) {
    control<QLineEdit>(QStringLiteral("Text4"))->setText(date);
    focus(control<QLineEdit>(QStringLiteral("txtIpt(1)")));
    typeText(numbers);
}

void MainWindowFixture::typeFormula(const QString& text) {
    control<QLineEdit>(QStringLiteral("Text2"))->setText(text);
    click(control<QAbstractButton>(QStringLiteral("Command1")));
}

void MainWindowFixture::expectTypedKillFormula(const QString& table, const QString& code) {
    ASSERT_NE(m_window, nullptr);
    const auto stored = FormulaStore(m_window->session().formulaDb().db(), game()).modeFormulas(table, true);
    ASSERT_TRUE(stored.has_value()) << stored.error().toStdString();
    // Must be an ASSERT, as front() below needs an element.
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front().gongshi, code);
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    // One heading row and the one formula.
    ASSERT_EQ(formulas->rows(), 2);
    EXPECT_TRUE(formulas->textMatrix(1, 5).contains(QStringLiteral("% (")))
        << formulas->textMatrix(1, 5).toStdString();
}

std::vector<dlg::Prompt> MainWindowFixture::messages() const {
    std::vector<dlg::Prompt> out;
    for (const dlg::Prompt& p : m_dialogs.prompts())
        if (p.kind == dlg::Prompt::Message) out.push_back(p);
    return out;
}

void MainWindowFixture::focus(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    // The focus reason is that of a mouse click, so widgets that treat it differently from tabbing
    // behave as if clicked.
    widget->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

QWidget* MainWindowFixture::focused() {
    return QApplication::focusWidget();
}

void MainWindowFixture::click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    // QAbstractButton::click() does nothing on a disabled button, so such a click passes without a
    // failure here.
    button->click();
    QApplication::processEvents();
}

frmErrarrLei* MainWindowFixture::openRanking() {
    // The option is chosen before the button that opens the ranking. The window is then looked for
    // among the main window's children, and a missing one gives null besides the failure.
    click(control<QAbstractButton>(QStringLiteral("Option6(1)")));
    click(control<QAbstractButton>(QStringLiteral("Command23")));
    auto* ranking = m_window ? m_window->findChild<frmErrarrLei*>() : nullptr;
    EXPECT_NE(ranking, nullptr) << "no ranking window";
    return ranking;
}

bool MainWindowFixture::ranksNumbers(const frmErrarrLei& ranking, int count) {
    const QList<FlexGrid*> lists = ranking.findChildren<FlexGrid*>();
    // A list of `count` numbers has one row more for its heading: ten numbers make 11 rows. One
    // matching grid is enough.
    return std::any_of(lists.begin(), lists.end(), [count](FlexGrid* g) { return g->rows() == count + 1; });
}

void MainWindowFixture::clickGridCell(int row, int col, Qt::MouseButton button) {
    clickCell(historyGrid(), row, col, button);
}

QStringList MainWindowFixture::storedIssues() {
    // An open window is asked through its own connection; without one the program folder's
    // connection is used, so a program must have been made.
    db::Database& database = m_window ? m_window->session().formulaDb().db() : m_program->db();
    const Expected<History> history = History::load(database, game());
    EXPECT_TRUE(history) << history.error().toStdString();
    return history ? history->issues() : QStringList();
}

QString MainWindowFixture::lishiState() {
    if (!m_window) {
        ADD_FAILURE() << "no window";
        return QString();
    }
    // Row count and highest issue in one text, for comparing before and after: draws 2018001 to
    // 2018003 give "3 2018003". It shows a row added or removed, but not a changed value in
    // another column.
    db::Statement s = m_window->session().formulaDb().db().prepare(
        QStringLiteral("select count(*), max(strQQH) from Lishi"));
    EXPECT_TRUE(s.step()) << s.error().toStdString();
    return QStringLiteral("%1 %2").arg(s.int32(0)).arg(s.text(1));
}
