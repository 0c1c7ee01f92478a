/*
 * Narrows the chosen formulas of a grid by five from-to ranges and two bounds against chance.
 * showFor stores the target and runs the window; showEvent then fills the range boxes from that
 * target, and the button's FilterFormulas hands the boxes' text with the same target to the
 * formulafilter functions, which do the actual work. The chance tick and the least Z are not
 * refilled, so they carry over from one showing to the next.
 */
#include "ui/formulas/frmGSGuolv.h"

#include "formulas/formulaFilter.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/screenFit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmGSGuolv::frmGSGuolv(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGSGuolv"));
    setWindowTitle(QStringLiteral("公式过滤设置窗口"));
    setModal(true);
    openOnScreen(this, QSize(4770 / 15, 3810 / 15), Opening::OverMainWindow);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("公式参数"), this);
    auto* rows = new QGridLayout(frame);
    const QString labels[5] = {QStringLiteral("正确率"), QStringLiteral("最大连错"),
                               QStringLiteral("最大连对"), QStringLiteral("最后连错"),
                               QStringLiteral("最后连对")};
    for (int r = 0; r < 5; ++r) {
        auto* label = new QLabel(labels[r], frame);
        auto* to = new QLabel(QStringLiteral("到"), frame);
        label->setFont(font);
        to->setFont(font);
        rows->addWidget(label, r, 0);
        rows->addWidget(to, r, 2);
        for (int side = 0; side < 2; ++side) {
            // The ten boxes lie in pairs, the lower bound at the even index: row 3, 最后连错, has
            // Text1[6] and Text1[7]. The text arrays passed to and from formulafilter use the same
            // order.
            const int i = 2 * r + side;
            Text1[i] = new QLineEdit(frame);
            Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
            Text1[i]->setFont(font);
            // The window watches the boxes' focus itself, which spares a line edit subclass; see
            // eventFilter.
            Text1[i]->installEventFilter(this);
            rows->addWidget(Text1[i], r, side == 0 ? 1 : 3);
        }
    }
    layout->addWidget(frame);
    auto* chanceFrame = new QGroupBox(QStringLiteral("随机基准"), this);
    auto* chanceRows = new QGridLayout(chanceFrame);
    chkAboveChance = new QCheckBox(QStringLiteral("只保留超基准为正的公式"), chanceFrame);
    chkAboveChance->setObjectName(QStringLiteral("chkAboveChance"));
    chkAboveChance->setFont(font);
    chanceRows->addWidget(chkAboveChance, 0, 0, 1, 2);
    auto* minZLabel = new QLabel(QStringLiteral("最小Z值"), chanceFrame);
    minZLabel->setFont(font);
    chanceRows->addWidget(minZLabel, 1, 0);
    txtMinZ = new QLineEdit(chanceFrame);
    txtMinZ->setObjectName(QStringLiteral("txtMinZ"));
    txtMinZ->setFont(font);
    txtMinZ->setPlaceholderText(QStringLiteral("空：不限"));
    txtMinZ->setToolTip(QStringLiteral("只保留 Z值 不小于此数的公式；留空则不限"));
    chanceRows->addWidget(txtMinZ, 1, 1);
    layout->addWidget(chanceFrame);
    Command1 = new QPushButton(QStringLiteral("确定(&K)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Without this, Enter in one of the boxes would press the button and filter at once.
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmGSGuolv::FilterFormulas);
    layout->addWidget(Command1, 0, Qt::AlignRight);
}

int frmGSGuolv::showFor(const Target& target) {
    // Must be set before exec, because showEvent reads it while exec brings the window up. The
    // pointers stay here after the call until the next one replaces them.
    m_target = target;
    return exec();
}

void frmGSGuolv::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With an incomplete target the boxes keep the text they had.
    if (!m_target.grid || !m_target.rowIdx || !m_target.state) return;
    const formulafilter::Boxes boxes = formulafilter::fillBoxes(
        *m_target.grid, *m_target.rowIdx, *m_target.state, m_target.table, m_target.kill);
    for (size_t i = 0; i < boxes.size(); ++i)
        Text1[i]->setText(boxes[i]);
}

bool frmGSGuolv::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Selects the text so that typing replaces it, up to 99 characters. The box is the timer's
        // context object, so the call is dropped if the box is gone by then.
        for (QLineEdit* box : Text1)
            if (watched == box) {
                // After the click that gave the focus has placed the cursor.
                QTimer::singleShot(0, box, [box] { box->setSelection(0, 99); });
                break;
            }
    }
    // The event goes on in either case; the focus change itself is only observed.
    return QDialog::eventFilter(watched, event);
}

void frmGSGuolv::FilterFormulas() {
    if (!m_target.grid || !m_target.rowIdx || !m_target.state) return;
    formulafilter::ChanceBounds chance;
    chance.aboveChanceOnly = chkAboveChance->isChecked();
    // Checked before anything is filtered: a text that is no number keeps the window open with the
    // grid untouched and the faulty entry selected.
    if (!formulafilter::minZOf(txtMinZ->text(), chance.minZ)) {
        dlg::MsgBox(QStringLiteral("最小Z值须是一个数，或者留空"), dlg::Buttons::OK, dlg::Icon::Exclamation,
                    QStringLiteral("公式过滤设置"));
        txtMinZ->setFocus();
        txtMinZ->selectAll();
        return;
    }
    formulafilter::Boxes boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = Text1[i]->text();
    const int count = formulafilter::FilterFormulas(*m_target.grid, *m_target.rowIdx, *m_target.state,
                                                    m_target.table, m_target.kill, boxes, chance);
    // Hiding ends the loop of exec, though showFor returns only once this slot has finished,
    // message included. No result is set, so showFor returns 0 here just as when the window is
    // closed.
    hide();
    dlg::MsgBox(QStringLiteral("过滤后公式剩余%1条").arg(count), dlg::Buttons::OK, dlg::Icon::None,
                QStringLiteral("公式过滤结果"));
}
