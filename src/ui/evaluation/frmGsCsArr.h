// The best-formula settings window "公式排序设置": the three sort levels of the
// best-formula method, each one of five statistics, and the keep limit. OK
// stores them in the program's BestSettings and hides the window, which
// stays loaded with its choices; the close box stores nothing.
#pragma once

#include "evaluation/bestSettings.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct GameProfile;

class frmGsCsArr : public QDialog {
    Q_OBJECT
public:
    // OK writes into `settings`, which must outlive the window.
    frmGsCsArr(const GameProfile& profile, BestSettings& settings, QWidget* parent = nullptr);

protected:
    // Each showing is an activation: the digit games put the first limit back.
    void showEvent(QShowEvent* event) override;

private:
    // Command1's Click.
    void confirm();

    const GameProfile& m_profile;
    BestSettings& m_settings;
    QGroupBox* Frame1[3] = {};
    QRadioButton* Option1[5] = {};
    QRadioButton* Option2[5] = {};
    QRadioButton* Option3[5] = {};
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
};
