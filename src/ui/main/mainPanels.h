// The main window's controls, grouped by what the window shows: the entry
// row, the kind choice, the evaluation options, the history panel, the
// command rows and the formula panel. Each panel builds its own widgets
// under their given names and holds them; frmMain owns the panels, places
// them and wires their signals to its handlers.
#pragma once

#include <QHash>
#include <QString>
#include <vector>

class FlexGrid;
struct GameProfile;
class QAction;
class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabBar;
class QWidget;

// The row for a new draw: its issue, date and number boxes, the trend
// windows' button and the two online updates.
struct EntryRow {
    QLineEdit* Text1 = nullptr;       // the issue
    QLineEdit* Text4 = nullptr;       // the date; none when the entry has no date box
    std::vector<QLineEdit*> txtIpt;   // 1..P, [0] unused
    QPushButton* cmdZoushi = nullptr; // drops the trend windows' menu
    QMenu* mnuZoushiLst = nullptr;
    QAction* mnuZoushi = nullptr;     // the trend chart
    QAction* mnuYilou = nullptr;      // the omission table
    QAction* mnuCanshuZs = nullptr;   // a parameter's course
    QPushButton* Command21 = nullptr; // the draws' online update
    QPushButton* cmdGsgx = nullptr;   // the formulas' online update

    QWidget* build(QWidget* parent, const GameProfile& profile);
};

// The kind choice: one option per position, the plays where the game has
// them, the start kind chosen.
struct KindChoice {
    std::vector<QRadioButton*> optXing; // 1..options, [0] unused
    QRadioButton* opTDG[2] = {};        // none when the game has no plays

    QWidget* build(QWidget* parent, const GameProfile& profile);
    // The position option checked, 1 when none is.
    int chosenOption() const;
};

// The evaluation options: kill or keep, the calculation method, and the
// target with the past issue it verifies.
struct OptionsRow {
    QRadioButton* Option2[2] = {}; // 杀, 生
    QRadioButton* Option6[2] = {}; // best formulas, chosen formulas
    QRadioButton* Option5[2] = {}; // next draw, a past issue
    QLineEdit* Text3 = nullptr;    // the past issue, proposed as the newest

    QWidget* build(QWidget* parent, const GameProfile& profile);
};

// The history grid with its page bar, the switch of its result columns and
// the row of its exports, and its context menu.
struct HistoryPanel {
    QCheckBox* Check1 = nullptr;
    QPushButton* cmdLsdcTxt = nullptr;
    QPushButton* cmdDaoru = nullptr; // imports draws from a file
    QPushButton* cmdDcexl = nullptr;
    QProgressBar* exportProgress = nullptr;
    QScrollBar* HScroll1 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    QMenu* mnuLsgl = nullptr;
    QAction* mnuDcls = nullptr;
    QAction* mnuDaoru = nullptr;   // imports draws from a file
    QAction* mnuNiantie = nullptr; // imports the draws of a table copied to the clipboard
    QAction* mnuDlAll = nullptr;
    QAction* mnuDlzd = nullptr;
    QAction* mnuEszhzd = nullptr;

    // The switch of the result columns.
    QCheckBox* buildSwitch(QWidget* parent);
    // The export buttons, the import beside them, and the exports' progress bar.
    QWidget* buildExportRow(QWidget* parent);
    // The page bar over the grid.
    QLayout* buildGrid(QWidget* parent);
    void buildMenu(QWidget* owner);
    // The trend windows' items close the menu.
    void addTrendItems(const EntryRow& entry);
};

// The rows of commands between the options and the formulas: settings,
// deletion of the newest draw and documentation, then the calculation and
// the per-issue vote list.
struct CommandRows {
    QPushButton* Command9 = nullptr;  // the settings menu
    QPushButton* Command3 = nullptr;  // deletes the newest draw
    QPushButton* Command4 = nullptr;  // the parameter card
    QPushButton* Command23 = nullptr; // calculates
    QPushButton* cmdTouzhu = nullptr; // 投注缩水: the bets of the numbers kept
    QPushButton* Command12 = nullptr; // the per-issue vote list
    QProgressBar* ProgressBar1 = nullptr;
    QMenu* mnuSetup = nullptr;
    QHash<QString, QAction*> setupActions; // the settings menu's items by name

    // A documentation button with the settings key of its address.
    struct Documentation {
        QPushButton* button;
        QString key;
        QString what;
    };
    std::vector<Documentation> documentation;

    QWidget* buildSettingsRow(QWidget* parent);
    QWidget* buildCalculateButton(QWidget* parent);
    QWidget* buildPastResultsButton(QWidget* parent);
    void buildSetupMenu(QWidget* owner, const GameProfile& profile);
};

// The formula panel: the typed formula, the display tabs, the formula grid,
// the library commands under it and the grid's context menu.
struct FormulaPanel {
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QLabel* lblChance = nullptr; // how many formulas of the kind beat chance
    FlexGrid* MSFlexGrid2 = nullptr;
    QPushButton* Command10 = nullptr; // the text import
    QPushButton* Command11 = nullptr; // every kind's export
    QPushButton* Command20 = nullptr; // the grid's export
    QPushButton* Command7 = nullptr;  // the filter
    QPushButton* Command5 = nullptr;  // inverts the choice
    QPushButton* Command8 = nullptr;  // chooses all
    QPushButton* Command2 = nullptr;  // clears every table
    QPushButton* Command22 = nullptr; // the search
    QMenu* mnuMang = nullptr;
    QAction* mnuExl = nullptr;
    QAction* mnuCulate = nullptr;
    QAction* mnuDelGS = nullptr;
    QAction* mnuDelXzGS = nullptr;
    QAction* mnuDelLst = nullptr;
    QAction* mnuDelNXzGS = nullptr;

    // `menuOwner` owns the context menu.
    QWidget* build(QWidget* parent, QWidget* menuOwner);

private:
    QWidget* buildCommands(QWidget* parent, QWidget* menuOwner);
};
