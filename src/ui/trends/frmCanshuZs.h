// "参数走势": the course of one parameter of the history over the newest
// draws, the parameter chosen by its caption in the game's catalogue (typed
// in part, the box offers the captions that hold it), as a painted line
// chart with its mean and range. A draw whose numbers or value cannot be read
// is named above the chart and left out. Modeless; Esc closes it; a reloaded
// history draws it anew.
#pragma once

#include <QWidget>

class ParamChart;
class QComboBox;
class QLabel;
class QPushButton;
class Session;

class frmCanshuZs : public QWidget {
    Q_OBJECT
public:
    frmCanshuZs(Session& session, QWidget* owner);

    QSize sizeHint() const override { return {1100, 560}; }

    ParamChart* chart() const { return m_chart; }

private:
    void fillChoice();
    void redraw();

    Session& m_session;
    QComboBox* cboCanshu = nullptr; // the caption shown, the column as its data
    QComboBox* cboQishu = nullptr;
    QPushButton* cmdSaveImage = nullptr;
    QLabel* lblWeidu = nullptr; // the draws left out
    ParamChart* m_chart = nullptr;
    QLabel* lblEmpty = nullptr; // in place of the chart while there is no draw
};
