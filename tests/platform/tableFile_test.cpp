/*
 * Exercises the reading of draw tables from text, HTML, .xlsx and .xls into one common form, a
 * Table of named sheets with rows of cells. Text and HTML are passed in directly where possible;
 * files come from a temporary folder or from the fixtures. Small helpers turn a sheet into plain
 * rows and source line numbers, which are compared with literals. Reading returns either a table
 * or a message for the user, so the refusals check wording as well as failure. Some tests also
 * take a library away or raise a stop flag to reach paths that good input does not.
 */
#include "platform/tableFile.h"

#include "platform/lazyLibrary.h"
#include "platform/spreadsheet.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tablefile::Sheet;
using tablefile::Table;

using Rows = std::vector<QStringList>;

// GB18030 extends GBK, so these bytes serve for both. Qt finds this encoding by name only where
// its build has a converter for it, such as ICU.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Puts a byte order mark of two bytes in front of the text. A caller that wants the bare code
// units has to drop it, as the password case further down does with mid(2).
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

Rows rowsOf(const Sheet& sheet) {
    Rows rows;
    for (int r = 0; r < sheet.rows(); ++r)
        rows.push_back(sheet.cellList(r));
    return rows;
}

// Source lines count from 1 and include lines that gave no row, so gaps in this list show where
// blank lines were skipped.
std::vector<int> linesOf(const Sheet& sheet) {
    std::vector<int> lines;
    for (int r = 0; r < sheet.rows(); ++r)
        lines.push_back(sheet.sourceLine(r));
    return lines;
}

// Makes one line of the rows, for comparing and for a readable failure message: {"a", ""} and
// {"b"} give "[a|][b]". Empty cells stay visible through the bars. A cell that itself contains a
// bar or bracket could make two different tables look alike, so the test data avoids them.
std::string shown(const Rows& rows) {
    QString s;
    for (const QStringList& row : rows)
        s += QLatin1Char('[') + row.join(QLatin1Char('|')) + QLatin1Char(']');
    return s.toStdString();
}

class TableFileTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The file is
    // closed on return, so a reader called with the result finds all the bytes.
    QString write(const char* name, const QByteArray& bytes) const {
        const QString file = dir.filePath(QString::fromLatin1(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return file;
    }

    QTemporaryDir dir;
};

TEST(TableText, EncodingsLineEndsAndCells) {
    // Bytes that are plain ASCII are reported as UTF-8. A single \r ends a line just as \n and
    // \r\n do. Tabs differ from blanks: each one separates, so a leading or doubled tab yields an
    // empty cell where a run of blanks yields none.
    const struct {
        QByteArray bytes;
        const char* encoding;
        Rows rows;
    } cases[] = {
        {"2004001,01,02\r\n2004002\t03\t04\n", "UTF-8", {{"2004001", "01", "02"}, {"2004002", "03", "04"}}},
        {"\xEF\xBB\xBF" + QStringLiteral("第2004001期 03 05").toUtf8(),
         "UTF-8",
         {{"第2004001期", "03", "05"}}},
        {gbk(QStringLiteral("期号,开奖号码\r\n2004001,01 02\r\n")),
         "GB18030",
         {{"期号", "开奖号码"}, {"2004001", "01", "02"}}},
        {utf16(QStringLiteral("期号;a\rb"), QStringConverter::Utf16LE), "UTF-16LE", {{"期号", "a"}, {"b"}}},
        {utf16(QStringLiteral("期号 a\r\nb"), QStringConverter::Utf16BE), "UTF-16BE", {{"期号", "a"}, {"b"}}},
        // Blank and white lines are no rows; a final line end adds none.
        {"a\n\n \t\nb\r\n", "UTF-8", {{"a"}, {"b"}}},
        // CSV quoting: separators and doubled quotes inside, empty fields kept.
        {"\"x, y\",\"a\"\"b\",,z,", "UTF-8", {{"x, y", "a\"b", "", "z", ""}}},
        // Runs of blanks, ideographic blanks included, are one separator,
        // and blanks around a comma belong to it.
        {QStringLiteral("2004001\u3000\u300001  02 , 03 ;04").toUtf8(),
         "UTF-8",
         {{"2004001", "01", "02", "03", "04"}}},
        {"\t2004001\t\t05", "UTF-8", {{"", "2004001", "", "05"}}},
        // What a Chinese input method types between numbers.
        {QStringLiteral("2004001，01；02").toUtf8(), "UTF-8", {{"2004001", "01", "02"}}},
    };
    for (const auto& c : cases) {
        const Expected<Table> table = tablefile::readText(c.bytes);
        ASSERT_TRUE(table) << c.bytes.toStdString() << ": " << table.error().toStdString();
        EXPECT_EQ(table->encoding, QString::fromLatin1(c.encoding)) << c.bytes.toStdString();
        ASSERT_EQ(table->sheets.size(), 1u);
        const Sheet& sheet = table->sheets[0];
        // Compared in the shown form, so a failure prints the rows with their empty cells instead
        // of a dump of containers.
        EXPECT_EQ(shown(rowsOf(sheet)), shown(c.rows)) << c.bytes.toStdString();
        for (int i = 0; i < sheet.rows(); ++i)
            EXPECT_FALSE(sheet.cut(i));
    }
}

// A line of a hundred thousand numbers keeps its first cells, is marked, and
// the lines around it are read as usual.
TEST(TableText, OverlongLineIsCut) {
    // The long second line is the numbers 1 to 49 over and over, separated by blanks. The short
    // lines on either side show whether cutting it disturbs its neighbours.
    QByteArray bytes = "2004001 01 02\n";
    for (int i = 0; i < 100000; ++i)
        bytes += QByteArray::number(i % 49 + 1) + ' ';
    bytes += "\n2004002 03 04\n";
    const Expected<Table> table = tablefile::readText(bytes);
    ASSERT_TRUE(table) << table.error().toStdString();
    const Sheet& sheet = table->sheets[0];
    ASSERT_EQ(sheet.rows(), 3);
    // A cut line keeps cells from its start up to the limit, so the first cell is still 1 and the
    // rest of the line is dropped. It must not spill into another row, which the line numbers
    // below confirm.
    EXPECT_EQ(sheet.cells(1), tablefile::kMaxCells);
    EXPECT_EQ(sheet.cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ((std::vector<bool>{sheet.cut(0), sheet.cut(1), sheet.cut(2)}),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(sheet.cellList(2), (QStringList{"2004002", "03", "04"}));
    EXPECT_EQ(linesOf(sheet), (std::vector<int>{1, 2, 3}));

    // Exactly as many cells as kept is no cut.
    QByteArray full;
    for (int i = 0; i < tablefile::kMaxCells; ++i)
        full += "7,";
    // The last comma has to go, since a separator at the end of a line adds an empty cell. With it
    // the line would have one cell more than the limit and be cut.
    full.chop(1);
    EXPECT_FALSE(tablefile::readText(full)->sheets[0].cut(0));
}

TEST(TableText, RefusesWhatIsNoText) {
    // The explicit length of 11 is needed because the bytes contain zeros: seven digits, three
    // zeros and one more byte. In the UTF-16 case the zero is a character between a and b, not the
    // zero half of an ordinary code unit. The last case is one byte over the size limit.
    const QByteArray cases[] = {
        "",
        " \r\n\t\n",
        QByteArray("2004001\0\0\0\x01", 11),
        QByteArray(200, '\x01') + "2004001 01 02",
        utf16(QString::fromUtf16(u"a\0b", 3), QStringConverter::Utf16LE),
        QByteArray(tablefile::kMaxFileBytes + 1, '1'),
    };
    // The hex text is built only when the check fails, so a passing run does not convert the
    // oversized case.
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(tablefile::readText(bytes)) << bytes.toHex().toStdString();
}

// A file pieced together from two sources: its lines are read in the
// encoding most of them are in, each of the others in its own, and marked.
TEST(TableText, LinesOfAnotherEncodingAreReadInItAndMarked) {
    // Each line has characters outside ASCII, so its bytes differ between the two encodings and it
    // can count for one of them.
    const QString a = QStringLiteral("第2004001期 01"), b = QStringLiteral("第2004002期 02"),
                  c = QStringLiteral("第2004003期 03");
    const QStringList rowA{"第2004001期", "01"}, rowB{"第2004002期", "02"}, rowC{"第2004003期", "03"};
    const struct {
        const char* name;
        QByteArray bytes;
        const char* encoding;
        Rows rows;
        // One mark per row. In the last case two GBK lines stand against one in UTF-8, so GB18030
        // wins. If the two ASCII lines counted for UTF-8, it would lead by three to two and the
        // marks would turn around.
        std::vector<bool> misencoded;
    } cases[] = {
        {"UTF-8 with a GBK line",
         a.toUtf8() + "\n" + gbk(b) + "\n" + c.toUtf8(),
         "UTF-8",
         {rowA, rowB, rowC},
         {false, true, false}},
        {"GBK with a UTF-8 line",
         gbk(a) + "\r\n" + b.toUtf8() + "\r\n" + gbk(c),
         "GB18030",
         {rowA, rowB, rowC},
         {false, true, false}},
        {"a BOM names UTF-8, however many lines are GBK",
         "\xEF\xBB\xBF" + gbk(a) + "\n" + gbk(b) + "\n" + c.toUtf8(),
         "UTF-8",
         {rowA, rowB, rowC},
         {true, true, false}},
        {"ASCII lines count for neither",
         "2004000 00\n" + gbk(a) + "\n2004009 09\n" + b.toUtf8() + "\n" + gbk(c),
         "GB18030",
         {{"2004000", "00"}, rowA, {"2004009", "09"}, rowB, rowC},
         {false, false, false, true, false}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Expected<Table> table = tablefile::readText(k.bytes);
        ASSERT_TRUE(table) << table.error().toStdString();
        EXPECT_EQ(table->encoding, QString::fromLatin1(k.encoding));
        const Sheet& sheet = table->sheets[0];
        // A line in the minority encoding must still give proper text: the mark tells of the
        // difference and does not stand for lost content.
        EXPECT_EQ(shown(rowsOf(sheet)), shown(k.rows));
        std::vector<bool> marked;
        for (int r = 0; r < sheet.rows(); ++r)
            marked.push_back(sheet.misencoded(r));
        EXPECT_EQ(marked, k.misencoded);
    }
}

// A table copied from a browser, as it comes on the clipboard.
TEST(TableHtml, RowsOfEveryTable) {
    // Each odd piece of markup tests one rule: a cell spanning two columns, a line break and
    // paragraphs inside cells, entities, line ends within a cell, a table nested in a cell, an
    // empty row, and a second table holding nothing but a blank.
    const QString html = QStringLiteral(
        "<html><body><!--StartFragment--><table class=\"kj\" border=\"1\"><thead>"
        "<tr><th>期号</th><th colspan=\"2\">开奖&nbsp;号码</th><th>日期</th></tr></thead>\n<tbody>"
        "<tr class=\"odd\"><td>2004001</td><td>01<br>02</td><td>\n 03&amp;\n  04 "
        "</td><td>2004-01-01</td></tr>\n"
        "<tr><td>2004002</td><td><table><tr><td>内表</td></tr></table>05</td><td><p>06</p><p>07</p></td></tr>"
        "<tr></tr></tbody></table>"
        "<table><tr><td> </td></tr></table>"
        "<!--EndFragment--></body></html>");
    const Expected<Table> table = tablefile::readHtml(html);
    ASSERT_TRUE(table) << table.error().toStdString();
    ASSERT_EQ(table->sheets.size(), 2u); // the table without text left out
    const Sheet& outer = table->sheets[0];
    EXPECT_EQ(outer.name, QStringLiteral("表格1"));
    // The header spanning two columns is followed by one empty cell, which keeps the date in the
    // fourth column. Breaks, paragraphs and runs of white space become one blank, so "01<br>02"
    // reads as "01 02". The nested table's text is not in its cell, where just 05 is left.
    EXPECT_EQ(shown(rowsOf(outer)), shown({{"期号", "开奖 号码", "", "日期"},
                                           {"2004001", "01 02", "03& 04", "2004-01-01"},
                                           {"2004002", "05", "06 07"}}));
    EXPECT_EQ(linesOf(outer), (std::vector<int>{1, 2, 3}));
    // The empty row gives no row in the sheet but is counted here.
    EXPECT_EQ(outer.blankLines(), 1);
    // The nested table becomes a sheet after the one that contains it and takes the next number.
    EXPECT_EQ(table->sheets[1].name, QStringLiteral("表格2"));
    EXPECT_EQ(shown(rowsOf(table->sheets[1])), shown({{"内表"}}));

    // Text that would make a good row is still refused as HTML when there is no table around it.
    EXPECT_FALSE(tablefile::readHtml(QStringLiteral("<p>2004001 01 02</p>")));
}

// A table larger than the pieces a page is parsed in reads as it would
// whole: its rows in order and numbered on, markup in scripts and comments
// taken for none, the table inside one of its cells a sheet after it, and
// the table after it one more.
TEST(TableHtml, ATableLargerThanAPieceReadsAsOne) {
    const int rows = 30000; // some 4 MiB
    QString html = QStringLiteral("<html><body><table>\n");
    // Every row carries a tr and td inside a comment and again inside a script. Taking either for
    // markup would add rows or cells, and with this many rows the places where the page is divided
    // are likely to fall in awkward spots.
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr><td>%1</td><td>2004-01-01<!-- <tr><td>no --></td>"
                               "<td>0%2<script>if (a<tr) b = \"<tr><td>no\";</script></td></tr>\n")
                    .arg(2004001 + r)
                    .arg(r % 9 + 1);
        // Puts one more row after the middle one, with a table inside its cell, so the outer table
        // has to go on after the nested one has ended.
        if (r == rows / 2)
            html += QStringLiteral("<tr><td>x<table><tr><td>内表</td></tr></table></td></tr>\n");
    }
    html += QStringLiteral("</table><p>后</p><table><tr><td>末表</td></tr></table></body></html>");
    const Expected<Table> table = tablefile::readHtml(html);
    ASSERT_TRUE(table) << table.error().toStdString();
    ASSERT_EQ(table->sheets.size(), 3u);
    const Sheet& outer = table->sheets[0];
    ASSERT_EQ(outer.rows(), rows + 1);
    for (int r = 0; r <= rows; ++r) {
        // The extra row is at index 15001, so rows after it are one place behind their number. Row
        // 15002 was made with r = 15001 and must hold issue 2019002 and "08".
        const int drawn = r <= rows / 2 ? r : r - 1;
        const QStringList expected = r == rows / 2 + 1
                                         ? QStringList{"x"}
                                         : QStringList{QString::number(2004001 + drawn), "2004-01-01",
                                                       QStringLiteral("0%1").arg(drawn % 9 + 1)};
        // ASSERT stops at the first wrong row. With EXPECT, one lost row would report every row
        // after it as well.
        ASSERT_EQ(outer.cellList(r), expected) << r;
        ASSERT_EQ(outer.sourceLine(r), r + 1);
    }
    EXPECT_EQ(shown(rowsOf(table->sheets[1])), shown({{"内表"}}));
    EXPECT_EQ(shown(rowsOf(table->sheets[2])), shown({{"末表"}}));
}

// A file is read by what it holds: an HTML page named .xls is a page.
TEST_F(TableFileTest, ReadsByContent) {
    // The name says workbook while the content is a page in GBK, so going by the extension would
    // hand it to the wrong reader.
    const Expected<Table> page = tablefile::readFile(
        write("kj.xls", gbk(QStringLiteral("<html><meta charset=gbk><table><tr><td>第2004001期</td>"
                                           "<td>01</td></tr></table></html>"))));
    ASSERT_TRUE(page) << page.error().toStdString();
    EXPECT_EQ(shown(rowsOf(page->sheets[0])), shown({{"第2004001期", "01"}}));

    // The other way round: plain text with the extension of a zipped workbook. It has to be read
    // as text, with its encoding detected as usual.
    const Expected<Table> text =
        tablefile::readFile(write("kj.xlsx", gbk(QStringLiteral("期号 号码\n2004001 01"))));
    ASSERT_TRUE(text) << text.error().toStdString();
    EXPECT_EQ(text->encoding, QStringLiteral("GB18030"));
    EXPECT_EQ(shown(rowsOf(text->sheets[0])), shown({{"期号", "号码"}, {"2004001", "01"}}));
}

TEST_F(TableFileTest, Refusals) {
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
        // The block closes the file before it is read. One byte over the limit is enough, and the
        // message gives 64.1 MB: the size is rounded up so that it does not appear equal to the
        // limit.
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(tablefile::kMaxFileBytes + 1)); // sparse: nothing to read in any case
    }
    const QString pipe = dir.filePath(QStringLiteral("pipe.txt"));
    // Opening a named pipe to read normally waits until someone opens it for writing, and nobody
    // does here. A reader that did not check the kind of file would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The binary case splits its literal after \x7F because a hex escape takes in all hex digits
    // that follow, and the E of ELF is one. Its length is given because the bytes contain zeros,
    // which would otherwise end the array early.
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {huge, "文件有 64.1 MB，超过了能读取的 64 MB"},
        {pipe, "不是普通文件"}, // refused, not waited on
        {write("empty.txt", {}), "空"},
        {write("blank.txt", "\r\n  \r\n"), "没有任何内容"},
        {write("a.out", QByteArray("\x7F"
                                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                   16)),
         "不是文本文件"},
        {dir.path(), "文件夹"},
        {write("locked.xlsx",
               QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(1000, '\0') +
                   utf16(QStringLiteral("EncryptedPackage"), QStringConverter::Utf16LE).mid(2)),
         "密码"},
        {dir.filePath(QStringLiteral("none.txt")), "找不到文件"},
    };
    for (const auto& c : cases) {
        const Expected<Table> table = tablefile::readFile(c.path);
        ASSERT_FALSE(table) << c.path.toStdString();
        // Only a telling part of the message is compared, so the words around it may change
        // without touching this test.
        EXPECT_TRUE(table.error().contains(QString::fromUtf8(c.says)))
            << c.path.toStdString() << ": " << table.error().toStdString();
    }
}

// A file the user may not read: the system's reason, said in Chinese. Root
// reads anything, so the reading is done by a child that gave up root.
TEST_F(TableFileTest, UnreadableFileGivesTheSystemsReason) {
    const QString file = write("locked.txt", "2004001 01 02\n");
    // Takes away every permission, the owner's too, so an ordinary user cannot open the file it
    // has just written.
    ASSERT_TRUE(QFile::setPermissions(file, {}));
    // The child cannot report through GoogleTest, because its copy of the test state is lost when
    // it exits. It sends the message through this pipe, and the parent does the checking.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group is changed before the user, since a process that has given up root may no
        // longer change its group. Exit code 2 tells a failure here from a failed write, which
        // gives 3.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const Expected<Table> table = tablefile::readFile(file);
        const QByteArray said = table ? QByteArray("read") : table.error().toUtf8();
        // The child leaves through _exit in either case. A normal return would run the rest of the
        // tests a second time, and destroying the fixture would delete the folder the parent still
        // uses.
        const bool written = ::write(pipeEnds[1], said.constData(), size_t(said.size())) == said.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    // The parent must have closed its own copy of the writing end by now. While that is open, read
    // would wait for more and the loop below would not end.
    QByteArray said;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    // Waited for after the pipe is read to its end, so the child cannot be stuck writing while the
    // parent waits for it to finish.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(QString::fromUtf8(said), QStringLiteral("无法打开文件（没有访问权限）"));
}

// FIXTURES_DIR has to be a string literal supplied by the build, since it is joined to the folder
// name at compile time.
QString fixture(const char* name) {
    return QStringLiteral(FIXTURES_DIR "/tables/") + QString::fromLatin1(name);
}

// Our own history export reads back as the grid showed it, whether its texts
// went to the shared strings or into their cells, and however many pieces
// its sheet is read in.
TEST_F(TableFileTest, OwnWorkbookExportReadsBack) {
    // The short rows hold the special cases: a number-like text with a leading zero, an issue
    // starting with zero, empty cells at the end of a row and empty cells before a text.
    std::vector<QStringList> grid = {
        {"期号", "号码1", "号码2", "结果"},
        {"2004001", "01", "12.5", "√"},
        {"0786666", "7", "", ""},
        {"", "", "", "杀01"},
    };
    // What the workbook shows: the writer stores number-like texts as
    // numbers, so "01" shows as 1; empty cells at a row's end are no cells.
    Rows shows = {{"期号", "号码1", "号码2", "结果"},
                  {"2004001", "1", "12.5", "√"},
                  {"0786666", "7"},
                  {"", "", "", "杀01"}};
    // Three thousand plain rows make the sheet long enough to be read in several pieces. The empty
    // last column is left out of the expected rows, because an empty cell at the end of a row does
    // not come back.
    for (int i = 0; i < 3000; ++i) {
        const QString issue = QString::number(2005001 + i);
        grid.push_back({issue, QString::number(i % 33 + 1), QStringLiteral("第%1期").arg(i), QString()});
        shows.push_back({issue, QString::number(i % 33 + 1), QStringLiteral("第%1期").arg(i)});
    }
    for (const bool constantMemory : {false, true}) {
        sheet::SheetSource src;
        src.rows = int(grid.size());
        src.cols = 4;
        src.constantMemory = constantMemory;
        src.cell = [&](int r, int c) {
            sheet::SheetCell cell;
            cell.text = grid[size_t(r)][c];
            // Marking the first column as text is what lets 0786666 keep its zero, while "01" in
            // the second column comes back as "1".
            cell.asText = c == 0;
            // Colours one row to show that formatting does not affect what is read. That row has
            // no empty cell, which matters because a filled empty cell is written and could come
            // back as an extra one.
            cell.backColor = r == 1 ? 0x00FF00 : -1;
            return cell;
        };
        const QString file = dir.filePath(QStringLiteral("lishi.xlsx"));
        // The second round writes to the same name, so it also replaces the workbook of the first.
        ASSERT_TRUE(sheet::writeWorkbook(file, src));
        const Expected<Table> table = tablefile::readFile(file);
        ASSERT_TRUE(table) << table.error().toStdString();
        ASSERT_EQ(table->sheets.size(), 1u);
        EXPECT_EQ(table->sheets[0].name, QStringLiteral("Sheet1"));
        const Rows read = rowsOf(table->sheets[0]);
        // All 3004 rows are compared as a single yes or no, to keep a failure from printing them.
        // The next check shows the first four, where the special cases are.
        EXPECT_TRUE(read == shows) << constantMemory;
        EXPECT_EQ(shown(Rows(read.begin(), read.begin() + 4)), shown(Rows(shows.begin(), shows.begin() + 4)));
        ASSERT_EQ(linesOf(table->sheets[0]).size(), shows.size());
        EXPECT_EQ(linesOf(table->sheets[0]).back(), int(shows.size()));
        EXPECT_TRUE(table->encoding.isEmpty());
    }
}

TEST(TableWorkbook, SheetsInOrderWithDatesAndPlacedCells) {
    const Expected<Table> table = tablefile::readFile(fixture("twoSheets.xlsx"));
    ASSERT_TRUE(table) << table.error().toStdString();
    ASSERT_EQ(table->sheets.size(), 2u); // the sheet without cells left out
    const Sheet& draws = table->sheets[0];
    EXPECT_EQ(draws.name, QStringLiteral("开奖"));
    // The cell missing from the second row is filled in as an empty one, so the 3 stays in its
    // column. A row is as long as its last cell, which is why the lengths differ.
    EXPECT_EQ(shown(rowsOf(draws)), shown({{"期号", "开奖日期", "号码"},
                                           {"2004001", "2005-01-01", "01", "", "3"},
                                           {"2004002", "2005-01-02", "12.5", "x"}}));
    EXPECT_EQ(linesOf(draws), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(table->sheets[1].name, QStringLiteral("说明"));
    EXPECT_EQ(shown(rowsOf(table->sheets[1])), shown({{"说明文字"}}));

    // Excel workbooks may count days from 1904 instead of 1900, which makes the number for a date
    // 1462 smaller. 2005-01-01 is 38353 in the usual system and 36891 in this one, so reading it
    // without regard to the setting would give a date about four years off.
    const Expected<Table> from1904 = tablefile::readFile(fixture("dates1904.xlsx"));
    ASSERT_TRUE(from1904) << from1904.error().toStdString();
    EXPECT_EQ(shown(rowsOf(from1904->sheets[0])), shown({{"2005-01-01"}}));
}

TEST(TableWorkbook, Refusals) {
    // Each workbook is refused for its own reason, and the message has to give it. Reaching the
    // next case at all matters too: the reader must survive every one of these files.
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"noSheet.xlsx", "没有任何有内容的工作表"},
        {"notWorkbook.xlsx", "不是 Excel 工作簿"},
        {"cutShort.xlsx", "损坏"},
        {"textDocument.xlsx", "不是 Excel 工作簿"},
        {"bomb.xlsx", "解压后超过 256 MB"},
        {"bombs.xlsx", "解压后超过 256 MB"}, // no part alone
        // The checksum tells: the draw it holds is not the one written.
        {"changedDigit.xlsx", "工作簿已损坏"},
        {"farRow.xlsx", "已损坏"},
        {"farColumn.xlsx", "已损坏"},
        // A sheet that says it has billions of rows is refused before a row
        // of it is read; FreeXL's crash on another ends the reading, not
        // this process.
        {"absurdSize.xls", "工作簿已损坏：工作表“空表”自称有 4000000000 行、0 列"},
        {"crashesReader.xls", "读取时出错中断"},
    };
    for (const auto& c : cases) {
        const Expected<Table> table = tablefile::readFile(fixture(c.file));
        ASSERT_FALSE(table) << c.file;
        EXPECT_TRUE(table.error().contains(QString::fromUtf8(c.says)))
            << c.file << ": " << table.error().toStdString();
    }

    // Makes the zip library unavailable while this object lives. It comes after the loop because
    // the workbooks above need that library, and it reuses a file known to read well, so the
    // refusal can only come from the missing library.
    const LazyLibrary::Withhold withhold(QStringLiteral("zip"));
    const Expected<Table> withheld = tablefile::readFile(fixture("twoSheets.xlsx"));
    ASSERT_FALSE(withheld);
    EXPECT_TRUE(withheld.error().contains(QStringLiteral("libzip.so.4"))) << withheld.error().toStdString();
}

// An .xls workbook: every sheet with cells, in order, with the texts its
// cells show.
TEST_F(TableFileTest, OlderWorkbook) {
    const Expected<Table> table = tablefile::readFile(fixture("draws.xls"));
    ASSERT_TRUE(table) << table.error().toStdString();
    ASSERT_EQ(table->sheets.size(), 2u);
    EXPECT_EQ(table->sheets[0].name, QStringLiteral("开奖"));
    EXPECT_EQ(shown(rowsOf(table->sheets[0])), shown({{"期号", "日期", "号码"},
                                                      {"2004001", "2005-01-01", "01", "3"},
                                                      {"2004002", "2005-01-02", "12.5"}}));
    EXPECT_EQ(linesOf(table->sheets[0]), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(table->sheets[1].name, QStringLiteral("说明"));
    EXPECT_EQ(shown(rowsOf(table->sheets[1])), shown({{"说明文字"}}));

    for (const qsizetype kept : {1024, 1536 + 700}) { // no directory; cut in a sheet
        // Opened again in each round so that reading starts from the first byte and the lengths
        // are measured from there.
        QFile whole(fixture("draws.xls"));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QString file = dir.filePath(QStringLiteral("cut.xls"));
        QFile cut(file);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(whole.read(kept));
        // Closed by hand because the writer would otherwise keep bytes in its buffer until the end
        // of the loop body, after the file has been read.
        cut.close();
        const Expected<Table> damaged = tablefile::readFile(file);
        ASSERT_FALSE(damaged) << kept;
        EXPECT_TRUE(damaged.error().contains(QStringLiteral("损坏"))) << damaged.error().toStdString();
    }

    // Declared last, since the readings above need the library. The message must name the library
    // file so that the user learns what to install.
    const LazyLibrary::Withhold withhold(QStringLiteral("freexl"));
    const Expected<Table> withheld = tablefile::readFile(fixture("draws.xls"));
    ASSERT_FALSE(withheld);
    EXPECT_TRUE(withheld.error().contains(QStringLiteral("libfreexl.so.1")))
        << withheld.error().toStdString();
}

// A raised stop flag ends every kind of reading with the same reason.
TEST(TableFile, StopEndsEveryReading) {
    // Raised before any reading starts, so the outcome does not depend on timing.
    const std::atomic<bool> stop{true};
    QByteArray lines;
    for (int i = 0; i < 10000; ++i)
        lines += "2004001 01 02\n";
    // The inputs are ones that would read well without the flag, the workbooks being those of the
    // tests above. A failure therefore comes from the flag.
    const Expected<Table> readings[] = {
        tablefile::readText(lines, &stop),
        tablefile::readHtml(QStringLiteral("<table><tr><td>2004001</td></tr></table>"), &stop),
        tablefile::readFile(fixture("twoSheets.xlsx"), &stop),
        tablefile::readFile(fixture("draws.xls"), &stop),
    };
    for (const Expected<Table>& reading : readings) {
        ASSERT_FALSE(reading);
        // The exact text matters: a reading that was stopped must not look like a damaged file,
        // whichever reader was at work.
        EXPECT_EQ(reading.error(), tablefile::stoppedText());
    }
}

} // namespace
