// Qt's GBK codec comes from ICU. Decoding is stateless so that a lead byte
// cut off at the end of the file counts as an error instead of vanishing.
// A file is read in the encoding its content shows, the way the history
// import reads tables, so that a formula file saved as UTF-8 reads as well
// as one in GBK; what the programs write stays GBK.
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

// The offset of the first byte that is no part of valid UTF-8 (overlong
// forms, surrogates and code points past U+10FFFF are not); -1 for none. It
// looks at each byte once and copies nothing, since a table file can be
// large.
qsizetype utf8ErrorAt(QByteArrayView bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The bytes that follow the lead, and the range the first of them
        // lies in: narrower after E0, ED, F0 and F4, which would otherwise
        // spell an overlong form, a surrogate or a code point too high.
        int trail = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return i;
        }
        if (n - i <= trail || b[i + 1] < low || b[i + 1] > high) return i;
        for (int k = 2; k <= trail; ++k)
            if (b[i + k] < 0x80 || b[i + k] > 0xBF) return i;
        i += trail + 1;
    }
    return -1;
}

// The line (from 1) of the first character a decoder could not read. No
// GBK, UTF-8 or UTF-16 character holds a CR or LF code, so lines count alike
// in the bytes and in the text.
int lineOfFirstError(QByteArrayView bytes, const QString& text, const TextEncoding& encoding) {
    if (encoding.unicode == QStringConverter::Utf8) {
        const qsizetype at = utf8ErrorAt(bytes);
        return 1 + lineEndsBefore(bytes, at < 0 ? bytes.size() : at);
    }
    const qsizetype end = text.indexOf(QChar::ReplacementCharacter);
    int line = 1 + lineEndsBefore(text, end < 0 ? text.size() : end);
    if (const qsizetype ff = encoding.unicode ? -1 : bytes.indexOf('\xFF'); ff >= 0)
        line = std::min(line, 1 + lineEndsBefore(bytes, ff));
    return line;
}

// The text of `bytes`, the mark passed over, or why it is none.
Expected<QString> decodeText(QByteArrayView bytes, const TextEncoding& encoding) {
    QStringDecoder decoder = encoding.unicode
                                 ? QStringDecoder(*encoding.unicode, QStringConverter::Flag::Stateless)
                                 : QStringDecoder(Codec, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return failure(QStringLiteral("本机缺少 GBK 编码的转换"));
    bytes = bytes.sliced(encoding.markLength);
    QString text = decoder.decode(bytes);
    // 0xFF starts no character of code page 936 and ends none, but the codec
    // reads it as a private-use character instead of failing.
    if (!decoder.hasError() && (encoding.unicode || !bytes.contains('\xFF'))) return text;
    int line = lineOfFirstError(bytes, text, encoding);
    QString name = encoding.name();
    // Neither GBK nor UTF-8: the line at fault is named in the one that
    // reads further, so that a UTF-8 file with one broken line is not
    // blamed at its first line for not being GBK.
    if (!encoding.unicode) {
        const TextEncoding utf8{QStringConverter::Utf8};
        if (const int utf8Line = lineOfFirstError(bytes, text, utf8); utf8Line > line) {
            line = utf8Line;
            name = utf8.name();
        }
    }
    return failure(QStringLiteral("第 %1 行不是 %2 编码的文字").arg(line).arg(name));
}

} // namespace

QString TextEncoding::name() const {
    if (!unicode) return QStringLiteral("GBK");
    switch (*unicode) {
    case QStringConverter::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case QStringConverter::Utf16BE:
        return QStringLiteral("UTF-16BE");
    default:
        return QStringLiteral("UTF-8");
    }
}

TextEncoding encodingOf(QByteArrayView bytes) {
    struct Marked {
        const char* mark;
        QStringConverter::Encoding encoding;
    };
    // A mark tells: no GBK text opens with 0xFF or with 0xFE 0xFF, and one
    // that opened with the UTF-8 mark's bytes would open with nonsense.
    static constexpr Marked kMarked[] = {{"\xEF\xBB\xBF", QStringConverter::Utf8},
                                         {"\xFF\xFE", QStringConverter::Utf16LE},
                                         {"\xFE\xFF", QStringConverter::Utf16BE}};
    for (const Marked& m : kMarked)
        if (bytes.startsWith(m.mark)) return {m.encoding, qsizetype(qstrlen(m.mark))};
    if (isUtf8(bytes)) return {QStringConverter::Utf8};
    return {};
}

bool isUtf8(QByteArrayView bytes) {
    return utf8ErrorAt(bytes) < 0;
}

Expected<QStringList> readLines(const QString& path) {
    const Expected<QByteArray> read = readAll(path);
    if (!read) return failure(read.error());
    const Expected<QString> decoded = decodeText(*read, encodingOf(*read));
    if (!decoded) return failure(decoded.error());
    const QString& text = *decoded;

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
