// The preview "导入历史号码" of the draws read from a file or the clipboard,
// shown before anything is stored: every row read with its status (新, 已有,
// 冲突, 错误) and why, the counts of each status and of the lines skipped, the
// serials missing between the draws read, the choice of sheet and of the
// columns holding the issue, the date and the first number, and whether the
// file's numbers replace those stored under the same issues. 导入 hands the
// reading back to its owner, which stores it; nothing is stored here.
#pragma once

#include "history/historyImport.h"
#include "platform/tableFile.h"

#include <QDialog>

class FlexGrid;
class History;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
struct GameProfile;

class frmDaoru : public QDialog {
    Q_OBJECT
public:
    // A preview of draws of `profile` against `stored`, both of which must
    // outlive it; empty until a source is set or pasted.
    frmDaoru(const GameProfile& profile, const History& stored, QWidget* owner);
    ~frmDaoru() override;

    // Reads the draws of `table`, the file `source` (its name is shown), on
    // its first sheet that holds draws. False, the user told, when no sheet
    // holds a row that reads as a draw. A source most of whose rows are
    // errors is said not to look like the game's draws, before it shows.
    bool setSource(const tablefile::Table& table, const QString& source);
    // cmdNiantie: the table or text on the clipboard in place of the source,
    // as setSource() takes a file; false, the source kept, when the
    // clipboard holds no draws.
    bool pasteClipboard();

    const ImportReading& reading() const { return m_reading; }
    // chkTihuan: the 冲突 rows are stored too, their numbers replacing the stored ones.
    bool replaceConflicts() const;

protected:
    // 导入: with the box on and conflicts read, asks first (否 the default).
    void accept() override;

private:
    // The sheets of a new source in cboSheet, its first sheet with draws read;
    // false, the source kept and nothing said, when no sheet holds a draw.
    bool takeTable(const tablefile::Table& table, const QString& source);
    void sheetChosen(int index);
    // Reads the chosen sheet with the columns chosen, and shows the reading.
    void reread();
    // The column boxes for a sheet whose widest row has `cells` cells, each on 自动.
    void fillColumnChoices(int cells);
    ImportColumns chosenColumns() const;
    void showReading();
    void showCounts();
    void updateImportButton();
    int gridColumns() const;

    const GameProfile& m_profile;
    const History& m_stored;
    tablefile::Table m_table;
    ImportReading m_reading;

    QLabel* lblWenjian = nullptr;  // the source and its encoding
    QComboBox* cboSheet = nullptr; // several sheets or tables only
    QLabel* lblSheet = nullptr;
    QComboBox* cboQihao = nullptr; // 期号列
    QComboBox* cboRiqi = nullptr;  // 日期列; none where the game keeps no date
    QComboBox* cboHaoma = nullptr; // 第一个号码列
    QLabel* lblLie = nullptr;      // says when the columns were a guess
    FlexGrid* MSFlexGrid1 = nullptr;
    QLabel* lblTongji = nullptr;  // the counts
    QLabel* lblQueshao = nullptr; // the gaps
    QLabel* lblTishi = nullptr;   // the file does not look like this game's draws
    QPushButton* cmdNiantie = nullptr;
    QCheckBox* chkTihuan = nullptr;
    QPushButton* cmdDaoru = nullptr;
    QPushButton* cmdQuxiao = nullptr;
};
