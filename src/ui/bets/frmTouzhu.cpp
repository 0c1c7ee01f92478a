/*
 * Turns chosen numbers and ticked conditions into a list of bets, and tests the same conditions
 * against past draws. The constructor builds the widgets, fills them from the stored settings and
 * then calls followHistory, which makes the context that calculate counts with. Clicks, formula
 * votes and rankings change m_numbers, and the buttons are redrawn from it. calculate stores the
 * settings, counts the funnel and hands the list to m_listModel, from which the text, clipboard
 * and workbook exports read it. backtest votes anew from the formulas and leaves both m_numbers
 * and the list alone.
 */
#include "ui/bets/frmTouzhu.h"

#include "app/session.h"
#include "bets/betBacktest.h"
#include "bets/betList.h"
#include "evaluation/columnData.h"
#include "formulas/formulaStore.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/escapeKey.h"
#include "platform/widgets/showWorkbook.h"
#include "ui/bets/betListModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("投注缩水");

// Buttons a row of a part's grid holds: a digit position's ten in one row,
// a zone's in rows of eleven at most.
int columnsFor(const NumberRange& range) {
    // Ten numbers give ten columns and one row; 33 give eleven columns and three rows.
    return std::min(range.count(), 11);
}

QString numberText(const BetForm& form, int number) {
    // Number 5 reads "5" in a game by position and "05" in others.
    return form.byPosition ? QString::number(number)
                           : QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// A line of results under `layout`: wrapped, and selectable to be copied.
QLabel* resultLine(QWidget* parent, QBoxLayout* layout, const char* name) {
    auto* label = named(new QLabel(parent), QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

// A read-only table of whole rows, all of one height, the last column
// taking the room left: the view places any row without asking the others.
void plainRows(QTableView* table) {
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

// ---------------------------------------------------------------- number buttons

BetNumberButton::BetNumberButton(int part, int number, QWidget* parent)
    : QPushButton(parent), m_part(part), m_number(number) {
    // With auto-default off, QPushButton does not click on Return by itself; keyPressEvent below
    // does it.
    setAutoDefault(false);
    // The focus comes by Tab as well as by click, so that the space bar and Return reach the
    // button.
    setFocusPolicy(Qt::StrongFocus);
}

void BetNumberButton::showMode(NumberMode mode) {
    // 选 plain, 杀 grey and struck through, 胆 white on red: told apart
    // without colour too.
    switch (mode) {
    case NumberMode::Chosen:
        // An empty sheet takes off the colours left by an earlier mode.
        setStyleSheet(QString());
        break;
    case NumberMode::Killed:
        setStyleSheet(QStringLiteral("QPushButton { color: #a0a0a0; text-decoration: line-through; }"));
        break;
    case NumberMode::Dan:
        setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: #c00000; font-weight: bold; }"));
        break;
    }
    // Reads the button's text and its "dan" property, so both must be set before the first call.
    // buildNumbers sets them, and the first call comes later, from showSettings.
    setToolTip(
        QStringLiteral("%1：%2（单击或按空格键切换 选、杀%3）")
            .arg(text(), modeText(mode), property("dan").toBool() ? QStringLiteral("、胆") : QString()));
}

void BetNumberButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The press is shown first and clicked() comes when it ends, so the mode changes a moment
        // after the key. Other keys, the space bar among them, go to the base class.
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---------------------------------------------------------------- the window

frmTouzhu::frmTouzhu(Session& session, StoppableWork work, QWidget* owner)
    : QWidget(owner, Qt::Window), m_session(session), m_form(session.profile().bets),
      m_work(std::move(work)) {
    setObjectName(QStringLiteral("frmTouzhu"));
    setWindowTitle(kTitle);
    closeOnEscape(this);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 0);
    auto* numbers = new QGroupBox(QStringLiteral("选号(&N)"), this);
    // The order of the three builders counts: buildResult comes after buildConditions, whose spin
    // box must not signal before cmdHuice exists.
    buildNumbers(numbers);
    left->addWidget(numbers, 0);
    left->addWidget(buildConditions(this), 1);
    layout->addWidget(buildResult(this), 1);

    // Comes after the builders, since it writes to the number buttons, the condition rows and the
    // spin box.
    showSettings(loadBetSettings(m_session.store(), m_form));
    // showSettings holds back the spin box's signal, so this call is what makes the first
    // m_context and sets the state of cmdHuice.
    followHistory();
    // Counts made over the history before it was reloaded are gone with it.
    connect(&m_session, &Session::historyReloaded, this, [this] {
        // The context is rebuilt before the old results go, so the next calculate counts over the
        // reloaded history. With `this` as the receiver, the connection ends with the window even
        // if the session lives on.
        followHistory();
        clearResult();
        clearBacktest();
    });
}

// Gives a part one row of the outer grid: its name, a grid of number buttons, and the two buttons
// for the whole part. The number buttons are also gathered in m_numberButtons, through which
// showNumbers redraws them.
void frmTouzhu::buildNumbers(QWidget* box) {
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (int p = 0; p < int(m_form.parts.size()); ++p) {
        const BetPart& part = m_form.parts[size_t(p)];
        auto* name = new QLabel(part.name, box);
        grid->addWidget(name, row, 0, Qt::AlignTop | Qt::AlignLeft);
        auto* buttons = new QGridLayout;
        buttons->setSpacing(1);
        const int columns = columnsFor(part.range);
        // Asks the click cycle itself whether 胆 follows 杀, so that the tooltip cannot promise a
        // mode a click does not reach.
        const bool cyclesDan = nextMode(m_form, NumberMode::Killed) == NumberMode::Dan;
        for (int n = part.range.low; n <= part.range.high; ++n) {
            // The name counts parts from 1 while the button holds the part from 0: cmdHao(1,5) is
            // number 5 of part 0.
            auto* b =
                named(new BetNumberButton(p, n, box), QStringLiteral("cmdHao(%1,%2)").arg(p + 1).arg(n));
            b->setText(numberText(m_form, n));
            b->setProperty("dan", cyclesDan);
            // Measured on two digits whatever the number, so that buttons of one and two digits
            // line up.
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 14);
            // Counted from the range's low end, so the first number lands in the first cell. In a
            // range of 1 to 33 in eleven columns, number 14 has i = 13 and goes to row 1, column
            // 2.
            const int i = n - part.range.low;
            buttons->addWidget(b, i / columns, i % columns);
            connect(b, &QPushButton::clicked, this, [this, b] { numberClicked(b); });
            m_numberButtons.push_back(b);
        }
        grid->addLayout(buttons, row, 1, Qt::AlignTop | Qt::AlignLeft);
        auto* all = named(new QPushButton(QStringLiteral("全选"), box), arrayName("cmdQuanxuan", p + 1));
        auto* none = named(new QPushButton(QStringLiteral("清空"), box), arrayName("cmdQingkong", p + 1));
        all->setToolTip(QStringLiteral("%1的号码全部为选").arg(part.name));
        none->setToolTip(QStringLiteral("%1的号码全部为杀").arg(part.name));
        auto* side = new QHBoxLayout;
        side->setSpacing(2);
        side->addWidget(all);
        side->addWidget(none);
        grid->addLayout(side, row, 2, Qt::AlignTop);
        // p is captured by value: the loop variable is gone when the button is clicked.
        connect(all, &QPushButton::clicked, this, [this, p] { setWholePart(p, NumberMode::Chosen); });
        connect(none, &QPushButton::clicked, this, [this, p] { setWholePart(p, NumberMode::Killed); });
        ++row;
    }
    auto* votes = new QHBoxLayout;
    auto* mode = new QGroupBox(QStringLiteral("生杀"), box);
    auto* ml = new QHBoxLayout(mode);
    ml->setContentsMargins(6, 0, 6, 0);
    // The two radio buttons share a parent of their own, so checking one clears the other. That is
    // why reading optSha alone tells the mode.
    optSha = named(new QRadioButton(QStringLiteral("杀(&K)"), mode), QStringLiteral("optSha"));
    optSheng = named(new QRadioButton(QStringLiteral("生(&G)"), mode), QStringLiteral("optSheng"));
    ml->addWidget(optSha);
    ml->addWidget(optSheng);
    votes->addWidget(mode);
    cmdJisuanJieguo = namedButton(box, "cmdJisuanJieguo", QStringLiteral("按计算结果(&R)"));
    cmdJisuanJieguo->setToolTip(
        QStringLiteral("按选中公式的投票设定各位号码：杀模式下滤杀的号码为杀，生模式下只有留号为选"));
    votes->addWidget(cmdJisuanJieguo);
    votes->addStretch(1);
    // row now stands one past the last part, so this line goes under the parts and spans their
    // three columns.
    grid->addLayout(votes, row, 0, 1, 3);
    // Room to spare goes right of the buttons, not between a part's name and them.
    grid->setColumnStretch(3, 1);
    connect(cmdJisuanJieguo, &QPushButton::clicked, this, &frmTouzhu::numbersFromFormulas);
}

// Makes one grid row for a condition offered by the form. m_rows keeps the order of
// offeredConditions, and showSettings and currentSettings match stored conditions to rows by that
// position alone.
QWidget* frmTouzhu::buildConditions(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("缩水条件(&T)"), parent);
    auto* outer = new QVBoxLayout(box);
    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inside = new QWidget(scroll);
    auto* grid = new QGridLayout(inside);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList heads{QStringLiteral("条件"), QStringLiteral("允许的值"), QStringLiteral("胆码"),
                            QStringLiteral("历史符合率")};
    const std::vector<ConditionInput> offered = offeredConditions(m_form);
    const bool danHits = std::any_of(offered.begin(), offered.end(),
                                     [](const ConditionInput& c) { return c.stat == BetStat::DanHits; });
    // The 胆码 heading is left out where no condition takes such numbers. The rate keeps column 3
    // either way, so the rows below need no second layout.
    for (int c = 0; c < heads.size(); ++c)
        if (c != 2 || danHits) grid->addWidget(new QLabel(heads[c], inside), 0, c);
    for (size_t i = 0; i < offered.size(); ++i) {
        // Grid row 0 holds the headings, so the first condition is row 1, and its controls are
        // numbered 1 too.
        const int r = int(i) + 1;
        ConditionRow row;
        row.input = offered[i];
        const BetStat stat = row.input.stat;
        const int zone = row.input.zone;
        row.tick =
            named(new QCheckBox(conditionLabel(m_form, stat, zone), inside), arrayName("chkTiaojian", r));
        grid->addWidget(row.tick, r, 0);
        // A Drawn condition has nothing to type and is only ticked. Code that reads a row must
        // therefore test values for null, and numbers too, which just the DanHits row has.
        if (stat != BetStat::Drawn) {
            row.values = named(new QLineEdit(inside), arrayName("txtZhi", r));
            row.values->setPlaceholderText(valuesHint(m_form, stat, zone));
            row.values->setToolTip(valuesHint(m_form, stat, zone));
            // The box is measured on its own hint, so that the allowed values can be read in full
            // while it is empty.
            row.values->setMinimumWidth(
                row.values->fontMetrics().horizontalAdvance(valuesHint(m_form, stat, zone)) + 12);
            grid->addWidget(row.values, r, 1);
            connect(row.values, &QLineEdit::returnPressed, this, &frmTouzhu::calculate);
        }
        if (stat == BetStat::DanHits) {
            row.numbers = named(new QLineEdit(inside), arrayName("txtDanma", r));
            row.numbers->setPlaceholderText(QStringLiteral("如 01 05 12"));
            row.numbers->setToolTip(QStringLiteral("胆码，号码之间用空格分开"));
            grid->addWidget(row.numbers, r, 2);
            connect(row.numbers, &QLineEdit::returnPressed, this, &frmTouzhu::calculate);
        }
        row.rate = named(new QLabel(QStringLiteral("—"), inside), arrayName("lblFuhe", r));
        grid->addWidget(row.rate, r, 3);
        m_rows.push_back(row);
    }
    // The empty row after the last condition takes the spare height and keeps the conditions
    // together at the top.
    grid->setRowStretch(int(offered.size()) + 1, 1);
    // Connected in a second loop, by index: a reference to a row taken while m_rows was still
    // growing could be left dangling by push_back.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // The rate follows what is typed, ticked or not: what a condition
        // would cost is seen before it is used.
        const auto rate = [this, i] { showRate(m_rows[i]); };
        if (m_rows[i].values) connect(m_rows[i].values, &QLineEdit::textChanged, this, rate);
        if (m_rows[i].numbers) connect(m_rows[i].numbers, &QLineEdit::textChanged, this, rate);
    }
    scroll->setWidget(inside);
    outer->addWidget(scroll, 1);
    auto* nRow = new QHBoxLayout;
    auto* nLabel = new QLabel(QStringLiteral("历史符合率与回测的期数(&Q)："), box);
    txtQishu = named(new QSpinBox(box), QStringLiteral("txtQishu"));
    txtQishu->setRange(1, 100000);
    txtQishu->setSuffix(QStringLiteral(" 期"));
    nLabel->setBuddy(txtQishu);
    nRow->addWidget(nLabel);
    nRow->addWidget(txtQishu);
    nRow->addStretch(1);
    outer->addLayout(nRow);
    // Connected after setRange, which lifts the box from 0 to 1 and would signal. followHistory
    // uses cmdHuice, which does not exist until buildResult has run.
    connect(txtQishu, &QSpinBox::valueChanged, this, &frmTouzhu::followHistory);
    // Wide enough that no row's values box is cut, the scroll bar beside.
    inside->adjustSize();
    scroll->setMinimumWidth(inside->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    return box;
}

QWidget* frmTouzhu::buildResult(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* commands = new QHBoxLayout;
    cmdJisuan = namedButton(box, "cmdJisuan", QStringLiteral("计算(&J)"));
    cmdJisuan->setToolTip(QStringLiteral("按所选号码和勾选的条件计算投注（在输入框中按回车键也可）"));
    cmdDaochu = namedButton(box, "cmdDaochu", QStringLiteral("导出文本(&E)"));
    cmdFuzhi = namedButton(box, "cmdFuzhi", QStringLiteral("复制(&C)"));
    cmdFuzhi->setToolTip(QStringLiteral("复制前 %1 注到剪贴板").arg(groupedCount(kClipboardBets)));
    cmdExcel = namedButton(box, "cmdExcel", QStringLiteral("导出Excel(&X)"));
    // 回测 stands with the commands, not on its tab: its letter works
    // whichever tab shows.
    cmdHuice = namedButton(box, "cmdHuice", QStringLiteral("回测(&H)"));
    for (QPushButton* b : {cmdJisuan, cmdDaochu, cmdFuzhi, cmdExcel, cmdHuice})
        commands->addWidget(b);
    commands->addStretch(1);
    layout->addLayout(commands);
    connect(cmdJisuan, &QPushButton::clicked, this, &frmTouzhu::calculate);
    connect(cmdDaochu, &QPushButton::clicked, this, &frmTouzhu::exportText);
    connect(cmdFuzhi, &QPushButton::clicked, this, &frmTouzhu::copyBets);
    connect(cmdExcel, &QPushButton::clicked, this, &frmTouzhu::exportWorkbook);

    // The funnel's steps go in the first line, the summary in the second, which is bold.
    lblLoudou = resultLine(box, layout, "lblLoudou");
    lblJieguo = resultLine(box, layout, "lblJieguo");
    QFont bold = lblJieguo->font();
    bold.setBold(true);
    lblJieguo->setFont(bold);

    tabJieguo = named(new QTabWidget(box), QStringLiteral("tabJieguo"));
    m_listModel = new BetListModel(this);
    lstTouzhu = named(new QTableView(tabJieguo), QStringLiteral("lstTouzhu"));
    lstTouzhu->setModel(m_listModel);
    plainRows(lstTouzhu);
    // Set once from a sample of eight digits. Fitting the column to its contents would mean asking
    // the model for rows.
    lstTouzhu->setColumnWidth(0,
                              lstTouzhu->fontMetrics().horizontalAdvance(QStringLiteral("00,000,000")) + 16);
    // The order of the tabs matters: backtest() opens its page by index 1.
    tabJieguo->addTab(lstTouzhu, QStringLiteral("投注列表"));
    tabJieguo->addTab(buildBacktest(tabJieguo), QStringLiteral("回测"));
    layout->addWidget(tabJieguo, 1);
    // Gives the page its empty state through the same path as later clears. It touches both
    // labels, the model and the export buttons, so it has to come after them.
    clearResult();
    return box;
}

QWidget* frmTouzhu::buildBacktest(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* what = new QLabel(
        QStringLiteral(
            "对最近 N 期逐期按当期之前的公式投票选号，再用同样的条件缩水，看开奖号码是否留在投注中"),
        page);
    what->setWordWrap(true);
    layout->addWidget(what);
    // The button belongs to the command row, so buildResult must have made it before this page is
    // built.
    connect(cmdHuice, &QPushButton::clicked, this, &frmTouzhu::backtest);
    lblHuice = resultLine(page, layout, "lblHuice");
    lblDandu = resultLine(page, layout, "lblDandu");
    grdHuice = named(new QTableWidget(0, 3, page), QStringLiteral("grdHuice"));
    grdHuice->setHorizontalHeaderLabels(
        {QStringLiteral("期号"), QStringLiteral("注数"), QStringLiteral("结果")});
    plainRows(grdHuice);
    layout->addWidget(grdHuice, 1);
    return page;
}

// ---------------------------------------------------------------- what is held

void frmTouzhu::showSettings(const BetSettings& settings) {
    {
        // Without the blocker, setValue would run followHistory and count the rates of rows not
        // yet filled. The constructor calls it once afterwards.
        const QSignalBlocker quiet(txtQishu);
        // Set ahead of the rows: the setText calls below signal textChanged, and showRate then
        // counts over this number of draws.
        txtQishu->setValue(settings.draws);
    }
    m_numbers = settings.numbers;
    showNumbers();
    (settings.kill ? optSha : optSheng)->setChecked(true);
    // Stops at the shorter of the two, so a stored list of another length does no harm: surplus
    // conditions are dropped, and rows without one keep what they show.
    for (size_t i = 0; i < m_rows.size() && i < settings.conditions.size(); ++i) {
        const ConditionInput& in = settings.conditions[i];
        m_rows[i].tick->setChecked(in.on);
        if (m_rows[i].values) m_rows[i].values->setText(in.values);
        if (m_rows[i].numbers) m_rows[i].numbers->setText(in.numbers);
    }
}

// Takes in the unticked rows with their text too, so that a condition switched off comes back as
// it was typed. The order is that of m_rows, as showSettings expects.
BetSettings frmTouzhu::currentSettings() const {
    BetSettings s;
    s.numbers = m_numbers;
    for (const ConditionRow& row : m_rows)
        s.conditions.push_back(inputOf(row));
    s.draws = txtQishu->value();
    s.kill = optSha->isChecked();
    return s;
}

// Called on closing and at the start of calculate and backtest, before anything is checked, so
// input that is then refused is kept as well.
void frmTouzhu::store() {
    saveBetSettings(m_session.store(), m_form, currentSettings());
}

void frmTouzhu::closeEvent(QCloseEvent* event) {
    store();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- numbers

void frmTouzhu::showNumbers() {
    for (BetNumberButton* b : m_numberButtons)
        b->showMode(m_numbers.mode(b->part(), b->number(), m_form));
}

// Moves the number one step along the form's cycle. The button shows the mode read back from
// m_numbers, not the one asked for, so the two cannot differ.
void frmTouzhu::numberClicked(BetNumberButton* button) {
    const NumberMode mode = m_numbers.mode(button->part(), button->number(), m_form);
    m_numbers.setMode(button->part(), button->number(), m_form, nextMode(m_form, mode));
    button->showMode(m_numbers.mode(button->part(), button->number(), m_form));
}

void frmTouzhu::setWholePart(int part, NumberMode mode) {
    setPart(m_numbers, m_form, part, mode);
    // Redraws the buttons of the other parts too, which is simpler than picking out this part's.
    showNumbers();
}

void frmTouzhu::numbersFromFormulas() {
    const History& history = m_session.historyByIssue();
    // This and the failure below return before m_numbers is touched, so the numbers chosen so far
    // stay.
    if (history.count() == 0) {
        tell(QStringLiteral("没有历史号码，无法按计算结果选号。"), true);
        return;
    }
    const BusyPointer busy;
    FormulaStore formulas(m_session.formulaDb().db(), m_session.profile());
    // The radio buttons decide how the votes are read: 杀 when optSha is checked, else 生.
    const Expected<BetVoteSets> sets = betVoteSets(m_session.profile(), formulas, optSha->isChecked());
    if (!sets) {
        tell(sets.error(), true);
        return;
    }
    // Replaces the whole choice, including numbers set by hand.
    m_numbers =
        numbersFromVotes(m_session.profile(), history, m_session.cache(), *sets, m_session.formulaState());
    showNumbers();
}

void frmTouzhu::takeRanking(const QString& kindTable, const RankingList& list, bool kill) {
    // A negative part means that this form has no part for the kind; then neither the numbers nor
    // the mode changes.
    const int part = partOfKind(m_form, kindTable);
    if (part < 0) return;
    // Changes m_numbers through the given part. The radio button then follows `kill`, so that a
    // later vote from the formulas, a backtest and the stored settings use the ranking's mode.
    applyRanking(m_numbers, m_form, part, list, kill);
    (kill ? optSha : optSheng)->setChecked(true);
    showNumbers();
}

// ---------------------------------------------------------------- conditions

ConditionInput frmTouzhu::inputOf(const ConditionRow& row) const {
    // Starts from the offered input, which carries the stat and the zone, and lays the row's
    // present state over it. A box the row does not have gives an empty string.
    ConditionInput in = row.input;
    in.on = row.tick->isChecked();
    in.values = row.values ? row.values->text().trimmed() : QString();
    in.numbers = row.numbers ? row.numbers->text().trimmed() : QString();
    return in;
}

// Reads the ticked rows and stops at the first that makes no condition. nullopt means the user has
// been told and the focus set, so callers just return. An empty vector is a success: nothing is
// ticked.
std::optional<std::vector<BetCondition>> frmTouzhu::checkedConditions() {
    std::vector<BetCondition> conditions;
    for (ConditionRow& row : m_rows) {
        const ConditionInput in = inputOf(row);
        if (!in.on) continue;
        Expected<BetCondition> c = makeCondition(m_form, in);
        if (!c) {
            tell(c.error(), true);
            // The box to mend: 含胆's numbers when its values pass with a
            // number of the zone in their place.
            QLineEdit* box = row.values;
            if (row.numbers) {
                // Say the zone starts at 1: the probe puts "1" in place of the typed numbers. If
                // it passes, those numbers were at fault and their box is chosen. If it still
                // fails, the values are wrong, perhaps along with the numbers, and the values box
                // is kept.
                ConditionInput probe = in;
                probe.numbers = QString::number(m_form.zoneRange(in.zone).low);
                if (makeCondition(m_form, probe)) box = row.numbers;
            }
            if (box) {
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
            } else {
                // A condition without boxes leaves just its tick to go to.
                row.tick->setFocus(Qt::OtherFocusReason);
            }
            return std::nullopt;
        }
        conditions.push_back(std::move(*c));
    }
    return conditions;
}

// Runs on each change of the text, so half-typed input must not raise a message: a condition that
// cannot be made shows a dash.
void frmTouzhu::showRate(ConditionRow& row) {
    ConditionInput in = inputOf(row);
    // Changed in the copy; the row's own tick stays as it is.
    in.on = true;
    const Expected<BetCondition> c = makeCondition(m_form, in);
    row.rate->setText(c ? historyRate(m_form, m_session.historyByIssue(), *c, txtQishu->value()).text()
                        : QStringLiteral("—"));
}

void frmTouzhu::showRates() {
    for (ConditionRow& row : m_rows)
        showRate(row);
}

// Brings what depends on the history and on the number of draws up to date. It runs at
// construction, when the history is reloaded and when txtQishu changes.
void frmTouzhu::followHistory() {
    const History& history = m_session.historyByIssue();
    // The place given is history.count(), one past the last draw: with 100 draws held, indexes 0
    // to 99, it is 100.
    m_context = BetContext(m_form, history, history.count());
    showRates();
    // An empty text means that a backtest can run. Otherwise the reason becomes the tooltip of the
    // disabled button.
    const QString problem = backtestProblem(history, txtQishu->value());
    cmdHuice->setEnabled(problem.isEmpty());
    cmdHuice->setToolTip(problem.isEmpty() ? QStringLiteral("回测最近 %1 期").arg(txtQishu->value())
                                           : problem);
}

// ---------------------------------------------------------------- counting

void frmTouzhu::clearResult() {
    m_funnel = BetFunnel{};
    m_counted.clear();
    // The exports take their bets from the model, so emptying it withdraws the list from them as
    // well as from the view.
    m_listModel->setList(BetList());
    lblLoudou->setText(QStringLiteral("选好号码、勾选条件后按“计算”。"));
    lblJieguo->clear();
    for (QPushButton* b : {cmdDaochu, cmdFuzhi, cmdExcel})
        b->setEnabled(false);
}

void frmTouzhu::calculate() {
    store();
    // Done before the checks, so that a refused calculation leaves no earlier result standing
    // beside input it does not belong to.
    clearResult();
    const QString problem = numbersProblem(m_form, m_numbers);
    if (!problem.isEmpty()) {
        tell(problem, true);
        return;
    }
    const std::optional<std::vector<BetCondition>> conditions = checkedConditions();
    // No message here: checkedConditions has already told the user.
    if (!conditions) return;
    Expected<BetFunnel> funnel;
    Expected<BetList> list;
    {
        // The inner block ends the busy pointer before a message box can open.
        const BusyPointer busy;
        funnel = countBets(m_form, m_numbers, *conditions, m_context);
        // The list is built from the same form, numbers, conditions and context as the funnel, so
        // the two describe one calculation. It is not tried when the count has failed.
        if (funnel) list = BetList::build(m_form, m_numbers, *conditions, m_context);
    }
    if (!funnel || !list) {
        // The funnel's error goes first: if it failed, the list was not built and has nothing to
        // report.
        tell(!funnel ? funnel.error() : list.error(), true);
        return;
    }
    m_funnel = *funnel;
    m_counted = *conditions;
    QStringList steps;
    for (const FunnelStep& step : m_funnel.steps)
        steps << QStringLiteral("%1 %2").arg(step.name, groupedCount(step.bets));
    lblLoudou->setText(steps.join(QStringLiteral(" → ")));
    lblJieguo->setText(m_funnel.summary());
    // Red when no bet is left. The empty sheet otherwise is needed because clearResult clears the
    // text but not the colour of an earlier count.
    lblJieguo->setStyleSheet(m_funnel.bets() == 0 ? QStringLiteral("color: #c00000;") : QString());
    m_listModel->setList(std::move(*list));
    // Asked of the model, since *list has been moved into it.
    const bool any = m_listModel->list().count() > 0;
    for (QPushButton* b : {cmdDaochu, cmdFuzhi, cmdExcel})
        b->setEnabled(any);
    // The backtest's tab may be in front when the calculation is started.
    tabJieguo->setCurrentWidget(lstTouzhu);
}

// ---------------------------------------------------------------- the list going out

void frmTouzhu::exportText() {
    const BetList& list = m_listModel->list();
    if (list.count() == 0) return;
    const std::optional<QString> path = dlg::SaveFileName(
        QStringLiteral("导出投注"), QDir(m_session.formulaDb().folder()).filePath(QStringLiteral("投注.txt")),
        QStringLiteral("文本文件 (*.txt)"));
    // No path means the dialog was cancelled.
    if (!path || path->isEmpty()) return;
    // The size is known before anything is written, so a large file can be declined here. The
    // question has No as its default answer, and whatever is not Yes ends the export.
    const std::uint64_t bytes = exportBytes(list);
    if (bytes >= kExportAskBytes &&
        dlg::MsgBox(exportSizeQuestion(bytes), dlg::Buttons::YesNo, dlg::Icon::Question, kTitle,
                    dlg::Answer::No) != dlg::Answer::Yes)
        return;
    // Begins as a failure, so that an outcome the work never sets is not taken for a finished
    // export.
    Expected<ExportEnd> end = failure(QString());
    // The work captures locals by reference and `end` is read straight after, so m_work must not
    // return before the work has ended.
    m_work(QStringLiteral("导出投注"), QStringLiteral("正在导出投注……"), this,
           [&](const std::atomic<bool>& stop, const Steps& steps) {
               end = exportBets(
                   list, *path,
                   [&steps](std::uint64_t done, std::uint64_t all) {
                       // Progress is given in thousandths, since the 64-bit counts need not fit an
                       // int: 2,500,000 of 10,000,000 gives 250. Multiplying first keeps the
                       // division from giving 0 until the end, and an `all` of 0 is not divided
                       // by.
                       steps(all ? int(done * 1000 / all) : 0, 1000);
                   },
                   &stop);
           });
    if (!end) {
        tell(end.error(), true);
        return;
    }
    // A stop is not an error: `end` holds a value, and its flag is tested before the count is
    // reported.
    if (end->stopped) {
        tell(QStringLiteral("导出已停止，没有写入文件。"), false);
        return;
    }
    tell(QStringLiteral("已导出 %1 注到文件：\n%2")
             .arg(groupedCount(end->written), QDir::toNativeSeparators(*path)),
         false);
}

void frmTouzhu::copyBets() {
    const BetList& list = m_listModel->list();
    if (list.count() == 0) return;
    QApplication::clipboard()->setText(clipboardText(list));
    // The number told is the smaller of the list's count and kClipboardBets. The second sentence
    // is added only when the list is longer than that.
    const std::uint64_t copied = std::min<std::uint64_t>(list.count(), kClipboardBets);
    QString text = QStringLiteral("已复制 %1 注到剪贴板。").arg(groupedCount(copied));
    if (copied < list.count())
        text += QStringLiteral("共 %1 注，剪贴板只放前 %2 注；全部投注请用“导出文本”。")
                    .arg(groupedCount(list.count()), groupedCount(copied));
    tell(text, false);
}

void frmTouzhu::exportWorkbook() {
    const BetList& list = m_listModel->list();
    if (list.count() == 0) return;
    // Asked before the sheet is made, so a list it refuses starts no workbook.
    const QString problem = sheetProblem(list);
    if (!problem.isEmpty()) {
        tell(problem, true);
        return;
    }
    const BusyPointer busy;
    sheet::exportAndShow(sheet::workbookPath(m_session.formulaDb().folder(), QStringLiteral("TouZhu")),
                         betSheet(list));
}

// ---------------------------------------------------------------- backtest

void frmTouzhu::clearBacktest() {
    lblHuice->clear();
    lblDandu->clear();
    // Takes the rows with their items and leaves the headings.
    grdHuice->setRowCount(0);
}

void frmTouzhu::backtest() {
    store();
    const History& history = m_session.historyByIssue();
    const int draws = txtQishu->value();
    // The same check that sets cmdHuice in followHistory, made again on the values this run will
    // use.
    if (const QString problem = backtestProblem(history, draws); !problem.isEmpty()) {
        tell(problem, true);
        return;
    }
    // Read before clearBacktest, so that a mistyped condition leaves the last backtest on show.
    std::optional<std::vector<BetCondition>> conditions = checkedConditions();
    if (!conditions) return;
    clearBacktest();
    tabJieguo->setCurrentIndex(1);
    const GameProfile& profile = m_session.profile();
    Expected<BetVoteSets> sets;
    {
        // The formulas are read here, on the window's thread and before the run starts; the run
        // itself is given just the vote sets.
        const BusyPointer busy;
        FormulaStore formulas(m_session.formulaDb().db(), profile);
        sets = betVoteSets(profile, formulas, optSha->isChecked());
    }
    if (!sets) {
        tell(sets.error(), true);
        return;
    }
    // The run works on copies, so that nothing the window's thread does
    // meanwhile reaches what it reads.
    const History past = history;
    const FormulaState state = m_session.formulaState();
    Expected<BacktestResult> result = failure(QString());
    m_work(QStringLiteral("回测"), QStringLiteral("正在回测最近 %1 期……").arg(draws), this,
           [&](const std::atomic<bool>& stop, const Steps& steps) {
               // The run fills a cache of its own, made from the profile's history columns, rather
               // than the session's.
               FormulaCache cache(makeColumnIndex(profile.historyColumns()));
               result = runBacktest(BacktestInput{profile, past, cache, *sets, state, *conditions, draws},
                                    steps, &stop);
           });
    if (!result) {
        tell(result.error(), true);
        return;
    }
    // A stopped run shows this one line; the table stays empty, as clearBacktest left it.
    if (result->stopped) {
        lblHuice->setText(QStringLiteral("回测已停止。"));
        return;
    }
    lblHuice->setText(result->summary());
    QStringList alone;
    // cutAlone runs parallel to the conditions handed to the run: entry c belongs to condition c,
    // whose label names it.
    for (size_t c = 0; c < result->cutAlone.size() && c < conditions->size(); ++c)
        alone << QStringLiteral("%1 单独淘汰开奖号码 %2 期")
                     .arg((*conditions)[c].label)
                     .arg(result->cutAlone[c]);
    if (result->unreadable > 0)
        alone << QStringLiteral("%1 期的开奖号码超出范围，未计入").arg(result->unreadable);
    lblDandu->setText(alone.join(QStringLiteral("；")));
    // The rows must exist before setItem can place anything in them.
    grdHuice->setRowCount(int(result->rows.size()));
    for (int r = 0; r < int(result->rows.size()); ++r) {
        const BacktestRow& row = result->rows[size_t(r)];
        grdHuice->setItem(r, 0, new QTableWidgetItem(row.issue));
        auto* bets = new QTableWidgetItem(groupedCount(row.bets));
        bets->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdHuice->setItem(r, 1, bets);
        // A negative cutAt means that no condition dropped the draw, so it passed; otherwise cutBy
        // names the one that did.
        auto* verdict = new QTableWidgetItem(row.cutAt < 0 ? QStringLiteral("通过")
                                                           : QStringLiteral("被“%1”淘汰").arg(row.cutBy));
        if (row.cutAt >= 0) verdict->setForeground(QColor(0xa0, 0x00, 0x00));
        grdHuice->setItem(r, 2, verdict);
    }
    grdHuice->resizeColumnsToContents();
    // Set again after the sizing, so that the last column still takes the room left.
    grdHuice->horizontalHeader()->setStretchLastSection(true);
}

// `problem` changes the icon alone; the title and the single OK button are the same for errors and
// for news.
void frmTouzhu::tell(const QString& text, bool problem) const {
    dlg::MsgBox(text, dlg::Buttons::OK, problem ? dlg::Icon::Exclamation : dlg::Icon::Information, kTitle);
}
