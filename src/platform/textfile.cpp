// Qt's GBK codec comes from ICU. Decoding is stateless so that a lead byte
// cut off at the end of the file counts as an error instead of vanishing.
#include "platform/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace textfile {

namespace {
constexpr const char* Codec = "GBK";
} // namespace

Expected<QStringList> readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // Editors of this decade save UTF-8 with a mark; no GBK text starts so.
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder decoder = utf8 ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
                                  : QStringDecoder(Codec, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return failure(QStringLiteral("No %1 codec available").arg(QLatin1StringView(Codec)));
    const QString text = decoder.decode(utf8 ? bytes.mid(3) : bytes);
    // 0xFF starts no character of code page 936 and ends none, but the codec
    // reads it as a private-use character instead of failing.
    if (decoder.hasError() || (!utf8 && bytes.contains('\xFF')))
        return failure(QStringLiteral("%1 is not a valid %2 text")
                           .arg(path, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GBK")));

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

Expected<> writeLines(const QString& path, const QStringList& lines) {
    QStringEncoder encoder(Codec, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return failure(QStringLiteral("No %1 codec available").arg(QLatin1StringView(Codec)));
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encoder.encode(line);
        if (encoder.hasError())
            return failure(QStringLiteral("\"%1\" holds a character that GBK cannot encode").arg(line));
        bytes += "\r\n";
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

QString trimFormulaText(const QString& text) {
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\u3000'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace textfile
