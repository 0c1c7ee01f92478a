// table_reading: the memory and the time of reading hostile files, as the
// history import reads a file, in the reader program:
//
//   table_reading [--keep FOLDER]
//
// It writes the files into a temporary folder (or FOLDER, kept), then reads
// each in a fresh process of its own, so that each figure is that reading's
// alone: 60 MB of blank lines, ten million lines of "1,2", a workbook of
// some 600 KB whose one sheet inflates to 250 MiB, one with four such
// sheets (refused: they inflate beyond the bound together), and a 56 MiB
// HTML table. Each line gives what was read, the time, the reader's peak
// resident memory, the caller's growth while it read, and their sum against
// the target (under 1 GiB), with the load average.
//
// Exit status 1 when a figure missed its target or the bench could not run.
// It has its own main; the benchmark library's is never linked in.
#include "platform/tableFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

constexpr double kTargetMiB = 1024.0;

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(const char* key) {
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ')[0].toLongLong();
    return 0;
}

// ---------------------------------------------------------------- the files

std::uint32_t crc32(QByteArrayView bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray& into, std::uint32_t value) {
    into.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& into, std::uint32_t value) {
    put16(into, value & 0xFFFF);
    put16(into, value >> 16);
}

// A zip of `parts`, each deflated (zlib's stream without its header and
// checksum is the zip's deflate).
QByteArray zip(const std::vector<std::pair<QString, QByteArray>>& parts) {
    struct Packed {
        QByteArray name, text, data;
        std::uint32_t crc, size;
    };
    std::vector<Packed> packed;
    for (const auto& [name, text] : parts) {
        // A text shared by several parts is deflated once.
        const auto same = std::find_if(packed.begin(), packed.end(), [&](const Packed& p) {
            return p.text.constData() == text.constData();
        });
        Packed p = same != packed.end() ? *same : Packed{};
        if (same == packed.end()) {
            const QByteArray zlib = qCompress(text, 9);
            p = {{}, text, zlib.mid(6, zlib.size() - 10), crc32(text), std::uint32_t(text.size())};
        }
        p.name = name.toUtf8();
        packed.push_back(p);
    }
    QByteArray file, directory;
    for (const Packed& p : packed) {
        const auto offset = std::uint32_t(file.size());
        for (QByteArray* header : {&file, &directory}) {
            const bool central = header == &directory;
            put32(*header, central ? 0x02014b50 : 0x04034b50);
            if (central) put16(*header, 20);
            put16(*header, 20);
            put16(*header, 0);
            put16(*header, 8); // deflated
            put32(*header, 0);
            put32(*header, p.crc);
            put32(*header, std::uint32_t(p.data.size()));
            put32(*header, p.size);
            put16(*header, std::uint32_t(p.name.size()));
            put16(*header, 0);
            if (central) {
                put16(*header, 0);
                put16(*header, 0);
                put16(*header, 0);
                put32(*header, 0);
                put32(*header, offset);
            }
            header->append(p.name);
        }
        file.append(p.data);
    }
    const auto directoryAt = std::uint32_t(file.size());
    file.append(directory);
    put32(file, 0x06054b50);
    put32(file, 0);
    put16(file, std::uint32_t(packed.size()));
    put16(file, std::uint32_t(packed.size()));
    put32(file, std::uint32_t(directory.size()));
    put32(file, directoryAt);
    put16(file, 0);
    return file;
}

// A workbook of `sheets` sheets, each the same part of 250 MiB: rows of
// sixteen one-digit cells.
QByteArray workbook(int sheets, const QByteArray& part) {
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QString entries, rels;
    std::vector<std::pair<QString, QByteArray>> parts;
    for (int s = 1; s <= sheets; ++s) {
        entries += QStringLiteral("<sheet name=\"Sheet%1\" sheetId=\"%1\" r:id=\"rId%1\"/>").arg(s);
        rels += QStringLiteral(
                    "<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                    .arg(s)
                    .arg(rel);
    }
    parts.emplace_back(QStringLiteral("_rels/.rels"),
                       QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                      "relationships\"><Relationship Id=\"rId1\" Type=\"%1/officeDocument\" "
                                      "Target=\"xl/workbook.xml\"/></Relationships>")
                           .arg(rel)
                           .toUtf8());
    parts.emplace_back(
        QStringLiteral("xl/workbook.xml"),
        QStringLiteral("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"%1\"><sheets>%2</sheets></workbook>")
            .arg(rel, entries)
            .toUtf8());
    parts.emplace_back(QStringLiteral("xl/_rels/workbook.xml.rels"),
                       QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                      "relationships\">%1</Relationships>")
                           .arg(rels)
                           .toUtf8());
    for (int s = 1; s <= sheets; ++s)
        parts.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(s), part);
    return zip(parts);
}

QByteArray sheetPart() {
    const QByteArray row = "<row>" + QByteArray("<c><v>1</v></c>").repeated(16) + "</row>";
    const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            "<sheetData>";
    const QByteArray tail = "</sheetData></worksheet>";
    const qsizetype rows = (250LL * 1024 * 1024 - head.size() - tail.size()) / row.size();
    return head + row.repeated(rows) + tail;
}

QByteArray htmlTable() {
    QByteArray html = "<html><body><table>\n";
    for (int issue = 0; html.size() < 56LL * 1024 * 1024; ++issue) {
        html += "<tr><td>" + QByteArray::number(2004001 + issue) + "</td><td>2004-01-01</td>";
        for (int ball = 1; ball <= 7; ++ball)
            html += "<td>" + QByteArray::number((issue * 7 + ball) % 33 + 1) + "</td>";
        html += "</tr>\n";
    }
    return html + "</table></body></html>";
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ---------------------------------------------------------------- one reading

// Reads `path` as the import does and prints, on one line: what was read,
// the milliseconds, the reader's peak and this process's growth in KiB.
int measure(const QString& path) {
    const qint64 before = statusKiB("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    const Expected<tablefile::Table> table = tablefile::readFile(path);
    const qint64 ms = clock.elapsed();
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    QString what;
    if (table) {
        qint64 rows = 0, blank = 0;
        for (const tablefile::Sheet& sheet : table->sheets) {
            rows += sheet.rows();
            blank += sheet.blankLines();
        }
        what = QStringLiteral("read %1 rows, %2 blank").arg(rows).arg(blank);
    } else {
        what = QStringLiteral("refused: ") + table.error();
    }
    std::printf("%lld\t%lld\t%lld\t%s\n", qlonglong(ms), qlonglong(children.ru_maxrss),
                qlonglong(statusKiB("VmHWM:") - before), what.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--measure")) return measure(args[1]);

    QTemporaryDir temporary;
    const QString folder =
        args.size() == 2 && args[0] == QLatin1String("--keep") ? args[1] : temporary.path();
    if (!QDir().mkpath(folder)) {
        std::printf("the folder %s cannot be made\n", qPrintable(folder));
        return 1;
    }
    std::printf("writing the files into %s\n", qPrintable(folder));
    std::fflush(stdout);
    const QByteArray part = sheetPart();
    const struct {
        const char* name;
        const char* file;
        std::function<QByteArray()> bytes;
    } cases[] = {
        {"60 MB of blank lines", "blank.txt", [] { return QByteArray(60'000'000, '\n'); }},
        {"ten million lines of 1,2", "pairs.txt", [] { return QByteArray("1,2\n").repeated(10'000'000); }},
        {"a workbook of one 250 MiB sheet", "oneSheet.xlsx", [&part] { return workbook(1, part); }},
        {"a workbook of four 250 MiB sheets", "fourSheets.xlsx", [&part] { return workbook(4, part); }},
        {"a 56 MiB HTML table", "table.html", [] { return htmlTable(); }},
    };
    bool met = true;
    for (const auto& c : cases) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(c.file));
        if (!QFile::exists(path) && !write(path, c.bytes())) {
            std::printf("%s cannot be written\n", qPrintable(path));
            return 1;
        }
        QProcess reading;
        reading.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), path});
        if (!reading.waitForFinished(-1) || reading.exitCode() != 0) {
            std::printf("%s: the reading process failed\n", c.name);
            met = false;
            continue;
        }
        const QList<QByteArray> fields = reading.readAllStandardOutput().trimmed().split('\t');
        if (fields.size() < 4) {
            std::printf("%s: no figures\n", c.name);
            met = false;
            continue;
        }
        const double readerMiB = fields[1].toDouble() / 1024.0, callerMiB = fields[2].toDouble() / 1024.0;
        const double total = readerMiB + callerMiB;
        const bool ok = total < kTargetMiB;
        met = met && ok;
        std::printf("%-36s %7.1f MiB in the reader + %6.1f MiB in the caller = %7.1f MiB (target < %.0f)%s, "
                    "%6lld ms, %lld KiB file   load %s\n    %s\n",
                    c.name, readerMiB, callerMiB, total, kTargetMiB, ok ? "" : "  MISSED",
                    fields[0].toLongLong(), qlonglong(QFileInfo(path).size() / 1024),
                    qPrintable(loadAverage()), fields[3].constData());
        std::fflush(stdout);
    }
    return met ? 0 : 1;
}
