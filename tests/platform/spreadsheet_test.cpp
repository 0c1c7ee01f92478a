// Workbook export: the written file is unpacked with `unzip` and its XML
// read back, so these tests see what a spreadsheet program would see.
#include "platform/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace sheet;

namespace {

// With -p, unzip writes the member's bytes to its standard output and nothing else. A member that
// is not there gives empty bytes, which the XML readers below see as a part without elements, so
// the failure shows up later as a missing cell or sheet.
QByteArray unzipMember(const QString& xlsx, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
    // The wait also fails if unzip could not be started, and the exit code means something only
    // once the process has finished, hence the order of the two tests.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// A lost file reads as empty. The callers compare with non-empty text, so that still fails the
// test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion leaves this helper alone, not the calling test. The file is closed on return,
// before the caller exports over it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One cell as the worksheet part describes it. The style is an index into Workbook::looks, and 0
// is the default format, which a cell without a style attribute gets.
struct Cell {
    QString type;  // the t attribute ("" for numbers)
    QString value; // the number, or the shared string it points to
    int style = 0;
};

struct Look {
    QString fill; // ARGB of the solid fill, "" for none
    QString font; // ARGB of the font colour, "" for the default
    bool bold = false;
};

// What a workbook holds, as far as these tests look.
struct Workbook {
    QStringList sheetNames;
    std::map<QString, Cell> cells; // by reference ("A1")
    std::vector<Look> looks;       // by style index

    // Both lookups use at(), so an unknown reference or a style index past the end throws and
    // fails the test instead of reading a wrong look.
    Look lookOf(const QString& ref) const { return looks.at(cells.at(ref).style); }
};

// Reads four parts of the archive in turn. The shared strings come before the worksheet because
// text cells hold just an index into them. The styles can come last because a cell keeps its style
// number, and lookOf resolves it later. Cells are taken from sheet1.xml, whatever other sheets are
// named in the workbook part.
Workbook readWorkbook(const QString& path) {
    Workbook book;

    QXmlStreamReader wb(unzipMember(path, QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet"))
            book.sheetNames << wb.attributes().value("name").toString();

    QStringList shared;
    QXmlStreamReader ss(unzipMember(path, QStringLiteral("xl/sharedStrings.xml")));
    // Each t element is taken as one shared string, so list positions match the indexes in the
    // cells as long as a string is a single run. Rich text, with several t elements to a string,
    // would shift every index after it.
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();

    QXmlStreamReader ws(unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Remembers the cell element last opened, since the v element inside it carries no reference
    // of its own.
    QString ref;
    while (!ws.atEnd()) {
        if (ws.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (ws.name() == QLatin1String("c")) {
            ref = ws.attributes().value("r").toString();
            // A missing attribute reads as empty text, so a cell without t has the type "", and
            // one without s gets style 0. A cell is recorded even if no v follows, which is how a
            // cell with a fill but no content is found.
            book.cells[ref] = Cell{ws.attributes().value("t").toString(), QString(),
                                   ws.attributes().value("s").toInt()};
        } else if (ws.name() == QLatin1String("v")) {
            Cell& c = book.cells[ref];
            c.value = ws.readElementText();
            // For the type "s" the v element holds a position, not the text: "3" becomes the
            // fourth shared string. A position past the end would give an empty value.
            if (c.type == QLatin1String("s"))
                c.value = shared.value(c.value.toInt());
        }
    }

    // styles: fills and fonts, then the cell formats that point at them
    std::vector<QString> fills, fontColors;
    // Runs parallel to fontColors: the same index in both describes one font, so the two must grow
    // together.
    std::vector<bool> fontBold;
    QXmlStreamReader st(unzipMember(path, QStringLiteral("xl/styles.xml")));
    // Tracks which list the reader is in. The styles part uses the same element names elsewhere,
    // for example xf in cellStyleXfs as well, and counting those would shift the indexes the cells
    // refer to.
    enum { None, Fonts, Fills, CellXfs } section = None;
    while (!st.atEnd()) {
        const auto token = st.readNext();
        // Closing a list resets the section before the start-element test below skips this token.
        // Without that, an element after the list could be added to it.
        if (token == QXmlStreamReader::EndElement &&
            (st.name() == QLatin1String("fonts") || st.name() == QLatin1String("fills") ||
             st.name() == QLatin1String("cellXfs")))
            section = None;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = st.name();
        const auto attrs = st.attributes();
        // A font or fill element opens a new entry, and its children then fill in the last entry.
        // A colour given in another way than by rgb, such as a theme colour, leaves the entry
        // empty, which counts as no colour.
        if (name == QLatin1String("fonts")) section = Fonts;
        else if (name == QLatin1String("fills")) section = Fills;
        else if (name == QLatin1String("cellXfs")) section = CellXfs;
        else if (section == Fonts && name == QLatin1String("font")) {
            fontColors.emplace_back();
            fontBold.push_back(false);
        } else if (section == Fonts && name == QLatin1String("b")) fontBold.back() = true;
        else if (section == Fonts && name == QLatin1String("color")) fontColors.back() = attrs.value("rgb").toString();
        else if (section == Fills && name == QLatin1String("fill")) fills.emplace_back();
        else if (section == Fills && name == QLatin1String("fgColor")) fills.back() = attrs.value("rgb").toString();
        else if (section == CellXfs && name == QLatin1String("xf")) {
            // The style number of a cell is the position of its xf in this list, so the looks are
            // pushed in document order. Fonts and fills precede cellXfs in the styles part and are
            // complete by now; an id beyond them makes at() throw.
            const int font = attrs.value("fontId").toInt();
            const int fill = attrs.value("fillId").toInt();
            book.looks.push_back(Look{fills.at(fill), fontColors.at(font), fontBold.at(font)});
        }
    }
    return book;
}

// Numbers are compared as numbers: the file holds them with 16 digits
// ("66.66670000000001"), which reads back as the same double.
void expectStored(const Cell& c, const QString& expected) {
    // Shared strings must match to the character. For the rest, spelling does not matter, so "7"
    // and "7.0" would be equal.
    if (c.type == QLatin1String("s"))
        EXPECT_EQ(c.value, expected);
    else
        EXPECT_EQ(c.value.toDouble(), expected.toDouble()) << c.value.toStdString();
}

// Wraps a literal grid as a source. The lambda holds its own copy of the rows, so the source may
// outlive the argument. The first row sets the column count, and rows[r][c] is not checked, so
// later rows must be at least as long as the first.
SheetSource gridOf(const std::vector<std::vector<SheetCell>>& rows) {
    return SheetSource{static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()),
                       [rows](int r, int c) { return rows[r][c]; }};
}

// Gives each test a folder of its own, removed with the fixture, so file names can repeat between
// tests and leftovers sees just what one test made.
class SpreadsheetTest : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }
    // Lists files but not folders. The failure test relies on this when it uses a folder as a
    // target.
    QStringList leftovers() const { return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    QTemporaryDir dir;
};

TEST_F(SpreadsheetTest, GridLandsOnSheet1FromA1WithNumbersAndSharedTexts) {
    const QString path = workbookPath(dir.path(), QStringLiteral("lishi"));
    EXPECT_EQ(path, dir.path() + QStringLiteral("/lishi.xlsx"));

    // Nine positions that cover text, numbers, a negative number and an empty cell. "2016001"
    // looks like an issue but is not marked as text, so it is expected as a number.
    const Expected<> result = writeWorkbook(path, gridOf({
        {{QStringLiteral("期号")}, {QStringLiteral("准确率")}, {QStringLiteral("备注")}},
        {{QStringLiteral("12")}, {QStringLiteral("66.6667")}, {QStringLiteral("连准")}},
        {{QStringLiteral("-3")}, {QString()}, {QStringLiteral("2016001")}},
    }));
    ASSERT_TRUE(result) << result.error().toStdString();

    const Workbook book = readWorkbook(path);
    EXPECT_EQ(book.sheetNames, QStringList{QStringLiteral("Sheet1")});

    // From here to the end of the test this local name hides the Expected template, so the result
    // of the export has to be declared above it.
    struct Expected { const char* ref; const char* type; QString value; };
    const Expected expected[] = {
        {"A1", "s", QStringLiteral("期号")},   {"B1", "s", QStringLiteral("准确率")},
        {"C1", "s", QStringLiteral("备注")},   {"A2", "", QStringLiteral("12")},
        {"B2", "", QStringLiteral("66.6667")}, {"C2", "s", QStringLiteral("连准")},
        {"A3", "", QStringLiteral("-3")},      {"C3", "", QStringLiteral("2016001")},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.ref);
        ASSERT_TRUE(book.cells.count(QString::fromLatin1(e.ref)));
        const Cell& c = book.cells.at(QString::fromLatin1(e.ref));
        // A number cell may leave out its type or spell it "n"; both mean the same in the format,
        // so an expected "" accepts either.
        EXPECT_TRUE(c.type == QLatin1String(e.type) || (!*e.type && c.type == QLatin1String("n")))
            << c.type.toStdString();
        expectStored(c, e.value);
    }
    EXPECT_FALSE(book.cells.count(QStringLiteral("B3"))) << "empty text writes no cell";
    // Three rows of three make nine positions, less the empty B3. The count catches cells written
    // where none belong, which the loop would not notice.
    EXPECT_EQ(book.cells.size(), 8u);
}

// Only whole decimal numbers become numbers; anything else stays the text it was.
TEST_F(SpreadsheetTest, OnlyDecimalNumbersBecomeNumbers) {
    // The stored field is compared as a number when number is true, so "007" is expected to equal
    // 7 and "+5" to equal 5. Otherwise it must match the text exactly, with the leading blank of "
    // 12" kept.
    struct Case { QString text; bool number; QString stored; };
    const std::vector<Case> cases = {
        {QStringLiteral("0"), true, QStringLiteral("0")},
        {QStringLiteral("+5"), true, QStringLiteral("5")},
        {QStringLiteral("0.5"), true, QStringLiteral("0.5")},
        {QStringLiteral("007"), true, QStringLiteral("7")},
        {QStringLiteral("-12.25"), true, QStringLiteral("-12.25")},
        {QStringLiteral("1e5"), false, QStringLiteral("1e5")},
        {QStringLiteral("12a"), false, QStringLiteral("12a")},
        {QStringLiteral("1,000"), false, QStringLiteral("1,000")},
        {QStringLiteral(" 12"), false, QStringLiteral(" 12")},
        {QStringLiteral("-"), false, QStringLiteral("-")},
        {QStringLiteral("inf"), false, QStringLiteral("inf")},
        {QStringLiteral("nan"), false, QStringLiteral("nan")},
        {QStringLiteral("1.2.3"), false, QStringLiteral("1.2.3")},
        {QStringLiteral("０１"), false, QStringLiteral("０１")}, // full-width digits
    };
    const QString path = pathOf(QStringLiteral("numbers.xlsx"));
    // The source refers to cases instead of copying it, which works because the vector lives until
    // the end of the test.
    const Expected<> result = writeWorkbook(path, SheetSource{static_cast<int>(cases.size()), 1,
        [&cases](int r, int) { return SheetCell{cases[r].text}; }});
    ASSERT_TRUE(result) << result.error().toStdString();

    const Workbook book = readWorkbook(path);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text.toStdString());
        // References count rows from 1, so the case at index 0 is in A1. A cell that was not
        // written makes at() throw.
        const Cell& c = book.cells.at(QStringLiteral("A%1").arg(i + 1));
        EXPECT_EQ(c.type == QLatin1String("s"), !cases[i].number);
        expectStored(c, cases[i].stored);
    }
}

// Issues and draws are marked as text and keep their digits as written.
TEST_F(SpreadsheetTest, CellsMarkedAsTextStayText) {
    const QString path = pathOf(QStringLiteral("text.xlsx"));
    // The same digits go in twice, marked in A1 and unmarked in B1. Stored as a number, 0786666
    // would lose its leading zero, so the mark has to win over the look of the text.
    SheetCell draw{QStringLiteral("0786666")};
    draw.asText = true;
    const Expected<> result = writeWorkbook(path, gridOf({{draw, {QStringLiteral("0786666")}}}));
    ASSERT_TRUE(result) << result.error().toStdString();
    const Workbook book = readWorkbook(path);
    EXPECT_EQ(book.cells.at(QStringLiteral("A1")).type, QStringLiteral("s"));
    EXPECT_EQ(book.cells.at(QStringLiteral("A1")).value, QStringLiteral("0786666"));
    EXPECT_NE(book.cells.at(QStringLiteral("B1")).type, QStringLiteral("s")) << "unmarked: a number";
}

// Without a program to open it, the user still learns where the workbook is.
TEST(SpreadsheetMessage, NoProgramMessageNamesTheSavedWorkbook) {
    // The path is only put into a message, so no such file has to exist.
    const QString path = QStringLiteral("/home/user/formula-desk/lishi.xlsx");
    const QString message = noSpreadsheetProgramMessage(path);
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("您的电脑没有安装Microsoft Excel表格软件，多参数列表无法显示")));
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
}

// Windows colours are &HBBGGRR; the workbook wants ARGB.
TEST_F(SpreadsheetTest, ColoursAndBoldReachTheRightCells) {
    const QString path = pathOf(QStringLiteral("colours.xlsx"));
    // Each cell gives its text, fill, font colour and bold in that order, and -1 means no colour.
    // That is why 0x000000 in B2 is a real choice of black and must be written, not treated as
    // unset.
    const Expected<> result = writeWorkbook(path, gridOf({
        {{QStringLiteral("a"), 0xFF0000}, {QStringLiteral("b"), 0x00FF00}, {QStringLiteral("c"), 0x0000FF}},
        {{QStringLiteral("1"), 0xFF0000}, {QStringLiteral("d"), -1, 0x000000, true}, {QStringLiteral("e"), -1, 0x123456}},
        {{QStringLiteral("f")}, {QString(), 0x00FFFF}, {QStringLiteral("g"), 0xFF0000, -1, true}},
    }));
    ASSERT_TRUE(result) << result.error().toStdString();
    const Workbook book = readWorkbook(path);

    struct Expected { const char* ref; Look look; };
    // The bytes are reversed and an opaque alpha put in front: 0x123456 has blue 12, green 34 and
    // red 56, so C2 expects FF563412. A3 has no formatting and must get none from its neighbours.
    const Expected expected[] = {
        {"A1", {QStringLiteral("FF0000FF"), QString(), false}},           // blue
        {"B1", {QStringLiteral("FF00FF00"), QString(), false}},           // green
        {"C1", {QStringLiteral("FFFF0000"), QString(), false}},           // red
        {"A2", {QStringLiteral("FF0000FF"), QString(), false}},           // number cell keeps its fill
        {"B2", {QString(), QStringLiteral("FF000000"), true}},            // black text, bold
        {"C2", {QString(), QStringLiteral("FF563412"), false}},
        {"A3", {QString(), QString(), false}},
        {"B3", {QStringLiteral("FFFFFF00"), QString(), false}},           // an empty cell keeps its fill
        {"C3", {QStringLiteral("FF0000FF"), QString(), true}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.ref);
        ASSERT_TRUE(book.cells.count(QString::fromLatin1(e.ref)));
        const Look look = book.lookOf(QString::fromLatin1(e.ref));
        EXPECT_EQ(look.fill, e.look.fill);
        EXPECT_EQ(look.font, e.look.font);
        EXPECT_EQ(look.bold, e.look.bold);
    }
    // one format per look
    EXPECT_EQ(book.cells.at(QStringLiteral("A1")).style, book.cells.at(QStringLiteral("A2")).style);
    // C3 has the same fill as A1 and differs in being bold, so sharing formats by fill alone would
    // fail here.
    EXPECT_NE(book.cells.at(QStringLiteral("A1")).style, book.cells.at(QStringLiteral("C3")).style);
}

TEST_F(SpreadsheetTest, SuccessfulWriteReplacesOlderFileAndLeavesNoScratch) {
    const QString path = pathOf(QStringLiteral("lishi.xlsx"));
    // The older file is not a workbook at all, so the export has to replace it whole and cannot
    // build on it.
    writeFile(path, "older export");

    const Expected<> result = writeWorkbook(path, gridOf({{{QStringLiteral("新")}}}));
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(readWorkbook(path).cells.at(QStringLiteral("A1")).value, QStringLiteral("新"));
    // Comparing the complete list, not just looking for the target, is what reveals a temporary
    // file left beside it.
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("lishi.xlsx")});
}

// Every failure keeps the older export byte for byte, cleans up after
// itself and gives its reason, for a message that names the file.
TEST_F(SpreadsheetTest, FailedWriteKeepsOlderFileAndSaysWhy) {
    const QByteArray older = "older export";
    const QString readOnly = pathOf(QStringLiteral("readonly.xlsx"));
    const QString tooLong = pathOf(QStringLiteral("toolong.xlsx"));
    for (const QString& p : {readOnly, tooLong})
        writeFile(p, older);
    // The content has to be written before the file is made read-only. The folder stays writable,
    // so on Linux a rename could still replace the file; the refusal has to come from looking at
    // the file itself.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
    const QString folderTarget = pathOf(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    // The parent folder is not created here, and the export must not create it either, as the
    // checks at the end confirm.
    const QString missingFolder = pathOf(QStringLiteral("missing/lishi.xlsx"));

    const SheetSource small = gridOf({{{QStringLiteral("1")}, {QStringLiteral("x")}}});
    // a cell text beyond what a spreadsheet cell holds fails half-way through
    const SheetSource oversized{2, 1, [](int r, int) {
        // The first row is fine and the second has 40000 characters against a limit of 32767, so
        // the failure comes after output has begun. The reason counts from 1: r = 1 and c = 0 are
        // named as row 2, column 1.
        return SheetCell{r == 0 ? QStringLiteral("ok") : QString(40000, QLatin1Char('x'))};
    }};

    struct Case {
        const char* what;
        QString path;
        // Only a reference, so small and oversized must be declared before the cases and outlive
        // them.
        const SheetSource& src;
        QString reason;
    };
    const Case cases[] = {
        {"read-only older file", readOnly, small, QStringLiteral("文件是只读的")},
        {"cell too long", tooLong, oversized,
         QStringLiteral("第2行第1列无法写入（文字超过了单元格能容纳的 32767 个字符）")},
        {"target is a folder", folderTarget, small, QStringLiteral("目标是一个文件夹")},
        {"folder missing", missingFolder, small, QStringLiteral("文件夹不存在")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Expected<> result = writeWorkbook(c.path, c.src);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.reason);
    }
    EXPECT_EQ(readAll(readOnly), older);
    EXPECT_EQ(readAll(tooLong), older);
    // A refused target must stay what it was: the folder is still a folder, and the missing path
    // still does not exist.
    EXPECT_TRUE(QFileInfo(folderTarget).isDir());
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
    QStringList files = leftovers();
    // Sorted so that the comparison does not depend on listing order. The folder target is not in
    // the list because leftovers returns files only.
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("readonly.xlsx"), QStringLiteral("toolong.xlsx")}));
}

} // namespace
