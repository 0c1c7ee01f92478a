// Qt's GBK codec comes from ICU. Decoding is stateless so that a lead byte
// cut off at the end of the file counts as an error instead of vanishing.
// The reasons given name no file: the caller's sentence names it once.
#include "platform/textfile.h"

#include "platform/fileWrite.h"
#include "platform/systemError.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace textfile {

namespace {

constexpr const char* Codec = "GBK";

// The whole file, or the system's reason it could not be read.
Expected<QByteArray> readAll(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure(systemErrorText(errno));
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            bytes.append(chunk, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int code = n < 0 ? errno : 0;
        ::close(fd);
        if (code != 0) return failure(systemErrorText(code));
        return bytes;
    }
}

// Line ends before `end`, as readLines() counts them: CR LF, LF and CR.
template <class Chars> int lineEndsBefore(const Chars& chars, qsizetype end) {
    int ends = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (chars[i] == u'\n') ++ends;
        else if (chars[i] == u'\r' && (i + 1 >= chars.size() || chars[i + 1] != u'\n')) ++ends;
    }
    return ends;
}

// The line (from 1) of the first character the decoder could not read. No
// GBK or UTF-8 character holds a CR or LF byte, so lines count alike in the
// bytes and in the text.
int lineOfFirstError(const QByteArray& bytes, const QString& text, bool utf8) {
    qsizetype end = text.indexOf(QChar::ReplacementCharacter);
    int line = 1 + lineEndsBefore(text, end < 0 ? text.size() : end);
    if (const qsizetype ff = utf8 ? -1 : bytes.indexOf('\xFF'); ff >= 0)
        line = std::min(line, 1 + lineEndsBefore(bytes, ff));
    return line;
}

} // namespace

Expected<QStringList> readLines(const QString& path) {
    const Expected<QByteArray> read = readAll(path);
    if (!read) return failure(read.error());
    const QByteArray& bytes = *read;
    // Editors of this decade save UTF-8 with a mark; no GBK text starts so.
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder decoder = utf8 ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
                                  : QStringDecoder(Codec, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return failure(QStringLiteral("本机缺少 GBK 编码的转换"));
    const QString text = decoder.decode(utf8 ? bytes.mid(3) : bytes);
    // 0xFF starts no character of code page 936 and ends none, but the codec
    // reads it as a private-use character instead of failing.
    if (decoder.hasError() || (!utf8 && bytes.contains('\xFF')))
        return failure(QStringLiteral("第 %1 行不是 %2 编码的文字")
                           .arg(lineOfFirstError(utf8 ? bytes.mid(3) : bytes, text, utf8))
                           .arg(utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GBK")));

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
    if (!encoder.isValid()) return failure(QStringLiteral("本机缺少 GBK 编码的转换"));
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encoder.encode(line);
        if (encoder.hasError())
            return failure(QStringLiteral("“%1”含有 GBK 编码无法表示的字符").arg(line));
        bytes += "\r\n";
    }
    return filewrite::replaceFile(path, bytes);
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
