/*
 * Lets the user pick up to three sort criteria and a limit on how many items to keep, then writes
 * them into a BestSettings held by reference, which must outlive the dialog. The constructor
 * builds the controls and stores each sort column name as a property of its radio button. Only
 * confirm writes to the settings, so closing the dialog another way leaves them as they were.
 */
#include "evaluation/frmGsCsArr.h"

#include "common/GameProfile.h"
#include "platform/widgets/WheelHook.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/screenFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The form's twips as pixels.
QRect twips(int left, int top, int width, int height) {
    // At 96 dpi a pixel is 15 twips, so a width of 6630 gives 442 pixels; the integer division
    // drops any remainder.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

} // namespace

frmGsCsArr::frmGsCsArr(const GameProfile& profile, BestSettings& settings, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_settings(settings) {
    setObjectName(QStringLiteral("frmGsCsArr"));
    setWindowTitle(QStringLiteral("公式排序设置"));
    HookWheel(this);
    setFixedSize(twips(0, 0, 6630, 4170).size());
    openOnScreen(this, size());
    static const char* const frames[] = {"第一排序", "第二排序", "第三排序"};
    static const char* const captions[] = {"正确率", "最大连错", "最大连对", "最后连错", "最后连对"};
    const QStringList tags = bestSortColumns();
    QRadioButton** levels[3] = {Option1, Option2, Option3};
    for (int f = 0; f < 3; ++f) {
        Frame1[f] = new QGroupBox(QString::fromUtf8(frames[f]), this);
        Frame1[f]->setObjectName(QStringLiteral("Frame1(%1)").arg(f));
        Frame1[f]->setGeometry(twips(120 + 2160 * f, 120, 1935, 2775));
        for (int i = 0; i < 5; ++i) {
            // Radio buttons exclude each other among siblings, so the group box as parent gives
            // each level its own choice.
            auto* b = new QRadioButton(QString::fromUtf8(captions[i]), Frame1[f]);
            b->setObjectName(QStringLiteral("Option%1(%2)").arg(f + 1).arg(i));
            // The captions must stay in the order of bestSortColumns(), since confirm stores this
            // tag, not the caption, as the sort key.
            b->setProperty("Tag", tags[i]);
            b->setGeometry(twips(240, 360 + 480 * i, 1575, 375));
            levels[f][i] = b;
        }
    }
    // Design choices: 正确率, 最大连对, 最后连对.
    Option1[0]->setChecked(true);
    Option2[2]->setChecked(true);
    Option3[4]->setChecked(true);

    Label1 = new QLabel(QStringLiteral("设置需要保留的项目个数限额(少于或等于)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(120, 3240, 3495, 255));
    Text1 = new QLineEdit(profile.keepLimitText, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(QFont(QStringLiteral("宋体"), 12));
    Text1->setGeometry(twips(3720, 3120, 495, 495));
    Command1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips(4440, 3120, 1935, 495));
    // Without this, Enter in the text box would press the button, as a QDialog makes its push
    // buttons auto-default.
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmGsCsArr::confirm);
}

void frmGsCsArr::showEvent(QShowEvent* event) {
    if (m_profile.keepLimitResetOnShow) Text1->setText(m_profile.keepLimitText);
    QDialog::showEvent(event);
}

void frmGsCsArr::confirm() {
    // The limit is checked before anything is stored, so refused text leaves the settings
    // untouched and the dialog open.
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
                // Every level sorts descending; the form offers no other direction.
                m_settings.sortDesc[size_t(level)] = true;
                m_settings.sortKey[size_t(level)] = levels[level][i]->property("Tag").toString();
            }
    accept();
}
