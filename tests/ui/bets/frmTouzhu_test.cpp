// 投注缩水 as the user reaches it: opened from the main window and from a
// ranking window, the numbers cycled by clicks and keys, a small count by
// hand through the funnel and the list, refused input, the text export and
// its stop, the backtest over draws whose sums are known, and what the
// window keeps between openings.
#include "support/formulaRows.h"
#include "support/registeredPrograms.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_progressStops.h"

#include "bets/betCount.h"
#include "bets/betList.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/widgets/screenFit.h"
#include "ui/bets/betListModel.h"
#include "ui/bets/frmTouzhu.h"
#include "ui/results/frmErrarrLei.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

class BetsWindowTest : public MainWindowFixture {
protected:
    // 投注缩水 clicked in the main window: the window it brought up.
    frmTouzhu* openBets() {
        click(control<QPushButton>(QStringLiteral("cmdTouzhu")));
        auto* bets = window().findChild<frmTouzhu*>();
        EXPECT_TRUE(bets && bets->isVisible()) << "no bets window";
        return bets;
    }
    template <class T> static T* child(QWidget* w, const QString& name) {
        T* found = w->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QPushButton* number(QWidget* w, int part, int n) {
        return child<QPushButton>(w, QStringLiteral("cmdHao(%1,%2)").arg(part).arg(n));
    }
    // The mode of a number, as its button's tool tip names it.
    static QString modeOf(QWidget* w, int part, int n) {
        const QString tip = number(w, part, n)->toolTip();
        return tip.section(QStringLiteral("："), 1).left(1);
    }
    // The condition row whose tick reads `label`; 0 when none does.
    static int conditionRow(QWidget* w, const QString& label) {
        for (int r = 1;; ++r) {
            auto* tick = w->findChild<QCheckBox*>(QStringLiteral("chkTiaojian(%1)").arg(r));
            if (!tick) return 0;
            if (tick->text() == label) return r;
        }
    }
    // Ticks the condition `label` and types `values` into its box.
    static void setCondition(QWidget* w, const QString& label, const QString& values) {
        const int r = conditionRow(w, label);
        ASSERT_GT(r, 0) << label.toStdString();
        child<QCheckBox>(w, QStringLiteral("chkTiaojian(%1)").arg(r))->setChecked(true);
        child<QLineEdit>(w, QStringLiteral("txtZhi(%1)").arg(r))->setText(values);
    }
    // Keeps only `kept` of Kosmar's digits at every position.
    void keepDigits(QWidget* w, const std::vector<int>& kept) {
        for (int p = 1; p <= 3; ++p) {
            click(child<QPushButton>(w, QStringLiteral("cmdQingkong(%1)").arg(p)));
            for (int d : kept)
                click(number(w, p, d));
        }
    }
    // The messages shown since prompt `from`.
    QStringList messagesSince(size_t from) {
        QStringList texts;
        for (size_t i = from; i < dialogs().prompts().size(); ++i)
            if (dialogs().prompts()[i].kind == dlg::Prompt::Message) texts << dialogs().prompts()[i].text;
        return texts;
    }
    static QStringList listed(const frmTouzhu& w) {
        QStringList rows;
        const BetListModel& m = w.listModel();
        for (int r = 0; r < m.rowCount(); ++r)
            rows << m.data(m.index(r, 1)).toString();
        return rows;
    }
};

// ---------------------------------------------------------------- every program

using BetsEveryProgram = PerProgram<BetsWindowTest>;

// Every program: the button beside 计算公式 takes a letter no other button
// takes and opens one window, within the screen, with a row per condition
// offered; all numbers chosen and no condition count every bet of the game,
// and a second click brings the same window forward.
TEST_P(BetsEveryProgram, OpensOnceAndCountsTheWholeGame) {
    seedBallDraws(QStringLiteral("2018001"), 12, QDate(2018, 1, 1));
    frmMain& w = openWindow();
    QStringList letters;
    for (const QPushButton* b : w.findChildren<QPushButton*>()) {
        if (b->window() != &w) continue;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("&([A-Z])")).match(b->text());
        if (!m.hasMatch()) continue;
        EXPECT_FALSE(letters.contains(m.captured(1))) << b->text().toStdString();
        letters << m.captured(1);
    }
    EXPECT_TRUE(letters.contains(QStringLiteral("S")));

    frmTouzhu* bets = openBets();
    ASSERT_NE(bets, nullptr);
    EXPECT_TRUE(availableArea(bets).contains(bets->frameGeometry())) << "off screen";
    EXPECT_EQ(bets->currentSettings().conditions.size(), offeredConditions(game().bets).size());
    QStringList own;
    for (const QAbstractButton* b : bets->findChildren<QAbstractButton*>()) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("&([A-Z])")).match(b->text());
        if (!m.hasMatch()) continue;
        EXPECT_FALSE(own.contains(m.captured(1))) << b->text().toStdString();
        own << m.captured(1);
    }

    click(child<QPushButton>(bets, QStringLiteral("cmdJisuan")));
    const BetFunnel& f = bets->funnel();
    ASSERT_EQ(f.steps.size(), 3u);
    EXPECT_EQ(f.steps[0].bets, f.bets());
    EXPECT_EQ(uint64_t(bets->listModel().rowCount()), f.bets());
    EXPECT_EQ(f.cost(), f.bets() * 2);
    EXPECT_EQ(child<QLabel>(bets, QStringLiteral("lblJieguo"))->text(), f.summary());

    window().activateWindow();
    click(control<QPushButton>(QStringLiteral("cmdTouzhu")));
    EXPECT_EQ(w.findChildren<frmTouzhu*>().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, BetsEveryProgram, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

// ---------------------------------------------------------------- numbers

// A click, Space and Enter each move a number on: 选 → 杀 → 胆 → 选 in a
// ball zone, 选 → 杀 → 选 at a digit position; 全选 and 清空 act on their
// part alone.
TEST_F(BetsWindowTest, NumbersCycleByClicksAndKeys) {
    const struct {
        const GameProfile& (*profile)();
        QStringList cycle;
    } games[] = {
        {hurvatProfile, {"杀", "胆", "选"}},
        {kosmarProfile, {"杀", "选", "杀"}},
    };
    for (const auto& g : games) {
        useGame(g.profile());
        openWindow();
        frmTouzhu* bets = openBets();
        ASSERT_NE(bets, nullptr);
        const int low = game().bets.parts[0].range.low;
        QPushButton* b = number(bets, 1, low);
        EXPECT_EQ(modeOf(bets, 1, low), QStringLiteral("选"));
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(modeOf(bets, 1, low), g.cycle[0]);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
        EXPECT_EQ(modeOf(bets, 1, low), g.cycle[1]);
        QTest::keyClick(b, Qt::Key_Return);
        QTest::qWait(300); // Enter presses it as a click would, shown
        EXPECT_EQ(modeOf(bets, 1, low), g.cycle[2]);

        click(child<QPushButton>(bets, QStringLiteral("cmdQingkong(2)")));
        const NumberRange second = game().bets.parts[1].range;
        EXPECT_EQ(modeOf(bets, 2, second.high), QStringLiteral("杀"));
        EXPECT_EQ(modeOf(bets, 1, low + 1), QStringLiteral("选"));
        click(child<QPushButton>(bets, QStringLiteral("cmdQuanxuan(2)")));
        EXPECT_EQ(modeOf(bets, 2, second.high), QStringLiteral("选"));
        bets->close();
    }
}

// 缩水 in the ranking window of Brenok's 个位 votes: the formulas that name
// 7, 2 and 4 kill those three digits of 个位 in the bets, the other
// positions keep what they had.
TEST_F(BetsWindowTest, RankingWindowSetsItsPart) {
    useGame(brenokProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    openWindow();
    for (const char* f : {"27", "12.5", "13.5"})
        appendFormula(window().session().formulaDb().db(), game(), QStringLiteral("Gongshi1D"), true,
                      QString::fromLatin1(f));
    frmErrarrLei* ranking = openRanking();
    ASSERT_NE(ranking, nullptr);
    QPushButton* shrink = ranking->shrinkButton();
    ASSERT_TRUE(shrink->isEnabled()) << shrink->toolTip().toStdString();
    click(shrink);
    auto* bets = window().findChild<frmTouzhu*>();
    ASSERT_TRUE(bets && bets->isVisible());
    int part = 0;
    for (size_t i = 0; i < game().bets.parts.size(); ++i)
        if (game().bets.parts[i].name == QStringLiteral("个位")) part = int(i) + 1;
    ASSERT_GT(part, 0);
    std::set<int> killed;
    for (int d = 0; d <= 9; ++d)
        if (modeOf(bets, part, d) == QStringLiteral("杀")) killed.insert(d);
    EXPECT_EQ(killed, (std::set<int>{2, 4, 7}));
    for (int p = 1; p <= int(game().bets.parts.size()); ++p)
        if (p != part) {
            EXPECT_EQ(modeOf(bets, p, 7), QStringLiteral("选")) << p;
        }
    EXPECT_TRUE(child<QRadioButton>(bets, QStringLiteral("optSha"))->isChecked());
}

// ---------------------------------------------------------------- counting

// Kosmar's digits 1 and 2 kept at each position make 8 bets; 和值 4 or 5
// keeps the six of sum 4 (112, 121, 211) and 5 (122, 212, 221); the list
// shows exactly those, and the funnel each step.
TEST_F(BetsWindowTest, SmallCountByHand) {
    useGame(kosmarProfile());
    openWindow();
    frmTouzhu* bets = openBets();
    ASSERT_NE(bets, nullptr);
    keepDigits(bets, {1, 2});
    setCondition(bets, QStringLiteral("和值"), QStringLiteral("4-5"));
    // Enter in the values box counts.
    QLineEdit* values = child<QLineEdit>(bets, QStringLiteral("txtZhi(%1)").arg(conditionRow(bets, "和值")));
    values->setFocus();
    QTest::keyClick(values, Qt::Key_Return);
    EXPECT_EQ(child<QLabel>(bets, QStringLiteral("lblLoudou"))->text(),
              QStringLiteral("全部 1,000 → 选号后 8 → 和值 6 → 最终 6"));
    EXPECT_EQ(child<QLabel>(bets, QStringLiteral("lblJieguo"))->text(), bets->funnel().summary());
    EXPECT_EQ(bets->funnel().cost(), 12u);
    const QStringList rows = listed(*bets);
    EXPECT_EQ(std::set<QString>(rows.begin(), rows.end()),
              (std::set<QString>{"1 1 2", "1 2 1", "2 1 1", "1 2 2", "2 1 2", "2 2 1"}));
    EXPECT_EQ(rows.size(), 6);

    // 复制 puts them on the clipboard, one a line.
    const size_t asked = dialogs().prompts().size();
    click(child<QPushButton>(bets, QStringLiteral("cmdFuzhi")));
    QStringList copied = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (copied.size() == 1) copied = copied.front().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(copied, rows);
    EXPECT_EQ(messagesSince(asked), QStringList{QStringLiteral("已复制 6 注到剪贴板。")});

    // A sum no bet has empties the list at 和值, and says so.
    values->setText(QStringLiteral("27"));
    click(child<QPushButton>(bets, QStringLiteral("cmdJisuan")));
    EXPECT_EQ(bets->funnel().bets(), 0u);
    EXPECT_EQ(bets->funnel().emptiedAt(), 2);
    EXPECT_TRUE(child<QLabel>(bets, QStringLiteral("lblJieguo"))
                    ->text()
                    .contains(QStringLiteral("没有符合条件的投注")));
    EXPECT_FALSE(child<QPushButton>(bets, QStringLiteral("cmdDaochu"))->isEnabled());
}

// Refused input: a message names the field, the field gets the focus, and
// nothing is counted; the real message box is answered by Enter.
TEST_F(BetsWindowTest, RefusedInputNamesTheFieldAndCountsNothing) {
    useGame(hurvatProfile());
    seedBallDraws(QStringLiteral("2018001"), 5);
    openWindow();
    frmTouzhu* bets = openBets();
    ASSERT_NE(bets, nullptr);
    click(child<QPushButton>(bets, QStringLiteral("cmdJisuan")));
    ASSERT_GT(bets->funnel().bets(), 0u);

    const int sum = conditionRow(bets, QStringLiteral("红球和值"));
    const struct {
        const char* name;
        const char* values;
    } cases[] = {{"least above most", "120-90"}, {"no number", "九十"}, {"nothing", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setCondition(bets, QStringLiteral("红球和值"), QString::fromUtf8(c.values));
        const size_t asked = dialogs().prompts().size();
        click(child<QPushButton>(bets, QStringLiteral("cmdJisuan")));
        const QStringList told = messagesSince(asked);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.front().contains(QStringLiteral("红球和值"))) << told.front().toStdString();
        EXPECT_EQ(focused(), child<QLineEdit>(bets, QStringLiteral("txtZhi(%1)").arg(sum)));
        EXPECT_TRUE(bets->funnel().steps.empty());
        EXPECT_EQ(bets->listModel().rowCount(), 0);
    }
    child<QCheckBox>(bets, QStringLiteral("chkTiaojian(%1)").arg(sum))->setChecked(false);

    // Fewer red balls than a bet names: the real message names 红球.
    click(child<QPushButton>(bets, QStringLiteral("cmdQingkong(1)")));
    dialogs().showReal(true);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    click(child<QPushButton>(bets, QStringLiteral("cmdJisuan")));
    dialogs().showReal(false);
    EXPECT_TRUE(shown.contains(QStringLiteral("红球"))) << shown.toStdString();
    EXPECT_TRUE(bets->funnel().steps.empty());
}

// ---------------------------------------------------------------- export

// 导出文本 writes every bet a line; 停止 in its progress window leaves no
// file, not even a partial one.
TEST_F(BetsWindowTest, ExportWritesEveryBetAndItsStopLeavesNone) {
    useGame(kosmarProfile());
    openWindow();
    QTemporaryDir out;
    frmTouzhu* bets = openBets();
    ASSERT_NE(bets, nullptr);
    keepDigits(bets, {1, 2});
    click(child<QPushButton>(bets, QStringLiteral("cmdJisuan")));
    const QString path = QDir(out.path()).filePath(QStringLiteral("投注.txt"));
    dialogs().chooseFile(path);
    click(child<QPushButton>(bets, QStringLiteral("cmdDaochu")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, listed(*bets));
    EXPECT_EQ(lines.size(), 8);
    file.close();

    // Tarvik's ten million bets, stopped as the progress shows.
    useGame(tarvikProfile());
    openWindow();
    bets = openBets();
    ASSERT_NE(bets, nullptr);
    click(child<QPushButton>(bets, QStringLiteral("cmdJisuan")));
    ASSERT_EQ(bets->funnel().bets(), 10000000u);
    const QString big = QDir(out.path()).filePath(QStringLiteral("all.txt"));
    bool stopped = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* progress = bets->findChild<QProgressDialog*>();
        if (stopped || !progress || !progress->isVisible()) return;
        stopped = true;
        clickProgressStop(*progress);
    });
    poll.start(5);
    dialogs().chooseFile(big);
    const size_t asked = dialogs().prompts().size();
    click(child<QPushButton>(bets, QStringLiteral("cmdDaochu")));
    poll.stop();
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(QFile::exists(big));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("投注.txt")});
    EXPECT_EQ(messagesSince(asked), QStringList{QStringLiteral("导出已停止，没有写入文件。")});
}

// ---------------------------------------------------------------- backtest

// Without formulas every number stays 选, so a draw passes exactly when its
// own sum meets 和值: each row of the backtest says so, and the summary
// counts them. With too short a history 回测 is greyed, saying why.
TEST_F(BetsWindowTest, BacktestJudgesEachDrawBySum) {
    useGame(kosmarProfile());
    seedDraws(QStringLiteral("2016001"), 30);
    frmMain& w = openWindow();
    frmTouzhu* bets = openBets();
    ASSERT_NE(bets, nullptr);
    child<QSpinBox>(bets, QStringLiteral("txtQishu"))->setValue(20);
    setCondition(bets, QStringLiteral("和值"), QStringLiteral("10-17"));
    auto* run = child<QPushButton>(bets, QStringLiteral("cmdHuice"));
    ASSERT_TRUE(run->isEnabled()) << run->toolTip().toStdString();
    click(run);

    const History& h = w.session().historyByIssue();
    auto* table = child<QTableWidget>(bets, QStringLiteral("grdHuice"));
    ASSERT_EQ(table->rowCount(), 20);
    int passed = 0;
    for (int r = 0; r < 20; ++r) {
        const int row = h.count() - 20 + r;
        int s = 0;
        for (int p = 1; p <= 3; ++p)
            s += h.value(row, QStringLiteral("L%1A").arg(p));
        const bool pass = s >= 10 && s <= 17;
        passed += pass;
        EXPECT_EQ(table->item(r, 0)->text(), h.issues()[row]);
        EXPECT_EQ(table->item(r, 2)->text(), pass ? QStringLiteral("通过") : QStringLiteral("被“和值”淘汰"))
            << h.issues()[row].toStdString() << " sum " << s;
    }
    const QString summary = child<QLabel>(bets, QStringLiteral("lblHuice"))->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("近 20 期：开奖号码通过 %1 期").arg(passed)))
        << summary.toStdString();
    EXPECT_EQ(child<QLabel>(bets, QStringLiteral("lblDandu"))->text(),
              QStringLiteral("和值 单独淘汰开奖号码 %1 期").arg(20 - passed));

    child<QSpinBox>(bets, QStringLiteral("txtQishu"))->setValue(30);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_FALSE(run->toolTip().isEmpty());
}

// ---------------------------------------------------------------- what is kept

// Numbers, conditions, N and the mode come back when the window opens again,
// after Esc closed it or the program ended with it open.
TEST_F(BetsWindowTest, SettingsComeBackOnReopening) {
    useGame(hurvatProfile());
    openWindow();
    frmTouzhu* bets = openBets();
    ASSERT_NE(bets, nullptr);
    click(number(bets, 1, 5));
    click(number(bets, 1, 9));
    click(number(bets, 1, 9));
    setCondition(bets, QStringLiteral("红球跨度"), QStringLiteral("20-30"));
    const int dan = conditionRow(bets, QStringLiteral("红球含胆"));
    ASSERT_GT(dan, 0);
    child<QLineEdit>(bets, QStringLiteral("txtZhi(%1)").arg(dan))->setText(QStringLiteral("1-2"));
    child<QLineEdit>(bets, QStringLiteral("txtDanma(%1)").arg(dan))->setText(QStringLiteral("03 07 11"));
    child<QSpinBox>(bets, QStringLiteral("txtQishu"))->setValue(50);
    click(child<QRadioButton>(bets, QStringLiteral("optSheng")));
    const BetSettings before = bets->currentSettings();
    QTest::keyClick(bets, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(window().findChild<frmTouzhu*>(), nullptr) << "Esc closes it";

    bets = openBets();
    ASSERT_NE(bets, nullptr);
    EXPECT_EQ(bets->currentSettings(), before);
    EXPECT_EQ(modeOf(bets, 1, 5), QStringLiteral("杀"));
    EXPECT_EQ(modeOf(bets, 1, 9), QStringLiteral("胆"));
    EXPECT_EQ(child<QSpinBox>(bets, QStringLiteral("txtQishu"))->value(), 50);
    EXPECT_TRUE(child<QRadioButton>(bets, QStringLiteral("optSheng"))->isChecked());
    EXPECT_EQ(child<QLineEdit>(bets, QStringLiteral("txtDanma(%1)").arg(dan))->text(),
              QStringLiteral("03 07 11"));

    // The program ended with the window open keeps what it held too.
    click(number(bets, 2, 16));
    window().close();
    openWindow();
    bets = openBets();
    ASSERT_NE(bets, nullptr);
    EXPECT_EQ(modeOf(bets, 2, 16), QStringLiteral("杀"));
}

} // namespace
