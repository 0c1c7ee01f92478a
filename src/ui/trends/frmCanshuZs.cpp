/*
 * Builds a window that charts one column of the history over the newest draws. The constructor
 * fills the caption box once; after that a new caption, a new draw count or a history reloaded
 * without error each end in redraw(). There the column comes from the data of the chosen item, not
 * from its text, and the chart gets its series without the draws that ReadableDraws leaves out.
 */
#include "ui/trends/frmCanshuZs.h"

#include "app/session.h"
#include "history/readableDraws.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/escapeKey.h"
#include "trends/numberTrend.h"
#include "ui/trends/leftOutNote.h"
#include "ui/trends/paramChart.h"
#include "ui/trends/trendWindow.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

frmCanshuZs::frmCanshuZs(Session& session, QWidget* owner) : QWidget(owner, Qt::Window), m_session(session) {
    setObjectName(QStringLiteral("frmCanshuZs"));
    setWindowTitle(QStringLiteral("参数走势"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("参数："), this));
    cboCanshu = named(new QComboBox(this), QStringLiteral("cboCanshu"));
    cboCanshu->setMaxVisibleItems(25);
    cboCanshu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Typed in part, the box lists the captions that hold what was typed;
    // what names no caption gives way to the caption chosen.
    cboCanshu->setEditable(true);
    // Enter would otherwise add the typed text as an item with no column behind it.
    cboCanshu->setInsertPolicy(QComboBox::NoInsert);
    // The completer exists only once setEditable(true) has run, so these three calls must follow
    // it.
    cboCanshu->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cboCanshu->completer()->setFilterMode(Qt::MatchContains);
    cboCanshu->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    bar->addWidget(cboCanshu);
    bar->addSpacing(12);
    cboQishu = trendwindow::drawCountBox(this, bar);
    bar->addStretch(1);
    cmdSaveImage =
        named(new QPushButton(QStringLiteral("保存图片(&P)"), this), QStringLiteral("cmdSaveImage"));
    bar->addWidget(cmdSaveImage);

    lblWeidu = trendwindow::leftOutNote(this);
    m_chart = new ParamChart(this);
    lblEmpty = trendwindow::emptyHistoryNote(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(lblWeidu);
    layout->addWidget(m_chart, 1);
    layout->addWidget(lblEmpty, 1);
    closeOnEscape(this);

    // Filled before the connections are made: the first item added to an empty box becomes
    // current, which would otherwise call redraw() early.
    fillChoice();
    connect(cboCanshu, &QComboBox::currentIndexChanged, this, &frmCanshuZs::redraw);
    connect(cboCanshu->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // MatchFixedString compares the whole text without regard to case. A hit moves the choice,
        // which redraws if it is a new one; without a hit findText() gives -1, the index stays and
        // its caption is written back over the typing.
        const int typed = cboCanshu->findText(cboCanshu->currentText(), Qt::MatchFixedString);
        if (typed >= 0) cboCanshu->setCurrentIndex(typed);
        cboCanshu->setEditText(cboCanshu->itemText(cboCanshu->currentIndex()));
    });
    connect(cboQishu, &QComboBox::currentIndexChanged, this, &frmCanshuZs::redraw);
    connect(cmdSaveImage, &QPushButton::clicked, this, [this] {
        trendwindow::savePicture(m_session.formulaDb().folder(), QStringLiteral("Canshu"),
                                 {trendwindow::pictureCaption(this, m_chart->series().issues, cboQishu),
                                  QString(), m_chart->size(),
                                  [this](QPainter& painter) { m_chart->render(&painter); }});
    });
    connect(&session, &Session::historyReloaded, this, [this](const QString& error) {
        if (error.isEmpty()) redraw();
    });
    redraw();
}

void frmCanshuZs::fillChoice() {
    // The catalogue's captions in its order; a caption two columns share
    // names its column too.
    const GameProfile& profile = m_session.profile();
    const History& history = m_session.historyByIssue();
    QHash<QString, int> uses;
    for (int i = 1; i <= profile.paramCount(); ++i)
        ++uses[profile.paramName.value(i)];
    // The first pass has counted the captions, so a caption X used for columns A and B is listed
    // as X（A） and X（B）, while one used once stays plain.
    for (int i = 1; i <= profile.paramCount(); ++i) {
        const QString name = profile.paramName.value(i);
        const QString code = profile.paramCode.value(i);
        // An entry without a column in the history would have nothing to chart.
        if (name.isEmpty() || code.isEmpty() || history.column(code) < 0) continue;
        cboCanshu->addItem(uses.value(name) > 1 ? QStringLiteral("%1（%2）").arg(name, code) : name, code);
    }
}

void frmCanshuZs::redraw() {
    // Over no draws the window says so, rather than an empty chart.
    const bool empty = m_session.historyByIssue().isEmpty();
    trendwindow::showEmpty(empty, lblEmpty, m_chart, {cmdSaveImage});
    const QString column = cboCanshu->currentData().toString();
    // With nothing chosen there is no column to read; the note on an empty history is settled by
    // then.
    if (column.isEmpty()) return;
    const QString caption = cboCanshu->itemText(cboCanshu->currentIndex());
    const ReadableDraws draws(m_session.historyByIssue(), {column});
    m_chart->setSeries(paramSeries(draws.history(), column, trendwindow::chosenDraws(cboQishu)), caption);
    trendwindow::showLeftOut(lblWeidu, draws, caption);
}
