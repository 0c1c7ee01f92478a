/*
 * Reads an .xlsx as the zip of XML parts it is: member() unpacks one part to memory and a stream
 * reader walks its elements. workbookCells() loads the shared strings first, because the sheet's
 * cells refer to them by index. A part that cannot be unpacked yields empty bytes, on which the
 * reader stops with an error, leaving that result empty.
 */
#include "support/workbookCells.h"

#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

QByteArray member(const QString& xlsx, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, name});
    // Waits at most 30 seconds; a timeout or a non-zero exit code gives the same empty result.
    return unzip.waitForFinished(30000) && unzip.exitCode() == 0 ? unzip.readAllStandardOutput()
                                                                 : QByteArray();
}

} // namespace

QStringList workbookSheetNames(const QString& xlsx) {
    QStringList names;
    QXmlStreamReader book(member(xlsx, QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
        book.readNext();
        if (book.isStartElement() && book.name() == QLatin1String("sheet"))
            names << book.attributes().value(QLatin1String("name")).toString();
    }
    return names;
}

std::map<QString, QString> workbookCells(const QString& xlsx) {
    QStringList shared;
    QXmlStreamReader ss(member(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == QLatin1String("t")) shared << ss.readElementText();
    }
    std::map<QString, QString> cells;
    QXmlStreamReader ws(member(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Set at each `c` element and kept for the `v` or `t` element nested in it.
    QString ref, type;
    while (!ws.atEnd()) {
        ws.readNext();
        if (!ws.isStartElement()) continue;
        if (ws.name() == QLatin1String("c")) {
            ref = ws.attributes().value(QLatin1String("r")).toString();
            type = ws.attributes().value(QLatin1String("t")).toString();
        } else if (ws.name() == QLatin1String("v")) {
            const QString v = ws.readElementText();
            // For type "s" the value is an index from 0 into the shared strings, and value() gives
            // an empty text when it is out of range; other values are taken as written.
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (ws.name() == QLatin1String("t")) {
            // Text held in the cell itself, without a shared string.
            cells[ref] = ws.readElementText();
        }
    }
    return cells;
}

QString cellReference(int row, int col) {
    QString letters;
    // Column letters have no zero digit, hence the c - 1: column 25 gives "Z", and column 26
    // starts at c = 27, yields "A", then c = 1 yields another, "AA".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}
