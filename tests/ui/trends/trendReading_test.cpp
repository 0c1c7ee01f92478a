// What the trend windows read and how they say it: draws whose numbers or
// values cannot be read are named and left out of all three windows; the
// parameter course finds a caption as it is typed, charts values as far
// apart as a column holds them, and its axis never wraps; 遗漏统计's workbook
// and its message name 遗漏统计.
#include "support/registeredPrograms.h"
#include "support/ui_mainWindowFixture.h"
#include "support/workbookCells.h"

#include "platform/database.h"
#include "platform/spreadsheet.h"
#include "platform/widgets/showWorkbook.h"
#include "trends/numberTrend.h"
#include "ui/trends/frmCanshuZs.h"
#include "ui/trends/frmYilou.h"
#include "ui/trends/frmZoushi.h"
#include "ui/trends/paramChart.h"
#include "ui/trends/trendChart.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTest>

#include <climits>
#include <cstdlib>

namespace {

class TrendReadingTest : public MainWindowFixture {
protected:
    ~TrendReadingTest() override { sheet::setDocumentOpener({}); }

    // Stores `literal` as `column` of draw `issue`, behind the program's back.
    void damage(const QString& column, const QString& issue, const QString& literal) {
        const auto opened = db::Database::open(formulaPath(), db::OpenMode::ReadWrite);
        ASSERT_TRUE(opened) << opened.error().toStdString();
        const Expected<> done = (*opened)->exec(
            QStringLiteral("UPDATE Lishi SET %1 = %2 WHERE strQQH = '%3'").arg(column, literal, issue));
        ASSERT_TRUE(done) << done.error().toStdString();
    }
    template <class W> W* openFrom(const char* item) {
        control<QAction>(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        W* w = window().findChild<W*>();
        EXPECT_TRUE(w && w->isVisible()) << item;
        return w;
    }
    template <class T> static T* child(QWidget* w, const char* name) {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void showAll(QWidget* w) {
        auto* draws = child<QComboBox>(w, "cboQishu");
        draws->setCurrentIndex(draws->findData(0));
    }
    // The catalogue entry the parameter tests chart: one from the middle
    // that holds no drawn number.
    int entry() const {
        const QRegularExpression number(QStringLiteral("^L\\d+A$"),
                                        QRegularExpression::CaseInsensitiveOption);
        int e = game().paramCount() / 2;
        while (e < game().paramCount() &&
               (game().paramCode[e].isEmpty() || number.match(game().paramCode[e]).hasMatch()))
            ++e;
        return e;
    }
};

using DamagedDraws = PerProgram<TrendReadingTest>;

// Of 40 draws, 2016010 has a NULL number and 2016020 a number no position
// holds, 2016030 a parameter value beyond 32 bits: every window names what
// it left out, and no figure counts it (a NULL is no drawn 0).
TEST_P(DamagedDraws, AreNamedAndLeftOutOfEveryWindow) {
    seedBallDraws(QStringLiteral("2016001"), 40);
    const QString param = game().paramCode[entry()];
    damage(QStringLiteral("L1A"), QStringLiteral("2016010"), QStringLiteral("NULL"));
    damage(QStringLiteral("L%1A").arg(game().positions), QStringLiteral("2016020"), QStringLiteral("99"));
    damage(param, QStringLiteral("2016030"), QStringLiteral("2147483648"));
    openWindow();
    const QString numbersNote =
        QStringLiteral("第 2016010 期的号码无法读取，未计入；第 2016020 期的号码无法读取，未计入");

    auto* z = openFrom<frmZoushi>("mnuZoushi");
    ASSERT_NE(z, nullptr);
    showAll(z);
    EXPECT_EQ(child<QLabel>(z, "lblWeidu")->text(), numbersNote);
    EXPECT_TRUE(child<QLabel>(z, "lblWeidu")->isVisible());
    ASSERT_EQ(z->chart()->nextRow(), 38);
    for (int r = 0; r < 38; ++r)
        EXPECT_FALSE(z->chart()->rowCaption(r) == QStringLiteral("2016010") ||
                     z->chart()->rowCaption(r) == QStringLiteral("2016020"));

    auto* y = openFrom<frmYilou>("mnuYilou");
    ASSERT_NE(y, nullptr);
    showAll(y);
    EXPECT_EQ(child<QLabel>(y, "lblWeidu")->text(), numbersNote);
    // Each counted draw brings its first part as many numbers as the part
    // has positions.
    const TrendPart first = trendParts(game()).front();
    int appearances = 0;
    for (int r = 0; r < y->table()->rowCount(); ++r)
        if (y->table()->index(r, frmYilou::Part).data().toString() == first.name)
            appearances += y->table()->index(r, frmYilou::Appearances).data().toInt();
    EXPECT_EQ(appearances, 38 * int(first.positions.size()));

    auto* c = openFrom<frmCanshuZs>("mnuCanshuZs");
    ASSERT_NE(c, nullptr);
    auto* choice = child<QComboBox>(c, "cboCanshu");
    choice->setCurrentIndex(choice->findData(param));
    showAll(c);
    const QString note = child<QLabel>(c, "lblWeidu")->text();
    EXPECT_TRUE(note.startsWith(numbersNote + QStringLiteral("；第 2016030 期的"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("2147483648 超出本程序能存的"))) << note.toStdString();
    const ParamSeries& shown = c->chart()->series();
    EXPECT_EQ(shown.values.size(), 37u);
    for (const char* issue : {"2016010", "2016020", "2016030"})
        EXPECT_FALSE(shown.issues.contains(QString::fromLatin1(issue))) << issue;
    EXPECT_LE(shown.high, INT_MAX);

    // The draws mended, the windows follow the reloaded history and say nothing.
    damage(QStringLiteral("L1A"), QStringLiteral("2016010"), QStringLiteral("1"));
    damage(QStringLiteral("L%1A").arg(game().positions), QStringLiteral("2016020"),
           QString::number(game().rangeOfPosition(game().positions).high));
    damage(param, QStringLiteral("2016030"), QStringLiteral("0"));
    window().session().refreshHistory();
    QApplication::processEvents();
    EXPECT_FALSE(child<QLabel>(z, "lblWeidu")->isVisible());
    EXPECT_FALSE(child<QLabel>(y, "lblWeidu")->isVisible());
    EXPECT_FALSE(child<QLabel>(c, "lblWeidu")->isVisible());
    EXPECT_EQ(z->chart()->nextRow(), 40);
    EXPECT_EQ(c->chart()->series().values.size(), 40u);
}
INSTANTIATE_TEST_SUITE_P(Programs, DamagedDraws, ::testing::ValuesIn(registeredPrograms()), programTestName);

using ParamCourse = PerProgram<TrendReadingTest>;

// Part of a caption typed into 参数 lists every caption that holds it; Down
// to the one wanted and Enter chart it.
TEST_P(ParamCourse, FindsACaptionAsItIsTyped) {
    seedBallDraws(QStringLiteral("2016001"), 30);
    openWindow();
    auto* c = openFrom<frmCanshuZs>("mnuCanshuZs");
    ASSERT_NE(c, nullptr);
    auto* choice = child<QComboBox>(c, "cboCanshu");
    const int wanted = choice->findData(game().paramCode[entry()]);
    ASSERT_GT(wanted, 0);
    const QString caption = choice->itemText(wanted);
    const QString typed = caption.size() > 1 ? caption.mid(1) : caption; // not where it starts
    int holding = 0;
    for (int i = 0; i < choice->count(); ++i)
        holding += choice->itemText(i).contains(typed, Qt::CaseInsensitive);

    QLineEdit* edit = choice->lineEdit();
    ASSERT_NE(edit, nullptr);
    focus(edit);
    edit->selectAll();
    typeText(typed);
    QAbstractItemView* offered = choice->completer()->popup();
    ASSERT_TRUE(offered->isVisible());
    ASSERT_EQ(choice->completer()->completionCount(), holding);
    for (int k = 0; k <= holding && offered->currentIndex().data().toString() != caption; ++k)
        QTest::keyClick(offered, Qt::Key_Down);
    ASSERT_EQ(offered->currentIndex().data().toString(), caption);
    QTest::keyClick(offered, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(choice->currentIndex(), wanted);
    EXPECT_EQ(c->chart()->series().column, game().paramCode[entry()]);

    // What names no caption gives way to the caption charted.
    focus(edit);
    edit->selectAll();
    typeText(QStringLiteral("zzz"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(choice->currentIndex(), wanted);
    EXPECT_EQ(edit->text(), caption);
}
INSTANTIATE_TEST_SUITE_P(Programs, ParamCourse, ::testing::ValuesIn(registeredPrograms()), programTestName);

class ParamCourseWork : public TrendReadingTest {};

// Values as far apart as a column holds them, ±1.5e9 and the ends of 32
// bits, chart with their true range and paint.
TEST_F(ParamCourseWork, ChartsValuesAsFarApartAsAColumnHolds) {
    useProgram("tarvik");
    seedDraws(QStringLiteral("2016001"), 30);
    const QString param = game().paramCode[entry()];
    damage(param, QStringLiteral("2016005"), QStringLiteral("1500000000"));
    damage(param, QStringLiteral("2016006"), QStringLiteral("-1500000000"));
    openWindow();
    auto* c = openFrom<frmCanshuZs>("mnuCanshuZs");
    ASSERT_NE(c, nullptr);
    auto* choice = child<QComboBox>(c, "cboCanshu");
    choice->setCurrentIndex(choice->findData(param));
    child<QComboBox>(c, "cboQishu")->setCurrentIndex(0); // 30
    EXPECT_EQ(c->chart()->series().low, -1500000000);
    EXPECT_EQ(c->chart()->series().high, 1500000000);
    EXPECT_FALSE(child<QLabel>(c, "lblWeidu")->isVisible());
    EXPECT_FALSE(c->chart()->grab().isNull());

    damage(param, QStringLiteral("2016005"), QString::number(INT_MAX));
    damage(param, QStringLiteral("2016006"), QString::number(INT_MIN));
    window().session().refreshHistory();
    EXPECT_EQ(c->chart()->series().low, INT_MIN);
    EXPECT_EQ(c->chart()->series().high, INT_MAX);
    EXPECT_TRUE(c->chart()->title().contains(QStringLiteral("最大值 2147483647")));
    EXPECT_FALSE(c->chart()->grab().isNull());
}

TEST(ParamAxis, SpansItsValuesInAFewRoundStepsWithoutWrapping) {
    const struct {
        int low, high;
        ParamAxis axis;
    } cases[] = {
        {3, 27, {0, 30, 5}},
        {-7, -3, {-7, -3, 1}},
        {5, 5, {4, 6, 1}},
        {-1500000000, 1500000000, {-1500000000, 1500000000, 500000000}},
        {INT_MIN, INT_MAX, {-3000000000LL, 3000000000LL, 1000000000}},
        {INT_MAX, INT_MAX, {qint64(INT_MAX) - 1, qint64(INT_MAX) + 1, 1}},
        {INT_MIN, INT_MIN, {qint64(INT_MIN) - 1, qint64(INT_MIN) + 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        const ParamAxis axis = paramAxis(c.low, c.high);
        EXPECT_EQ(axis, c.axis);
        EXPECT_LE(axis.low, c.low);
        EXPECT_GE(axis.high, c.high);
        EXPECT_LE(axis.steps(), 8);
    }
}

// Whether two colours are alike, give or take what antialiasing does.
bool alike(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
}

const QColor kLineColour(0x1f, 0x5f, 0xbf);

// 30,000 draws on 900 pixels: one draw far above the rest and one far below
// still reach their heights, however many draws share their pixel column.
TEST(ParamChartPaint, ADenseLineKeepsItsPeaks) {
    ParamSeries dense;
    dense.column = QStringLiteral("HZ");
    for (int i = 0; i < 30000; ++i) {
        dense.issues << QString::number(2000001 + i);
        dense.values.push_back(i == 12345 ? 1000 : i == 23456 ? -1000 : 0);
    }
    dense.low = -1000;
    dense.high = 1000;
    ParamChart chart;
    chart.setSeries(dense, QStringLiteral("和值"));
    chart.resize(900, 420);
    const QImage image = chart.grab().toImage();
    // Rows of the line's colour: the zero line in the middle, and the two
    // draws' strokes above and below it.
    int above = 0, below = 0;
    for (int yy = 0; yy < image.height(); ++yy)
        for (int xx = 0; xx < image.width(); ++xx)
            if (alike(image.pixelColor(xx, yy), kLineColour)) {
                above += yy < image.height() * 2 / 5;
                below += yy > image.height() * 3 / 5 && yy < image.height() * 4 / 5;
            }
    EXPECT_GT(above, 20);
    EXPECT_GT(below, 20);
}

// A parameter that never changes: its marked value sits at the newest draw
// on the mean's line, and neither the mark's ring nor its value reaches the
// mean's label beside the plot. What lies right of the plot's frame is the
// label alone.
TEST(ParamChartPaint, AConstantParametersMarkLeavesTheMeansLabelClear) {
    ParamSeries constant;
    constant.column = QStringLiteral("L7T");
    for (int i = 0; i < 30; ++i) {
        constant.issues << QString::number(2016001 + i);
        constant.values.push_back(7);
    }
    constant.mean = constant.low = constant.high = 7;
    ParamChart chart;
    chart.setSeries(constant, QStringLiteral("蓝球码尾"));
    chart.resize(900, 420);
    const QImage image = chart.grab().toImage();
    // The frame's right side: the rightmost dark blue column across the middle row.
    const int middle = image.height() / 2;
    int frame = image.width() - 1;
    while (frame > 0 && !alike(image.pixelColor(frame, middle), QColor(0x1f, 0x4e, 0x8c)))
        --frame;
    ASSERT_GT(frame, image.width() / 2);
    int label = 0, mark = 0;
    for (int yy = 0; yy < image.height(); ++yy)
        for (int xx = frame + 1; xx < image.width(); ++xx) {
            const QColor seen = image.pixelColor(xx, yy);
            label += alike(seen, QColor(0xe6, 0x51, 0x00));
            mark += alike(seen, QColor(0xc6, 0x28, 0x28)) || alike(seen, kLineColour);
        }
    EXPECT_GT(label, 20) << "no mean's label right of the plot";
    EXPECT_EQ(mark, 0) << "a mark or the line reaches past the plot";
}

// 导出Excel of 遗漏统计 writes the sheet 遗漏统计; where no program opens
// it, the message names 遗漏统计.
TEST_F(ParamCourseWork, OmissionWorkbookIsNamedForItsWindow) {
    useProgram("hurvat");
    seedBallDraws(QStringLiteral("2016001"), 30);
    openWindow();
    sheet::setDocumentOpener([](const QUrl&) { return false; });
    auto* y = openFrom<frmYilou>("mnuYilou");
    ASSERT_NE(y, nullptr);
    click(child<QPushButton>(y, "cmdExcel"));
    const QString path = QDir(window().session().formulaDb().folder()).filePath(QStringLiteral("Yilou.xlsx"));
    ASSERT_FALSE(dialogs().prompts().empty());
    const dlg::Prompt& told = dialogs().prompts().back();
    EXPECT_EQ(told.text, sheet::noSpreadsheetProgramMessage(path, QStringLiteral("遗漏统计")));
    EXPECT_TRUE(told.text.contains(QStringLiteral("遗漏统计无法显示")));
    EXPECT_FALSE(told.text.contains(QStringLiteral("多参数列表")));
    EXPECT_EQ(workbookSheetNames(path), QStringList{QStringLiteral("遗漏统计")});
    EXPECT_EQ(workbookCells(path).at(QStringLiteral("A1")), QStringLiteral("分区"));
}

} // namespace
