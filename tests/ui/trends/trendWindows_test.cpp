// The trend windows of 走势统计 in every program, opened from the main
// window's menus over a stored history: the chart's balls, gaps and figures
// counted here from the history's columns, its fit on the screen, colours,
// columns and legend, the keys, the omission table's sort and workbook, a
// parameter's course, the whole pictures saved, an empty history, the
// refresh after a typed and a deleted draw, and the formulas' votes on the
// chart.
#include "support/registeredPrograms.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_mouse.h"
#include "support/workbookCells.h"
#include "support/ui_openedDocuments.h"

#include "formulas/formulaStore.h"
#include "platform/database.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/showWorkbook.h"
#include "trends/numberTrend.h"
#include "ui/trends/frmCanshuZs.h"
#include "ui/trends/frmYilou.h"
#include "ui/trends/frmZoushi.h"
#include "ui/trends/paramChart.h"
#include "ui/trends/trendChart.h"
#include "ui/trends/trendWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

class TrendWindowsTest : public MainWindowFixture {
protected:
    // Triggers the menu item `name` and gives the window it brought up.
    template <class W> W* openFrom(const char* name) {
        QAction* item = control<QAction>(QString::fromLatin1(name));
        if (!item) return nullptr;
        item->trigger();
        QApplication::processEvents();
        W* w = window().findChild<W*>();
        EXPECT_TRUE(w && w->isVisible()) << name;
        return w;
    }
    template <class T, class W> T* child(W* w, const char* name) {
        T* found = w->template findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void waitForVotes(frmZoushi* chart) {
        QElapsedTimer clock;
        clock.start();
        while (chart->replaying() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(chart->replaying());
    }
    QString inFolder(const QString& name) {
        return QDir(window().session().formulaDb().folder()).filePath(name);
    }
    QByteArray databaseBytes() {
        QFile f(formulaPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Whether `number` came in `part` on the history's draw `row`, read from
    // its columns.
    bool came(const TrendPart& part, int row, int number) {
        const History& h = window().session().historyByIssue();
        return std::any_of(part.positions.begin(), part.positions.end(),
                           [&](int p) { return h.value(row, QStringLiteral("L%1A").arg(p)) == number; });
    }
    // The part whose columns show `part`.
    static int hostOf(const std::vector<TrendPart>& parts, int part) {
        return parts[size_t(part)].drawnInPart >= 0 ? parts[size_t(part)].drawnInPart : part;
    }

    // Types a draw of 1, 2, 3, ... into the number boxes, the main window
    // brought forward over the trend windows.
    void typeDraw() {
        window().activateWindow();
        QApplication::processEvents();
        const int width = game().procedures.entry.boxChars;
        QStringList boxes;
        for (int i = 1; i <= game().positions; ++i)
            boxes << QStringLiteral("%1").arg(i % 10, width, 10, QLatin1Char('0'));
        completeDraw(boxes);
        QApplication::processEvents();
    }

    OpenedDocuments documents;
    QStringList& opened = documents.paths;
};

// The chart's work in one program.
class TrendChartWork : public TrendWindowsTest {};

// ---------------------------------------------------------------- the chart

using TrendChartWindow = PerProgram<TrendWindowsTest>;

TEST_P(TrendChartWindow, ShowsTheNewestDrawsTheirGapsAndFigures) {
    seedBallDraws(QStringLiteral("2016001"), 130);
    frmMain& w = openWindow();
    // The button drops the three items, which close the history grid's menu too.
    auto* button = control<QPushButton>(QStringLiteral("cmdZoushi"));
    ASSERT_TRUE(button && button->menu());
    QStringList names;
    for (QAction* a : button->menu()->actions())
        names << a->objectName();
    EXPECT_EQ(names, (QStringList{"mnuZoushi", "mnuYilou", "mnuCanshuZs"}));
    const QList<QAction*> history = control<QMenu>(QStringLiteral("mnuLsgl"))->actions();
    EXPECT_EQ(history.mid(history.size() - 3), button->menu()->actions());

    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    ASSERT_NE(z, nullptr);
    TrendChart* chart = z->chart();
    const History& h = w.session().historyByIssue();
    const int first = h.count() - 100; // the newest hundred of 130
    ASSERT_EQ(chart->nextRow(), 100);
    EXPECT_EQ(chart->rowCaption(0), h.issues()[first]);
    EXPECT_EQ(chart->rowCaption(99), h.issues().last());
    EXPECT_EQ(chart->rowCaption(100), QStringLiteral("下期"));

    const std::vector<TrendPart>& parts = chart->trend().parts();
    for (int p = 0; p < int(parts.size()); ++p) {
        // Every number of the newest draw is a ball in its part's columns,
        // the special ball apart.
        for (int pos : parts[size_t(p)].positions) {
            const int n = h.value(h.count() - 1, QStringLiteral("L%1A").arg(pos));
            const int col = chart->columnOf(hostOf(parts, p), n);
            ASSERT_GE(col, 0) << "part " << p << " number " << n;
            const TrendChart::Cell cell = chart->cell(99, col);
            EXPECT_EQ(cell.kind, TrendChart::Cell::Ball) << "part " << p << " number " << n;
            EXPECT_EQ(cell.text.toInt(), n);
            EXPECT_EQ(cell.special, parts[size_t(p)].drawnInPart >= 0);
        }
        if (parts[size_t(p)].drawnInPart >= 0) continue;
        // A number's gap on the newest row (back through the whole
        // history) and its figures (over the hundred shown), counted here.
        const NumberRange& range = parts[size_t(p)].range;
        for (int n = range.low; n <= range.high; ++n) {
            if (came(parts[size_t(p)], h.count() - 1, n)) continue;
            int last = -1;
            int count = 0;
            for (int r = 0; r < h.count(); ++r) {
                if (!came(parts[size_t(p)], r, n)) continue;
                last = r;
                count += r >= first;
            }
            const int col = chart->columnOf(p, n);
            const int gap = last < 0 ? h.count() : h.count() - 1 - last;
            EXPECT_EQ(chart->cell(99, col).kind, TrendChart::Cell::Gap);
            EXPECT_EQ(chart->cell(99, col).text, QString::number(gap)) << "part " << p << " number " << n;
            EXPECT_EQ(chart->cell(chart->figureRow(QStringLiteral("出现次数")), col).text,
                      QString::number(count));
            EXPECT_EQ(chart->cell(chart->figureRow(QStringLiteral("当前遗漏")), col).text,
                      QString::number(gap));
            // Hundredths, an exact half up.
            const int hundredths = (200 * (100 - count) + count + 1) / (2 * (count + 1));
            EXPECT_EQ(chart->cell(chart->figureRow(QStringLiteral("平均遗漏")), col).text,
                      QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0')));
            break;
        }
    }
    // The footer says which figures count over the draws shown: those
    // below its line, not 当前遗漏 above it.
    const int line = chart->figureRow(QStringLiteral("以下按近100期统计"));
    ASSERT_GT(line, chart->nextRow());
    EXPECT_LT(chart->figureRow(QStringLiteral("当前遗漏")), line);
    for (const char* figure : {"出现次数", "平均遗漏", "最大遗漏", "最大连出"})
        EXPECT_GT(chart->figureRow(QString::fromUtf8(figure)), line) << figure;

    // Beside each draw its numbers, after the numbers 和值 and 跨度.
    const int sum = chart->columnCount() - 2;
    EXPECT_EQ(chart->columnCaption(sum), QStringLiteral("和值"));
    EXPECT_EQ(chart->columnCaption(sum + 1), QStringLiteral("跨度"));
    EXPECT_EQ(chart->columnPart(sum), -1);
    int total = 0;
    const int last = game().drawnSecondZone > 1 ? game().drawnSecondZone - 1 : game().positions;
    for (int pos = 1; pos <= last; ++pos)
        total += h.value(h.count() - 1, QStringLiteral("L%1A").arg(pos));
    EXPECT_EQ(chart->cell(99, sum).text, QString::number(total));
    EXPECT_EQ(chart->trend().numbersText(99).count(QLatin1Char('+')), game().drawnSecondZone > 1 ? 1 : 0);

    // 显示遗漏 off empties those cells.
    child<QCheckBox>(z, "chkYilou")->setChecked(false);
    for (int c = 0; c < chart->columnCount(); ++c)
        EXPECT_NE(chart->cell(99, c).kind, TrendChart::Cell::Gap);

    // The newest draw in view at open, the last part reachable, all inside the screen.
    const QRect view = chart->viewport()->rect();
    EXPECT_TRUE(view.contains(chart->cellRect(99, 0))) << "newest row out of view";
    EXPECT_TRUE(availableArea(z).contains(z->frameGeometry()));
    // Every column in view without scrolling sideways, the numbers' 20 to
    // 24 px wide; Tarvik's seventy with the window maximised, narrower.
    if (game().id == QStringLiteral("tarvik")) {
        z->showMaximized();
        QApplication::processEvents();
    } else {
        EXPECT_GE(chart->numberColumnWidth(), 20);
    }
    EXPECT_LE(chart->numberColumnWidth(), 24);
    EXPECT_EQ(chart->horizontalScrollBar()->maximum(), 0) << "scrolls sideways";
    EXPECT_TRUE(chart->viewport()->rect().contains(chart->cellRect(99, chart->columnCount() - 1)));

    // Red balls red, blue balls blue, digit positions in two colours by turns.
    for (int p = 0; p < int(parts.size()); ++p) {
        const QColor c = trendwindow::partColour(parts, p);
        switch (parts[size_t(p)].colour) {
        case BallColour::Red:
            EXPECT_GT(c.red(), c.blue() + 80) << p;
            break;
        case BallColour::Blue:
            EXPECT_GT(c.blue(), c.red() + 80) << p;
            break;
        case BallColour::ByPosition:
            if (p >= 1) {
                EXPECT_NE(c, trendwindow::partColour(parts, p - 1)) << p;
            }
            if (p >= 2) {
                EXPECT_EQ(c, trendwindow::partColour(parts, p - 2)) << p;
            }
            break;
        }
    }

    // 全部 shows every draw.
    auto* draws = child<QComboBox>(z, "cboQishu");
    draws->setCurrentIndex(draws->findData(0));
    EXPECT_EQ(chart->nextRow(), 130);
    EXPECT_EQ(chart->rowCaption(0), h.issues().first());
}
INSTANTIATE_TEST_SUITE_P(Programs, TrendChartWindow, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

// The special ball has figures of its own under the ordinary balls'; the
// legend names a square only where there is a special ball, and 显示折线
// is offered only where a part has one number a draw to join.
TEST_P(TrendChartWindow, NamesOnlyWhatTheGameHas) {
    seedBallDraws(QStringLiteral("2016001"), 60);
    openWindow();
    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    ASSERT_NE(z, nullptr);
    TrendChart* chart = z->chart();
    const std::vector<TrendPart>& parts = chart->trend().parts();
    const QString legend = child<QLabel>(z, "lblTuli")->text();
    EXPECT_FALSE(legend.contains(QStringLiteral("特别号")));
    bool lines = false;
    for (int p = 0; p < int(parts.size()); ++p) {
        const TrendPart& part = parts[size_t(p)];
        lines |= part.oneNumber() && part.drawnInPart < 0;
        if (part.drawnInPart < 0) continue;
        EXPECT_TRUE(legend.contains(QStringLiteral("方块：%1").arg(part.name))) << legend.toStdString();
        // Its own figures, in its host's columns.
        for (int n = part.range.low; n <= part.range.high; n += 7) {
            const NumberFigures& f = chart->trend().figures(p)[size_t(n - part.range.low)];
            const int col = chart->columnOf(part.drawnInPart, n);
            EXPECT_EQ(chart->cell(chart->figureRow(part.name + QStringLiteral("出现次数")), col).text,
                      QString::number(f.appearances));
            EXPECT_EQ(chart->cell(chart->figureRow(part.name + QStringLiteral("当前遗漏")), col).text,
                      QString::number(f.currentGap));
        }
    }
    if (std::none_of(parts.begin(), parts.end(), [](const TrendPart& t) { return t.drawnInPart >= 0; })) {
        EXPECT_FALSE(legend.contains(QStringLiteral("方块")));
    }
    auto* zhexian = child<QCheckBox>(z, "chkZhexian");
    EXPECT_EQ(zhexian->isEnabled(), lines);
    EXPECT_EQ(zhexian->toolTip().isEmpty(), lines);
    EXPECT_EQ(chart->options().lines, lines);
}

// With a kill formula of the current kind naming 3 on every draw: 下期 holds
// its vote at once, 显示杀号 replays the past draws, shades them and marks
// every 3 that came, and un-choosing the formula in the main window takes
// its votes off.
TEST_P(TrendChartWindow, ShowsTheChosenFormulasVotes) {
    seedBallDraws(QStringLiteral("2016001"), 40);
    seedFormula(game().kindTable(game().startPosition, game().startPlay == 0), true,
                QStringLiteral("L1A*0+3"));
    frmMain& w = openWindow();
    const QByteArray stored = databaseBytes();
    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    ASSERT_NE(z, nullptr);
    EXPECT_FALSE(z->replaying()) << "the past draws are replayed only for 显示杀号";
    TrendChart* chart = z->chart();
    ASSERT_TRUE(chart->marks().has_value());
    const std::vector<TrendPart>& parts = chart->trend().parts();
    const std::vector<int>& marked = chart->marks()->parts;
    ASSERT_FALSE(marked.empty());
    for (int p : marked) {
        const int col = chart->columnOf(hostOf(parts, p), 3);
        ASSERT_GE(col, 0);
        EXPECT_EQ(chart->cell(chart->nextRow(), col).kind, TrendChart::Cell::Votes);
        EXPECT_EQ(chart->cell(chart->nextRow(), col).text, QStringLiteral("1"));
    }
    const int col = chart->columnOf(hostOf(parts, marked.front()), 3);
    EXPECT_EQ(chart->figureRow(QStringLiteral("杀号次数")), -1);
    for (int r = 0; r < chart->nextRow(); ++r)
        EXPECT_EQ(chart->cell(r, col).votes, 0);

    child<QCheckBox>(z, "chkShahao")->setChecked(true);
    waitForVotes(z);
    ASSERT_TRUE(chart->marks()->replayed);
    // Every draw after the first had the vote against 3; those where 3 came
    // are failed kills.
    int failed = 0;
    for (int r = 1; r < chart->nextRow(); ++r) {
        const bool three =
            std::any_of(marked.begin(), marked.end(), [&](int p) { return came(parts[size_t(p)], r, 3); });
        const TrendChart::Cell cell = chart->cell(r, col);
        EXPECT_EQ(cell.votes, 1) << "row " << r;
        EXPECT_EQ(cell.failedKill, three) << "row " << r;
        failed += three;
    }
    ASSERT_GT(failed, 0) << "the history never drew a 3";
    EXPECT_EQ(chart->cell(chart->figureRow(QStringLiteral("杀号次数")), col).text, QStringLiteral("39"));
    EXPECT_EQ(chart->cell(chart->figureRow(QStringLiteral("杀错次数")), col).text, QString::number(failed));

    // The formula un-chosen in the formula grid: no votes for the next draw.
    clickCell(control<FlexGrid>(QStringLiteral("MSFlexGrid2")), 1, 1);
    QApplication::processEvents();
    waitForVotes(z);
    EXPECT_EQ(chart->cell(chart->nextRow(), col).kind, TrendChart::Cell::Blank);
    EXPECT_EQ(databaseBytes(), stored) << "the chart wrote to the database";
    EXPECT_EQ(w.session().pastVotes().count(), 0);
}

// In the keep mode the votes are keep votes: 下期 holds the one keep vote
// for 3, and a 3 that came is a kept number that came, not a failed kill.
TEST_F(TrendChartWork, ShowsKeepVotesApart) {
    useProgram("tarvik");
    seedDraws(QStringLiteral("2016001"), 40);
    seedFormula(game().kindTable(game().startPosition, game().startPlay == 0), false,
                QStringLiteral("L1A*0+3"));
    openWindow();
    click(control<QAbstractButton>(QStringLiteral("Option2(1)")));
    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    ASSERT_NE(z, nullptr);
    child<QCheckBox>(z, "chkShahao")->setChecked(true);
    waitForVotes(z);
    TrendChart* chart = z->chart();
    ASSERT_TRUE(chart->marks() && !chart->marks()->kill);
    const int part = chart->marks()->parts.front();
    const int col = chart->columnOf(part, 3);
    EXPECT_EQ(chart->cell(chart->nextRow(), col).text, QStringLiteral("1"));
    EXPECT_EQ(chart->cell(chart->nextRow(), chart->columnOf(part, 4)).kind, TrendChart::Cell::Blank);
    int kept = 0;
    for (int r = 1; r < chart->nextRow(); ++r) {
        const TrendChart::Cell cell = chart->cell(r, col);
        EXPECT_FALSE(cell.failedKill);
        EXPECT_EQ(cell.keptCame, came(chart->trend().parts()[size_t(part)], r, 3)) << "row " << r;
        kept += cell.keptCame;
    }
    EXPECT_EQ(chart->figureRow(QStringLiteral("杀号次数")), -1);
    EXPECT_EQ(chart->cell(chart->figureRow(QStringLiteral("生中次数")), col).text, QString::number(kept));
}

// ---------------------------------------------------------------- the omission table

using OmissionWindow = PerProgram<TrendWindowsTest>;

TEST_P(OmissionWindow, SortsByAColumnAndExportsWhatItShows) {
    seedBallDraws(QStringLiteral("2016001"), 60);
    openWindow();
    frmYilou* y = openFrom<frmYilou>("mnuYilou");
    ASSERT_NE(y, nullptr);
    const QSortFilterProxyModel* table = y->table();
    const std::vector<TrendPart> parts = trendParts(game());
    int numbers = 0;
    for (const TrendPart& part : parts)
        numbers += part.range.count();
    ASSERT_EQ(table->rowCount(), numbers);
    EXPECT_EQ(table->index(0, frmYilou::Part).data().toString(), parts.front().name);
    EXPECT_EQ(table->index(numbers - 1, frmYilou::Part).data().toString(), parts.back().name);
    EXPECT_TRUE(child<QLabel>(y, "lblRule")->text().contains(heatRule()));

    // Two clicks on 当前遗漏 sort it one way, then the other.
    QHeaderView* header = child<QTableView>(y, "tblYilou")->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(frmYilou::CurrentGap) + 8, header->height() / 2);
    for (int click = 0; click < 2; ++click) {
        clickAt(header->viewport(), at);
        ASSERT_EQ(header->sortIndicatorSection(), frmYilou::CurrentGap);
        const bool up = header->sortIndicatorOrder() == Qt::AscendingOrder;
        for (int r = 1; r < numbers; ++r) {
            const int a = table->index(r - 1, frmYilou::CurrentGap).data().toInt();
            const int b = table->index(r, frmYilou::CurrentGap).data().toInt();
            EXPECT_TRUE(up ? a <= b : a >= b) << "rows " << r - 1 << ", " << r;
        }
    }

    click(child<QPushButton>(y, "cmdExcel"));
    const QString path = inFolder(QStringLiteral("Yilou.xlsx"));
    EXPECT_EQ(opened, QStringList{path});
    const std::map<QString, QString> cells = workbookCells(path);
    EXPECT_EQ(cells.at(QStringLiteral("A1")), QStringLiteral("分区"));
    EXPECT_EQ(cells.at(QStringLiteral("K1")), QStringLiteral("冷热"));
    for (const int c :
         {int(frmYilou::Part), int(frmYilou::Number), int(frmYilou::CurrentGap), int(frmYilou::HeatColumn)})
        EXPECT_EQ(cells.at(cellReference(1, c)), table->index(0, c).data().toString()) << "column " << c;
}
INSTANTIATE_TEST_SUITE_P(Programs, OmissionWindow, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

// ---------------------------------------------------------------- a parameter's course

using ParamTrendWindow = PerProgram<TrendWindowsTest>;

TEST_P(ParamTrendWindow, DrawsTheColumnChosenByItsCaption) {
    seedBallDraws(QStringLiteral("2016001"), 60);
    frmMain& w = openWindow();
    frmCanshuZs* c = openFrom<frmCanshuZs>("mnuCanshuZs");
    ASSERT_NE(c, nullptr);
    auto* choice = child<QComboBox>(c, "cboCanshu");
    ASSERT_GT(choice->count(), 1);
    // An entry from the middle of the catalogue, by its caption.
    const int entry = game().paramCount() / 2;
    const QString code = game().paramCode[entry];
    const int index = choice->findData(code);
    ASSERT_GE(index, 0) << code.toStdString();
    EXPECT_TRUE(choice->itemText(index).startsWith(game().paramName[entry]));
    choice->setCurrentIndex(index);
    child<QComboBox>(c, "cboQishu")->setCurrentIndex(0); // 30

    const History& h = w.session().historyByIssue();
    const std::vector<int>& column = h.values(h.column(code));
    const ParamSeries& shown = c->chart()->series();
    EXPECT_EQ(shown.column, code);
    EXPECT_EQ(shown.values, std::vector<int>(column.end() - 30, column.end()));
    EXPECT_EQ(shown.issues, h.issues().mid(30));
    EXPECT_EQ(shown.low, *std::min_element(column.end() - 30, column.end()));
    EXPECT_EQ(shown.high, *std::max_element(column.end() - 30, column.end()));
    EXPECT_TRUE(c->chart()->title().contains(QStringLiteral("最大值 %1").arg(shown.high)));
}
INSTANTIATE_TEST_SUITE_P(Programs, ParamTrendWindow, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

// ---------------------------------------------------------------- all three

using TrendWindows = PerProgram<TrendWindowsTest>;

// 保存图片 proposes its name in the program folder and writes the whole
// chart or table, not what is in view: every draw of 全部 under a caption
// line and the legend the window shows, the chart's oldest ball (scrolled
// out of view) in its part's colour; a message then names the file.
TEST_P(TrendWindows, SaveTheWholeChartOrTable) {
    seedBallDraws(QStringLiteral("2016001"), 130);
    openWindow();
    const struct {
        const char* item;
        const char* proposed;
    } cases[] = {{"mnuZoushi", "Zoushi.png"}, {"mnuYilou", "Yilou.png"}, {"mnuCanshuZs", "Canshu.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        control<QAction>(QString::fromLatin1(c.item))->trigger();
        QApplication::processEvents();
        QWidget* shown = QApplication::activeWindow();
        ASSERT_TRUE(shown && shown != &window());
        auto* draws = child<QComboBox>(shown, "cboQishu");
        draws->setCurrentIndex(draws->findData(0));
        QApplication::processEvents();
        // The caption names the program, the window, the draws and the issues.
        QStringList issues;
        for (int i = 1; i <= 130; ++i)
            issues << QStringLiteral("2016%1").arg(i, 3, 10, QLatin1Char('0'));
        const QString caption = trendwindow::pictureCaption(shown, issues, draws);
        for (const QString& part : {window().windowTitle(), shown->windowTitle(), QStringLiteral("全部130期"),
                                    QStringLiteral("2016001 至 2016130")})
            EXPECT_TRUE(caption.contains(part)) << caption.toStdString();

        const QString path = inFolder(QStringLiteral("saved-%1.png").arg(QString::fromLatin1(c.item)));
        const size_t before = dialogs().prompts().size();
        dialogs().chooseFile(path);
        click(child<QPushButton>(shown, "cmdSaveImage"));
        ASSERT_EQ(dialogs().prompts().size(), before + 2);
        const dlg::Prompt& asked = dialogs().prompts()[before];
        EXPECT_EQ(asked.kind, dlg::Prompt::SaveFile);
        EXPECT_EQ(asked.text, inFolder(QString::fromLatin1(c.proposed)));
        // Then a message names the file written.
        const dlg::Prompt& told = dialogs().prompts()[before + 1];
        EXPECT_EQ(told.kind, dlg::Prompt::Message);
        EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(path))) << told.text.toStdString();
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        // Under the caption line, the legend the window shows, where it has one.
        const int captionLine = trendwindow::bodyTop({caption, QString(), QSize(1, 1), {}});
        auto printedRows = [&](int top, int bottom) {
            int rows = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        ++rows;
                        break;
                    }
            return rows;
        };
        EXPECT_GT(printedRows(0, captionLine), 0) << "no caption";
        if (auto* z = qobject_cast<frmZoushi*>(shown)) {
            TrendChart* chart = z->chart();
            const int left = chart->viewport()->geometry().left() - chart->frameWidth();
            const int header = chart->viewport()->geometry().top() - chart->frameWidth();
            const int body = chart->cellRect(chart->rowCount() - 1, 0).bottom() + 1 +
                             chart->verticalScrollBar()->value();
            ASSERT_GT(body, chart->viewport()->height()) << "the view shows it all";
            const int top = image.height() - header - body; // the caption line and the legend
            const trendwindow::Picture picture = chart->picture(caption, child<QLabel>(z, "lblTuli")->text());
            EXPECT_EQ(top, trendwindow::bodyTop(picture));
            EXPECT_EQ(image.size(), trendwindow::pictureSize(picture));
            EXPECT_GT(top, captionLine + 10);
            EXPECT_GT(printedRows(captionLine, top), 10) << "no legend";
            const int sum = chart->columnCount() - 2;
            const QRect lastColumn = chart->cellRect(0, sum + 1).translated(chart->horizontalScrollBar()->value(), 0);
            EXPECT_EQ(image.width(), left + lastColumn.right() + 1);
            // Inside the oldest draw's first ball, above its number.
            const int col = chart->columnOf(0, window().session().historyByIssue().value(0, QStringLiteral("L1A")));
            const QRect cell = chart->cellRect(0, col).translated(chart->horizontalScrollBar()->value(),
                                                                  chart->verticalScrollBar()->value());
            const QColor seen = image.pixelColor(left + cell.center().x(), top + header + cell.top() + 4);
            EXPECT_EQ(seen.rgb(), trendwindow::partColour(chart->trend().parts(), 0).rgb());
        } else if (auto* y = qobject_cast<frmYilou*>(shown)) {
            auto* table = child<QTableView>(y, "tblYilou");
            const int body = table->verticalHeader()->length() + table->horizontalHeader()->height();
            EXPECT_GT(image.height(), body);
            EXPECT_GE(image.width(), table->horizontalHeader()->length());
            EXPECT_GT(printedRows(captionLine, image.height() - body), 10) << "no heat rule";
        } else {
            auto* chart = qobject_cast<frmCanshuZs*>(shown)->chart();
            EXPECT_EQ(image.height(), captionLine + chart->height()) << "a caption line and no legend";
        }
        shown->close();
    }
}

// An open window follows a typed draw and the deletion of the newest one.
TEST_P(TrendWindows, FollowATypedAndADeletedDraw) {
    seedBallDraws(QStringLiteral("2016001"), 40);
    openWindow();
    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    frmYilou* y = openFrom<frmYilou>("mnuYilou");
    frmCanshuZs* c = openFrom<frmCanshuZs>("mnuCanshuZs");
    ASSERT_TRUE(z && y && c);
    auto currentGapOfOne = [&] {
        for (int r = 0; r < y->table()->rowCount(); ++r)
            if (y->table()->index(r, frmYilou::Number).data().toInt() == 1)
                return y->table()->index(r, frmYilou::CurrentGap).data().toInt();
        return -1;
    };
    EXPECT_NE(currentGapOfOne(), 0);

    typeDraw();
    ASSERT_EQ(storedIssues().size(), 41);
    EXPECT_EQ(z->chart()->nextRow(), 41);
    EXPECT_EQ(z->chart()->rowCaption(40), QStringLiteral("2016041"));
    EXPECT_EQ(currentGapOfOne(), 0) << "the first part's 1 came in the typed draw";
    EXPECT_EQ(c->chart()->series().issues.last(), QStringLiteral("2016041"));

    click(control<QPushButton>(QStringLiteral("Command3")));
    QApplication::processEvents();
    ASSERT_EQ(storedIssues().size(), 40);
    EXPECT_EQ(z->chart()->nextRow(), 40);
    EXPECT_EQ(z->chart()->rowCaption(39), QStringLiteral("2016040"));
    EXPECT_NE(currentGapOfOne(), 0);
    EXPECT_EQ(c->chart()->series().issues.last(), QStringLiteral("2016040"));
}
INSTANTIATE_TEST_SUITE_P(Programs, TrendWindows, ::testing::ValuesIn(registeredPrograms()), programTestName);

// ---------------------------------------------------------------- the replay and the scrolling

// The replay shows the busy pointer and its progress over the chart while
// it runs, and its 停止 ends it without the past draws' votes. 停止 is
// clicked as soon as 显示杀号 starts the replay, before it can end.
TEST_F(TrendChartWork, TheReplayCanBeStopped) {
    useProgram("tarvik");
    seedDraws(QStringLiteral("2016001"), 400);
    for (int i = 0; i < 40; ++i)
        seedFormula(game().kindTable(game().startPosition, game().startPlay == 0), true,
                    QStringLiteral("L1A+L2A*%1").arg(i));
    openWindow();
    auto* z = new frmZoushi(window().session(), &window());
    auto* stop = child<QPushButton>(z, "cmdStop");
    child<QCheckBox>(z, "chkShahao")->setChecked(true);
    stop->click();
    ASSERT_TRUE(z->replaying());
    EXPECT_EQ(z->cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(stop->isHidden());
    EXPECT_FALSE(child<QWidget>(z, "prgShahao")->isHidden());
    z->show();
    waitForVotes(z);
    EXPECT_FALSE(stop->isVisible());
    EXPECT_NE(z->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(z->chart()->marks().has_value()) << "下期's votes stay";
    EXPECT_FALSE(z->chart()->marks()->replayed);
    EXPECT_TRUE(child<QLabel>(z, "lblShahao")->text().contains(QStringLiteral("停止")));
}

// A formula table that cannot be read is named where the votes would be,
// not shown as a table without votes.
TEST_F(TrendChartWork, NamesAFormulaTableItCannotRead) {
    useProgram("tarvik");
    seedDraws(QStringLiteral("2016001"), 20);
    const QString table = game().kindTable(game().startPosition, game().startPlay == 0);
    seedFormula(table, true, QStringLiteral("L1A"));
    frmMain& w = openWindow();
    ASSERT_TRUE(w.session().formulaDb().db().exec(QStringLiteral("DROP TABLE %1").arg(table)));
    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    ASSERT_NE(z, nullptr);
    child<QCheckBox>(z, "chkShahao")->setChecked(true);
    EXPECT_FALSE(z->replaying());
    EXPECT_FALSE(z->chart()->marks().has_value());
    const QString said = child<QLabel>(z, "lblShahao")->text();
    EXPECT_TRUE(said.contains(QStringLiteral("无法读取公式表 %1 的公式").arg(game().tableTitle(table))))
        << said.toStdString();
}

// A program without draws yet opens every window, each saying so rather
// than showing figures of 0; a typed draw brings the chart and the tables.
TEST_F(TrendChartWork, OpenOverAnEmptyHistory) {
    useProgram("oskeln");
    openWindow();
    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    frmYilou* y = openFrom<frmYilou>("mnuYilou");
    frmCanshuZs* c = openFrom<frmCanshuZs>("mnuCanshuZs");
    ASSERT_TRUE(z && y && c);
    waitForVotes(z);
    const std::pair<QWidget*, QWidget*> windows[] = {
        {z, z->chart()}, {y, child<QTableView>(y, "tblYilou")}, {c, c->chart()}};
    for (const auto& [w, content] : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        auto* note = child<QLabel>(w, "lblEmpty");
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QStringLiteral("还没有开奖号码"));
        EXPECT_FALSE(content->isVisible());
        EXPECT_FALSE(child<QPushButton>(w, "cmdSaveImage")->isEnabled());
    }
    typeDraw();
    for (const auto& [w, content] : windows) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(child<QLabel>(w, "lblEmpty")->isVisible());
        EXPECT_TRUE(content->isVisible());
    }
    EXPECT_EQ(z->chart()->nextRow(), 1);
}

// The keys: Alt+Z drops 走势统计 with its first item chosen, and its items
// have letters; the chart has the focus at opening, the page keys, Home and
// End scroll it and never change 期数, not even from 期数 itself; Esc
// closes each window.
TEST_F(TrendChartWork, TheKeysScrollTheChartAndEscClosesEachWindow) {
    useProgram("hurvat");
    seedBallDraws(QStringLiteral("2016001"), 300);
    frmMain& w = openWindow();
    QStringList captions;
    for (QAction* a : control<QMenu>(QStringLiteral("mnuZoushiLst"))->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"号码走势图(&T)", "遗漏统计(&Y)", "参数走势(&C)"}));

    w.activateWindow();
    QApplication::processEvents();
    bool firstChosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        firstChosen = menu->activeAction() == menu->actions().constFirst();
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(&w, Qt::Key_Z, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(firstChosen);
    frmZoushi* z = w.findChild<frmZoushi*>();
    ASSERT_NE(z, nullptr) << "Alt+Z, Enter opened no chart";
    waitForVotes(z);
    TrendChart* chart = z->chart();
    EXPECT_EQ(QApplication::focusWidget(), chart);

    auto* draws = child<QComboBox>(z, "cboQishu");
    const int chosen = draws->currentIndex();
    QScrollBar* bar = chart->verticalScrollBar();
    const int atOpen = bar->value();
    ASSERT_GT(atOpen, 0);
    QTest::keyClick(chart, Qt::Key_PageUp);
    EXPECT_LT(bar->value(), atOpen);
    QTest::keyClick(chart, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), atOpen);
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(chart, Qt::Key_End);
    EXPECT_TRUE(chart->viewport()->rect().contains(chart->cellRect(chart->nextRow() - 1, 0)));
    QTest::keyClick(chart, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(chart, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    // From 期数 the keys scroll the chart too.
    draws->setFocus();
    QTest::keyClick(draws, Qt::Key_PageDown);
    QTest::keyClick(draws, Qt::Key_End);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(draws->currentIndex(), chosen);

    QPointer<QWidget> windows[] = {z, openFrom<frmYilou>("mnuYilou"), openFrom<frmCanshuZs>("mnuCanshuZs")};
    for (QPointer<QWidget>& shown : windows) {
        ASSERT_TRUE(shown);
        SCOPED_TRACE(shown->objectName().toStdString());
        shown->activateWindow();
        QApplication::processEvents();
        QTest::keyClick(shown, Qt::Key_Escape);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!shown || !shown->isVisible());
    }
}

// Over 13,800 draws and two thousand kill formulas, 出现次数 and the kill
// counts run to four and five digits and 下期 to four beside four: in
// Tarvik's 16 px columns, at every 期数, each figure below the draws lies
// inside its cell, over no other, in print of a readable size; the saved
// picture writes them as the screen shows them; and 全部, too tall a
// picture, is refused before any file is asked for.
TEST_F(TrendChartWork, EveryFigureBelowTheDrawsCanBeRead) {
    useProgram("tarvik");
    seedDraws(QStringLiteral("2016001"), 13800);
    frmMain& w = openWindow();
    std::vector<FormulaRecord> formulas(2000);
    for (size_t i = 0; i < formulas.size(); ++i) {
        formulas[i].bolKill = true;
        formulas[i].gongshi = formulas[i].gongshiCN =
            i % 2 ? QStringLiteral("L1A*0+4") : QStringLiteral("L1A*0+3");
    }
    ASSERT_TRUE(
        FormulaStore(w.session().formulaDb().db(), game()).appendAll(w.session().kind().table, formulas));
    w.session().refreshAll();
    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    ASSERT_NE(z, nullptr);
    z->showMaximized();
    QApplication::processEvents();
    TrendChart* chart = z->chart();
    ASSERT_LE(chart->numberColumnWidth(), 16);
    child<QCheckBox>(z, "chkShahao")->setChecked(true);
    auto* draws = child<QComboBox>(z, "cboQishu");
    for (int i = 0; i < draws->count(); ++i) {
        draws->setCurrentIndex(i);
        waitForVotes(z);
        SCOPED_TRACE(draws->currentText().toStdString());
        ASSERT_GE(chart->figureRow(QStringLiteral("杀号次数")), 0);
        int texts = 0;
        std::vector<QRect> written;
        for (int r = chart->nextRow(); r < chart->rowCount(); ++r) {
            for (int c = 0; c < chart->columnCount(); ++c) {
                const QString text = chart->cell(r, c).text;
                const QRect letters = chart->textRect(r, c);
                if (text.isEmpty()) continue;
                ++texts;
                const QRect cell = chart->cellRect(r, c);
                // A pixel clear of the cell's lines across, so that the
                // figures of neighbouring cells do not run together; in
                // print at least 7 px high.
                ASSERT_TRUE(cell.adjusted(2, 1, -2, -1).contains(letters))
                    << chart->rowCaption(r).toStdString() << " " << text.toStdString();
                ASSERT_GE(chart->writesUpward(r) ? letters.width() : letters.height(), 7)
                    << chart->rowCaption(r).toStdString() << " " << text.toStdString();
                for (const QRect& other : written)
                    ASSERT_FALSE(letters.intersects(other)) << chart->rowCaption(r).toStdString();
                written.push_back(letters);
            }
        }
        EXPECT_GT(texts, 5 * 70);
    }
    ASSERT_EQ(chart->nextRow(), 13800);
    EXPECT_TRUE(chart->writesUpward(chart->nextRow()));
    for (const QString& row : {QStringLiteral("出现次数"), QStringLiteral("杀号次数")})
        EXPECT_TRUE(chart->writesUpward(chart->figureRow(row))) << row.toStdString();
    ASSERT_TRUE(chart->marks().has_value());
    const int three = chart->columnOf(chart->marks()->parts.front(), 3);
    EXPECT_EQ(chart->cell(chart->nextRow(), three).text, QStringLiteral("1000"));
    EXPECT_EQ(chart->cell(chart->nextRow(), three + 1).text, QStringLiteral("1000"));

    // 全部 is too tall a picture: said at once, no file asked for.
    auto* save = child<QPushButton>(z, "cmdSaveImage");
    size_t before = dialogs().prompts().size();
    click(save);
    ASSERT_EQ(dialogs().prompts().size(), before + 1);
    EXPECT_EQ(dialogs().prompts().back().kind, dlg::Prompt::Message);
    EXPECT_TRUE(dialogs().prompts().back().text.contains(QStringLiteral("图片太大")));

    // 200 draws: the picture's rows below the draws, pixel for pixel as the
    // screen shows them scrolled to the bottom.
    draws->setCurrentIndex(draws->findData(200));
    waitForVotes(z);
    ASSERT_TRUE(chart->writesUpward(chart->figureRow(QStringLiteral("杀号次数"))));
    chart->verticalScrollBar()->setValue(chart->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage screen = chart->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString path = inFolder(QStringLiteral("footer.png"));
    dialogs().chooseFile(path);
    click(save);
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    const int left = chart->viewport()->geometry().left() - chart->frameWidth();
    const int scrolled = chart->verticalScrollBar()->value();
    const int body = chart->cellRect(chart->rowCount() - 1, 0).bottom() + 1 + scrolled;
    const int top = image.height() - body;
    const int width = std::min(screen.width(), chart->cellRect(0, chart->columnCount() - 1).right() + 1);
    int differing = 0;
    for (int y = chart->cellRect(chart->nextRow(), 0).top(); y < screen.height(); ++y)
        for (int x = 0; x < width; ++x)
            differing += screen.pixel(x, y) != image.pixel(left + x, top + y + scrolled);
    EXPECT_EQ(differing, 0);
}

// A scroll by one row paints that row, not the rows that were in view.
TEST_F(TrendChartWork, AScrollPaintsOnlyTheRowsItBringsIntoView) {
    useProgram("tarvik");
    seedDraws(QStringLiteral("2016001"), 300);
    openWindow();
    frmZoushi* z = openFrom<frmZoushi>("mnuZoushi");
    ASSERT_NE(z, nullptr);
    waitForVotes(z);
    TrendChart* chart = z->chart();
    QApplication::processEvents();
    // The height of each paint of the scrolling part.
    struct Painted : QObject {
        std::vector<int> heights;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) heights.push_back(static_cast<QPaintEvent*>(event)->rect().height());
            return false;
        }
    } painted;
    chart->viewport()->installEventFilter(&painted);
    chart->viewport()->repaint();
    ASSERT_FALSE(painted.heights.empty());
    const int rowHeight = chart->cellRect(0, 0).height();
    ASSERT_GT(painted.heights.back(), 10 * rowHeight);
    painted.heights.clear();
    QScrollBar* bar = chart->verticalScrollBar();
    bar->setValue(bar->value() - bar->singleStep());
    QApplication::processEvents();
    ASSERT_FALSE(painted.heights.empty());
    for (const int h : painted.heights)
        EXPECT_LE(h, rowHeight);
    chart->viewport()->removeEventFilter(&painted);
}

} // namespace
