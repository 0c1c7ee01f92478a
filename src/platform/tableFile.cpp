// What a file is is told from its first bytes, not from its name: sites hand
// out HTML pages named .xls, and players rename files. Text is decoded by
// what its bytes are (a byte order mark, else the encoding most of its lines
// are valid in), since nothing in a text file says how it was written, and a
// file pieced together from two sources holds lines of both.
//
// The caller opens the file, refuses it from what the system says of it,
// and hands it to the reader program, which reads it and hands the table
// back as it lies in memory: each sheet's text, its cells' ends and its
// rows, so that the caller holds no more than the sheet.
#include "platform/tableFile.h"

#include "platform/pageText.h"
#include "platform/readerProgram.h"
#include "platform/systemError.h"
#include "platform/tableFileParts.h"
#include "platform/textfile.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablefile {

namespace {

// Time enough to read the largest file on a loaded machine.
constexpr std::chrono::milliseconds kReadTimeLimit{60000};

bool isBlank(QChar c) {
    return c == u' ' || c == u'\u3000' || c == u'\u00A0';
}

// The full-width comma and semicolon are what a Chinese input method types.
bool isDelimiter(QChar c) {
    return c == u'\t' || c == u',' || c == u';' || c == u'\uFF0C' || c == u'\uFF1B';
}

// Splits one line into the cells of a row of `sheet`: a tab, a comma or a
// semicolon (full-width ones too) ends a cell (two in a row leave an empty
// cell between them), and so does a run of blanks between two texts. A cell
// that begins with a double quote runs to its closing quote, two quotes
// inside it standing for one, as CSV writes them. At most kMaxCells are kept,
// the row marked Cut when the line had more. A line of white space alone has
// no cell, and is no row.
void splitLine(QStringView line, int lineNumber, quint8 flaws, Sheet& sheet) {
    sheet.startRow(lineNumber);
    const qsizetype n = line.size();
    qsizetype i = 0;
    int cells = 0;
    bool cut = false;
    bool afterDelimiter = true; // at the start, or just past a delimiter
    bool any = false;           // any cell or delimiter seen
    QString quoted;
    while (true) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i == n) {
            if (afterDelimiter && any && cells < kMaxCells) sheet.addCell({});
            break;
        }
        if (cells >= kMaxCells) {
            cut = true;
            break;
        }
        any = true;
        if (isDelimiter(line[i])) {
            if (afterDelimiter) {
                sheet.addCell({});
                ++cells;
            }
            afterDelimiter = true;
            ++i;
            continue;
        }
        ++cells;
        afterDelimiter = false;
        if (line[i] != u'"') {
            const qsizetype from = i;
            while (i < n && !isDelimiter(line[i]) && !isBlank(line[i]))
                ++i;
            sheet.addCell(line.sliced(from, i - from).trimmed());
            continue;
        }
        quoted.resize(0);
        for (++i; i < n; ++i) {
            if (line[i] != u'"') {
                quoted += line[i];
            } else if (i + 1 < n && line[i + 1] == u'"') {
                quoted += u'"';
                ++i;
            } else {
                ++i;
                break;
            }
        }
        // What follows the closing quote up to the cell's end belongs to it.
        const qsizetype from = i;
        while (i < n && !isDelimiter(line[i]) && !isBlank(line[i]))
            ++i;
        quoted += line.sliced(from, i - from);
        sheet.addCell(QStringView(quoted).trimmed()); // blanks ideographic and ASCII alike
    }
    sheet.endRow(flaws | (cut ? Sheet::Cut : 0));
}

// Characters no text file of rows holds: control characters but for the
// white space ones, and what could not be decoded.
bool isStray(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != u'\v') || u == 0x7F ||
           u == QChar::ReplacementCharacter;
}

// Counts what a binary file would give: more than one stray character in
// twenty is no text.
class StrayCount {
public:
    void add(QStringView text) {
        m_all += text.size();
        for (const QChar c : text)
            if (isStray(c)) ++m_stray;
    }
    bool looksBinary() const { return m_stray > 0 && m_stray * 20 > m_all; }

private:
    qsizetype m_all = 0;
    qsizetype m_stray = 0;
};

// The lines of `text` (ending in CR LF, LF or CR) with their numbers from 1.
template <class Text, class Take> void forEachLine(Text text, Take take) {
    const qsizetype n = text.size();
    int number = 0;
    for (qsizetype at = 0; at < n;) {
        qsizetype end = at;
        while (end < n && text[end] != '\n' && text[end] != '\r')
            ++end;
        take(text.sliced(at, end - at), ++number);
        at = end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? end + 2 : end + 1;
    }
}

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Whether `bytes` are GB18030's sequences: ASCII, a lead byte and a trail
// byte, or the four bytes of a lead, a digit, a lead and a digit. The
// decoder says nothing of what it could not read.
bool isGb18030(QByteArrayView bytes) {
    const auto at = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    const auto isLead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto isDigit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            ++i;
        } else if (!isLead(b)) {
            return false;
        } else if (const unsigned char t = at(i + 1); (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) {
            i += 2;
        } else if (isDigit(t) && isLead(at(i + 2)) && isDigit(at(i + 3))) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Whether text is an HTML page with a table: what some sites send as a
// workbook, and what a page saved from a browser is.
bool isHtmlTable(QStringView text) {
    const QStringView start = text.trimmed();
    return start.startsWith(u'<') && start.contains(QLatin1String("<table"), Qt::CaseInsensitive);
}

bool isHtmlTable(QByteArrayView bytes) {
    const QByteArrayView start = bytes.trimmed();
    if (!start.startsWith('<')) return false;
    for (qsizetype at = 0; (at = start.indexOf('<', at)) >= 0; ++at)
        if (start.size() - at > 5 && qstrnicmp(start.data() + at + 1, "table", 5) == 0) return true;
    return false;
}

// Every table of an HTML page with text, as the sheets "表格1", ...
Expected<Table> htmlTables(const QByteArray& utf8) {
    std::vector<Sheet> sheets;
    std::vector<int> lines;
    web::readTables(
        utf8,
        [&](int) {
            sheets.emplace_back();
            lines.push_back(0);
        },
        [&](int table, const QStringList& cells) {
            Sheet& sheet = sheets[size_t(table)];
            sheet.startRow(++lines[size_t(table)]);
            const qsizetype kept = std::min<qsizetype>(cells.size(), kMaxCells);
            for (qsizetype c = 0; c < kept; ++c)
                sheet.addCell(cells[c]);
            sheet.endRow(kept < cells.size() ? Sheet::Cut : 0);
        });
    Table table;
    for (Sheet& sheet : sheets) {
        if (sheet.rows() == 0) continue;
        sheet.name = QStringLiteral("表格%1").arg(table.sheets.size() + 1);
        table.sheets.push_back(std::move(sheet));
    }
    if (table.sheets.empty()) return failure(QStringLiteral("网页中没有带内容的表格"));
    return table;
}

QString gb18030Missing() {
    return QStringLiteral("本机无法解码 GB18030 文字");
}

// Text with a UTF-16 byte order mark, decoded whole, the mark passed over.
Expected<Table> utf16Table(QByteArrayView bytes, const textfile::TextEncoding& encoding,
                           const QString& blank) {
    QStringDecoder decoder(*encoding.unicode);
    const QString text = decoder.decode(bytes.sliced(encoding.markLength));
    if (isHtmlTable(QStringView(text))) return htmlTables(text.toUtf8());
    if (text.contains(QChar(0))) return failure(notTextText());
    Table table;
    table.encoding = encoding.name();
    Sheet& sheet = table.sheets.emplace_back();
    StrayCount strays;
    forEachLine(QStringView(text), [&](QStringView line, int number) {
        strays.add(line);
        splitLine(line, number, 0, sheet);
    });
    if (strays.looksBinary()) return failure(notTextText());
    if (sheet.rows() == 0) return failure(blank);
    return table;
}

// Text in UTF-8 or GB18030, line by line: in the encoding most lines beyond
// ASCII are valid in (UTF-8 when `utf8` says so, as its byte order mark
// does), each line not valid in it read in the other one and marked.
Expected<Table> mixedTable(QByteArrayView bytes, std::optional<bool> utf8, const QString& blank) {
    // NUL bytes are no text in either encoding, and would pass for valid UTF-8.
    if (bytes.contains('\0')) return failure(notTextText());
    QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    if (!gb18030.isValid()) return failure(gb18030Missing());
    if (isHtmlTable(bytes)) {
        if (textfile::isUtf8(bytes)) return htmlTables(bytes.toByteArray());
        return htmlTables(QString(gb18030.decode(bytes)).toUtf8());
    }
    if (!utf8) {
        qsizetype valid = 0, invalid = 0;
        forEachLine(bytes, [&](QByteArrayView line, int) {
            if (!isAscii(line)) ++(textfile::isUtf8(line) ? valid : invalid);
        });
        utf8 = valid > invalid || valid + invalid == 0;
    }
    Table table;
    table.encoding = *utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030");
    Sheet& sheet = table.sheets.emplace_back();
    StrayCount strays;
    QString text;
    forEachLine(bytes, [&](QByteArrayView line, int number) {
        quint8 flaws = 0;
        if (isAscii(line)) {
            text = QString::fromLatin1(line);
        } else if (*utf8) {
            if (textfile::isUtf8(line)) {
                text = QString::fromUtf8(line);
            } else {
                text = gb18030.decode(line);
                flaws = Sheet::Misencoded;
            }
        } else if (isGb18030(line)) {
            text = gb18030.decode(line);
        } else {
            text = QString::fromUtf8(line);
            flaws = Sheet::Misencoded;
        }
        strays.add(text);
        splitLine(text, number, flaws, sheet);
    });
    if (strays.looksBinary()) return failure(notTextText());
    if (sheet.rows() == 0) return failure(blank);
    return table;
}

// The table of a text's bytes in the encoding textfile::encodingOf finds;
// `blank` is the reason a text without any cell is refused with. A text it
// finds no Unicode in may still be UTF-8 with a few lines of code page 936
// pasted in: its lines decide.
Expected<Table> textTable(QByteArrayView bytes, const QString& blank) {
    const textfile::TextEncoding encoding = textfile::encodingOf(bytes);
    if (!encoding.unicode) return mixedTable(bytes, std::nullopt, blank);
    if (*encoding.unicode != QStringConverter::Utf8) return utf16Table(bytes, encoding, blank);
    return mixedTable(bytes.sliced(encoding.markLength), true, blank);
}

// What a file holds, told from its first bytes.
Expected<Table> fileTable(const QByteArray& bytes) {
    if (bytes.isEmpty()) return failure(QStringLiteral("文件是空的"));
    if (bytes.startsWith("PK\x03\x04")) return readXlsx(bytes);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        // A workbook saved with a password is a compound file too, its
        // workbook encrypted in a stream of this name.
        if (bytes.contains(QByteArrayView(reinterpret_cast<const char*>(u"EncryptedPackage"), 32)))
            return failure(QStringLiteral("工作簿设有密码，无法读取"));
        // The file is the reader's input; FreeXL opens files by name.
        return readXls(QStringLiteral("/proc/self/fd/0"));
    }
    return textTable(bytes, QStringLiteral("文件中没有任何内容"));
}

QString tooLargeText() {
    return QStringLiteral("内容超过了能读取的 %1 MB").arg(kMaxFileBytes / (1024 * 1024));
}

// Megabytes to one decimal, rounded up: a file a byte over the bound is over
// it in the message too.
QString megabytes(qint64 bytes) {
    return QString::number(std::ceil(double(bytes) * 10.0 / (1024.0 * 1024.0)) / 10.0, 'f', 1);
}

QString openFailure(int code) {
    return QStringLiteral("无法打开文件（%1）").arg(systemErrorText(code));
}

// The file, opened and refused from its size, its kind or its permissions
// before any of it is read. Opened without waiting, so that a named pipe is
// refused rather than waited on.
Expected<apart::FileHandle> openFile(const QString& path) {
    apart::FileHandle file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return failure(openFailure(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return failure(openFailure(errno));
    if (S_ISDIR(info.st_mode)) return failure(openFailure(EISDIR));
    if (!S_ISREG(info.st_mode)) return failure(QStringLiteral("无法打开文件（这不是普通文件）"));
    if (info.st_size > kMaxFileBytes)
        return failure(QStringLiteral("文件有 %1 MB，超过了能读取的 %2 MB")
                           .arg(megabytes(info.st_size))
                           .arg(kMaxFileBytes / (1024 * 1024)));
    if (info.st_size == 0) return failure(QStringLiteral("文件是空的"));
    return file;
}

} // namespace

// A table handed over as it lies in memory: its encoding's name, then each
// sheet's name, sizes, text, cell ends and rows. The caller checks what it
// takes, so that a sheet it holds is one Sheet's members could have built.
class Handover {
public:
    struct Sizes {
        std::uint32_t text = 0, cells = 0, rows = 0;
        std::int32_t blank = 0;
    };

    static void write(const Table& table, apart::Answer& answer) {
        reader::handKind(answer, reader::Kind::Table);
        reader::handText(answer, table.encoding.toUtf8());
        reader::handLength(answer, qsizetype(table.sheets.size()));
        for (const Sheet& sheet : table.sheets) {
            reader::handText(answer, sheet.name.toUtf8());
            const Sizes sizes{std::uint32_t(sheet.m_text.size()), std::uint32_t(sheet.m_cellEnds.size()),
                              std::uint32_t(sheet.m_rows.size()), sheet.m_blank};
            answer.write(&sizes, sizeof sizes);
            answer.write(sheet.m_text.constData(), sheet.m_text.size() * qsizetype(sizeof(QChar)));
            answer.write(sheet.m_cellEnds.data(), qsizetype(sheet.m_cellEnds.size() * sizeof(quint32)));
            answer.write(sheet.m_rows.data(), qsizetype(sheet.m_rows.size() * sizeof(Sheet::Row)));
        }
    }

    static Expected<Table> read(reader::Reading& reading) {
        Table table;
        // No more than the reading could have held.
        qsizetype room = reading.bounds().memoryLimit;
        QByteArray utf8;
        const auto text = [&](QString& into) {
            if (!reader::receiveText(reading, utf8, 65536)) return false;
            into = QString::fromUtf8(utf8);
            return true;
        };
        const bool named = text(table.encoding);
        const std::optional<qsizetype> count = reader::receiveLength(reading);
        bool read = named && count;
        for (qsizetype s = 0; read && s < *count; ++s) {
            Sheet sheet;
            Sizes sizes;
            read = text(sheet.name) && reading.receive(&sizes, sizeof sizes);
            const qsizetype bytes = qsizetype(sizeof(Sheet)) + qsizetype(sizes.text) * 2 +
                                    qsizetype(sizes.cells) * 4 +
                                    qsizetype(sizes.rows) * qsizetype(sizeof(Sheet::Row));
            read = read && bytes <= room && sizes.blank >= 0;
            if (!read) break;
            room -= bytes;
            sheet.m_text.resize(sizes.text);
            sheet.m_cellEnds.resize(sizes.cells);
            sheet.m_rows.resize(sizes.rows);
            static_assert(sizeof(QChar) == 2 && sizeof(Sheet::Row) == 8);
            read = reading.receive(sheet.m_text.data(), qsizetype(sizes.text) * 2) &&
                   reading.receive(sheet.m_cellEnds.data(), qsizetype(sizes.cells) * 4) &&
                   reading.receive(sheet.m_rows.data(), qsizetype(sizes.rows) * sizeof(Sheet::Row)) &&
                   takeIn(sheet, sizes);
            table.sheets.push_back(std::move(sheet));
        }
        if (const Expected<> end = reading.ended(read); !end) return failure(end.error());
        return table;
    }

private:
    // Whether the sheet's parts fit together, its widest row worked out.
    static bool takeIn(Sheet& sheet, const Sizes& sizes) {
        quint32 last = 0;
        for (const quint32 end : sheet.m_cellEnds) {
            if (end < last || end > sizes.text) return false;
            last = end;
        }
        sheet.m_blank = sizes.blank;
        for (size_t r = 0; r < sheet.m_rows.size(); ++r) {
            const quint32 from = sheet.m_rows[r].firstCell;
            const quint32 to = r + 1 < sheet.m_rows.size() ? sheet.m_rows[r + 1].firstCell : sizes.cells;
            if (to < from || to > sizes.cells) return false;
            sheet.m_widest = std::max(sheet.m_widest, int(to - from));
        }
        return true;
    }
};

namespace {

// The table the reader program reads for `request` over `input`.
Expected<Table> readApart(const QString& request, int input, const std::atomic<bool>* stop) {
    reader::Reading reading({request}, input, apart::Bounds{kReadTimeLimit, web::kReadMemory, stop});
    const Expected<reader::Kind> kind = reading.kind();
    if (!kind) return failure(kind.error());
    if (*kind != reader::Kind::Table) return failure(errorOf(reading.ended(false)));
    return Handover::read(reading);
}

// The table the reader program reads for `request` over `bytes`.
Expected<Table> readBytesApart(const QString& request, QByteArrayView bytes, const std::atomic<bool>* stop) {
    const Expected<apart::FileHandle> input = apart::memoryFile(bytes);
    if (!input) return failure(apart::failureText(apart::End::NotStarted, input.error(), {}));
    return readApart(request, input->get(), stop);
}

} // namespace

int Sheet::cells(int row) const {
    const size_t next = size_t(row) + 1;
    const quint32 end = next < m_rows.size() ? m_rows[next].firstCell : quint32(m_cellEnds.size());
    return int(end - m_rows[size_t(row)].firstCell);
}

QStringView Sheet::cell(int row, int column) const {
    if (row < 0 || row >= rows() || column < 0 || column >= cells(row)) return {};
    const size_t i = size_t(m_rows[size_t(row)].firstCell) + size_t(column);
    const quint32 from = i == 0 ? 0 : m_cellEnds[i - 1];
    return QStringView(m_text).sliced(from, m_cellEnds[i] - from);
}

QStringList Sheet::cellList(int row) const {
    QStringList list;
    const int n = cells(row);
    list.reserve(n);
    for (int c = 0; c < n; ++c)
        list << cell(row, c).toString();
    return list;
}

void Sheet::startRow(int sourceLine) {
    m_line = sourceLine;
    m_hasText = false;
    m_rowStart = quint32(m_cellEnds.size());
}

void Sheet::addCell(QStringView text) {
    m_text += text;
    m_cellEnds.push_back(quint32(m_text.size()));
    m_hasText = m_hasText || !text.isEmpty();
}

void Sheet::setCell(int column, QStringView text) {
    while (int(m_cellEnds.size() - m_rowStart) < column)
        addCell({});
    addCell(text);
}

void Sheet::endRow(quint8 flaws) {
    if (!m_hasText) {
        const quint32 from = m_rowStart == 0 ? 0 : m_cellEnds[m_rowStart - 1];
        m_text.truncate(from);
        m_cellEnds.resize(m_rowStart);
        ++m_blank;
        return;
    }
    m_rows.push_back({m_rowStart, quint32(m_line), quint32(flaws)});
    m_widest = std::max(m_widest, int(m_cellEnds.size() - m_rowStart));
}

QString stoppedText() {
    return apart::failureText(apart::End::Stopped, {}, {});
}

QString notTextText() {
    return QStringLiteral("这个文件既不是文本文件，也不是 Excel 工作簿");
}

QString noSheetText() {
    return QStringLiteral("工作簿中没有任何有内容的工作表");
}

QString damagedText() {
    return QStringLiteral("工作簿已损坏，无法读取");
}

Expected<Table> readText(const QByteArray& bytes, const std::atomic<bool>* stop) {
    if (bytes.isEmpty()) return failure(QStringLiteral("没有任何内容"));
    if (bytes.size() > kMaxFileBytes) return failure(tooLargeText());
    return readBytesApart(QString::fromLatin1(reader::kTableText), bytes, stop);
}

Expected<Table> readHtml(const QString& html, const std::atomic<bool>* stop) {
    const QByteArray utf8 = html.toUtf8();
    if (utf8.size() > kMaxFileBytes) return failure(tooLargeText());
    return readBytesApart(QString::fromLatin1(reader::kTableHtml), utf8, stop);
}

Expected<Table> readFile(const QString& path, const std::atomic<bool>* stop) {
    const Expected<apart::FileHandle> file = openFile(path);
    if (!file) return failure(file.error());
    return readApart(QString::fromLatin1(reader::kTableFile), file->get(), stop);
}

void answerTable(const QStringList& request, apart::Answer& answer) {
    const QString what = request.value(0);
    const std::optional<QByteArray> bytes = reader::input(kMaxFileBytes);
    if (!bytes) return reader::refuse(answer, tooLargeText());
    Expected<Table> table = failure(QStringLiteral("读取程序不认识 %1").arg(what));
    if (what == QLatin1String(reader::kTableFile))
        table = fileTable(*bytes);
    else if (what == QLatin1String(reader::kTableText))
        table = textTable(*bytes, QStringLiteral("没有任何内容"));
    else if (what == QLatin1String(reader::kTableHtml))
        table = htmlTables(*bytes);
    if (!table) return reader::refuse(answer, table.error());
    Handover::write(*table, answer);
}

} // namespace tablefile
