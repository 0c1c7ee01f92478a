/*
 * Builds a window of three radio options and three text boxes, fills it from the settings and
 * hands its contents to confirmIssueRange on OK. Clicking an option passes the interval switch on
 * at once, whereas the texts of the boxes are taken only when OK is pressed and nothing is
 * refused. The window is also the event filter of its own text boxes, so keystrokes are screened
 * before a box sees them.
 */
#include "ui/zone/frmXhfw.h"

#include "app/settingsMenu.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/escapeKey.h"
#include "platform/widgets/screenFit.h"
#include "zone/issueRange.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmXhfw::frmXhfw(EvalSettings& settings, SettingsStore& store, QWidget* owner)
    : QWidget(owner, Qt::Window), m_settings(settings), m_store(store) {
    setObjectName(QStringLiteral("frmXhfw"));
    setWindowTitle(QStringLiteral("检索范围"));
    closeOnEscape(this);

    auto* frame = new QGroupBox(QStringLiteral("高/低频选号范围设定"), this);
    auto* grid = new QGridLayout(frame);
    const QString captions[3] = {QStringLiteral("所有期数检索"), QStringLiteral("指定区间检索"),
                                 QStringLiteral("指定期数检索")};
    const QString texts[3] = {QStringLiteral("2003001"), QStringLiteral("2004001"), QStringLiteral("100")};
    // The radio buttons share one parent, which makes them mutually exclusive. The text boxes are
    // only created here, because their grid places do not follow j: boxes 0 and 1 both belong to
    // row 1 and box 2 to row 2.
    for (int j = 0; j < 3; ++j) {
        Option1[j] = new QRadioButton(captions[j], frame);
        Option1[j]->setObjectName(QStringLiteral("Option1(%1)").arg(j));
        grid->addWidget(Option1[j], j, 0);
        connect(Option1[j], &QRadioButton::clicked, this, [this, j] { optionClicked(j); });
        Text1[j] = new QLineEdit(texts[j], frame);
        Text1[j]->setObjectName(QStringLiteral("Text1(%1)").arg(j));
        Text1[j]->installEventFilter(this);
    }
    Label1 = new QLabel(QStringLiteral("到"), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    for (int i = 0; i < 2; ++i) {
        Label2[i] = new QLabel(i == 0 ? QStringLiteral("前") : QStringLiteral("期"), frame);
        Label2[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
    }
    grid->addWidget(Text1[0], 1, 1);
    grid->addWidget(Label1, 1, 2);
    grid->addWidget(Text1[1], 1, 3);
    grid->addWidget(Label2[0], 2, 1, Qt::AlignRight);
    grid->addWidget(Text1[2], 2, 2, 1, 1);
    grid->addWidget(Label2[1], 2, 3);

    Command1 = new QPushButton(QStringLiteral("确定(&K)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &frmXhfw::confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(Command1, 0, Qt::AlignRight);

    // Load: the option in force, the interval and the count.
    const int option = issueRangeLoadOption(m_settings);
    // setChecked emits toggled but not clicked, so the connection above does not fire; the
    // interval option therefore calls its handler itself.
    Option1[option]->setChecked(true);
    if (option == Interval) optionClicked(Interval);
    // From here the stored values replace the texts the boxes were created with.
    Text1[0]->setText(QString::number(m_settings.issueRange.first));
    Text1[1]->setText(QString::number(m_settings.issueRange.last));
    Text1[2]->setText(QString::number(m_settings.lookbackPeriods));
    openOnScreen(this, QSize(420, 220));
}

// Returning true swallows the key press, so the box never receives it. Only key presses are
// screened: text pasted with the mouse still gets in, and confirmIssueRange has to check the whole
// text again.
bool frmXhfw::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Delete, the arrows and the like carry no text and still work.
        const bool typed = !text.isEmpty() && text.at(0).isPrint();
        const bool digit =
            typed && text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
        // The text of Backspace is a control character, which leaves typed false, so the key needs
        // a test of its own to be refused.
        if (key->key() == Qt::Key_Backspace || (typed && !digit)) {
            QApplication::beep();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Passes true for the interval and false for the other two options. confirmIssueRange does not
// change useIssueRange, so the switch has to be set here and does not wait for OK.
void frmXhfw::optionClicked(int j) {
    setUseIssueRange(m_store, m_settings, j == Interval);
}

void frmXhfw::confirm() {
    int option = AllDraws;
    // At most one button is checked; with none checked the option stays AllDraws.
    for (int j = 0; j < 3; ++j)
        if (Option1[j]->isChecked()) option = j;
    const std::optional<IssueRangeRefusal> refusal = confirmIssueRange(
        m_store, m_settings, {option, Text1[0]->text(), Text1[1]->text(), Text1[2]->text()});
    if (refusal) {
        dlg::MsgBox(refusal->message, dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("输入有误"));
        // The refusal's box is an index into Text1. Selecting the whole text lets the next digit
        // replace it, and the window stays open for another try.
        Text1[refusal->box]->setFocus();
        Text1[refusal->box]->selectAll();
        return;
    }
    hide();
}
