#include "support/workbookCells.h"

#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

std::map<QString, QString> workbookCells(const QString& xlsx) {
    auto member = [&](const QString& name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, name});
        return unzip.waitForFinished(30000) && unzip.exitCode() == 0 ? unzip.readAllStandardOutput()
                                                                     : QByteArray();
    };
    QStringList shared;
    QXmlStreamReader ss(member(QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == QLatin1String("t")) shared << ss.readElementText();
    }
    std::map<QString, QString> cells;
    QXmlStreamReader ws(member(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!ws.atEnd()) {
        ws.readNext();
        if (!ws.isStartElement()) continue;
        if (ws.name() == QLatin1String("c")) {
            ref = ws.attributes().value(QLatin1String("r")).toString();
            type = ws.attributes().value(QLatin1String("t")).toString();
        } else if (ws.name() == QLatin1String("v")) {
            const QString v = ws.readElementText();
            cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        } else if (ws.name() == QLatin1String("t")) {
            cells[ref] = ws.readElementText();
        }
    }
    return cells;
}

QString cellReference(int row, int col) {
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}
