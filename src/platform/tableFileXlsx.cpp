// An .xlsx workbook is a zip of XML parts: the workbook names its sheets in
// order and, through its relationships, the part of each; the shared strings
// hold the texts cells point to; the styles tell which numbers are dates.
// Every part is read in pieces into the XML reader, so a part takes no more
// memory than the cells it holds, and to its very end, where libzip checks
// its checksum: a part whose bytes were changed is refused, not read as what
// they say now. A workbook whose parts' headers say they inflate beyond
// kMaxInflatedBytes together (a zip bomb) is refused before its sheets are
// read; libzip gives no more of a part than its header says, and the pieces
// are counted all the same.
#include "platform/tableFileParts.h"
#include "platform/vbmath.h"

#include "platform/lazyLibrary.h"

#include <QDate>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace tablefile {

namespace {

// The library loaded at first use: libzip.so.4.
const QString kLibraryName = QStringLiteral("zip");
constexpr int kLibraryVersion = 4;

// The libzip functions the reader calls, found when the first workbook is
// read.
struct Zip {
    decltype(&zip_error_init) errorInit = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_source_buffer_create) bufferSource = nullptr;
    decltype(&zip_source_free) freeSource = nullptr;
    decltype(&zip_open_from_source) openFromSource = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_name_locate) locate = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;
    decltype(&zip_stat_index) statIndex = nullptr;
    decltype(&zip_fopen_index) open = nullptr;
    decltype(&zip_fread) read = nullptr;
    decltype(&zip_fclose) close = nullptr;
};

Expected<Zip> zip() {
    return LazyLibrary::functions<Zip>(
        kLibraryName, kLibraryVersion, [](LazyLibrary& library, Zip& z) -> Expected<bool> {
            return library.resolve(z.errorInit, "zip_error_init") &&
                   library.resolve(z.errorFini, "zip_error_fini") &&
                   library.resolve(z.bufferSource, "zip_source_buffer_create") &&
                   library.resolve(z.freeSource, "zip_source_free") &&
                   library.resolve(z.openFromSource, "zip_open_from_source") &&
                   library.resolve(z.discard, "zip_discard") &&
                   library.resolve(z.locate, "zip_name_locate") &&
                   library.resolve(z.statInit, "zip_stat_init") &&
                   library.resolve(z.statIndex, "zip_stat_index") &&
                   library.resolve(z.open, "zip_fopen_index") && library.resolve(z.read, "zip_fread") &&
                   library.resolve(z.close, "zip_fclose");
        });
}

// The piece a part is read in.
constexpr qint64 kPieceBytes = 64 * 1024;
// The rows and columns a sheet can have; a cell beyond them is a damaged
// sheet's.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

QString notWorkbookText() {
    return QStringLiteral("这个压缩文件不是 Excel 工作簿");
}

// The zip archive over the file's bytes, discarded (nothing is ever written
// back) when it goes.
class Archive {
public:
    Archive(const Zip& api, const QByteArray& bytes) : m_api(api) {
        zip_error_t error;
        m_api.errorInit(&error);
        zip_source_t* source = m_api.bufferSource(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            m_zip = m_api.openFromSource(source, ZIP_RDONLY, &error);
            if (!m_zip) m_api.freeSource(source); // the archive owns it only once open
        }
        m_api.errorFini(&error);
    }
    ~Archive() {
        if (m_zip) m_api.discard(m_zip);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool has(const QString& name) const { return index(name) >= 0; }

    // Hands `take` the part's bytes piece by piece while it answers that it
    // wants more, or why not, and reads the part to its end all the same.
    // Refuses a part that inflates beyond the bound, or whose checksum is
    // not its bytes'.
    Expected<> read(const QString& name, const std::function<Expected<bool>(QByteArrayView)>& take) {
        const zip_int64_t at = index(name);
        if (at < 0) return failure(QStringLiteral("工作簿中缺少 %1").arg(name));
        if (const Expected<> fits = refuseBeyond({name}); !fits) return fits;
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(m_api.open(m_zip, zip_uint64_t(at), 0),
                                                                      m_api.close);
        if (!file) return failure(damagedText());
        QByteArray piece(kPieceBytes, Qt::Uninitialized);
        bool wanted = true;
        while (true) {
            const zip_int64_t n = m_api.read(file.get(), piece.data(), zip_uint64_t(piece.size()));
            if (n < 0) return failure(damagedText());
            m_inflated += n;
            if (m_inflated > kMaxInflatedBytes) return failure(tooLarge());
            if (wanted) {
                const Expected<bool> more = take(QByteArrayView(piece.constData(), n));
                if (!more) return failure(more.error());
                wanted = *more;
            }
            if (n == 0) return {};
        }
    }

    // Refuses, before any is read, the parts `names` whose headers say they
    // inflate together, with what was read before, beyond the bound.
    Expected<> refuseBeyond(const QStringList& names) const {
        qint64 total = m_inflated;
        for (const QString& name : names) {
            zip_stat_t stat;
            m_api.statInit(&stat);
            if (const zip_int64_t at = index(name); at >= 0 &&
                                                    m_api.statIndex(m_zip, zip_uint64_t(at), 0, &stat) == 0 &&
                                                    (stat.valid & ZIP_STAT_SIZE))
                total += qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(kMaxInflatedBytes) + 1));
            if (total > kMaxInflatedBytes) return failure(tooLarge());
        }
        return {};
    }

private:
    zip_int64_t index(const QString& name) const {
        return m_api.locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    }
    static QString tooLarge() {
        return QStringLiteral("工作簿解压后超过 %1 MB，不予读取").arg(kMaxInflatedBytes / (1024 * 1024));
    }

    const Zip& m_api;
    zip_t* m_zip = nullptr;
    qint64 m_inflated = 0;
};

// The tokens of one XML part, handed to `token` until it answers false.
// Text split by the pieces the part comes in reaches `token` in more than one
// Characters token; handlers add them up.
Expected<> parse(Archive& archive, const QString& name, const std::function<bool(QXmlStreamReader&)>& token) {
    QXmlStreamReader xml;
    bool ended = false;
    const auto readTokens = [&]() -> Expected<bool> {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) return true;
            if (xml.hasError()) return failure(QStringLiteral("工作簿中的 %1 已损坏").arg(name));
            if (!token(xml)) {
                ended = true;
                return false;
            }
        }
        ended = true;
        return false;
    };
    Expected<> read = archive.read(name, [&](QByteArrayView piece) -> Expected<bool> {
        if (piece.isEmpty()) return false;
        xml.addData(piece.toByteArray());
        return readTokens();
    });
    if (!read) return read;
    if (!ended) return failure(QStringLiteral("工作簿中的 %1 已损坏").arg(name));
    return {};
}

QString attribute(const QXmlStreamReader& xml, QLatin1StringView name) {
    return xml.attributes().value(name).toString();
}

bool isStart(const QXmlStreamReader& xml, QLatin1StringView name) {
    return xml.isStartElement() && xml.name() == name;
}

bool isEnd(const QXmlStreamReader& xml, QLatin1StringView name) {
    return xml.isEndElement() && xml.name() == name;
}

// A relationship's target as a part name, from the folder of the part whose
// relationships name it ("worksheets/sheet1.xml" from "xl/").
QString partName(const QString& folder, const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& step : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (step != QLatin1String(".")) {
            parts << step;
        }
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relationshipsOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    QString type; // the last step of its type's address: "worksheet", "sharedStrings", ...
    QString part;
};

// The relationships of `part` by id; none when it has no relationships part.
Expected<QHash<QString, Relationship>> relationships(Archive& archive, const QString& part) {
    QHash<QString, Relationship> found;
    const QString rels = relationshipsOf(part);
    if (!archive.has(rels)) return found;
    const QString folder = folderOf(part);
    const Expected<> read = parse(archive, rels, [&](QXmlStreamReader& xml) {
        if (isStart(xml, QLatin1StringView("Relationship"))) {
            if (attribute(xml, QLatin1StringView("TargetMode")) == QLatin1String("External")) return true;
            const QString type = attribute(xml, QLatin1StringView("Type"));
            found.insert(attribute(xml, QLatin1StringView("Id")),
                         {type.section(QLatin1Char('/'), -1),
                          partName(folder, attribute(xml, QLatin1StringView("Target")))});
        }
        return true;
    });
    if (!read) return failure(read.error());
    return found;
}

// The first relationship of `type` among `found`, if any.
std::optional<QString> partOfType(const QHash<QString, Relationship>& found, QLatin1StringView type) {
    for (const Relationship& r : found)
        if (r.type == type) return r.part;
    return std::nullopt;
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of each of
// its runs, leaving out the phonetic runs (<rPh>).
class StringItem {
public:
    // Takes the token; true when the item has ended.
    bool take(QXmlStreamReader& xml, QLatin1StringView element) {
        if (isStart(xml, QLatin1StringView("rPh")))
            ++m_phonetic;
        else if (isEnd(xml, QLatin1StringView("rPh")))
            --m_phonetic;
        else if (isStart(xml, QLatin1StringView("t")))
            m_inText = m_phonetic == 0;
        else if (isEnd(xml, QLatin1StringView("t")))
            m_inText = false;
        else if (xml.isCharacters() && m_inText)
            m_text += xml.text();
        else if (isEnd(xml, element))
            return true;
        return false;
    }
    QString takeText() {
        m_inText = false;
        m_phonetic = 0;
        return std::exchange(m_text, QString());
    }

private:
    QString m_text;
    bool m_inText = false;
    int m_phonetic = 0;
};

Expected<QStringList> sharedStrings(Archive& archive, const std::optional<QString>& part) {
    QStringList strings;
    if (!part || !archive.has(*part)) return strings;
    StringItem item;
    bool inItem = false;
    const Expected<> read = parse(archive, *part, [&](QXmlStreamReader& xml) {
        if (isStart(xml, QLatin1StringView("si")))
            inItem = true;
        else if (inItem && item.take(xml, QLatin1StringView("si"))) {
            strings << item.takeText();
            inItem = false;
        }
        return true;
    });
    if (!read) return failure(read.error());
    return strings;
}

// Whether a number format's code shows a date: it names a year or a day
// outside quoted text, escapes and bracketed parts, or it is the system's
// long date ([$-F800]).
bool isDateCode(const QString& code) {
    if (code.contains(QLatin1String("[$-F800]"), Qt::CaseInsensitive)) return true;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0) return false;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0) return false;
            i = end;
        } else if (c == u'y' || c == u'Y' || c == u'd' || c == u'D') {
            return true;
        }
    }
    return false;
}

// The built-in number formats that show dates: the common ones, and those
// of the East Asian editions.
bool isDateFormatId(int id) {
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

struct Styles {
    std::vector<char> dateStyle; // by the cell's style index
};

Expected<Styles> styles(Archive& archive, const std::optional<QString>& part) {
    Styles found;
    if (!part || !archive.has(*part)) return found;
    std::set<int> customDates;
    bool inCellXfs = false;
    const Expected<> read = parse(archive, *part, [&](QXmlStreamReader& xml) {
        if (isStart(xml, QLatin1StringView("numFmt"))) {
            if (isDateCode(attribute(xml, QLatin1StringView("formatCode"))))
                customDates.insert(attribute(xml, QLatin1StringView("numFmtId")).toInt());
        } else if (isStart(xml, QLatin1StringView("cellXfs"))) {
            inCellXfs = true;
        } else if (isEnd(xml, QLatin1StringView("cellXfs"))) {
            inCellXfs = false;
        } else if (inCellXfs && isStart(xml, QLatin1StringView("xf"))) {
            const int id = attribute(xml, QLatin1StringView("numFmtId")).toInt();
            found.dateStyle.push_back(isDateFormatId(id) || customDates.count(id) > 0);
        }
        return true;
    });
    if (!read) return failure(read.error());
    return found;
}

// The date of a day number; the 1900 system counts a 29 February 1900 that
// never was.
QString dateText(double serial, bool from1904) {
    const auto day = qint64(std::floor(serial));
    const QDate date = from1904    ? QDate(1904, 1, 1).addDays(day)
                       : day >= 61 ? QDate(1899, 12, 30).addDays(day)
                                   : QDate(1899, 12, 31).addDays(day);
    return vb::formatDate(date);
}

// Column index (from 0) of a cell reference ("AB12"); -1 when it has no
// letters, kMaxColumns when its letters name a column beyond the last.
int columnOf(QStringView reference) {
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const QChar c = reference[i].toUpper();
        if (c < u'A' || c > u'Z') break;
        column = std::min(column * 26 + (c.unicode() - u'A' + 1), kMaxColumns + 1);
    }
    return i == 0 ? -1 : column - 1;
}

struct SheetEntry {
    QString name;
    QString part;
};

struct WorkbookInfo {
    std::vector<SheetEntry> sheets;
    bool from1904 = false;
    std::optional<QString> sharedStrings;
    std::optional<QString> styles;
};

Expected<WorkbookInfo> workbookInfo(Archive& archive) {
    // The package names its main part; the usual place, when it does not.
    const Expected<QHash<QString, Relationship>> package = relationships(archive, QString());
    if (!package) return failure(package.error());
    const QString main =
        partOfType(*package, QLatin1StringView("officeDocument")).value_or(QStringLiteral("xl/workbook.xml"));
    if (!archive.has(main)) return failure(notWorkbookText());
    const Expected<QHash<QString, Relationship>> parts = relationships(archive, main);
    if (!parts) return failure(parts.error());
    WorkbookInfo info;
    bool isWorkbook = false;
    info.sharedStrings = partOfType(*parts, QLatin1StringView("sharedStrings"));
    info.styles = partOfType(*parts, QLatin1StringView("styles"));
    const Expected<> read = parse(archive, main, [&](QXmlStreamReader& xml) {
        if (isStart(xml, QLatin1StringView("workbook"))) {
            isWorkbook = true;
        } else if (isStart(xml, QLatin1StringView("workbookPr"))) {
            const QString v = attribute(xml, QLatin1StringView("date1904"));
            info.from1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (isStart(xml, QLatin1StringView("sheet"))) {
            QString id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id")) id = a.value().toString();
            const auto it = parts->find(id);
            if (it != parts->end() && it->type == QLatin1String("worksheet"))
                info.sheets.push_back({attribute(xml, QLatin1StringView("name")), it->part});
        }
        return !isEnd(xml, QLatin1StringView("sheets"));
    });
    if (!read) return failure(read.error());
    // Another document of the same package format, such as a text document.
    if (!isWorkbook) return failure(notWorkbookText());
    return info;
}

// What one cell shows, from its type, its value and its style.
struct CellReader {
    const QStringList& strings;
    const Styles& styles;
    bool from1904;

    QString text(const QString& type, int style, const QString& value, const QString& inlineText) const {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            return ok && i >= 0 && i < strings.size() ? strings[i] : QString();
        }
        if (type == QLatin1String("inlineStr")) return inlineText;
        if (type == QLatin1String("str") || type == QLatin1String("e")) return value;
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == QLatin1String("d")) return value.trimmed().left(10);
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok) return value;
        if (style >= 0 && size_t(style) < styles.dateStyle.size() && styles.dateStyle[size_t(style)] &&
            number >= 1 && number < 2958466) // before 10000-01-01
            return dateText(number, from1904);
        return vb::shortestText(number);
    }
};

// The rows of one worksheet part.
Expected<Sheet> worksheet(Archive& archive, const SheetEntry& entry, const CellReader& cells) {
    Sheet sheet;
    sheet.name = entry.name;
    bool cut = false;
    int rowNumber = 0;
    int column = -1;
    int lastColumn = -1; // the row's last cell set
    bool inRow = false, inCell = false, inValue = false, inInline = false;
    QString type, value;
    int style = -1;
    StringItem inlineItem;
    QString inlineText;
    bool outside = false; // a row or a column beyond a sheet's

    const Expected<> read = parse(archive, entry.part, [&](QXmlStreamReader& xml) {
        if (inInline) {
            if (inlineItem.take(xml, QLatin1StringView("is"))) {
                inlineText = inlineItem.takeText();
                inInline = false;
            }
            return true;
        }
        if (xml.isCharacters()) {
            if (inValue) value += xml.text();
            return true;
        }
        if (!xml.isStartElement() && !xml.isEndElement()) return true;
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            // One copy of the attributes an element; the cells have millions.
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == QLatin1String("row")) {
                const qint64 r = attributes.value(QLatin1StringView("r")).toLongLong();
                rowNumber = r > rowNumber ? int(std::min<qint64>(r, kMaxRows + 1)) : rowNumber + 1;
                if (rowNumber > kMaxRows) {
                    outside = true;
                    return false;
                }
                column = -1;
                lastColumn = -1;
                cut = false;
                inRow = true;
                sheet.startRow(rowNumber);
            } else if (inRow && name == QLatin1String("c")) {
                const int c = columnOf(attributes.value(QLatin1StringView("r")));
                column = c >= 0 ? c : column + 1;
                if (column >= kMaxColumns) {
                    outside = true;
                    return false;
                }
                type = attributes.value(QLatin1StringView("t")).toString();
                const QStringView s = attributes.value(QLatin1StringView("s"));
                style = s.isEmpty() ? -1 : s.toInt();
                value.resize(0); // keeps its room for the next cell
                inlineText.clear();
                inCell = true;
            } else if (inCell && name == QLatin1String("v")) {
                inValue = true;
            } else if (inCell && name == QLatin1String("is")) {
                inInline = true;
            }
            return true;
        }
        if (name == QLatin1String("v")) {
            inValue = false;
        } else if (name == QLatin1String("c") && inCell) {
            inCell = false;
            const QString text = cells.text(type, style, value, inlineText).trimmed();
            if (text.isEmpty()) return true;
            if (column >= kMaxCells) {
                cut = true;
                return true;
            }
            // A cell out of order, or a second one of a column, is passed over.
            if (column <= lastColumn) return true;
            sheet.setCell(column, text);
            lastColumn = column;
        } else if (name == QLatin1String("row")) {
            sheet.endRow(cut ? Sheet::Cut : 0);
            inRow = false;
        } else if (name == QLatin1String("sheetData")) {
            return false;
        }
        return true;
    });
    if (!read) return failure(read.error());
    if (outside) return failure(QStringLiteral("工作簿中的 %1 已损坏").arg(entry.part));
    return sheet;
}

} // namespace

Expected<Table> readXlsx(const QByteArray& bytes) {
    const Expected<Zip> api = zip();
    if (!api) return failure(api.error());
    Archive archive(*api, bytes);
    // The file began as a zip does: one libzip cannot open is a damaged one.
    if (!archive.isOpen()) return failure(damagedText());
    const Expected<WorkbookInfo> info = workbookInfo(archive);
    if (!info) return failure(info.error());
    QStringList parts{info->sharedStrings.value_or(QString()), info->styles.value_or(QString())};
    for (const SheetEntry& entry : info->sheets)
        parts << entry.part;
    if (const Expected<> fits = archive.refuseBeyond(parts); !fits) return failure(fits.error());
    const Expected<QStringList> strings = sharedStrings(archive, info->sharedStrings);
    if (!strings) return failure(strings.error());
    const Expected<Styles> style = styles(archive, info->styles);
    if (!style) return failure(style.error());
    const CellReader cells{*strings, *style, info->from1904};
    Table table;
    for (const SheetEntry& entry : info->sheets) {
        Expected<Sheet> sheet = worksheet(archive, entry, cells);
        if (!sheet) return failure(sheet.error());
        if (sheet->rows() > 0) table.sheets.push_back(std::move(*sheet));
    }
    if (table.sheets.empty()) return failure(noSheetText());
    return table;
}

} // namespace tablefile
