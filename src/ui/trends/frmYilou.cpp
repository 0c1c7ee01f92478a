/*
 * Counts how often each number of each part was drawn and how long it has stayed away, and shows
 * the figures in a sortable table. recount() rebuilds the rows of m_rows from a NumberTrend when
 * the draw count changes or the history is reloaded without error, and m_sorted above them puts
 * them in order by the key under kSortRole. The window's table, picture() and exportWorkbook() all
 * read m_sorted, so image and workbook follow the order on the screen.
 */
#include "ui/trends/frmYilou.h"

#include "app/session.h"
#include "history/readableDraws.h"
#include "platform/spreadsheet.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/escapeKey.h"
#include "platform/widgets/showWorkbook.h"
#include "trends/numberTrend.h"
#include "ui/trends/leftOutNote.h"
#include "ui/trends/trendWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

// The key a column sorts by.
constexpr int kSortRole = Qt::UserRole + 1;
// The 分区 column sorts part by part, each part's numbers in order: part p's
// number n sorts as p * kPartSortStride + n, the stride above any number a
// game draws.
constexpr int kPartSortStride = 1000;

// In the order of Column: the header labels and the workbook's first row both take their text from
// here by column index, so a column added there needs its caption here.
const QStringList kHeaders = {
    QStringLiteral("分区"),     QStringLiteral("号码"),     QStringLiteral("出现次数"),
    QStringLiteral("理论次数"), QStringLiteral("偏差"),     QStringLiteral("当前遗漏"),
    QStringLiteral("上次遗漏"), QStringLiteral("最大遗漏"), QStringLiteral("平均遗漏"),
    QStringLiteral("欲出几率"), QStringLiteral("冷热")};

struct HeatLook {
    QString word;
    QColor text;
    QColor back;
};

// Heat::None gets no word but real colours, black on white, as recount() paints the cell whatever
// the heat.
HeatLook heatLook(Heat heat) {
    switch (heat) {
    case Heat::Hot:
        return {QStringLiteral("热"), QColor(0xc6, 0x28, 0x28), QColor(0xff, 0xeb, 0xee)};
    case Heat::Warm:
        return {QStringLiteral("温"), QColor(0xe6, 0x51, 0x00), QColor(0xff, 0xf3, 0xe0)};
    case Heat::Cold:
        return {QStringLiteral("冷"), QColor(0x15, 0x65, 0xc0), QColor(0xe3, 0xf2, 0xfd)};
    case Heat::None:
        break;
    }
    return {QString(), QColor(Qt::black), QColor(Qt::white)};
}

// The text is what is seen, the key what is sorted: as text 10 would come before 9, with an int
// key it comes after. The item has no owner until appendRow() hands it to the model.
QStandardItem* item(const QString& text, const QVariant& key) {
    auto* it = new QStandardItem(text);
    it->setData(key, kSortRole);
    it->setTextAlignment(Qt::AlignCenter);
    it->setEditable(false);
    return it;
}

QString twoDecimals(double v) {
    return QString::number(v, 'f', 2);
}

// &HBBGGRR of a colour, as the workbook writer takes colours.
int bgr(const QColor& c) {
    // Blue takes the high byte and red the low one: the text colour of Heat::Cold, 0x15, 0x65,
    // 0xc0, becomes 0xc06515.
    return (c.blue() << 16) | (c.green() << 8) | c.red();
}

} // namespace

frmYilou::frmYilou(Session& session, QWidget* owner) : QWidget(owner, Qt::Window), m_session(session) {
    setObjectName(QStringLiteral("frmYilou"));
    setWindowTitle(QStringLiteral("遗漏统计"));

    auto* bar = new QHBoxLayout;
    cboQishu = trendwindow::drawCountBox(this, bar);
    bar->addStretch(1);
    cmdExcel = named(new QPushButton(QStringLiteral("导出Excel(&E)"), this), QStringLiteral("cmdExcel"));
    bar->addWidget(cmdExcel);
    cmdSaveImage =
        named(new QPushButton(QStringLiteral("保存图片(&P)"), this), QStringLiteral("cmdSaveImage"));
    bar->addWidget(cmdSaveImage);

    lblRule = named(new QLabel(QStringLiteral("冷热规则：") + heatRule() +
                                   QStringLiteral("  单击列标题按该列排序，再单击反向排序。"),
                               this),
                    QStringLiteral("lblRule"));
    lblRule->setWordWrap(true);

    m_rows = new QStandardItemModel(0, ColumnCount, this);
    m_rows->setHorizontalHeaderLabels(kHeaders);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_rows);
    m_sorted->setSortRole(kSortRole);
    tblYilou = named(new QTableView(this), QStringLiteral("tblYilou"));
    tblYilou->setModel(m_sorted);
    tblYilou->setSortingEnabled(true);
    // The proxy sorts dynamically by default, so the rows recount() adds later fall into the order
    // last chosen without another call.
    tblYilou->sortByColumn(Part, Qt::AscendingOrder);
    tblYilou->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblYilou->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblYilou->verticalHeader()->hide();
    tblYilou->verticalHeader()->setDefaultSectionSize(tblYilou->fontMetrics().height() + 6);
    tblYilou->horizontalHeader()->setStyleSheet(
        QStringLiteral(
            "QHeaderView::section { background: %1; color: white; font-weight: bold; padding: 3px 6px; "
            "border: none; border-right: 1px solid %2; }")
            .arg(trendwindow::kHeaderBack.name(), trendwindow::kFrozenBack.name()));
    tblYilou->setStyleSheet(QStringLiteral("QTableView { gridline-color: #d5dce6; }"));

    lblEmpty = trendwindow::emptyHistoryNote(this);
    lblWeidu = trendwindow::leftOutNote(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(lblRule);
    layout->addWidget(lblWeidu);
    layout->addWidget(tblYilou, 1);
    layout->addWidget(lblEmpty, 1);
    closeOnEscape(this);

    connect(cboQishu, &QComboBox::currentIndexChanged, this, &frmYilou::recount);
    connect(cmdExcel, &QPushButton::clicked, this, &frmYilou::exportWorkbook);
    connect(cmdSaveImage, &QPushButton::clicked, this, [this] {
        trendwindow::savePicture(m_session.formulaDb().folder(), QStringLiteral("Yilou"), picture());
    });
    connect(&session, &Session::historyReloaded, this, [this](const QString& error) {
        if (error.isEmpty()) recount();
    });
    recount();
}

void frmYilou::recount() {
    const ReadableDraws draws(m_session.historyByIssue());
    const NumberTrend trend(draws.history(), trendParts(m_session.profile()),
                            trendwindow::chosenDraws(cboQishu));
    // The trend ends with this call, while picture() needs the draws counted for its caption
    // later.
    m_issues = trend.issues();
    // Over no draws the window says so, rather than rows of 0 and 0.00.
    const bool empty = trend.rows() == 0;
    trendwindow::showEmpty(empty, lblEmpty, tblYilou, {cmdExcel, cmdSaveImage});
    trendwindow::showLeftOut(lblWeidu, draws);
    // Only the rows go: clear() would take the header labels too, and those are set once, in the
    // constructor.
    m_rows->removeRows(0, m_rows->rowCount());
    const std::vector<TrendPart>& parts = trend.parts();
    for (int p = 0; p < int(parts.size()); ++p) {
        const TrendPart& part = parts[size_t(p)];
        for (const NumberFigures& f : trend.figures(p)) {
            const HeatLook heat = heatLook(heatOf(f));
            // Number 7 of the second part gets 1 * 1000 + 7 = 1007, behind number 33 of the first
            // part, whose key is 33.
            QStandardItem* name = item(part.name, p * kPartSortStride + f.number);
            name->setForeground(trendwindow::partColour(parts, p));
            name->setBackground(trendwindow::partTint(parts, p));
            // Where a part reaches two digits its numbers are padded: 7 shows as 07 in a part up
            // to 33 and as 7 in a part up to 9.
            const QString number = part.range.high >= 10
                                       ? QStringLiteral("%1").arg(f.number, 2, 10, QLatin1Char('0'))
                                       : QString::number(f.number);
            // The key is the value of the enum, so this column sorts by the order of Heat, not by
            // the word.
            QStandardItem* heatItem = item(heat.word, int(heatOf(f)));
            heatItem->setForeground(heat.text);
            heatItem->setBackground(heat.back);
            // The cells must stand in the order of Column. Figures with decimals sort by their
            // full value, so 3.141 comes before 3.144 though both show 3.14.
            m_rows->appendRow(
                {name, item(number, f.number), item(QString::number(f.appearances), f.appearances),
                 item(twoDecimals(f.expected), f.expected), item(twoDecimals(f.deviation()), f.deviation()),
                 item(QString::number(f.currentGap), f.currentGap),
                 item(QString::number(f.lastGap), f.lastGap), item(QString::number(f.maxGap), f.maxGap),
                 item(hundredthsText(f.meanGapHundredths()), f.meanGap),
                 item(twoDecimals(f.dueRatio()), f.dueRatio()), heatItem});
        }
    }
    tblYilou->resizeColumnsToContents();
}

// The closure returned holds the view by shared_ptr, so the view outlives this call and is grabbed
// only when the painter function runs. It reads m_sorted like the window's own table and so needs
// no sorting of its own.
trendwindow::Picture frmYilou::picture() const {
    // A view of its own over the same rows, as tall and wide as the whole
    // table, without scroll bars or the rows the user selected.
    auto whole = std::make_shared<QTableView>();
    whole->setModel(m_sorted);
    whole->setFont(tblYilou->font());
    whole->setStyleSheet(tblYilou->styleSheet());
    whole->horizontalHeader()->setStyleSheet(tblYilou->horizontalHeader()->styleSheet());
    whole->horizontalHeader()->setSortIndicatorShown(false);
    whole->verticalHeader()->hide();
    whole->verticalHeader()->setDefaultSectionSize(tblYilou->verticalHeader()->defaultSectionSize());
    whole->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Widths can be set only now that setModel() has given the header its columns.
    for (int c = 0; c < ColumnCount; ++c)
        whole->setColumnWidth(c, tblYilou->columnWidth(c));
    // The frame lies on both sides. With columns of 700 in all, a header of 24, 49 rows of 20 and
    // a frame of 1, the view is 702 wide and 24 + 980 + 2 = 1006 high, so grab() takes in every
    // row.
    const int frame = 2 * whole->frameWidth();
    const QSize size(whole->horizontalHeader()->length() + frame,
                     whole->horizontalHeader()->sizeHint().height() + whole->verticalHeader()->length() +
                         frame);
    whole->resize(size);
    // The heat rule is the table's legend; the hint on sorting is not for a picture.
    return {trendwindow::pictureCaption(this, m_issues, cboQishu), QStringLiteral("冷热规则：") + heatRule(),
            size, [whole](QPainter& painter) { painter.drawPixmap(0, 0, whole->grab()); }};
}

void frmYilou::exportWorkbook() {
    sheet::SheetSource src;
    src.sheetName = windowTitle();
    src.listName = windowTitle();
    // One more for the header in row 0; sheet row r therefore shows row r - 1 of the sorted table.
    src.rows = m_sorted->rowCount() + 1;
    src.cols = ColumnCount;
    src.cell = [this](int r, int c) {
        sheet::SheetCell cell;
        if (r == 0) {
            cell.text = kHeaders[c];
            cell.bold = true;
            return cell;
        }
        const QModelIndex index = m_sorted->index(r - 1, c);
        cell.text = index.data().toString();
        // As text, a padded 07 keeps its zero.
        cell.asText = c == Number;
        const QVariant back = index.data(Qt::BackgroundRole);
        // recount() colours the part and heat cells; the others give an invalid variant here and
        // keep the colours a SheetCell starts with.
        if (back.isValid()) cell.backColor = bgr(back.value<QBrush>().color());
        const QVariant fore = index.data(Qt::ForegroundRole);
        if (fore.isValid()) cell.foreColor = bgr(fore.value<QBrush>().color());
        return cell;
    };
    sheet::exportAndShow(sheet::workbookPath(m_session.formulaDb().folder(), QStringLiteral("Yilou")), src);
}
