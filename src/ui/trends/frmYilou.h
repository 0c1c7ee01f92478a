// "遗漏统计": one row a number of each part with its figures over the newest
// draws, sorted by any column with a click on its header, heat by the rule
// the window states. Exports to "Yilou.xlsx" in the program folder, sheet
// 遗漏统计. Draws that cannot be read are named and left out. Modeless; Esc
// closes it; a reloaded history counts it anew.
#pragma once

#include "ui/trends/trendWindow.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class Session;

class frmYilou : public QWidget {
    Q_OBJECT
public:
    frmYilou(Session& session, QWidget* owner);

    QSize sizeHint() const override { return {900, 680}; }

    // The table as shown, sorted as the user sorted it.
    const QSortFilterProxyModel* table() const { return m_sorted; }

    enum Column {
        Part,
        Number,
        Appearances,
        Expected,
        Deviation,
        CurrentGap,
        LastGap,
        MaxGap,
        MeanGap,
        DueRatio,
        HeatColumn,
        ColumnCount
    };

private:
    void recount();
    void exportWorkbook();
    // The whole table, every row and column with the header, under its
    // caption line and the heat rule; what 保存图片 writes.
    trendwindow::Picture picture() const;

    Session& m_session;
    QComboBox* cboQishu = nullptr;
    QLabel* lblRule = nullptr;
    QLabel* lblWeidu = nullptr; // the draws left out
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdSaveImage = nullptr;
    QTableView* tblYilou = nullptr;
    QLabel* lblEmpty = nullptr; // in place of the table while there is no draw
    QStringList m_issues;       // the draws counted
    QStandardItemModel* m_rows = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
};
