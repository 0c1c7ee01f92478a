// The older .xls workbook (BIFF records in an OLE container) through FreeXL,
// which reads it and types every cell: numbers, texts, dates as
// "YYYY-MM-DD". FreeXL believes a sheet's stated size, which a damaged file
// can make billions of rows: a sheet larger than the format allows is
// refused before a row of it is read.
#include "platform/tableFileParts.h"
#include "platform/vbmath.h"

#include "platform/lazyLibrary.h"

#include <QFile>

#include <freexl.h>

#include <memory>
#include <optional>

namespace tablefile {

namespace {

// The library loaded at first use: libfreexl.so.1.
const QString kLibraryName = QStringLiteral("freexl");
constexpr int kLibraryVersion = 1;

// The most rows and columns a sheet of the format has.
constexpr unsigned int kMaxRows = 65536;
constexpr unsigned short kMaxColumns = 256;

// The FreeXL functions the reader calls, found when the first .xls is read.
struct FreeXL {
    decltype(&freexl_open) open = nullptr;
    decltype(&freexl_close) close = nullptr;
    decltype(&freexl_get_info) info = nullptr;
    decltype(&freexl_get_worksheet_name) sheetName = nullptr;
    decltype(&freexl_select_active_worksheet) select = nullptr;
    decltype(&freexl_worksheet_dimensions) dimensions = nullptr;
    decltype(&freexl_get_cell_value) cell = nullptr;
};

Expected<FreeXL> freexl() {
    return LazyLibrary::functions<FreeXL>(
        kLibraryName, kLibraryVersion, [](LazyLibrary& library, FreeXL& x) -> Expected<bool> {
            return library.resolve(x.open, "freexl_open") && library.resolve(x.close, "freexl_close") &&
                   library.resolve(x.info, "freexl_get_info") &&
                   library.resolve(x.sheetName, "freexl_get_worksheet_name") &&
                   library.resolve(x.select, "freexl_select_active_worksheet") &&
                   library.resolve(x.dimensions, "freexl_worksheet_dimensions") &&
                   library.resolve(x.cell, "freexl_get_cell_value");
        });
}

// Why FreeXL could not open a workbook, as the user is told it.
QString openFailure(int code) {
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足，无法读取工作簿");
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("无法打开文件（找不到文件）");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: // another document in the same container, such as a .doc
        return QStringLiteral("这个文件不是 Excel 工作簿");
    default:
        return damagedText();
    }
}

// What one cell shows.
QString cellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return vb::shortestText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value).trimmed();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        // A date's time of day, when it has one, is of no use to a draw;
        // the cell shows the date.
        const QString text = QString::fromUtf8(cell.value.text_value).trimmed();
        return text.size() > 10 && text.mid(10).trimmed() == QLatin1String("00:00:00") ? text.left(10) : text;
    }
    default:
        return QString();
    }
}

} // namespace

Expected<Table> readXls(const QString& path) {
    const Expected<FreeXL> api = freexl();
    if (!api) return failure(api.error());
    const void* opened = nullptr;
    const int code = api->open(QFile::encodeName(path).constData(), &opened);
    const std::unique_ptr<const void, decltype(api->close)> handle(opened, api->close);
    if (code != FREEXL_OK || !handle) return failure(openFailure(code));
    unsigned int sheets = 0;
    if (unsigned int password = 0; api->info(handle.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
                                   password == FREEXL_BIFF_OBFUSCATED)
        return failure(QStringLiteral("工作簿设有密码，无法读取"));
    if (api->info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return failure(openFailure(FREEXL_INVALID_INFO_ARG));
    Table table;
    for (unsigned short s = 0; s < sheets; ++s) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (api->sheetName(handle.get(), s, &name) != FREEXL_OK ||
            api->select(handle.get(), s) != FREEXL_OK ||
            api->dimensions(handle.get(), &rows, &columns) != FREEXL_OK)
            return failure(openFailure(FREEXL_BIFF_ILLEGAL_SHEET_INDEX));
        Sheet sheet;
        sheet.name = QString::fromUtf8(name);
        if (rows > kMaxRows || columns > kMaxColumns)
            return failure(
                QStringLiteral("工作簿已损坏：工作表“%1”自称有 %2 行、%3 列，超过了 .xls 能有的 %4 行、%5 列")
                    .arg(sheet.name)
                    .arg(rows)
                    .arg(columns)
                    .arg(kMaxRows)
                    .arg(kMaxColumns));
        const unsigned short kept = std::min<unsigned short>(columns, kMaxCells);
        for (unsigned int r = 0; r < rows; ++r) {
            sheet.startRow(int(r + 1));
            bool cut = false;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                if (api->cell(handle.get(), r, c, &cell) != FREEXL_OK) continue;
                const QString text = cellText(cell);
                if (text.isEmpty()) continue;
                if (c >= kept) {
                    cut = true;
                    break;
                }
                sheet.setCell(c, text);
            }
            sheet.endRow(cut ? Sheet::Cut : 0);
        }
        if (sheet.rows() > 0) table.sheets.push_back(std::move(sheet));
    }
    if (table.sheets.empty()) return failure(noSheetText());
    return table;
}

} // namespace tablefile
