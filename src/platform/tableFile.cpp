// What a file is is told from its first bytes, not from its name: sites hand
// out HTML pages named .xls, and players rename files. Text is decoded by
// what its bytes are (a byte order mark, else valid UTF-8, else GB18030,
// which reads every GBK file), since nothing in a text file says how it was
// written.
#include "platform/tableFile.h"

#include "platform/pageText.h"
#include "platform/systemError.h"
#include "platform/tableFileParts.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablefile {

namespace {

// The time the HTML parser may take over a page of tables.
constexpr std::chrono::milliseconds kHtmlTimeLimit{60000};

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
void splitLine(QStringView line, int lineNumber, Sheet& sheet) {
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
    sheet.endRow(cut ? Sheet::Cut : 0);
}

// Characters no text file of rows holds: control characters but for the
// white space ones, and what could not be decoded.
bool isStray(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != u'\v') || u == 0x7F ||
           u == QChar::ReplacementCharacter;
}

// Whether decoded text is what a binary file would give: any NUL, or more
// than one stray character in twenty.
bool looksBinary(QStringView text) {
    qsizetype stray = 0;
    for (const QChar c : text) {
        if (c.unicode() == 0) return true;
        if (isStray(c)) ++stray;
    }
    return stray > 0 && stray * 20 > text.size();
}

struct Decoded {
    QString text;
    QString encoding;
};

// The text of `bytes`, its encoding told from its content.
Expected<Decoded> decodeText(const QByteArray& bytes) {
    struct Marked {
        const char* bom;
        QStringConverter::Encoding encoding;
        const char* name;
    };
    static constexpr Marked kMarked[] = {{"\xEF\xBB\xBF", QStringConverter::Utf8, "UTF-8"},
                                         {"\xFF\xFE", QStringConverter::Utf16LE, "UTF-16LE"},
                                         {"\xFE\xFF", QStringConverter::Utf16BE, "UTF-16BE"}};
    for (const Marked& m : kMarked) {
        if (!bytes.startsWith(m.bom)) continue;
        QStringDecoder decoder(m.encoding);
        return Decoded{decoder.decode(QByteArrayView(bytes).sliced(qstrlen(m.bom))),
                       QString::fromLatin1(m.name)};
    }
    // NUL bytes are no text in either encoding left, and would pass for
    // valid UTF-8.
    if (bytes.contains('\0')) return failure(notTextText());
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return Decoded{std::move(text), QStringLiteral("UTF-8")};
    QStringDecoder gb18030("GB18030");
    if (!gb18030.isValid()) return failure(QStringLiteral("本机无法解码 GB18030 文字"));
    return Decoded{gb18030.decode(bytes), QStringLiteral("GB18030")};
}

// Rows of cells out of decoded text.
Expected<Sheet> textSheet(QStringView text, const std::atomic<bool>* stop) {
    Sheet sheet;
    const qsizetype n = text.size();
    qsizetype at = 0;
    int line = 0;
    while (at < n) {
        qsizetype end = at;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        ++line;
        if (line % kStopEvery == 0 && stopped(stop)) return failure(stoppedText());
        splitLine(text.sliced(at, end - at), line, sheet);
        // CR LF, LF or CR ends the line.
        at = end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n' ? end + 2 : end + 1;
    }
    return sheet;
}

// Whether decoded text is an HTML page with a table: what some sites send as
// a workbook, and what a page saved from a browser is.
bool isHtmlTable(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i < text.size() && text[i] == u'<' && text.contains(QLatin1String("<table"), Qt::CaseInsensitive);
}

Expected<Table> htmlTables(const QByteArray& utf8, const std::atomic<bool>* stop) {
    const Expected<QStringList> texts =
        web::tableTexts(utf8, QStringLiteral("text/html; charset=utf-8"),
                        apart::Bounds{kHtmlTimeLimit, web::kReadMemory, stop});
    if (!texts) {
        if (stopped(stop)) return failure(stoppedText());
        return failure(QStringLiteral("无法读取网页中的表格：%1").arg(texts.error()));
    }
    Table table;
    for (const QString& text : *texts) {
        Sheet sheet;
        const QStringView all(text);
        // Every row ends in CR LF, so what follows the last one is no row.
        int line = 0;
        for (qsizetype at = 0, end; (end = all.indexOf(QLatin1String("\r\n"), at)) >= 0; at = end + 2) {
            sheet.startRow(++line);
            int cells = 0;
            bool cut = false;
            if (end > at)
                for (const QStringView cell : all.sliced(at, end - at).tokenize(u'\t')) {
                    if (cells == kMaxCells) {
                        cut = true;
                        break;
                    }
                    sheet.addCell(cell);
                    ++cells;
                }
            sheet.endRow(cut ? Sheet::Cut : 0);
        }
        if (sheet.rows() == 0) continue;
        sheet.name = QStringLiteral("表格%1").arg(table.sheets.size() + 1);
        table.sheets.push_back(std::move(sheet));
    }
    if (table.sheets.empty()) return failure(QStringLiteral("网页中没有带内容的表格"));
    return table;
}

// The table of decoded text; `blank` is the reason a text without any cell
// is refused with.
Expected<Table> textTable(const Decoded& decoded, const QString& blank, const std::atomic<bool>* stop) {
    if (looksBinary(decoded.text)) return failure(notTextText());
    Expected<Sheet> sheet = textSheet(decoded.text, stop);
    if (!sheet) return failure(sheet.error());
    if (sheet->rows() == 0) return failure(blank);
    Table table;
    table.encoding = decoded.encoding;
    table.sheets.push_back(std::move(*sheet));
    return table;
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

// The file's bytes, refused from its size, its kind or its permissions
// before any is read. Opened without waiting, so that a named pipe is
// refused rather than waited on.
Expected<QByteArray> fileBytes(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failure(openFailure(errno));
    const auto closed = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failure(openFailure(errno));
    if (S_ISDIR(info.st_mode)) return failure(openFailure(EISDIR));
    if (!S_ISREG(info.st_mode)) return failure(QStringLiteral("无法打开文件（这不是普通文件）"));
    if (info.st_size > kMaxFileBytes)
        return failure(QStringLiteral("文件有 %1 MB，超过了能读取的 %2 MB")
                           .arg(megabytes(info.st_size))
                           .arg(kMaxFileBytes / (1024 * 1024)));
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failure(QStringLiteral("无法读取文件（%1）").arg(systemErrorText(errno)));
        if (n == 0) break; // the file shrank since
        got += n;
    }
    bytes.truncate(got);
    return bytes;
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
    m_rows.push_back({m_rowStart, m_line, flaws});
    m_widest = std::max(m_widest, int(m_cellEnds.size() - m_rowStart));
}

QString stoppedText() {
    return QStringLiteral("读取已停止");
}

QString notTextText() {
    return QStringLiteral("这个文件既不是文本文件，也不是 Excel 工作簿");
}

QString noSheetText() {
    return QStringLiteral("工作簿中没有任何有内容的工作表");
}

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

Expected<Table> readText(const QByteArray& bytes, const std::atomic<bool>* stop) {
    if (bytes.isEmpty()) return failure(QStringLiteral("没有任何内容"));
    if (bytes.size() > kMaxFileBytes) return failure(tooLargeText());
    const Expected<Decoded> decoded = decodeText(bytes);
    if (!decoded) return failure(decoded.error());
    return textTable(*decoded, QStringLiteral("没有任何内容"), stop);
}

Expected<Table> readHtml(const QString& html, const std::atomic<bool>* stop) {
    const QByteArray utf8 = html.toUtf8();
    if (utf8.size() > kMaxFileBytes) return failure(tooLargeText());
    return htmlTables(utf8, stop);
}

Expected<Table> readFile(const QString& path, const std::atomic<bool>* stop) {
    const Expected<QByteArray> bytes = fileBytes(path);
    if (!bytes) return failure(bytes.error());
    if (bytes->isEmpty()) return failure(QStringLiteral("文件是空的"));
    if (bytes->startsWith("PK\x03\x04")) return readXlsx(*bytes, stop);
    if (bytes->startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        // A workbook saved with a password is a compound file too, its
        // workbook encrypted in a stream of this name.
        if (bytes->contains(QByteArrayView(reinterpret_cast<const char*>(u"EncryptedPackage"), 32)))
            return failure(QStringLiteral("工作簿设有密码，无法读取"));
        return readXls(path, stop);
    }
    const Expected<Decoded> decoded = decodeText(*bytes);
    if (!decoded) return failure(decoded.error());
    if (isHtmlTable(decoded->text)) return htmlTables(decoded->text.toUtf8(), stop);
    return textTable(*decoded, QStringLiteral("文件中没有任何内容"), stop);
}

} // namespace tablefile
