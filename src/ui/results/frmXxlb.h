// The detailed list window "详细结果列表": the formulas behind the votes of the
// last chosen-formula calculation, as the formula grid showed them, and their
// export to "gongshi.xlsx" in the program folder.
#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

class FlexGrid;
class QPushButton;

class frmXxlb : public QDialog {
    Q_OBJECT
public:
    // `rows`: formula-grid columns 1 to 5 (1 to 4) of each listed formula, in
    // a list of `columns` columns (writeDetailGrid).
    frmXxlb(const std::vector<QStringList>& rows, const QString& folder, QWidget* parent = nullptr,
            int columns = 6);

private:
    // Command1's Click.
    void exportData();

    QString m_folder;
    FlexGrid* MSFlexGrid1 = nullptr;
    QPushButton* Command1 = nullptr;
};
