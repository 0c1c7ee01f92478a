/*
 * Reads draws from a file or the clipboard, shows each row with its status and lets the user
 * correct sheet and columns before accepting. Both sources pass through readSource, which parses
 * apart from the window, and takeSource, which keeps the table with its first reading. A later
 * choice of sheet or column goes to reread, which parses the kept table again. Either way
 * showReading redraws everything from m_reading and notes the choices it belongs to, so that a
 * stopped reread can return to them. Nothing is stored here: accept only confirms and closes.
 */
#include "ui/history/frmDaoru.h"

#include "history/history.h"
#include "history/historyGrid.h"
#include "model/gameProfile.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/wheelHook.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("导入历史号码");

// The most columns a column box offers: far more than any row of draws has.
constexpr int kColumnChoices = 60;

// Row colours by status, &HBBGGRR: 新 green, 已有 plain, 冲突 yellow, 错误 red.
int statusBackColor(ImportStatus status) {
    switch (status) {
    case ImportStatus::New:
        return 0xD8F5D8;
    case ImportStatus::Same:
        return -1;
    // Read the bytes from the right: 0xB0ECFF is red FF, green EC and blue B0, a pale yellow.
    case ImportStatus::Conflict:
        return 0xB0ECFF;
    case ImportStatus::Error:
        return 0xD4D4FF;
    }
    return -1;
}

QString statusText(ImportStatus status) {
    switch (status) {
    case ImportStatus::New:
        return QStringLiteral("新");
    case ImportStatus::Same:
        return QStringLiteral("已有");
    case ImportStatus::Conflict:
        return QStringLiteral("冲突");
    case ImportStatus::Error:
        return QStringLiteral("错误");
    }
    return {};
}

// A draw as the entry row shows it: its numbers apart, a zone set off by "+".
QString drawText(const GameProfile& profile, const std::vector<int>& numbers) {
    QString text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        // boxAfterPlus counts from 1. With the value 7, the number at index 6 gets the plus, so
        // seven draws of 1 to 7 read "1 2 3 4 5 6+7".
        if (i > 0)
            text += int(i) + 1 == profile.procedures.entry.boxAfterPlus ? QLatin1Char('+') : QLatin1Char(' ');
        text += QString::number(numbers[i]);
    }
    return text;
}

QString unsureText() {
    return QStringLiteral("无法确定哪一列是期号、日期或第一个号码，请核对下表，必要时在上面指定。");
}

void tell(const QString& text, dlg::Icon icon = dlg::Icon::Exclamation) {
    dlg::MsgBox(text, dlg::Buttons::OK, icon, kTitle);
}

QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

frmDaoru::frmDaoru(const GameProfile& profile, const History& stored, RunApart runApart, QWidget* owner)
    : QDialog(owner), m_profile(profile), m_stored(stored), m_runApart(std::move(runApart)) {
    setObjectName(QStringLiteral("frmDaoru"));
    setWindowTitle(kTitle);
    setModal(true);
    HookWheel(this);

    // Built in the order Tab walks them.
    QHBoxLayout* source = buildSourceRow();
    // Has to come before the first use of gridColumns or gridCell, since both lay out the grid by
    // whether cboRiqi exists.
    QHBoxLayout* columns = buildColumnChoices();
    buildGrid();
    buildNotes();
    QHBoxLayout* buttons = buildButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(source);
    layout->addLayout(columns);
    layout->addWidget(lblLie);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(lblTongji);
    layout->addWidget(lblQueshao);
    layout->addWidget(lblTishi);
    layout->addLayout(buttons);

    // No source has been read yet, so the boxes offer only their automatic entries, and 无 for the
    // date.
    fillColumnChoices(0);
    // Comes after all the building because it touches every control. On the empty reading it
    // leaves just the header row and a disabled import button.
    showReading();
    openOnScreen(this, QSize(960, 640), Opening::OverMainWindow);
}

QHBoxLayout* frmDaoru::buildSourceRow() {
    lblWenjian = label(this, QStringLiteral("尚未读取文件，可以从剪贴板粘贴。"), "lblWenjian");
    cmdNiantie = namedButton(this, "cmdNiantie", QStringLiteral("从剪贴板粘贴(&V)"));
    // Keeps the button from taking over Enter when it has the focus; that key belongs to 导入 or 取消,
    // as showReading decides.
    cmdNiantie->setAutoDefault(false);
    connect(cmdNiantie, &QPushButton::clicked, this, &frmDaoru::pasteClipboard);
    auto* source = new QHBoxLayout;
    source->addWidget(lblWenjian, 1);
    source->addWidget(cmdNiantie);
    return source;
}

QHBoxLayout* frmDaoru::buildColumnChoices() {
    auto comboBox = [this](const char* name) {
        auto* box = named(new QComboBox(this), QString::fromLatin1(name));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    };
    lblSheet = label(this, QStringLiteral("工作表(&S)："));
    cboSheet = comboBox("cboSheet");
    lblSheet->setBuddy(cboSheet);
    // Fires for changes made by code too, so whoever refills the box must block its signals first.
    connect(cboSheet, &QComboBox::currentIndexChanged, this, &frmDaoru::sheetChosen);
    cboQihao = comboBox("cboQihao");
    cboHaoma = comboBox("cboHaoma");
    // Stays null in a game that keeps no date. The rest of the window takes that null as the sign
    // to drop the date column and its choice.
    if (keepsDate(m_profile)) cboRiqi = comboBox("cboRiqi");
    auto* columns = new QHBoxLayout;
    columns->addWidget(lblSheet);
    columns->addWidget(cboSheet);
    columns->addSpacing(12);
    const auto addChoice = [&](const QString& caption, QComboBox* box) {
        if (!box) return;
        QLabel* l = label(this, caption);
        l->setBuddy(box);
        columns->addWidget(l);
        columns->addWidget(box);
        // A change in one of these boxes reads the whole sheet again, with the choices of all the
        // boxes together.
        connect(box, &QComboBox::currentIndexChanged, this, &frmDaoru::reread);
    };
    addChoice(QStringLiteral("期号列(&Q)："), cboQihao);
    addChoice(QStringLiteral("日期列(&D)："), cboRiqi);
    addChoice(QStringLiteral("第一个号码列(&N)："), cboHaoma);
    columns->addStretch(1);
    // Created with the column boxes but placed by the constructor on a row of its own below them.
    lblLie = label(this, unsureText(), "lblLie");
    lblLie->setWordWrap(true);
    lblLie->setStyleSheet(QStringLiteral("color: #A05000;"));
    return columns;
}

void frmDaoru::buildGrid() {
    MSFlexGrid1 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    registerWheelGrid(MSFlexGrid1);
    // The cells are worked out from m_reading on request, so replacing the reading must be
    // followed by a refresh of the grid.
    MSFlexGrid1->gridModel()->setCellProvider([this](int row, int col) { return gridCell(row, col); });
}

FlexGridModel::CellValue frmDaoru::gridCell(int row, int col) const {
    FlexGridModel::CellValue v;
    const int firstNumber = cboRiqi ? 3 : 2;
    // With a date and 7 positions the numbers fill columns 3 to 9, the status is column 10 and the
    // explanation column 11, the last of the 12 that gridColumns returns.
    const int statusCol = firstNumber + m_profile.positions;
    if (row == 0) {
        if (col == 0)
            v.text = QStringLiteral("行");
        else if (col == 1)
            v.text = QStringLiteral("期号");
        else if (col == 2 && cboRiqi)
            v.text = QStringLiteral("日期");
        else if (col < statusCol)
            v.text = historyGridHeader(m_profile, col - firstNumber + 1);
        else if (col == statusCol)
            v.text = QStringLiteral("状态");
        else
            v.text = QStringLiteral("说明");
        return v;
    }
    // Grid row 1 shows rows[0], so a row equal to the size is still valid; beyond it the cell
    // stays empty.
    if (row > int(m_reading.rows.size())) return v;
    const ImportRow& r = m_reading.rows[size_t(row - 1)];
    // The line number column is left out of the status colour and keeps its own look.
    if (col > 0) v.backColor = statusBackColor(r.status);
    if (col == 0)
        v.text = QString::number(r.sourceLine);
    else if (col == 1)
        v.text = r.issue;
    else if (col == 2 && cboRiqi)
        v.text = r.date;
    else if (col < statusCol) {
        const size_t i = size_t(col - firstNumber);
        // A row may hold fewer numbers than the game has positions; the remaining cells are blank.
        if (i < r.numbers.size()) v.text = QString::number(r.numbers[i]);
    } else if (col == statusCol) {
        v.text = statusText(r.status);
    } else if (r.status == ImportStatus::Error) {
        // The last column speaks only for rows that need a decision: why a line is refused, or
        // which numbers a conflict would replace.
        v.text = r.reason;
    } else if (r.status == ImportStatus::Conflict) {
        v.text = QStringLiteral("已存：") + drawText(m_profile, r.storedNumbers);
    }
    return v;
}

void frmDaoru::buildNotes() {
    lblTongji = label(this, QString(), "lblTongji");
    lblQueshao = label(this, QString(), "lblQueshao");
    lblQueshao->setWordWrap(true);
    lblQueshao->setStyleSheet(QStringLiteral("color: #A05000;"));
    lblTishi = label(this, notThisGameMessage(), "lblTishi");
    lblTishi->setStyleSheet(QStringLiteral("color: #C00000;"));
}

QHBoxLayout* frmDaoru::buildButtons() {
    chkTihuan = named(new QCheckBox(QStringLiteral("用文件中的号码替换冲突的期(&R)"), this),
                      QStringLiteral("chkTihuan"));
    // The tick decides whether conflicts count as something to import, so the button's state
    // follows it at once.
    connect(chkTihuan, &QCheckBox::toggled, this, &frmDaoru::updateImportButton);
    cmdDaoru = namedButton(this, "cmdDaoru", QStringLiteral("导入(&I)"));
    cmdDaoru->setDefault(true);
    connect(cmdDaoru, &QPushButton::clicked, this, &frmDaoru::accept);
    cmdQuxiao = namedButton(this, "cmdQuxiao", QStringLiteral("取消"));
    cmdQuxiao->setAutoDefault(false);
    connect(cmdQuxiao, &QPushButton::clicked, this, &frmDaoru::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkTihuan);
    buttons->addStretch(1);
    buttons->addWidget(cmdDaoru);
    buttons->addWidget(cmdQuxiao);
    return buttons;
}

frmDaoru::~frmDaoru() = default;

bool frmDaoru::replaceConflicts() const {
    return chkTihuan->isChecked();
}

int frmDaoru::gridColumns() const {
    // 行, 期号, 日期 where kept, the numbers, 状态, 说明.
    return (cboRiqi ? 3 : 2) + m_profile.positions + 2;
}

QWidget* frmDaoru::progressOver() {
    // A file can be opened before the window is shown; the progress window then stands over the
    // owner.
    return isVisible() ? this : parentWidget();
}

frmDaoru::SourceReading frmDaoru::readSource(
    const QString& label, const std::function<Expected<tablefile::Table>(const std::atomic<bool>& stop)>& read) {
    SourceReading r;
    // The job writes to r by reference, so m_runApart must not return before the job has ended.
    const bool done = m_runApart(progressOver(), label, [&](const std::atomic<bool>& stop) {
        r.table = read(stop);
        // The search for draws is skipped when the table could not be read or a stop was asked for
        // in between; r.opened then keeps its initial state.
        if (r.table && !stop.load()) r.opened = readFirstSheetWithDraws(m_profile, *r.table, m_stored, &stop);
    });
    // A stop can show up in either place, from the runner or from a reading that broke off, and
    // callers test just this one flag.
    r.stopped = !done || r.opened.reading.stopped;
    return r;
}

bool frmDaoru::openFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    SourceReading read = readSource(QStringLiteral("正在读取文件 %1……").arg(name),
                                    [&path](const std::atomic<bool>& stop) { return tablefile::readFile(path, &stop); });
    // Tested before the error, so that the user's own stop closes the matter without a message.
    if (read.stopped) return false;
    if (!read.table) {
        tell(QStringLiteral("无法导入文件 %1：\n%2").arg(QDir::toNativeSeparators(path), read.table.error()));
        return false;
    }
    if (takeSource(read, name, false)) return true;
    tell(QStringLiteral("文件中没有读到开奖号码：%1").arg(name));
    return false;
}

bool frmDaoru::pasteClipboard() {
    const QString source = QStringLiteral("剪贴板");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard is read here, on the window's thread; only its copy is
    // read apart.
    const QString html = data && data->hasHtml() ? data->html() : QString();
    const QString text = data && data->hasText() ? data->text() : QString();
    // A table copied from a page comes as HTML beside its text; the HTML
    // keeps its cells apart, the text is read where the HTML holds no draws.
    if (!html.isEmpty()) {
        SourceReading read = readSource(QStringLiteral("正在读取剪贴板中的表格……"),
                                        [&html](const std::atomic<bool>& stop) { return tablefile::readHtml(html, &stop); });
        if (read.stopped) return false;
        // A failure here is not reported, since the plain text gets its turn below. takeSource
        // changes nothing when it returns false, so that second attempt starts clean.
        if (read.table && takeSource(read, source, true)) return true;
    }
    // Also reached when there was HTML without draws and no text beside it.
    if (text.trimmed().isEmpty()) {
        tell(QStringLiteral("剪贴板中没有可以读取的表格或文字。"));
        return false;
    }
    SourceReading read = readSource(QStringLiteral("正在读取剪贴板中的文字……"), [&text](const std::atomic<bool>& stop) {
        Expected<tablefile::Table> table = tablefile::readText(text.toUtf8(), &stop);
        if (table) table->encoding.clear(); // the clipboard's text has none of its own
        return table;
    });
    if (read.stopped) return false;
    if (!read.table) {
        tell(read.table.error());
        return false;
    }
    if (takeSource(read, source, true)) return true;
    tell(QStringLiteral("剪贴板中没有读到开奖号码。"));
    return false;
}

bool frmDaoru::takeSource(SourceReading& read, const QString& source, bool clipboard) {
    const int chosen = read.opened.sheet;
    // A negative sheet means that none held draws. Returning before anything is moved keeps the
    // earlier source and its reading on show.
    if (chosen < 0) return false;
    // The whole table is kept, not just the chosen sheet, because sheetChosen and reread go back
    // to it. The caller's copy is used up from here on.
    m_table = std::move(*read.table);
    m_reading = std::move(read.opened.reading);
    {
        // Clearing and filling would otherwise fire sheetChosen and start readings of sheets
        // nobody chose.
        const QSignalBlocker quiet(cboSheet);
        cboSheet->clear();
        for (int s = 0; s < int(m_table.sheets.size()); ++s) {
            const QString& name = m_table.sheets[size_t(s)].name;
            // A sheet without a name is numbered from 1, so the first one becomes 表 1.
            cboSheet->addItem(name.isEmpty() ? QStringLiteral("表 %1").arg(s + 1) : name);
        }
        cboSheet->setCurrentIndex(chosen);
    }
    // The first reading was made without any column choice, so all the boxes return to 自动 to match
    // it.
    fillColumnChoices(m_table.sheets[size_t(chosen)].widest());
    QString shown = source;
    if (!m_table.encoding.isEmpty()) shown += QStringLiteral("（%1）").arg(m_table.encoding);
    lblWenjian->setText(QStringLiteral("来源：%1").arg(shown));
    // The label names where the replacing numbers come from, so it changes with each source.
    chkTihuan->setText(clipboard ? QStringLiteral("用剪贴板中的号码替换冲突的期(&R)")
                                 : QStringLiteral("用文件中的号码替换冲突的期(&R)"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(kTitle, source));
    showReading();
    // Wide enough for every column, a whole reason and a conflict's stored
    // numbers included, as far as the screen has room.
    const QMargins margins = layout()->contentsMargins();
    const int wanted = MSFlexGrid1->fullWidth() + margins.left() + margins.right();
    // The window only grows and keeps its height; one already wide enough stays where it is.
    if (wanted > width()) openOnScreen(this, QSize(wanted, height()), Opening::OverMainWindow);
    // Told last, when the rows it speaks of are already on show behind the message.
    if (m_reading.notThisGame) tell(notThisGameMessage());
    return true;
}

void frmDaoru::sheetChosen(int index) {
    // An emptied box reports index -1, which names no sheet.
    if (index < 0 || index >= int(m_table.sheets.size())) return;
    // Column choices made for one sheet need not fit another, so they are dropped before the new
    // sheet is read.
    fillColumnChoices(m_table.sheets[size_t(index)].widest());
    reread();
}

void frmDaoru::fillColumnChoices(int cells) {
    for (QComboBox* box : {cboQihao, cboRiqi, cboHaoma}) {
        if (!box) continue;
        const QSignalBlocker quiet(box);
        box->clear();
        // The item data is what counts: -1 for automatic, -2 for no date, otherwise the column
        // from 0, so 第 3 列 carries 2.
        box->addItem(QStringLiteral("自动"), -1);
        if (box == cboRiqi) box->addItem(QStringLiteral("无"), -2);
    }
    offerColumns(cells);
}

void frmDaoru::offerColumns(int cells) {
    // A row of 200 cells still offers just 60 columns.
    const int offered = std::min(cells, kColumnChoices);
    for (QComboBox* box : {cboQihao, cboRiqi, cboHaoma}) {
        if (!box) continue;
        const QSignalBlocker quiet(box);
        // The number of columns already offered, which is where to go on. A date box with 自动, 无
        // and three columns has 5 items, so first is 3 and 第 4 列 comes next. Columns are only ever
        // added here, which keeps the indexes of earlier choices valid.
        const int first = box->count() - (box == cboRiqi ? 2 : 1);
        for (int c = first; c < offered; ++c)
            box->addItem(QStringLiteral("第 %1 列").arg(c + 1), c);
    }
}

ImportColumns frmDaoru::chosenColumns() const {
    ImportColumns c;
    c.issue = cboQihao->currentData().toInt();
    // Without a date box the value is -1, the same as 自动.
    c.date = cboRiqi ? cboRiqi->currentData().toInt() : -1;
    c.firstNumber = cboHaoma->currentData().toInt();
    return c;
}

void frmDaoru::reread() {
    const int sheet = cboSheet->currentIndex();
    if (sheet < 0 || sheet >= int(m_table.sheets.size())) return;
    const ImportColumns columns = chosenColumns();
    // Filled apart from m_reading, which the grid goes on showing until the new reading is
    // complete.
    ImportReading reading;
    const bool done = m_runApart(progressOver(), QStringLiteral("正在读取开奖号码……"),
                                 [&](const std::atomic<bool>& stop) {
                                     reading = readImport(m_profile, m_table.sheets[size_t(sheet)], m_stored,
                                                          columns, &stop);
                                 });
    if (!done || reading.stopped) {
        // The choices go back to those of the reading still shown.
        const QSignalBlocker quietSheet(cboSheet);
        // The sheet goes back before the columns: choosing another sheet rebuilt the column boxes,
        // and the indexes restored below count the items of the old sheet's list.
        if (cboSheet->currentIndex() != m_sheetRead) {
            cboSheet->setCurrentIndex(m_sheetRead);
            fillColumnChoices(m_table.sheets[size_t(m_sheetRead)].widest());
        }
        // The same order as in showReading, where m_columnsRead was filled.
        QComboBox* boxes[3] = {cboQihao, cboRiqi, cboHaoma};
        for (int i = 0; i < 3; ++i)
            if (boxes[i]) {
                const QSignalBlocker quiet(boxes[i]);
                boxes[i]->setCurrentIndex(m_columnsRead[i]);
            }
        // The reading is unchanged, but rebuilt boxes say plain 自动 again, so the columns it took
        // have to be written in anew.
        showReading();
        return;
    }
    m_reading = std::move(reading);
    showReading();
}

void frmDaoru::showReading() {
    const int count = int(m_reading.rows.size());
    // Held back while the dimensions change, so that the grid is not drawn with new rows and old
    // columns.
    MSFlexGrid1->setRedraw(false);
    // One more than the reading has, for the header: 3 draws make 4 grid rows.
    MSFlexGrid1->setRows(count + 1);
    MSFlexGrid1->setCols(gridColumns());
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRedraw(true);
    MSFlexGrid1->gridModel()->refresh();
    MSFlexGrid1->setTopRow(1);

    // 自动 says which column it took.
    const ImportColumns& used = m_reading.columns;
    const auto showUsed = [](QComboBox* box, int column) {
        if (!box || box->count() == 0) return;
        // Only the text of the first item changes, not the choice or its data. Column 2 gives 自动（第
        // 3 列）, and -2 gives 自动（无）.
        box->setItemText(0, column >= 0    ? QStringLiteral("自动（第 %1 列）").arg(column + 1)
                            : column == -2 ? QStringLiteral("自动（无）")
                                           : QStringLiteral("自动"));
    };
    showUsed(cboQihao, used.issue);
    showUsed(cboRiqi, used.date);
    showUsed(cboHaoma, used.firstNumber);
    // A whole draw in one cell is read in the parts a text line has.
    offerColumns(m_reading.cells);
    const bool several = m_table.sheets.size() > 1;
    // With a single sheet there is nothing to choose, so the box and its label are hidden; its
    // index is still used by reread.
    lblSheet->setVisible(several);
    cboSheet->setVisible(several);
    lblLie->setText(m_reading.unsureNote.isEmpty() ? unsureText() : m_reading.unsureNote);
    lblLie->setVisible(m_reading.unsure);
    lblTishi->setVisible(m_reading.notThisGame);
    // Noted together with the reading they belong to, as the state a stopped reread returns to. A
    // missing date box counts as 0.
    m_sheetRead = cboSheet->currentIndex();
    QComboBox* boxes[3] = {cboQihao, cboRiqi, cboHaoma};
    for (int i = 0; i < 3; ++i)
        m_columnsRead[i] = boxes[i] ? boxes[i]->currentIndex() : 0;
    showCounts();
    updateImportButton();
    // A file that does not look like the game's draws is not imported by
    // Enter; columns that were a guess are to be checked first.
    cmdDaoru->setDefault(!m_reading.notThisGame);
    cmdQuxiao->setDefault(m_reading.notThisGame);
    // The stronger doubt wins: a source that does not fit the game puts the focus on 取消 even if
    // its columns were a guess too. A reading without doubts leaves the focus where it was.
    if (m_reading.notThisGame)
        cmdQuxiao->setFocus();
    else if (m_reading.unsure)
        cboHaoma->setFocus();
}

void frmDaoru::showCounts() {
    lblTongji->setText(QStringLiteral("新 %1 期　已有 %2 期　冲突 %3 期　错误 %4 行　跳过 %5 行")
                           .arg(m_reading.count(ImportStatus::New))
                           .arg(m_reading.count(ImportStatus::Same))
                           .arg(m_reading.count(ImportStatus::Conflict))
                           .arg(m_reading.count(ImportStatus::Error))
                           .arg(m_reading.skipped));
    // A long list of gaps names the first few; the tool tip holds them all.
    constexpr int kGapsShown = 4;
    const QStringList& gaps = m_reading.gaps;
    QString text = gaps.mid(0, kGapsShown).join(QStringLiteral("；"));
    // Six gaps give the first four and 另有 2 处缺期; with four or fewer mid returns them all and
    // nothing is added.
    if (gaps.size() > kGapsShown) text += QStringLiteral("；另有 %1 处缺期").arg(gaps.size() - kGapsShown);
    lblQueshao->setText(text);
    lblQueshao->setToolTip(gaps.join(QLatin1Char('\n')));
    lblQueshao->setVisible(!gaps.isEmpty());
}

void frmDaoru::updateImportButton() {
    // New draws are enough by themselves; conflicts count only with the tick. With 0 new and 3 in
    // conflict the button is off until replacing is chosen. accept relies on this state as well.
    cmdDaoru->setEnabled(m_reading.count(ImportStatus::New) > 0 ||
                         (replaceConflicts() && m_reading.count(ImportStatus::Conflict) > 0));
}

void frmDaoru::accept() {
    // Enter with nothing to store does nothing.
    if (!cmdDaoru->isEnabled()) return;
    const int conflicts = m_reading.count(ImportStatus::Conflict);
    // Asked only when stored numbers would be lost. 否 is the preset answer, so a hasty Enter
    // replaces nothing, and any answer but 是 leaves the window open with its reading.
    if (replaceConflicts() && conflicts > 0 &&
        dlg::MsgBox(
            QStringLiteral("将用文件中的号码替换已存的 %1 期开奖号码，原来的号码不再保留。是否继续导入？")
                .arg(conflicts),
            dlg::Buttons::YesNo, dlg::Icon::Question, kTitle, dlg::Answer::No) != dlg::Answer::Yes)
        return;
    QDialog::accept();
}
