// The preview "导入历史号码" of the draws read from a file or the clipboard,
// shown before anything is stored: every row read with its status (新, 已有,
// 冲突, 错误) and why, the counts of each status and of the lines skipped, the
// serials missing between the draws read, the choice of sheet and of the
// columns holding the issue, the date and the first number, and whether the
// file's numbers replace those stored under the same issues. 导入 hands the
// reading back to its owner, which stores it; nothing is stored here.
#pragma once

#include "history/historyImport.h"
#include "platform/flexGridModel.h"
#include "platform/tableFile.h"

#include <QDialog>

#include <atomic>
#include <functional>

class FlexGrid;
class History;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
struct GameProfile;

class frmDaoru : public QDialog {
    Q_OBJECT
public:
    // Runs `job` apart from the window's thread, showing a progress window
    // over `over` that says `label` and whose 停止, Esc and close box raise
    // the job's stop flag; false when the job was stopped.
    using Job = std::function<void(const std::atomic<bool>& stop)>;
    using RunApart = std::function<bool(QWidget* over, const QString& label, const Job& job)>;

    // A preview of draws of `profile` against `stored`, both of which must
    // outlive it; empty until a file is opened or a table pasted. Every
    // reading runs through `runApart`.
    frmDaoru(const GameProfile& profile, const History& stored, RunApart runApart, QWidget* owner);
    ~frmDaoru() override;

    // Reads the file at `path` and the draws of its first sheet that holds
    // draws. False, the user told why, when the file cannot be read or no
    // sheet holds a row that reads as a draw; false and nothing said when
    // the reading was stopped. A source that does not look like the game's
    // draws is said so before the preview shows.
    bool openFile(const QString& path);
    // cmdNiantie: the table or text on the clipboard in place of the source,
    // as openFile() takes a file; false, the source kept, when the
    // clipboard holds no draws or the reading was stopped.
    bool pasteClipboard();

    const ImportReading& reading() const { return m_reading; }
    // chkTihuan: the 冲突 rows are stored too, their numbers replacing the stored ones.
    bool replaceConflicts() const;

protected:
    // 导入: with the box on and conflicts read, asks first (否 the default).
    void accept() override;

private:
    // A new source read apart: its table and the reading of its first sheet
    // with draws, or why it cannot be taken.
    struct SourceReading {
        bool stopped = false;
        Expected<tablefile::Table> table = failure(QString());
        SheetReading opened;
    };
    // Reads a new source through `read` (the table it gives, or why not)
    // apart from the window's thread.
    SourceReading readSource(const QString& label, const std::function<Expected<tablefile::Table>(
                                                       const std::atomic<bool>& stop)>& read);
    // The sheets of a new source in cboSheet, its first sheet with draws
    // shown; false, the source kept and nothing said, when no sheet holds a
    // draw.
    bool takeSource(SourceReading& read, const QString& source, bool clipboard);
    void sheetChosen(int index);
    // Reads the chosen sheet with the columns chosen apart from the window's
    // thread, and shows the reading; a reading stopped keeps the one shown
    // and puts the choices back as they were.
    void reread();
    // Where a reading's progress shows: over the preview once it shows,
    // else over its owner.
    QWidget* progressOver();
    // The column boxes for a sheet whose widest row has `cells` cells, each on 自动.
    void fillColumnChoices(int cells);
    // Offers the columns up to `cells` that the boxes do not offer yet.
    void offerColumns(int cells);
    ImportColumns chosenColumns() const;
    void showReading();
    void showCounts();
    void updateImportButton();
    int gridColumns() const;
    // The parts of the window, each built with its controls and its layout.
    QHBoxLayout* buildSourceRow();
    QHBoxLayout* buildColumnChoices();
    void buildGrid();
    void buildNotes();
    QHBoxLayout* buildButtons();
    // The grid's cell at `row` (0: the header) and `col`.
    FlexGridModel::CellValue gridCell(int row, int col) const;

    const GameProfile& m_profile;
    const History& m_stored;
    RunApart m_runApart;
    tablefile::Table m_table;
    ImportReading m_reading;
    // The sheet and the column boxes' choices of the reading shown.
    int m_sheetRead = -1;
    int m_columnsRead[3] = {0, 0, 0};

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
