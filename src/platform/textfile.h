// Plain text files as the programs exchange them with their users: written
// in code page 936 (GBK) with CR LF line ends, whatever the locale of this
// machine; read in GBK or in the Unicode encoding their content shows.
#pragma once

#include "platform/expected.h"

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <optional>

namespace textfile {

// The encoding a text's bytes were written in, as far as they show it.
struct TextEncoding {
    // A Unicode encoding, or none: code page 936 (GBK, which GB18030 extends).
    std::optional<QStringConverter::Encoding> unicode;
    // The byte-order mark the bytes open with, to be passed over.
    qsizetype markLength = 0;
    // "UTF-8", "UTF-16LE", "UTF-16BE" or "GBK".
    QString name() const;
};

// Tells the encoding from the content, since nothing else in a text file
// says it: a byte-order mark (UTF-8, UTF-16LE, UTF-16BE), else UTF-8 when
// every byte is valid UTF-8 (plain ASCII, which reads the same in both, is
// valid), else code page 936.
TextEncoding encodingOf(QByteArrayView bytes);
// Whether every byte is valid UTF-8, as encodingOf() judges it: no overlong
// form, surrogate or code point beyond U+10FFFF.
bool isUtf8(QByteArrayView bytes);

// Reads a text file line by line in the encoding encodingOf() finds; CR LF,
// LF and CR all end a line, and a final line end adds no empty line. Bytes
// that are no text of that encoding fail the read, the reason naming the
// first line that holds them. Reasons name no file.
Expected<QStringList> readLines(const QString& path);

// Writes lines in GBK, each ending in CR LF. Fails, leaving any earlier file
// as it was, when a character has no GBK code or the file cannot be written
// (with the system's reason).
Expected<> writeLines(const QString& path, const QStringList& lines);

// Strips ASCII blanks (U+0020) and ideographic blanks (U+3000) from both
// ends, as formula texts are compared; tabs and other white space stay.
QString trimFormulaText(const QString& text);

} // namespace textfile
