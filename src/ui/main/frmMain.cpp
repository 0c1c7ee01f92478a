#include "ui/main/frmMain.h"

#include "app/programFolder.h"
#include "model/profileValidation.h"
#include "evaluation/expression.h"
#include "evaluation/runDisplay.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaText.h"
#include "history/derive.h"
#include "history/entry.h"
#include "history/issue.h"
#include "platform/settings.h"
#include "app/settingsMenu.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/qtTranslations.h"
#include "platform/widgets/screenFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString arrayName(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

} // namespace

frmMain::frmMain(const GameProfile& profile, std::unique_ptr<FormulaDb> formulaDb, QWidget* parent)
    : QMainWindow(parent), m_profile(profile),
      m_session(std::make_unique<Session>(profile, std::move(formulaDb))) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(profile.windowCaption());
    HookWheel(this);
    buildWindow();
    followSession();
    startUp();
}

frmMain::~frmMain() = default;

int frmMain::run(const GameProfile& profile, int argc, char** argv) {
    QApplication app(argc, argv);
    installQtTranslations(app);
    QApplication::setApplicationName(profile.settingsApp);
    QApplication::setApplicationDisplayName(profile.windowCaption());
    const std::unique_ptr<frmMain> window = start(profile, programFolder());
    if (!window) return 1;
    window->show();
    return app.exec();
}

std::unique_ptr<frmMain> frmMain::start(const GameProfile& profile, const QString& folder) {
    // A profile the shared code cannot serve soundly never touches the folder.
    if (const QStringList faults = validate(profile); !faults.isEmpty()) {
        const QString text = QStringLiteral("程序的游戏定义有误，无法启动：\n%1").arg(faults.join(QLatin1Char('\n')));
        qCritical("%s", qPrintable(text));
        dlg::MsgBox(text, dlg::Buttons::OK, dlg::Icon::Critical, profile.windowCaption());
        return nullptr;
    }
    QString message;
    std::unique_ptr<FileLock> lock = holdProgramFolder(folder, profile, &message);
    std::unique_ptr<FormulaDb> formulaDb = lock ? FormulaDb::open(folder, profile, &message) : nullptr;
    if (!formulaDb) {
        // Without its database the program could only lose what the user types.
        dlg::MsgBox(message, dlg::Buttons::OK, dlg::Icon::Critical, profile.windowCaption());
        return nullptr;
    }
    auto window = std::make_unique<frmMain>(profile, std::move(formulaDb));
    window->m_folderLock = std::move(lock);
    return window;
}

// ---------------------------------------------------------------- building

void frmMain::buildWindow() {
    auto* central = new QWidget(this);
    auto* main = new QHBoxLayout(central);
    auto* left = new QVBoxLayout;
    left->addWidget(buildEntryRow());
    left->addWidget(buildKindChoice());
    left->addWidget(buildOptions());
    Check1 = new QCheckBox(QStringLiteral("历史列表显示公式各期验算结果(时间较长，请耐性等待...)"), central);
    Check1->setObjectName(QStringLiteral("Check1"));
    left->addWidget(Check1);
    connect(Check1, &QCheckBox::toggled, m_session.get(), &Session::setResultColumnsShown);
    connect(Check1, &QCheckBox::clicked, this, &frmMain::Check1Click);
    left->addWidget(buildHistoryExportRow());
    left->addWidget(buildCommandButtons());
    auto* calculate = new QHBoxLayout;
    calculate->addWidget(buildCalculateButtons());
    calculate->addWidget(buildPastResultsButton(), 1);
    left->addLayout(calculate);
    left->addWidget(buildFormulaArea(), 1);
    // The formula grid takes the width the window gains; the history grid
    // keeps what shows its issues and numbers.
    main->addLayout(left, 1);

    MSFlexGrid1 = new FlexGrid(central);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    registerWheelGrid(MSFlexGrid1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->gridModel()->setCompactPalette(resultPalette(), resultTextPalette());
    MSFlexGrid1->gridModel()->setCellProvider([this](int row, int col) {
        const HistoryGridCell c =
            historyGridCell(m_profile, m_session->historyByIssue(), m_highlight, row, col);
        FlexGridModel::CellValue v;
        v.text = row == 0 && m_resultPage > 0 && col > m_profile.positions
                     ? pageColumnHeader(m_resultPage, col - m_profile.positions - 1)
                     : c.text;
        v.foreColor = c.foreColor;
        v.bold = c.bold;
        return v;
    });
    connect(MSFlexGrid1, &FlexGrid::mouseUp, this,
            [this](Qt::MouseButton button, int row, int) { historyMouseUp(button, row); });
    // Pages of 500 formula columns: the arrows step 500, the track 1, and a
    // drag changes the page only when it ends.
    HScroll1 = new QScrollBar(Qt::Horizontal, central);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(1, 1);
    HScroll1->setSingleStep(kPageSize);
    HScroll1->setPageStep(1);
    HScroll1->setTracking(false);
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmMain::HScroll1Change);
    auto* right = new QVBoxLayout;
    right->addWidget(HScroll1);
    right->addWidget(MSFlexGrid1, 1);
    main->addLayout(right, 0);
    setCentralWidget(central);
    buildHistoryMenu();
    buildSetupMenu();
    // The rows above the formula grid are kept low, so that at 1366 x 768 it
    // still shows a good many formulas.
    openOnScreen(this, QSize(1360, 820));
}

QWidget* frmMain::buildEntryRow() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("手工输入已经开出的历史号码记录下一期:"), box));
    auto* row = new QHBoxLayout;
    auto addEdit = [&](const QString& label, const QString& name, int width) {
        row->addWidget(new QLabel(label, box));
        auto* edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setFixedWidth(width);
        row->addWidget(edit);
        return edit;
    };
    Text1 = addEdit(QStringLiteral("期号："), QStringLiteral("Text1"), 80);
    Text1->setText(m_profile.startIssue);
    if (m_profile.procedures.entry.hasDateBox)
        Text4 = addEdit(QStringLiteral("日期："), QStringLiteral("Text4"), 90);
    row->addWidget(new QLabel(QStringLiteral("开奖号："), box));
    txtIpt.assign(size_t(m_profile.positions) + 1, nullptr);
    for (int i = 1; i <= m_profile.positions; ++i) {
        if (i == m_profile.procedures.entry.boxAfterPlus)
            row->addWidget(new QLabel(QStringLiteral("+"), box));
        auto* edit = new QLineEdit(box);
        edit->setObjectName(arrayName("txtIpt", i));
        edit->setFixedWidth(26);
        edit->setAlignment(Qt::AlignCenter);
        edit->installEventFilter(this);
        row->addWidget(edit);
        txtIpt[size_t(i)] = edit;
    }
    row->addStretch(1);
    row->addWidget(buildOnlineButton(box));
    row->addWidget(buildFormulaUpdateButton(box));
    layout->addLayout(row);
    if (Text4) Text4->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& text) { m_issueText = text; });
    return box;
}

QWidget* frmMain::buildKindChoice() {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* positions = new QGroupBox(m_profile.kindChoiceCaption, box);
    auto* pl = new QGridLayout(positions);
    optXing.assign(size_t(m_profile.kindOptions()) + 1, nullptr);
    for (int k = 1; k <= m_profile.kindOptions(); ++k) {
        auto* b = new QRadioButton(m_profile.optionCaptions.value(k - 1), positions);
        b->setObjectName(arrayName("optXing", k));
        pl->addWidget(b, 0, k - 1);
        optXing[size_t(k)] = b;
        connect(b, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                positionChosen(k);
        });
    }
    layout->addWidget(positions, 1);
    const QSignalBlocker b1(optXing[size_t(m_profile.startPosition)]);
    optXing[size_t(m_profile.startPosition)]->setChecked(true);
    if (!m_profile.hasPlays()) return box;
    auto* plays = new QGroupBox(QStringLiteral("玩法选择"), box);
    auto* yl = new QHBoxLayout(plays);
    for (int i = 0; i < 2; ++i) {
        opTDG[i] = new QRadioButton(m_profile.playCaptions.value(i), plays);
        opTDG[i]->setObjectName(arrayName("opTDG", i));
        yl->addWidget(opTDG[i]);
        connect(opTDG[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                playChosen();
        });
    }
    layout->addWidget(plays);
    // Design state, set before the handlers matter: the start kind.
    const QSignalBlocker b2(opTDG[m_profile.startPlay]);
    opTDG[m_profile.startPlay]->setChecked(true);
    opTDG[1]->setEnabled(m_profile.kindOf(m_profile.startPosition, false) != nullptr);
    return box;
}

QWidget* frmMain::buildOptions() {
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    int slot = 0;
    auto pair = [&](const QString& frame, const char* name, QRadioButton* (&buttons)[2], const QString& a,
                    const QString& b) {
        auto* group = new QGroupBox(frame, box);
        auto* gl = new QHBoxLayout(group);
        const QString captions[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            buttons[i] = new QRadioButton(captions[i], group);
            buttons[i]->setObjectName(arrayName(name, i));
            gl->addWidget(buttons[i]);
        }
        buttons[0]->setChecked(true);
        layout->addWidget(group, 0, slot);
        ++slot;
        return gl;
    };
    pair(QStringLiteral("生杀"), "Option2", Option2, QStringLiteral("杀"), QStringLiteral("生"));
    pair(QStringLiteral("计算方法"), "Option6", Option6, QStringLiteral("最优公式法"), QStringLiteral("计算选中公式"));
    auto* target = pair(QStringLiteral("计算/验算选择"), "Option5", Option5, QStringLiteral("计算下期结果"),
                        QStringLiteral("验证历史结果"));
    Text3 = new QLineEdit(box);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setFixedWidth(90);
    Text3->setText(m_profile.startIssue);
    Text3->installEventFilter(this);
    target->addWidget(Text3);
    connect(Option2[0], &QRadioButton::toggled, this, [this](bool kill) {
        // The grids show the new mode's formulas with their statistics, and
        // its best walks find them stored.
        m_session->setKillMode(kill);
        const BusyPointer busy;
        MSFlexGrid1->hide();
        m_session->refreshAll();
        MSFlexGrid1->show();
    });
    connect(Option6[1], &QRadioButton::toggled, this,
            [this](bool on) { chooseSelectedMethod(m_session->store(), m_session->settings(), on); });
    return box;
}

QPushButton* frmMain::addButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QWidget* frmMain::buildFormulaArea() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* entry = new QHBoxLayout;
    Text2 = new QLineEdit(box);
    Text2->setObjectName(QStringLiteral("Text2"));
    entry->addWidget(Text2, 1);
    Command1 = addButton(box, QStringLiteral("Command1"), QStringLiteral("添加所输公式(&A)"));
    connect(Command1, &QPushButton::clicked, this, &frmMain::addTypedFormula);
    entry->addWidget(Command1);
    layout->addLayout(entry);
    TabStrip1 = new QTabBar(box);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("公式中文显示"));
    TabStrip1->addTab(QStringLiteral("公式英文显示"));
    // Every click toggles the display, whichever tab it hits.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int) { tabClicked(); });
    layout->addWidget(TabStrip1);
    MSFlexGrid2 = new FlexGrid(box);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    registerWheelGrid(MSFlexGrid2);
    MSFlexGrid2->setToolTip(QStringLiteral("双击参数列可以以该参数次序排序，单击鼠标右键可以打开此表功能扩展菜单"));
    MSFlexGrid2->setMinimumWidth(520);
    // Formulas can be far longer than the 公式 column; cut, they leave the
    // statistics beside them in view.
    MSFlexGrid2->setColKeepsWidth(1, true);
    layout->addWidget(MSFlexGrid2, 1);
    layout->addWidget(buildFormulaCommands(box));
    return box;
}

void frmMain::buildHistoryMenu() {
    mnuLsgl = new QMenu(QStringLiteral("历史管理"), this);
    mnuLsgl->setObjectName(QStringLiteral("mnuLsgl"));
    auto add = [&](const QString& name, const QString& caption) {
        QAction* a = mnuLsgl->addAction(caption);
        a->setObjectName(name);
        a->setEnabled(false);
        return a;
    };
    mnuDcls = add(QStringLiteral("mnuDcls"), QStringLiteral("导出历史号码(&O)"));
    mnuDlAll = add(QStringLiteral("mnuDlAll"), QStringLiteral("删除所有历史(&A）"));
    mnuDlzd = add(QStringLiteral("mnuDlzd"), QStringLiteral("删除到选定期(&D)"));
    mnuEszhzd = add(QStringLiteral("mnuEszhzd"), QStringLiteral("删除最后指定数量期历史(&E)"));
    for (QAction* a : {mnuDcls, mnuDlAll, mnuDlzd, mnuEszhzd})
        a->setEnabled(true);
    connect(mnuDcls, &QAction::triggered, this, &frmMain::cmdDcexlClick);
    connect(mnuDlAll, &QAction::triggered, this, &frmMain::deleteAllDraws);
    connect(mnuDlzd, &QAction::triggered, this, &frmMain::deleteDownToIssue);
    connect(mnuEszhzd, &QAction::triggered, this, &frmMain::deleteLastDraws);
}

// ---------------------------------------------------------------- start-up

void frmMain::startUp() {
    updateSetupChecks();
    {
        // Restoring the stored method is not a change of it.
        const QSignalBlocker block0(Option6[0]);
        const QSignalBlocker block1(Option6[1]);
        Option6[m_session->settings().selectedMethod ? 1 : 0]->setChecked(true);
    }
    if (Text4) Text4->setText(QDate::currentDate().toString(m_profile.procedures.entry.dateBoxFormat));
    m_issueText = Text1->text();
    MSFlexGrid1->hide();
    m_session->refreshAll();
    MSFlexGrid1->show();
}

// ---------------------------------------------------------------- kind choice

void frmMain::positionChosen(int k) {
    const BusyPointer busy;
    if (!m_profile.hasPlays()) {
        m_session->setKind(k, true);
        return;
    }
    if (!m_profile.kindOf(k, false) && !opTDG[0]->isChecked()) {
        // The first position has no group table: switching the play runs its
        // own refresh with this position already chosen.
        opTDG[1]->setEnabled(false);
        opTDG[0]->setChecked(true);
        return;
    }
    opTDG[1]->setEnabled(m_profile.kindOf(k, false) != nullptr);
    m_session->setKind(k, opTDG[0]->isChecked());
}

void frmMain::playChosen() {
    int k = 1;
    for (int i = 1; i <= m_profile.kindOptions(); ++i)
        if (optXing[size_t(i)]->isChecked()) {
            k = i;
            break;
        }
    const BusyPointer busy;
    m_session->setDirectPlay(opTDG[0]->isChecked());
    m_session->setKind(k, opTDG[0]->isChecked());
}

// ---------------------------------------------------------------- refreshes

void frmMain::followSession() {
    connect(m_session.get(), &Session::kindChanged, this, &frmMain::showKind);
    connect(m_session.get(), &Session::formulasListed, this, &frmMain::showFormulas);
    connect(m_session.get(), &Session::historyReloaded, this, &frmMain::showHistory);
    connect(m_session.get(), &Session::verified, this, &frmMain::showVerification);
    connect(m_session.get(), &Session::formulasRenumbered, this, &frmMain::showRenumbering);
    connect(m_session.get(), &Session::statisticsNotWritten, this, [](const QString& error) {
        dlg::MsgBox(QStringLiteral("公式统计无法写入数据库：\n") + error, dlg::Buttons::OK,
                    dlg::Icon::Critical, QStringLiteral("写入失败"));
    });
}

formulagrid::Context frmMain::formulaGridContext() const {
    const FormulaKind& kind = m_session->kind();
    return {kind.table, kind.caption, m_session->killMode(), m_showChinese,
            m_session->settings().weightedAccuracy, m_profile.calcValueForeColor};
}

void frmMain::AddGongshi() {
    m_session->listFormulas();
}

void frmMain::showKind() {
    // A kind chosen here already shows; one chosen elsewhere is shown without
    // running these options' own refreshes.
    const FormulaKind& kind = m_session->kind();
    QRadioButton* position = optXing[size_t(kind.position)];
    // The buttons these uncheck report only that, which no handler acts on.
    const QSignalBlocker b1(position);
    position->setChecked(true);
    QRadioButton* play = opTDG[kind.direct ? 0 : 1];
    if (!play) return;
    const QSignalBlocker b2(play);
    play->setChecked(true);
    opTDG[1]->setEnabled(m_profile.kindOf(kind.position, false) != nullptr);
}

void frmMain::showFormulas(const std::vector<FormulaRecord>& formulas) {
    m_formulaCount = int(formulas.size());
    MSFlexGrid2->hide();
    m_rowIdx = formulagrid::fill(*MSFlexGrid2->gridModel(), m_profile, formulaGridContext(), formulas,
                                 m_session->formulaState());
    MSFlexGrid2->show();
    if (MSFlexGrid2->rows() >= formulagrid::kScrollRows - 1)
        MSFlexGrid2->setTopRow(MSFlexGrid2->rows() - 1);
}

void frmMain::AddGongshiZhonglei() {
    const std::vector<FormulaRecord> formulas = m_session->currentFormulas();
    m_formulaCount = int(formulas.size());
    MSFlexGrid2->hide();
    m_rowIdx = formulagrid::refillRows(*MSFlexGrid2->gridModel(), formulaGridContext(), formulas,
                                       m_session->formulaState());
    MSFlexGrid2->show();
    if (MSFlexGrid2->rows() >= formulagrid::kScrollRows - 1)
        MSFlexGrid2->setTopRow(MSFlexGrid2->rows() - 1);
}

void frmMain::AddGongshiCsZhonglei() {
    const std::vector<FormulaRecord> formulas = m_session->currentFormulas();
    m_formulaCount = int(formulas.size());
    m_session->computeCalcValues(formulas);
    formulagrid::writeHeldStatistics(*MSFlexGrid2->gridModel(), formulaGridContext(), m_rowIdx,
                                     m_session->formulaState());
    MSFlexGrid2->show();
    if (m_formulaCount >= formulagrid::kScrollRows)
        MSFlexGrid2->setTopRow(MSFlexGrid2->rows() - 1);
}

void frmMain::Yansuan() {
    const BusyPointer busy;
    m_session->verify();
}

void frmMain::showVerification(EvaluationRun& run) {
    writeFormulaRows(*MSFlexGrid2->gridModel(), run, m_rowIdx, m_session->kind().table, m_session->killMode(),
                     m_session->formulaState());
    showResultColumns(*MSFlexGrid1->gridModel(), run);
}

void frmMain::ArrGs() {
    m_session->writeBackStatistics();
}

void frmMain::showRenumbering(const QString& table, const QHash<int, int>& renumbered) {
    if (table != m_session->kind().table) return;
    // The listed formulas follow their new numbers.
    formulagrid::renumberRows(*MSFlexGrid2->gridModel(), m_rowIdx, renumbered);
}

void frmMain::tabClicked() {
    m_showChinese = !m_showChinese;
    TabStrip1->setCurrentIndex(m_showChinese ? 0 : 1);
    AddGongshi();
}

void frmMain::AddHaoma() {
    m_session->reloadHistory();
}

void frmMain::showHistory(const QString& error) {
    // Until the history can be read again, the one shown stays and nothing is verified.
    if (!error.isEmpty())
        dlg::MsgBox(QStringLiteral("无法读取历史记录：\n") + error, dlg::Buttons::OK, dlg::Icon::Critical);
    m_highlight = highlightedColumns(m_profile, m_session->kind().position, m_session->kind().direct);

    const HistoryGridLayout layout = historyGridLayout(m_profile, m_session->historyByIssue().count(),
                                                       m_formulaCount, Check1->isChecked());
    MSFlexGrid1->setRedraw(false);
    m_resultPage = 0;
    applyHistoryGridLayout(*MSFlexGrid1->gridModel(), layout);
    MSFlexGrid1->setRedraw(true);
    MSFlexGrid1->gridModel()->refresh();
    MSFlexGrid1->setMinimumWidth(MSFlexGrid1->fullWidth(m_profile.positions));
    if (MSFlexGrid1->rows() >= kScrollToEndRows)
        MSFlexGrid1->setTopRow(MSFlexGrid1->rows() - 1);
    QihaoXianshi();
}

void frmMain::QihaoXianshi() {
    const History& history = m_session->historyByIssue();
    if (history.isEmpty()) return;
    Text3->setText(history.issues().last());
    const QString next = nextIssue(history, m_profile);
    if (!next.isEmpty())
        Text1->setText(next);
}

// ---------------------------------------------------------------- entry row

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text3 && event->type() == QEvent::FocusIn) {
        Option5[1]->setChecked(true);
    } else if (watched == Text4 && event->type() == QEvent::FocusOut) {
        reformatDateBox();
    } else if (event->type() == QEvent::FocusIn && watched == txtIpt[1]) {
        for (int i = 1; i <= m_profile.positions; ++i)
            txtIpt[size_t(i)]->clear();
    } else if (event->type() == QEvent::KeyPress) {
        for (int i = 1; i <= m_profile.positions; ++i)
            if (watched == txtIpt[size_t(i)])
                return numberBoxKey(i, static_cast<QKeyEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

// A box takes the entry form's characters, then the focus moves on; the
// last box, once full, stores the draw. A full last box starts afresh.
bool frmMain::numberBoxKey(int box, QKeyEvent* key) {
    const QString typed = key->text();
    const bool digit = typed.size() == 1 && typed[0] >= QLatin1Char('0') && typed[0] <= QLatin1Char('9');
    const int boxChars = m_profile.procedures.entry.boxChars;
    QLineEdit* edit = txtIpt[size_t(box)];
    if (box < m_profile.positions) {
        if (!digit)
            return false;
        edit->insert(typed);
        if (edit->text().size() >= boxChars) txtIpt[size_t(box) + 1]->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (digit) {
        if (edit->text().size() >= boxChars)
            edit->setText(typed);
        else
            edit->insert(typed);
        if (edit->text().size() >= boxChars) enterDraw();
    }
    scrollHistoryToEnd();
    return digit;
}

void frmMain::enterDraw() {
    if (!m_profile.procedures.deriveDraw) {
        dlg::MsgBox(QStringLiteral("本程序尚不能录入开奖号码，这一期没有保存。"), dlg::Buttons::OK,
                    dlg::Icon::Exclamation, QStringLiteral("无法录入"));
        return;
    }
    QStringList boxes;
    for (int i = 1; i <= m_profile.positions; ++i)
        boxes << txtIpt[size_t(i)]->text();
    const QString issue = Text1->text().trimmed();
    const QString dateText = Text4 ? Text4->text() : QString();
    if (const auto problem = checkTypedDraw(m_profile, issue, dateText, boxes, m_session->historyByIssue())) {
        dlg::MsgBox(problem->message, dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("输入有误"));
        QWidget* target = problem->box == 0    ? static_cast<QWidget*>(Text1)
                          : problem->box == -1 ? static_cast<QWidget*>(Text4)
                                               : static_cast<QWidget*>(txtIpt[size_t(problem->box)]);
        target->setFocus(Qt::OtherFocusReason);
        // Box 1 empties the row as it takes the focus; a refused draw keeps it.
        for (int i = 1; i <= m_profile.positions; ++i)
            txtIpt[size_t(i)]->setText(boxes[i - 1]);
        return;
    }
    const std::optional<QDate> date = Text4 ? readDateBox(dateText, m_profile) : std::nullopt;
    std::vector<int> digits;
    for (const QString& b : boxes)
        digits.push_back(b.toInt());
    QString error;
    const DrawDate drawDate = date ? DrawDate{date->year(), date->month(), date->day()} : DrawDate{};
    if (!m_session->appendDraw(issue, drawDate, digits, &error)) {
        dlg::MsgBox(QStringLiteral("这一期没有保存：无法写入数据库。\n") + error, dlg::Buttons::OK,
                    dlg::Icon::Critical, QStringLiteral("保存失败"));
        return;
    }
    {
        const BusyPointer busy;
        MSFlexGrid1->hide();
        m_session->refreshHistory();
    }
    if (date) Text4->setText(writeDateBox(stepDrawDate(*date, m_profile), m_profile));
    txtIpt[1]->setFocus(Qt::OtherFocusReason);
    // The focus rule empties the boxes; do it here too when the window is not active.
    for (int i = 1; i <= m_profile.positions; ++i)
        txtIpt[size_t(i)]->clear();
    MSFlexGrid1->show();
}

void frmMain::scrollHistoryToEnd() {
    if (MSFlexGrid1->rows() >= kScrollToEndRows)
        MSFlexGrid1->setTopRow(MSFlexGrid1->rows() - 1);
}

void frmMain::reformatDateBox() {
    if (const auto date = readDateBox(Text4->text(), m_profile))
        Text4->setText(writeDateBox(*date, m_profile));
}

// ---------------------------------------------------------------- history grid

void frmMain::historyMouseUp(Qt::MouseButton button, int row) {
    if (row >= 1 && row < MSFlexGrid1->rows()) {
        MSFlexGrid1->setCol(0);
        bool ok = false;
        const qint32 issue = MSFlexGrid1->textMatrix(row, 0).right(10).toInt(&ok);
        if (ok)
            m_selectedIssue = issue;
    }
    if (button == Qt::RightButton)
        mnuLsgl->popup(QCursor::pos());
}

// ---------------------------------------------------------------- typed formula

void frmMain::takeKillMode(bool kill) {
    if (m_session->killMode() == kill) return;
    m_session->setKillMode(kill);
    const QSignalBlocker b0(Option2[0]);
    const QSignalBlocker b1(Option2[1]);
    Option2[kill ? 0 : 1]->setChecked(true);
}

void frmMain::addTypedFormula() {
    if (Text2->text().isEmpty()) {
        dlg::MsgBox(QStringLiteral("请在左边文本框输入需要添加的公式"), dlg::Buttons::OK, dlg::Icon::None,
                    QStringLiteral("添加公式失败"));
        Text2->setFocus(Qt::OtherFocusReason);
        return;
    }
    const ParsedFormula parsed = ParseFormulaText(m_profile, Text2->text());
    const FormulaKind& current = m_session->kind();
    const QString table =
        formulaKindTable(m_profile, parsed, FormulaSource::Typed, {current.position, current.direct, current.table});
    if (table.isEmpty()) {
        dlg::MsgBox(QStringLiteral("公式文本文件中含有无法识别公式，无法添加到软件"), dlg::Buttons::OK,
                    dlg::Icon::None, QStringLiteral("无法识别公式"));
        return;
    }
    // A formula is stored only when it can be computed.
    const CompiledFormula& compiled = m_session->cache().get(parsed.expression);
    if (!compiled.isValid()) {
        dlg::MsgBox(QStringLiteral("公式中含有无法识别的内容：") + compiled.errorText(), dlg::Buttons::OK,
                    dlg::Icon::None, QStringLiteral("无法识别公式"));
        return;
    }
    const bool kill = parsed.kill.value_or(m_session->killMode());
    FormulaRecord record;
    record.bolKill = kill;
    record.gongshi = parsed.expression;
    record.gongshiCN = parsed.displayText;
    QString error;
    FormulaStore store(m_session->formulaDb().db(), m_profile);
    const int idx = store.append(table, record, &error);
    if (idx == 0) {
        dlg::MsgBox(QStringLiteral("公式没有添加：") + error, dlg::Buttons::OK, dlg::Icon::Exclamation,
                    QStringLiteral("添加公式失败"));
        return;
    }
    m_session->formulaState().setSelected(table, idx, true);
    Text2->clear();
    takeKillMode(kill);
    if (table != m_session->kind().table) {
        chooseKindOfTable(table);
        return;
    }
    const BusyPointer busy;
    MSFlexGrid1->hide();
    m_session->refreshAll();
    MSFlexGrid1->show();
}

void frmMain::chooseKindOfTable(const QString& table) {
    // The options run their own handlers, each with its refresh.
    if (const KindSpec* kind = m_profile.kindOfTable(table)) {
        optXing[size_t(kind->option)]->setChecked(true);
        if (opTDG[kind->play]) opTDG[kind->play]->setChecked(true);
    }
}
