/*
 * Creates the controls of the main window's panels, gives them object names and start values from
 * the game profile, and keeps pointers to them in the panel objects. The build methods return a
 * box, control or layout for the caller to place, while the menu builders only fill members.
 * Clicks are not handled here; the window's handlers reach the controls through those members, so
 * a panel must be built before they run. The trend actions are made with the entry row and shared
 * with the history menu, so both must exist before addTrendItems is called. Qt's parent ownership
 * deletes the widgets, and no method here frees them.
 */
#include "ui/main/mainPanels.h"

#include "app/settingsMenu.h"
#include "evaluation/pagedVerify.h"
#include "formulas/formulaGrid.h"
#include "model/gameProfile.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A box without margins whose layout places its controls.
template <class Layout> std::pair<QWidget*, Layout*> plainBox(QWidget* parent) {
    // Constructing the layout on the box installs it there, so the box owns it and the caller has
    // only the box to place.
    auto* box = new QWidget(parent);
    auto* layout = new Layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    return {box, layout};
}

// The object name is kept apart from the caption, so wording and shortcut letters can change
// without affecting a lookup by name. The menu becomes the action's parent.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// ---------------------------------------------------------------- entry row

QWidget* EntryRow::build(QWidget* parent, const GameProfile& profile) {
    // The row's controls stand in the grid's second row, one a column; the
    // first holds the caption and, over the online update of the draws,
    // 走势统计, where the row itself has no room to spare in every game. The
    // button takes the height of the caption and the gap below it, so the
    // row stays where it was.
    auto [box, grid] = plainBox<QGridLayout>(parent);
    // The gap must be read before the spacing is set to zero, because the height of cmdZoushi is
    // worked out from it further down.
    const int gap = grid->verticalSpacing();
    grid->setVerticalSpacing(0);
    int column = 0;
    // Each call takes the next column of the second row, so the order of the calls is the order on
    // screen. Inserting a control shifts those after it without any renumbering.
    auto put = [&](QWidget* w) { grid->addWidget(w, 1, column++); };
    auto addEdit = [&](const QString& label, const QString& name, int width) {
        put(new QLabel(label, box));
        auto* edit = named(new QLineEdit(box), name);
        edit->setFixedWidth(width);
        put(edit);
        return edit;
    };
    Text1 = addEdit(QStringLiteral("期号："), QStringLiteral("Text1"), 80);
    Text1->setText(profile.startIssue);
    // Text4 is created just for games with a date box; code that uses it has to allow for the
    // others.
    if (profile.procedures.entry.hasDateBox)
        Text4 = addEdit(QStringLiteral("日期："), QStringLiteral("Text4"), 90);
    put(new QLabel(QStringLiteral("开奖号："), box));
    // The boxes are indexed by position from 1, and slot 0 stays null. Five positions give six
    // entries, with boxes in slots 1 to 5, so a loop over the whole vector must skip the first.
    txtIpt.assign(size_t(profile.positions) + 1, nullptr);
    for (int i = 1; i <= profile.positions; ++i) {
        // The plus sign takes a column of its own before the box with this number. With seven
        // positions and the value 7 it stands between the sixth and seventh boxes; a value outside
        // the positions gives no sign.
        if (i == profile.procedures.entry.boxAfterPlus) put(new QLabel(QStringLiteral("+"), box));
        auto* edit = named(new QLineEdit(box), arrayName("txtIpt", i));
        edit->setFixedWidth(26);
        edit->setAlignment(Qt::AlignCenter);
        put(edit);
        txtIpt[size_t(i)] = edit;
    }
    // An empty column takes the spare width and pushes the buttons to the right. With three
    // positions, no date box and no plus sign, the labels and boxes fill columns 0 to 5 and this
    // is column 6; the caption then spans seven columns and the buttons start in column 7.
    const int stretch = column++;
    grid->setColumnStretch(stretch, 1);
    auto* caption = new QLabel(QStringLiteral("手工输入已经开出的历史号码记录下一期:"), box);
    grid->addWidget(caption, 0, 0, 1, stretch + 1, Qt::AlignTop);
    cmdZoushi = namedButton(box, "cmdZoushi", QStringLiteral("走势统计(&Z)"));
    mnuZoushiLst = named(new QMenu(QStringLiteral("走势统计"), cmdZoushi), QStringLiteral("mnuZoushiLst"));
    // The handler connected below takes the first action of this menu without testing for an empty
    // list, so at least one item has to remain.
    mnuZoushi = menuItem(mnuZoushiLst, "mnuZoushi", QStringLiteral("号码走势图(&T)"));
    mnuYilou = menuItem(mnuZoushiLst, "mnuYilou", QStringLiteral("遗漏统计(&Y)"));
    mnuCanshuZs = menuItem(mnuZoushiLst, "mnuCanshuZs", QStringLiteral("参数走势(&C)"));
    cmdZoushi->setMenu(mnuZoushiLst);
    // Opened by Alt+Z as by a click, the menu comes with its first item
    // chosen, so that Enter or the arrows go on from there.
    QObject::connect(mnuZoushiLst, &QMenu::aboutToShow, mnuZoushiLst,
                     [menu = mnuZoushiLst] { menu->setActiveAction(menu->actions().constFirst()); });
    // A caption 15 pixels high and a gap of 6 give a button of 21. The gap can be negative when
    // the style has no uniform spacing, and then counts as zero.
    cmdZoushi->setFixedHeight(caption->sizeHint().height() + std::max(gap, 0));
    // The column is used without being advanced, so Command21, put next, lands directly below this
    // button.
    grid->addWidget(cmdZoushi, 0, column, Qt::AlignLeft | Qt::AlignTop);
    Command21 = namedButton(box, "Command21", profile.procedures.texts.onlineButtonCaption);
    Command21->setToolTip(QStringLiteral("从官方服务器更新历史号码"));
    // A game without an online source keeps the button, greyed out, so the columns of the row stay
    // the same.
    Command21->setEnabled(profile.procedures.online.has_value());
    put(Command21);
    cmdGsgx = namedButton(box, "cmdGsgx", QStringLiteral("公式在线更新（&W)"));
    cmdGsgx->setEnabled(!profile.procedures.formulaUpdateFile.isEmpty());
    put(cmdGsgx);
    return box;
}

// ---------------------------------------------------------------- kind choice

QWidget* KindChoice::build(QWidget* parent, const GameProfile& profile) {
    auto [box, layout] = plainBox<QHBoxLayout>(parent);
    auto* positions = new QGroupBox(profile.kindChoiceCaption, box);
    auto* pl = new QGridLayout(positions);
    // Options count from 1, with slot 0 left null, while the captions count from 0: option 1 shows
    // caption 0. A caption missing from the list comes out blank instead of being read out of
    // range.
    optXing.assign(size_t(profile.kindOptions()) + 1, nullptr);
    for (int k = 1; k <= profile.kindOptions(); ++k) {
        optXing[size_t(k)] =
            named(new QRadioButton(profile.optionCaptions.value(k - 1), positions), arrayName("optXing", k));
        pl->addWidget(optXing[size_t(k)], 0, k - 1);
    }
    layout->addWidget(positions, 1);
    // The start position indexes the buttons directly, so it must lie between 1 and the number of
    // options; 0 would hit the null slot.
    optXing[size_t(profile.startPosition)]->setChecked(true);
    // Games without plays stop here, and the opTDG buttons are not created for them.
    if (!profile.hasPlays()) return box;
    auto* plays = new QGroupBox(QStringLiteral("玩法选择"), box);
    auto* yl = new QHBoxLayout(plays);
    for (int i = 0; i < 2; ++i) {
        opTDG[i] = named(new QRadioButton(profile.playCaptions.value(i), plays), arrayName("opTDG", i));
        yl->addWidget(opTDG[i]);
    }
    layout->addWidget(plays);
    opTDG[profile.startPlay]->setChecked(true);
    // Whether the second play exists depends on the position. This sets the state for the start
    // position; a later change of position needs the same test again.
    opTDG[1]->setEnabled(profile.hasGroupPlay(profile.startPosition));
    return box;
}

int KindChoice::chosenOption() const {
    return firstChecked(optXing, 1, 1);
}

// ---------------------------------------------------------------- evaluation options

QWidget* OptionsRow::build(QWidget* parent, const GameProfile& profile) {
    auto [box, layout] = plainBox<QGridLayout>(parent);
    int slot = 0;
    // Builds one frame with two radio buttons and returns its inner layout, so that a caller can
    // add a further control to the frame. Buttons exclude one another within their parent, which
    // is why each pair has a group box of its own. The array is taken by reference and must have
    // exactly two slots.
    auto pair = [&](const QString& frame, const char* name, QRadioButton*(&buttons)[2], const QString& a,
                    const QString& b) {
        auto* group = new QGroupBox(frame, box);
        auto* gl = new QHBoxLayout(group);
        const QString captions[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            buttons[i] = named(new QRadioButton(captions[i], group), arrayName(name, i));
            gl->addWidget(buttons[i]);
        }
        // The first button is the start choice. It is checked before the panel is returned, so
        // handlers the caller connects afterwards do not see this change.
        buttons[0]->setChecked(true);
        layout->addWidget(group, 0, slot);
        ++slot;
        return gl;
    };
    // The order of the two captions fixes what the index means: 杀 is button 0 and 生 is button 1.
    // Swapping them would reverse the choice for code that reads the buttons by index.
    pair(QStringLiteral("生杀"), "Option2", Option2, QStringLiteral("杀"), QStringLiteral("生"));
    pair(QStringLiteral("计算方法"), "Option6", Option6, QStringLiteral("最优公式法"),
         QStringLiteral("计算选中公式"));
    // The frame's layout is kept because the issue box Text3 joins the two buttons inside it.
    auto* target = pair(QStringLiteral("计算/验算选择"), "Option5", Option5, QStringLiteral("计算下期结果"),
                        QStringLiteral("验证历史结果"));
    Text3 = named(new QLineEdit(box), QStringLiteral("Text3"));
    Text3->setFixedWidth(90);
    Text3->setText(profile.startIssue);
    target->addWidget(Text3);
    return box;
}

// ---------------------------------------------------------------- history panel

QCheckBox* HistoryPanel::buildSwitch(QWidget* parent) {
    // The check box is put into no layout here; the caller has to place it.
    Check1 =
        named(new QCheckBox(QStringLiteral("历史列表显示公式各期验算结果(时间较长，请耐性等待...)"), parent),
              QStringLiteral("Check1"));
    return Check1;
}

QWidget* HistoryPanel::buildExportRow(QWidget* parent) {
    auto [box, row] = plainBox<QHBoxLayout>(parent);
    cmdLsdcTxt = namedButton(box, "cmdLsdcTxt", QStringLiteral("历史号码导出文本文件(&X)"));
    // Alt+I is the parameter card's (Command4); H is the free letter next to it.
    cmdDaoru = namedButton(box, "cmdDaoru", QStringLiteral("导入历史号码(&H)"));
    cmdDcexl = namedButton(box, "cmdDcexl", QStringLiteral("导出列表到Excel"));
    exportProgress = named(new QProgressBar(box), QStringLiteral("exportProgress"));
    exportProgress->setTextVisible(false);
    // While hidden the bar takes no room in the row; once shown it gets the spare width to the
    // right of the buttons.
    exportProgress->hide();
    row->addWidget(cmdLsdcTxt);
    row->addWidget(cmdDaoru);
    row->addWidget(cmdDcexl);
    row->addWidget(exportProgress, 1);
    return box;
}

// The grid and the scroll bar are children of the parent at once, but the returned layout belongs
// to nobody until the caller installs it or adds it to another one.
QLayout* HistoryPanel::buildGrid(QWidget* parent) {
    MSFlexGrid1 = named(new FlexGrid(parent), QStringLiteral("MSFlexGrid1"));
    registerWheelGrid(MSFlexGrid1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->gridModel()->setCompactPalette(resultPalette(), resultTextPalette());
    // Pages of 500 formula columns: the arrows step 500, the track 1, and a
    // drag changes the page only when it ends.
    HScroll1 = named(new QScrollBar(Qt::Horizontal, parent), QStringLiteral("HScroll1"));
    // The value is the number of the page's first formula, counted from 1, so the arrows go 1,
    // 501, 1001. The range starts as a single page; Check1Click sets the maximum from the number
    // of formulas.
    HScroll1->setRange(1, 1);
    HScroll1->setSingleStep(kPageSize);
    HScroll1->setPageStep(1);
    HScroll1->setTracking(false);
    auto* layout = new QVBoxLayout;
    layout->addWidget(HScroll1);
    layout->addWidget(MSFlexGrid1, 1);
    return layout;
}

// The menu is made a child of the owner but is not shown or attached to anything here.
void HistoryPanel::buildMenu(QWidget* owner) {
    mnuLsgl = named(new QMenu(QStringLiteral("历史管理"), owner), QStringLiteral("mnuLsgl"));
    mnuDcls = menuItem(mnuLsgl, "mnuDcls", QStringLiteral("导出历史号码(&O)"));
    mnuDaoru = menuItem(mnuLsgl, "mnuDaoru", QStringLiteral("导入历史号码(&I)"));
    mnuNiantie = menuItem(mnuLsgl, "mnuNiantie", QStringLiteral("从剪贴板导入历史号码(&V)"));
    mnuDlAll = menuItem(mnuLsgl, "mnuDlAll", QStringLiteral("删除所有历史(&A）"));
    mnuDlzd = menuItem(mnuLsgl, "mnuDlzd", QStringLiteral("删除到选定期(&D)"));
    mnuEszhzd = menuItem(mnuLsgl, "mnuEszhzd", QStringLiteral("删除最后指定数量期历史(&E)"));
}

void HistoryPanel::addTrendItems(const EntryRow& entry) {
    mnuLsgl->addSeparator();
    // These are the same action objects as in the menu of cmdZoushi, not copies, so one connection
    // or a change of state serves both menus. Their letters T, Y and C do not clash with those of
    // the items above.
    mnuLsgl->addActions({entry.mnuZoushi, entry.mnuYilou, entry.mnuCanshuZs});
}

// ---------------------------------------------------------------- command rows

QWidget* CommandRows::buildSettingsRow(QWidget* parent) {
    auto [box, grid] = plainBox<QGridLayout>(parent);
    Command9 = namedButton(box, "Command9", QStringLiteral("软件设置(&T)"));
    Command3 = namedButton(box, "Command3", QStringLiteral("删除最后历史(&D)"));
    // Plain character pointers suffice because the table holds literals. Names and keys are ASCII
    // and read as Latin-1; captions and titles hold Chinese text and must be read as UTF-8.
    struct Doc {
        const char* name;
        const char* caption;
        const char* key;
        const char* what;
    };
    // The last two fields correspond to the arguments of frmMain::openDocumentation, which stores
    // the address under the key. Changing a key would leave an address stored under the old one
    // unread.
    static const Doc docs[] = {
        {"Command139", "幻灯图示说明下载(&P)", "DocSlidesUrl", "幻灯图示说明"},
        {"Command18", "使用说明文档下载(&L)", "DocManualUrl", "使用说明文档"},
        {"Command6", "演示说明录像下载(&M)", "DocVideoUrl", "演示说明录像"},
    };
    grid->addWidget(Command9, 0, 0);
    grid->addWidget(Command3, 0, 1);
    int column = 0;
    for (const Doc& d : docs) {
        QPushButton* b = namedButton(box, d.name, QString::fromUtf8(d.caption));
        // Entries are appended, so calling this method a second time would list the documents
        // twice.
        documentation.push_back({b, QString::fromLatin1(d.key), QString::fromUtf8(d.what)});
        grid->addWidget(b, 1, column);
        ++column;
    }
    // It stands in the first row but is created after the document buttons. Qt's default tab order
    // follows creation, so the Tab key reaches it last.
    Command4 = namedButton(box, "Command4", QStringLiteral("公式参数对照说明(&I)"));
    grid->addWidget(Command4, 0, 2);
    return box;
}

QWidget* CommandRows::buildCalculateButton(QWidget* parent) {
    auto [box, layout] = plainBox<QHBoxLayout>(parent);
    Command23 = namedButton(box, "Command23", QStringLiteral("计算公式(&C)"));
    layout->addWidget(Command23);
    cmdTouzhu = namedButton(box, "cmdTouzhu", QStringLiteral("投注缩水(&S)"));
    cmdTouzhu->setToolTip(QStringLiteral("把所选号码变成投注，按条件缩水，计算注数和金额并回测"));
    layout->addWidget(cmdTouzhu);
    // The trailing stretch takes the spare width and keeps both buttons at the left.
    layout->addStretch(1);
    return box;
}

QWidget* CommandRows::buildPastResultsButton(QWidget* parent) {
    auto [box, layout] = plainBox<QVBoxLayout>(parent);
    // Without spacing the thin progress bar sits directly under its button.
    layout->setSpacing(0);
    Command12 = namedButton(box, "Command12", QStringLiteral("公式往期位置值结果列表"));
    layout->addWidget(Command12);
    ProgressBar1 = named(new QProgressBar(box), QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(8);
    // Hidden until Command12Click sets its range and shows it for the length of the run.
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);
    return box;
}

void CommandRows::buildSetupMenu(QWidget* owner, const GameProfile& profile) {
    mnuSetup = named(new QMenu(QStringLiteral("设置"), owner), QStringLiteral("mnuSetup"));
    // The function calls itself for submenus, which a plain auto lambda cannot do by name; hence
    // std::function. It captures itself by reference, which holds because the calls finish before
    // this method returns.
    std::function<void(QMenu*, const std::vector<SetupMenuItem>&)> add =
        [&](QMenu* menu, const std::vector<SetupMenuItem>& items) {
            for (const SetupMenuItem& item : items) {
                switch (item.kind) {
                case SetupMenuItem::Kind::Separator:
                    menu->addSeparator();
                    break;
                case SetupMenuItem::Kind::SubMenu: {
                    QMenu* sub = menu->addMenu(item.caption);
                    sub->setObjectName(item.name);
                    // The submenu is filled completely before the next item of this level is
                    // added, so nesting may go to any depth the item list has.
                    add(sub, item.children);
                    break;
                }
                case SetupMenuItem::Kind::Action: {
                    QAction* a = menu->addAction(item.caption);
                    a->setObjectName(item.name);
                    a->setCheckable(item.checkable);
                    // Actions from all levels land in one flat map, so their names must be unique:
                    // a second one with the same name would replace the first. updateSetupChecks
                    // finds the actions here by name, and setupItemTriggered compares those names,
                    // so they are keys as well as labels.
                    setupActions.insert(item.name, a);
                    break;
                }
                }
            }
        };
    add(mnuSetup, setupMenuItems(profile));
}

// ---------------------------------------------------------------- formula panel

QWidget* FormulaPanel::build(QWidget* parent, QWidget* menuOwner) {
    auto [box, layout] = plainBox<QVBoxLayout>(parent);
    auto* entry = new QHBoxLayout;
    Text2 = named(new QLineEdit(box), QStringLiteral("Text2"));
    entry->addWidget(Text2, 1);
    Command1 = namedButton(box, "Command1", QStringLiteral("添加所输公式(&A)"));
    entry->addWidget(Command1);
    layout->addLayout(entry);
    // Tab 0 is the Chinese display and tab 1 the English one. Qt makes the first tab added the
    // current one, so the panel starts in Chinese.
    TabStrip1 = named(new QTabBar(box), QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("公式中文显示"));
    TabStrip1->addTab(QStringLiteral("公式英文显示"));
    // The line on chance stands beside the tabs, taking no row of the grid's.
    auto* tabs = new QHBoxLayout;
    tabs->addWidget(TabStrip1);
    lblChance = named(new QLabel(box), QStringLiteral("lblChance"));
    lblChance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label takes the width left over by the tabs, which lets its right alignment reach the
    // panel's edge.
    tabs->addWidget(lblChance, 1);
    layout->addLayout(tabs);
    MSFlexGrid2 = named(new FlexGrid(box), QStringLiteral("MSFlexGrid2"));
    registerWheelGrid(MSFlexGrid2);
    MSFlexGrid2->setToolTip(
        QStringLiteral("双击参数列可以以该参数次序排序，单击鼠标右键可以打开此表功能扩展菜单"));
    MSFlexGrid2->setMinimumWidth(520);
    // Formulas can be far longer than the 公式 column; cut, they leave the
    // statistics beside them in view.
    MSFlexGrid2->setColKeepsWidth(1, true);
    for (int c = 0; c < formulagrid::kCols; ++c)
        MSFlexGrid2->setHeaderToolTip(c, formulagrid::headerToolTip(c));
    layout->addWidget(MSFlexGrid2, 1);
    layout->addWidget(buildCommands(box, menuOwner));
    return box;
}

// The buttons belong to the panel's box, but the context menu is made a child of menuOwner, which
// is why both are passed in.
QWidget* FormulaPanel::buildCommands(QWidget* parent, QWidget* menuOwner) {
    auto [box, layout] = plainBox<QGridLayout>(parent);
    // The last two arguments are the row and the column; the buttons fill two rows of four.
    Command10 = gridButton(layout, box, "Command10", QStringLiteral("读取公式文本(N)"), 0, 0);
    Command11 = gridButton(layout, box, "Command11", QStringLiteral("所有类公式中文导出"), 0, 1);
    Command20 = gridButton(layout, box, "Command20", QStringLiteral("所选类公式中文导出"), 0, 2);
    Command7 = gridButton(layout, box, "Command7", QStringLiteral("公式过滤设置"), 0, 3);
    Command5 = gridButton(layout, box, "Command5", QStringLiteral("反选所有公式"), 1, 0);
    Command8 = gridButton(layout, box, "Command8", QStringLiteral("选中所有公式"), 1, 1);
    Command2 = gridButton(layout, box, "Command2", QStringLiteral("清空所有公式"), 1, 2);
    Command22 = gridButton(layout, box, "Command22", QStringLiteral("公式搜索(&F)"), 1, 3);
    for (QPushButton* b : {Command5, Command8, Command2})
        b->setToolTip(QStringLiteral("执行公式列表中序号为蓝色的公式"));

    mnuMang = named(new QMenu(QStringLiteral("管理"), menuOwner), QStringLiteral("mnuMang"));
    mnuExl = menuItem(mnuMang, "mnuExl", QStringLiteral("导出到EXCEL表格(&E)"));
    // mnuCulateClick takes its formula from m_clickedIdx, so that index has to be set before this
    // item is chosen; at zero the item does nothing.
    mnuCulate = menuItem(mnuMang, "mnuCulate", QStringLiteral("查询该公式历史计算式(&U)"));
    mnuDelGS = menuItem(mnuMang, "mnuDelGS", QStringLiteral("删除该公式(&D)"));
    mnuDelXzGS = menuItem(mnuMang, "mnuDelXzGS", QStringLiteral("删除选中所有公式(&C)"));
    mnuDelLst = menuItem(mnuMang, "mnuDelLst", QStringLiteral("删除最后公式(&E)"));
    mnuDelNXzGS = menuItem(mnuMang, "mnuDelNXzGS", QStringLiteral("删除未选中公式(&X)"));
    return box;
}
