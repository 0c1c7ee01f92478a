/*
 * Turns three frames of five radio buttons and a typed limit into the caller's BestSettings. The
 * constructor puts each statistic's column name on its button as the Tag property, and confirm
 * copies the Tag of each frame's checked button, so the two share no table of positions. The
 * settings are never read back: the buttons start from fixed choices and then hold whatever the
 * user last picked. confirm checks the limit before it writes any field, so a refused limit leaves
 * the settings as they were.
 */
#include "ui/evaluation/frmGsCsArr.h"

#include "model/gameProfile.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/wheelHook.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/screenFit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmGsCsArr::frmGsCsArr(const GameProfile& profile, BestSettings& settings, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_settings(settings) {
    setObjectName(QStringLiteral("frmGsCsArr"));
    setWindowTitle(QStringLiteral("公式排序设置"));
    HookWheel(this);
    auto* layout = new QVBoxLayout(this);
    auto* frameRow = new QHBoxLayout;
    layout->addLayout(frameRow, 1);
    static const char* const frames[] = {"第一排序", "第二排序", "第三排序"};
    static const char* const captions[] = {"正确率", "最大连错", "最大连对", "最后连错", "最后连对"};
    // Entry i is stored under caption i, so the column names must come in the order of the
    // captions and number at least five.
    const QStringList tags = bestSortColumns();
    QRadioButton** levels[3] = {Option1, Option2, Option3};
    for (int f = 0; f < 3; ++f) {
        Frame1[f] = new QGroupBox(QString::fromUtf8(frames[f]), this);
        Frame1[f]->setObjectName(QStringLiteral("Frame1(%1)").arg(f));
        frameRow->addWidget(Frame1[f]);
        auto* choices = new QVBoxLayout(Frame1[f]);
        for (int i = 0; i < 5; ++i) {
            // Radio buttons exclude one another within one parent, so the frame as parent gives
            // each level its own single choice.
            auto* b = new QRadioButton(QString::fromUtf8(captions[i]), Frame1[f]);
            b->setObjectName(arrayName(QStringLiteral("Option%1").arg(f + 1), i));
            b->setProperty("Tag", tags[i]);
            choices->addWidget(b);
            levels[f][i] = b;
        }
    }
    // Design choices: 正确率, 最大连对, 最后连对.
    Option1[0]->setChecked(true);
    Option2[2]->setChecked(true);
    Option3[4]->setChecked(true);

    Label1 = new QLabel(QStringLiteral("设置需要保留的项目个数限额(少于或等于)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(profile.keepLimitText, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(QFont(QStringLiteral("宋体"), 12));
    // Whole-number division: 495 / 15 gives a box 33 pixels wide.
    Text1->setFixedWidth(495 / 15);
    Command1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setMinimumWidth(1935 / 15);
    Command1->setAutoDefault(false);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(Label1);
    limitRow->addWidget(Text1);
    limitRow->addStretch(1);
    limitRow->addWidget(Command1);
    layout->addLayout(limitRow);
    openOnScreen(this, QSize(6630 / 15, 4170 / 15), Opening::OverMainWindow);
    connect(Command1, &QPushButton::clicked, this, &frmGsCsArr::confirm);
}

void frmGsCsArr::showEvent(QShowEvent* event) {
    // Only the limit goes back; the radio buttons keep their choices in every game.
    if (m_profile.keepLimitResetOnShow) Text1->setText(m_profile.keepLimitText);
    QDialog::showEvent(event);
}

void frmGsCsArr::confirm() {
    const std::optional<int> limit = keepLimitOf(Text1->text());
    if (!limit) {
        dlg::MsgBox(QStringLiteral("保留的项目个数“%1”超出范围，请输入 -32768 到 32767 之间的数。")
                        .arg(Text1->text()),
                    dlg::Buttons::OK, dlg::Icon::Exclamation, windowTitle());
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_settings.keepLimit = *limit;
    QRadioButton** levels[3] = {Option1, Option2, Option3};
    for (int level = 0; level < 3; ++level)
        for (int i = 0; i < 5; ++i)
            if (levels[level][i]->isChecked()) {
                // Each level is set to descending; the window offers no other direction.
                m_settings.sortDesc[size_t(level)] = true;
                m_settings.sortKey[size_t(level)] = levels[level][i]->property("Tag").toString();
            }
    accept();
}
