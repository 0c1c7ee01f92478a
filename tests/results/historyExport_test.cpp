// The history exports over a history grid model as the main window lays it
// out (draws from the provider, result columns from a verification run): the
// text file's lines, name, encoding and refusals, and the workbook read back
// with `unzip`.
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/runDisplay.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "results/historyExport.h"
#include "history/historyGrid.h"
#include "platform/flexGridModel.h"
#include "support/testHistory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace {

const GameProfile& tarvik() {
    return tarvikProfile();
}

// The main window's history grid: draws from the provider with the seventh
// position highlighted, and with `formulas` their result columns.
class HistoryGrid {
public:
    // The provider captures `this` and reads m_history and m_highlight whenever the model asks for
    // a cell, so an object has to stay where it was built. The tests construct each one in place
    // and neither copy nor move it.
    HistoryGrid(const std::vector<TestDraw>& draws, const std::vector<FormulaRecord>& formulas)
        : m_history(testHistory(tarvik(), draws)), m_highlight(highlightedColumns(tarvik(), 1, true)) {
        const HistoryGridLayout layout =
            historyGridLayout(tarvik(), m_history.count(), int(formulas.size()), !formulas.empty());
        model.setRows(layout.rows);
        model.setCols(layout.cols);
        model.setCompactPalette(resultPalette());
        model.setCellProvider([this](int row, int col) {
            const HistoryGridCell c = historyGridCell(tarvik(), m_history, m_highlight, row, col);
            FlexGridModel::CellValue v;
            v.text = c.text;
            v.foreColor = c.foreColor;
            v.bold = c.bold;
            return v;
        });
        if (formulas.empty()) return;
        FormulaCache cache(makeColumnIndex(tarvik().historyColumns()));
        FormulaState state;
        EvaluationRun run = verifyAll(tarvik(), m_history, cache, formulas, QStringLiteral("Gongshi1D"), true,
                                      {0, true, true}, {true, false}, state);
        showResultColumns(model, run);
    }

    FlexGridModel model;

private:
    History m_history;
    ColumnRange m_highlight;
};

FormulaRecord killFormula(int idx, const QString& gongshi, const QString& text) {
    FormulaRecord f;
    f.idx = idx;
    f.gongshi = gongshi;
    f.gongshiCN = text;
    return f;
}

// Returns the raw bytes with their line ends. A file that can't be opened gives the same empty
// array as an empty one, so a test expecting no content also has to check that the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tarvik joins the digits after one space. The two-digit form pads each number and puts a space
// behind it, the last one included: 3 becomes "03 ", and a draw without numbers leaves the issue
// and its space.
TEST(HistoryExport, LineFormsOfTheGames) {
    GameProfile ballGame = tarvik();
    ballGame.historyLineTwoDigits = true;
    const struct {
        const GameProfile* profile;
        const char* issue;
        QStringList numbers;
        const char* line;
    } cases[] = {
        {&tarvik(), "2016001", {"3", "0", "9", "5", "1", "7", "2"}, "2016001 3095172"},
        {&ballGame, "16088", {"3", "9", "15", "22", "31", "4", "11"}, "16088 03 09 15 22 31 04 11 "},
        {&ballGame, "16089", {}, "16089 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyexport::textLine(*c.profile, QString::fromLatin1(c.issue), c.numbers),
                  QString::fromLatin1(c.line));
    EXPECT_EQ(historyexport::textFileName(QStringLiteral("2016001")),
              QStringLiteral("更新至2016001期历史号码.txt"));
}

TEST(HistoryExport, TextFileHoldsTheDrawsOnlyInCodePage936) {
    const HistoryGrid grid({{{3, 0, 9, 5, 1, 7, 2}, "2016001"}, {{1, 1, 2, 2, 3, 3, 4}, "2016002"}},
                           {killFormula(1, QStringLiteral("L7A"), QStringLiteral("第七位"))});
    // Row 2 is the second draw, yet its result is 2, the last digit of the first: a formula's
    // value from one draw stands in the row of the next.
    ASSERT_EQ(grid.model.textMatrix(2, 8), QStringLiteral("2")); // a result column is shown
    QTemporaryDir dir;
    // The name follows this argument, not the grid: the file is called after 2016001 though the
    // last row is 2016002.
    const Expected<QString> r =
        historyexport::exportText(tarvik(), grid.model, dir.path(), QStringLiteral("2016001"));
    ASSERT_TRUE(r.has_value()) << r.error().toStdString();
    EXPECT_EQ((*r), dir.filePath(QStringLiteral("更新至2016001期历史号码.txt")));
    // Digits, spaces and line ends are single ASCII bytes in GBK. Each line ends in CR LF, the
    // last one too, and none carries the result column.
    EXPECT_EQ(readAll(*r), QByteArray("2016001 3095172\r\n2016002 1122334\r\n"));
    // The name is written in the file system's encoding, the content in GBK.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/更新至2016001期历史号码.txt")));
}

TEST(HistoryExport, TextExportRefusesWhatNamesNoFileOfTheGame) {
    const HistoryGrid grid({{{3, 0, 9, 5, 1, 7, 2}, "2016001"}}, {});
    QTemporaryDir dir;
    // The export folder lies one level down, so the test can also see a file that lands in its
    // parent.
    const QString folder = dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // A path separator, an empty issue, a number just below the first issue 2016001, and one digit
    // too few.
    for (const char* issue : {"../x", "", "2016000", "201601"}) {
        SCOPED_TRACE(issue);
        const Expected<QString> r =
            historyexport::exportText(tarvik(), grid.model, folder, QString::fromLatin1(issue));
        EXPECT_FALSE(r.has_value());
        EXPECT_FALSE(r.error().isEmpty());
    }
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);

    // A folder in the file's place: the message names the path.
    const QString blocked = QDir(folder).filePath(historyexport::textFileName(QStringLiteral("2016001")));
    // A directory of the same name can't be opened as a file, so the write fails even where the
    // user may write to the folder.
    ASSERT_TRUE(QDir().mkdir(blocked));
    const Expected<QString> r =
        historyexport::exportText(tarvik(), grid.model, folder, QStringLiteral("2016001"));
    EXPECT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().contains(QDir::toNativeSeparators(blocked))) << r.error().toStdString();
}

TEST(HistoryExport, EmptyHistoryGivesAnEmptyFile) {
    const HistoryGrid grid({}, {});
    QTemporaryDir dir;
    const Expected<QString> r =
        historyexport::exportText(tarvik(), grid.model, dir.path(), QStringLiteral("2016001"));
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(QFile::exists(*r));
    EXPECT_EQ(readAll(*r), QByteArray());
}

// `-p` sends the member to standard output, so nothing is unpacked to disk. If unzip can't start,
// runs past 30 seconds or returns an error, the result is empty and the sheet read from it lacks
// the expected cells.
QByteArray unzipMember(const QString& xlsx, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return unzip.readAllStandardOutput();
}

// Sheet1's cells by reference ("I3"): text and solid fill (ARGB, "" for none).
struct SheetCell {
    QString text;
    QString fill;
    bool operator==(const SheetCell&) const = default;
};
using Sheet = std::map<QString, SheetCell>;

// Styles are read first, because a cell carries only a style index: `s` picks an `xf`, its fillId
// picks a fill, and that fill's fgColor is the colour. Text comes from `v` or `t` inside the cell,
// so strings have to be stored inline; a shared string would appear as its index.
Sheet readSheet(const QString& xlsx) {
    std::vector<QString> fills;
    std::vector<QString> styleFills;
    QXmlStreamReader st(unzipMember(xlsx, QStringLiteral("xl/styles.xml")));
    // `cellStyleXfs` holds `xf` elements too, but a cell's `s` counts only those in `cellXfs`.
    bool inXfs = false;
    while (!st.atEnd()) {
        const auto token = st.readNext();
        if (token == QXmlStreamReader::EndElement && st.name() == QLatin1String("cellXfs")) inXfs = false;
        if (token != QXmlStreamReader::StartElement) continue;
        // Each `fill` gets an entry, with or without a colour, to keep positions equal to fillId.
        // The fills come before `cellXfs` in a styles part, so the list is complete when `at`
        // looks one up.
        if (st.name() == QLatin1String("fill"))
            fills.emplace_back();
        else if (st.name() == QLatin1String("fgColor"))
            fills.back() = st.attributes().value("rgb").toString();
        else if (st.name() == QLatin1String("cellXfs"))
            inXfs = true;
        else if (inXfs && st.name() == QLatin1String("xf"))
            styleFills.push_back(fills.at(st.attributes().value("fillId").toUInt()));
    }
    Sheet sheet;
    QXmlStreamReader ws(unzipMember(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    while (!ws.atEnd()) {
        if (ws.readNext() != QXmlStreamReader::StartElement) continue;
        if (ws.name() == QLatin1String("c")) {
            ref = ws.attributes().value("r").toString();
            const int style = ws.attributes().value("s").toInt();
            // Makes an entry even for a cell without text, so the map also tells which cells were
            // written. A missing `s` converts to 0, the default style.
            sheet[ref].fill = style < int(styleFills.size()) ? styleFills[size_t(style)] : QString();
        } else if (ws.name() == QLatin1String("v") || ws.name() == QLatin1String("t")) {
            sheet[ref].text = ws.readElementText();
        }
    }
    return sheet;
}

TEST(HistoryExport, WorkbookHoldsTheGridWithResultColoursAndFormulaTexts) {
    // Kill L7A on last digits 3, 5, 5: row 1 blank white, then 3 blue, 5 green.
    const std::vector<FormulaRecord> formulas{
        killFormula(1, QStringLiteral("L7A"), QStringLiteral("第七位")),
        killFormula(2, QStringLiteral("L7A+1"), QStringLiteral("第七位+1"))};
    // Draw 1 gives 3 for draw 2, which ends in 5, so I3 is blue. Draw 2 gives 5 and 6 for draw 3,
    // which also ends in 5: I4 was drawn and is green, J4 was not and is blue.
    const HistoryGrid grid({{{3, 0, 9, 5, 1, 7, 3}, "2016001"},
                            {{1, 1, 2, 2, 3, 3, 5}, "2016002"},
                            {{0, 0, 0, 0, 0, 0, 5}, "2016003"}},
                           formulas);
    const QStringList texts = historyexport::resultColumnTexts(tarvik(), grid.model, formulas, 1);
    EXPECT_EQ(texts, QStringList({QStringLiteral("第七位"), QStringLiteral("第七位+1")}));
    QTemporaryDir dir;
    const QString path = sheet::workbookPath(dir.path(), historyexport::kWorkbookName);
    const Expected<> written = sheet::writeWorkbook(path, historyexport::historySheet(tarvik(), grid.model, texts));
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(path, dir.filePath(QStringLiteral("lishi.xlsx")));

    const Sheet sheet = readSheet(path);
    const QString blue = QStringLiteral("FF0000FF");
    const QString green = QStringLiteral("FF00FF00");
    // Sheet rows run one ahead of grid rows: the header is row 1, the three draws are rows 2 to 4
    // and the formula texts are row 5.
    const std::map<QString, SheetCell> expected{
        {"A1", {"期号", ""}},    {"H1", {"第七位", ""}},  {"I1", {"公式1", ""}},  {"J1", {"公式2", ""}},
        {"A2", {"2016001", ""}}, {"B2", {"3", ""}},       {"H2", {"3", ""}}, // highlighted, no fill
        {"I2", {"", ""}},        {"I3", {"3", blue}},     {"I4", {"5", green}},   {"J4", {"6", blue}},
        {"H4", {"5", ""}},       {"A4", {"2016003", ""}}, {"I5", {"第七位", ""}}, {"J5", {"第七位+1", ""}},
    };
    for (const auto& [ref, cell] : expected) {
        SCOPED_TRACE(ref.toStdString());
        // An empty cell without a fill is not written at all.
        const auto it = sheet.find(ref);
        // A missing cell is compared as a blank one, so I2 passes whether or not the writer emits
        // it.
        const SheetCell found = it == sheet.end() ? SheetCell{} : it->second;
        EXPECT_EQ(found.text, cell.text);
        EXPECT_EQ(found.fill, cell.fill);
    }
    EXPECT_TRUE(sheet.count(QStringLiteral("I3")));
    // Nothing beyond the texts' row.
    EXPECT_FALSE(sheet.count(QStringLiteral("A6")));
    EXPECT_FALSE(sheet.count(QStringLiteral("A5")));
}

TEST(HistoryExport, EmptyHistoryGivesTheHeaderRowOnly) {
    const HistoryGrid grid({}, {});
    QTemporaryDir dir;
    const QString path = sheet::workbookPath(dir.path(), historyexport::kWorkbookName);
    // A text is passed although the grid has no result column; it must not bring a row of its own.
    ASSERT_TRUE(sheet::writeWorkbook(path, historyexport::historySheet(tarvik(), grid.model, {QStringLiteral("x")})));
    const Sheet sheet = readSheet(path);
    EXPECT_EQ(sheet.at(QStringLiteral("A1")).text, QStringLiteral("期号"));
    // The length check matters: A11 ends in 1 as well, but has three characters.
    for (const auto& [ref, cell] : sheet)
        EXPECT_TRUE(ref.endsWith(QLatin1Char('1')) && ref.size() == 2) << ref.toStdString();
}

} // namespace
