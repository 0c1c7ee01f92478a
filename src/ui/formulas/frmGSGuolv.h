// 公式过滤设置窗口: the ranges of rate and runs that the chosen formulas of
// the main window's grid are narrowed to, and how far above chance they must
// stand (超基准 above zero, a least Z值). Each showing fills the range boxes
// from the chosen formulas; 确定 applies them, hides the window and reports
// how many formulas stay chosen. Closing it filters nothing.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class FlexGridModel;
class FormulaState;
class QCheckBox;
class QLineEdit;
class QPushButton;

class frmGSGuolv : public QDialog {
    Q_OBJECT
public:
    // The formulas a showing works on: the main window's grid, its RowIdx and
    // held state, for the kind and mode shown.
    struct Target {
        FlexGridModel* grid = nullptr;
        const std::vector<int>* rowIdx = nullptr;
        FormulaState* state = nullptr;
        QString table;
        bool kill = true;
    };

    explicit frmGSGuolv(QWidget* parent = nullptr);

    // Shows the window modally over `target`, which must outlive the call.
    int showFor(const Target& target);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FilterFormulas();

    Target m_target;
    QLineEdit* Text1[10] = {};
    QCheckBox* chkAboveChance = nullptr;
    QLineEdit* txtMinZ = nullptr;
    QPushButton* Command1 = nullptr;
};
