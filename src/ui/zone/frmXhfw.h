// "检索范围": the range of history the verification takes, chosen as every
// draw, an interval of issues or the last N draws. Modeless; OK hides it with
// its boxes kept, its close box unloads it.
#pragma once

#include <QWidget>

class QLineEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class SettingsStore;
struct EvalSettings;

class frmXhfw : public QWidget {
    Q_OBJECT
public:
    frmXhfw(EvalSettings& settings, SettingsStore& store, QWidget* owner);

    QRadioButton* Option1[3] = {};
    QLineEdit* Text1[3] = {};
    QLabel* Label1 = nullptr;
    QLabel* Label2[2] = {};
    QPushButton* Command1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void optionClicked(int j);
    void confirm();

    EvalSettings& m_settings;
    SettingsStore& m_store;
};
