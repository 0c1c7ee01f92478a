// Workbook export over libxlsxwriter.
//
// The old exports assigned every value to a cell as text and let the
// spreadsheet program turn number-looking texts into numbers; we do that
// conversion here, for texts that are plain decimal numbers.
#include "platform/spreadsheet.h"

#include "platform/lazyLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace sheet {

namespace {

// The library loaded at first use: libxlsxwriter.so.4.
const QString kLibraryName = QStringLiteral("xlsxwriter");
constexpr int kLibraryVersion = 4;

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

// The libxlsxwriter functions the writer calls, found when the first
// workbook is written.
struct Xlsx {
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&format_set_pattern) setPattern = nullptr;
    decltype(&format_set_bg_color) setBackColor = nullptr;
    decltype(&format_set_font_color) setFontColor = nullptr;
    decltype(&format_set_bold) setBold = nullptr;
    decltype(&worksheet_write_blank) writeBlank = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
};

// Fails, naming the library and why, when libxlsxwriter cannot be loaded,
// or while a test withholds it.
Expected<Xlsx> xlsx() {
    return LazyLibrary::functions<Xlsx>(
        kLibraryName, kLibraryVersion, [](LazyLibrary& library, Xlsx& x) -> Expected<bool> {
            return library.resolve(x.newWorkbook, "workbook_new_opt") &&
                   library.resolve(x.addWorksheet, "workbook_add_worksheet") &&
                   library.resolve(x.addFormat, "workbook_add_format") &&
                   library.resolve(x.close, "workbook_close") &&
                   library.resolve(x.setPattern, "format_set_pattern") &&
                   library.resolve(x.setBackColor, "format_set_bg_color") &&
                   library.resolve(x.setFontColor, "format_set_font_color") &&
                   library.resolve(x.setBold, "format_set_bold") &&
                   library.resolve(x.writeBlank, "worksheet_write_blank") &&
                   library.resolve(x.writeNumber, "worksheet_write_number") &&
                   library.resolve(x.writeString, "worksheet_write_string");
        });
}

// &HBBGGRR to libxlsxwriter's 0xRRGGBB. libxlsxwriter reads 0 as "no
// colour", so black has its own value.
lxw_color_t toLxwColor(int windowsColor) {
    const unsigned c = static_cast<unsigned>(windowsColor) & 0xFFFFFFu;
    const unsigned rgb = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    return rgb == 0 ? lxw_color_t{LXW_COLOR_BLACK} : rgb;
}

// Optional sign, digits, optional fraction: what the spreadsheet program
// would have taken for a number when the text was typed in. Scanned by hand:
// a large export asks this of millions of cells.
std::optional<double> asNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        ++digits;
    if (i < n && text[i] == u'.')
        for (++i; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
            ++digits;
    if (i != n || digits == 0)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Owns the workbook until close(); a workbook left open (an error on the
// way) is closed, and so freed, on destruction.
class Workbook {
public:
    Workbook(const Xlsx& api, const QByteArray& fileName, bool constantMemory) : api_(api) {
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        book_ = api_.newWorkbook(fileName.constData(), &options);
    }
    ~Workbook() {
        if (book_)
            api_.close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }

    lxw_error close() {
        lxw_workbook* book = std::exchange(book_, nullptr);
        return book ? api_.close(book) : LXW_ERROR_NULL_PARAMETER_IGNORED;
    }

    // One format per look, created on first use.
    lxw_format* format(const SheetCell& cell) {
        if (cell.backColor < 0 && cell.foreColor < 0 && !cell.bold)
            return nullptr;
        const auto key = std::make_tuple(cell.backColor, cell.foreColor, cell.bold);
        if (const auto it = formats_.find(key); it != formats_.end())
            return it->second;
        lxw_format* f = api_.addFormat(book_);
        if (!f)
            return nullptr;
        if (cell.backColor >= 0) {
            api_.setPattern(f, LXW_PATTERN_SOLID);
            api_.setBackColor(f, toLxwColor(cell.backColor));
        }
        if (cell.foreColor >= 0)
            api_.setFontColor(f, toLxwColor(cell.foreColor));
        if (cell.bold)
            api_.setBold(f);
        formats_.emplace(key, f);
        return f;
    }

private:
    const Xlsx& api_;
    lxw_workbook* book_ = nullptr;
    std::map<std::tuple<int, int, bool>, lxw_format*> formats_;
};

// Removes the scratch file unless it was moved into place.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : path_(std::move(path)) {}
    ~ScratchFile() {
        if (!path_.isEmpty())
            QFile::remove(path_);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const QString& path() const { return path_; }
    void release() { path_.clear(); }

private:
    QString path_;
};

// The library's own texts are English: its failures as the user is told them.
QString lxwMessage(lxw_error e) {
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法创建文件");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("无法使用临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("写入文件内容时出错");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("文字超过了单元格能容纳的 32767 个字符");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("超出了工作表的行数或列数");
    default:
        return QStringLiteral("表格程序库错误 %1").arg(int(e));
    }
}

lxw_error writeCell(const Xlsx& api, lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const SheetCell& cell,
                    lxw_format* format) {
    if (cell.text.isEmpty())
        return format ? api.writeBlank(sheet, row, col, format) : LXW_NO_ERROR;
    if (const auto number = cell.asText ? std::nullopt : asNumber(cell.text))
        return api.writeNumber(sheet, row, col, *number, format);
    return api.writeString(sheet, row, col, cell.text.toUtf8().constData(), format);
}

} // namespace

QString workbookPath(const QString& folder, const QString& baseName) {
    return folder + QLatin1Char('/') + baseName + QStringLiteral(".xlsx");
}

QString noSpreadsheetProgramMessage(const QString& path, const QString& listName) {
    return QStringLiteral("您的电脑没有安装Microsoft Excel表格软件，%1无法显示\n表格已保存在：%2")
        .arg(listName, QDir::toNativeSeparators(path));
}

Expected<> writeWorkbook(const QString& path, const SheetSource& src) {

    // Root may write anything, so look at the owner's write bit rather than
    // asking whether we could write: a read-only export stays as it is.
    const QFileInfo target(path);
    if (target.isDir()) return failure(QStringLiteral("目标是一个文件夹"));
    if (target.exists() && !(QFile::permissions(path) & QFileDevice::WriteOwner))
        return failure(QStringLiteral("文件是只读的"));
    if (!target.absoluteDir().exists()) return failure(QStringLiteral("文件夹不存在"));

    ScratchFile scratch(path + QStringLiteral(".part.xlsx"));
    const Expected<Xlsx> api = xlsx();
    if (!api) return failure(api.error());
    Workbook book(*api, nativeName(scratch.path()), src.constantMemory);
    if (!book.get()) return failure(QStringLiteral("无法创建工作簿"));
    lxw_worksheet* const sheet = api->addWorksheet(book.get(), src.sheetName.toUtf8().constData());
    if (!sheet) return failure(QStringLiteral("无法创建工作表"));

    for (int r = 0; r < src.rows; ++r) {
        for (int c = 0; c < src.cols; ++c) {
            const SheetCell cell = src.cell ? src.cell(r, c) : SheetCell{};
            const lxw_error e = writeCell(*api, sheet, static_cast<lxw_row_t>(r),
                                          static_cast<lxw_col_t>(c), cell, book.format(cell));
            if (e != LXW_NO_ERROR)
                return failure(
                    QStringLiteral("第%1行第%2列无法写入（%3）").arg(r + 1).arg(c + 1).arg(lxwMessage(e)));
        }
    }

    if (const lxw_error e = book.close(); e != LXW_NO_ERROR)
        return failure(QStringLiteral("无法保存工作簿（%1）").arg(lxwMessage(e)));
    if (std::rename(nativeName(scratch.path()).constData(), nativeName(path).constData()) != 0)
        return failure(QStringLiteral("无法替换文件"));
    scratch.release();
    return {};
}

} // namespace sheet
