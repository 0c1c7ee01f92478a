/*
 * Checks how text lines become file bytes and how bytes become lines again, against byte strings
 * spelled out by hand. Written files are GBK with CR LF after each line; a read first tells the
 * encoding from the content, then gives the lines or a reason. The fixture reads and writes raw
 * bytes in its own temporary directory, so each direction can be checked without the other.
 * Encoding detection and trimming work on values in memory and need no fixture.
 */
#include "platform/textfile.h"

#include "platform/systemError.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// GoogleTest builds a new fixture for each test, so files never leak from one test to another; dir
// removes them when it is destroyed.
class TextFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Opened without QIODevice::Text, so CR LF arrives untranslated. A file that cannot be opened
    // gives the same empty array as an empty file.
    static QByteArray bytesOf(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // WriteOnly truncates, so a loop can reuse one name without bytes left from the case before.
    // The file is closed on return, before a test reads it. A failed ASSERT leaves only this
    // helper, not the calling test.
    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
};

TEST_F(TextFileTest, Cp936RoundTripIsByteExact) {
    // Covers two-byte characters, the ideographic space and dash, an empty line that must survive
    // as a bare CR LF, and plain ASCII.
    const QStringList lines = {QStringLiteral("连准"), QStringLiteral("\u3000a\u2014b"), QString(),
                               QStringLiteral("L1A+L2A")};
    const QString file = path("out.txt");
    const Expected<> written = textfile::writeLines(file, lines);
    ASSERT_TRUE(written) << written.error().toStdString();

    // The literal is split before a and b because both are hex digits and would otherwise extend
    // the \x escape in front of them.
    const QByteArray expected = QByteArray("\xC1\xAC\xD7\xBC\r\n"
                                           "\xA1\xA1"
                                           "a\xA1\xAA"
                                           "b\r\n"
                                           "\r\n"
                                           "L1A+L2A\r\n");
    EXPECT_EQ(bytesOf(file), expected);

    const Expected<QStringList> read = textfile::readLines(file);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(*read, lines);
}

TEST_F(TextFileTest, AnyLineEndSplitsAndFinalEndAddsNoLine) {
    // CR LF counts as one end, but LF CR as two, so "a\n\r" gives "a" and an empty line. No bytes
    // give no lines, while a lone CR LF gives one empty line.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\n\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"a\n\r", {"a", ""}},
    };
    for (const auto& c : cases) {
        const QString file = path("lines.txt");
        writeBytes(file, c.bytes);
        const Expected<QStringList> read = textfile::readLines(file);
        ASSERT_TRUE(read.has_value()) << c.bytes.toStdString();
        EXPECT_EQ(*read, c.lines) << c.bytes.toStdString();
    }
}

// The encoding is told from the bytes: a mark, else UTF-8 where every byte
// is valid UTF-8 (the forms UTF-8 forbids are not), else code page 936.
TEST(TextFileEncoding, IsToldFromTheContent) {
    // GBK is the fallback and does not promise that the bytes decode. The forbidden forms have the
    // right bit layout but a bad value: C0 AF would spell 2F, ED A0 80 D800 and F4 90 80 80
    // 110000. The last column is the number of leading bytes that belong to the mark.
    const struct {
        QByteArray bytes;
        const char* name;
        qsizetype mark;
    } cases[] = {
        {"", "UTF-8", 0},
        {"L1A+L2A\r\n", "UTF-8", 0},              // ASCII reads the same in both
        {"\xE8\xBF\x9E\xE5\x87\x86", "UTF-8", 0}, // 连准
        {"\xF0\x9F\x98\x80", "UTF-8", 0},         // past the first plane
        {"\xC1\xAC\xD7\xBC", "GBK", 0},           // 连准
        {"\xC0\xAF", "GBK", 0},                   // an overlong '/'
        {"\xED\xA0\x80", "GBK", 0},               // a surrogate
        {"\xF4\x90\x80\x80", "GBK", 0},           // past U+10FFFF
        {"ok\xE8\xBF", "GBK", 0},                 // cut off
        {"\xEF\xBB\xBF\xC1\xAC", "UTF-8", 3},     // the mark decides
        {"\xFF\xFE", "UTF-16LE", 2},
        {"\xFE\xFF", "UTF-16BE", 2},
    };
    for (const auto& c : cases) {
        const textfile::TextEncoding found = textfile::encodingOf(c.bytes);
        EXPECT_EQ(found.name(), QString::fromLatin1(c.name)) << c.bytes.toHex().toStdString();
        EXPECT_EQ(found.markLength, c.mark) << c.bytes.toHex().toStdString();
    }
}

TEST_F(TextFileTest, ReadsTheEncodingItFinds) {
    const QStringList lines = {QStringLiteral("连准"), QStringLiteral("[第七位直选杀]L2A")};
    // The encoder adds no mark by default, so it is put in front by hand. In UTF-16LE a line end
    // is 0D 00 0A 00, so lines cannot be split bytewise before decoding.
    for (const auto& [encoding, mark] : {std::pair{QStringConverter::Utf8, QByteArray()},
                                         std::pair{QStringConverter::Utf8, QByteArray("\xEF\xBB\xBF")},
                                         std::pair{QStringConverter::Utf16LE, QByteArray("\xFF\xFE")}}) {
        const QString file = path("in.txt");
        writeBytes(file, mark + QStringEncoder(encoding).encode(lines.join(QStringLiteral("\r\n"))));
        const Expected<QStringList> read = textfile::readLines(file);
        ASSERT_TRUE(read.has_value()) << read.error().toStdString();
        EXPECT_EQ(*read, lines) << mark.toHex().toStdString();
    }
}

// The reason is said in Chinese, names the first line that is no text of
// the encoding and leaves the file to the caller's sentence. Bytes that are
// neither GBK nor UTF-8 are named in the one that reads further.
TEST_F(TextFileTest, InvalidGbkOrMissingFileFailsTheRead) {
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"ok\r\n\x81\x7F\r\n", "第 2 行不是 GBK 编码的文字"},
        {"ok\r\n\xC1\r\n", "第 2 行不是 GBK 编码的文字"},
        {"ok\nok\rend\xC1", "第 3 行不是 GBK 编码的文字"},
        {"ok\r\n\r\n\xFF\r\nok\r\n", "第 3 行不是 GBK 编码的文字"},
        {"\xC1\xAC\r\n\xFF\r\n\x81\x7F", "第 2 行不是 GBK 编码的文字"},
        {"\xEF\xBB\xBFok\r\nok\r\n\xC1\xAC", "第 3 行不是 UTF-8 编码的文字"},
        {"\xE8\xBF\x9E\xE5\x87\x86\r\n\xE7\x94\xB2\r\n\xE4\xB8\r\n", "第 3 行不是 UTF-8 编码的文字"},
    };
    for (const auto& c : cases) {
        const QString file = path("bad.txt");
        writeBytes(file, c.bytes);
        const Expected<QStringList> read = textfile::readLines(file);
        ASSERT_FALSE(read.has_value()) << c.bytes.toHex().toStdString();
        EXPECT_EQ(read.error(), QString::fromUtf8(c.reason)) << c.bytes.toHex().toStdString();
    }

    const Expected<QStringList> missing = textfile::readLines(path("none.txt"));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), systemErrorText(ENOENT));
}

TEST_F(TextFileTest, UnencodableCharacterLeavesOldFileIntact) {
    // The emoji has no GBK code. The line "new" before it can be encoded, so a writer that emptied
    // the file and wrote line by line would already have lost the old content when it failed.
    const QString file = path("keep.txt");
    ASSERT_TRUE(textfile::writeLines(file, {QStringLiteral("连准")}));
    const QByteArray before = bytesOf(file);

    const Expected<> written = textfile::writeLines(file, {QStringLiteral("new"), QStringLiteral("a\U0001F600b")});
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().isEmpty());
    EXPECT_EQ(bytesOf(file), before);
}

TEST_F(TextFileTest, UnwritableTargetFails) {
    // The missing parent directories are not created; the write fails instead.
    const Expected<> written = textfile::writeLines(path("no/such/dir/x.txt"), {QStringLiteral("a")});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), systemErrorText(ENOENT)) << "the system's reason, without the path";
}

TEST(TextFileTrim, OnlyAsciiAndIdeographicBlanksAtEnds) {
    // QString::trimmed() cannot replace this function: it would also strip the tab and the
    // no-break space, which must stay. Blanks inside the text are kept, and text of blanks alone
    // becomes empty.
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral(" \u3000L1A + L2A\u3000 "), QStringLiteral("L1A + L2A")},
        {QStringLiteral("a\u3000b"), QStringLiteral("a\u3000b")},
        {QStringLiteral("\ta \t"), QStringLiteral("\ta \t")},
        {QStringLiteral("\u00A0x\u00A0"), QStringLiteral("\u00A0x\u00A0")},
        {QStringLiteral("\u3000 \u3000"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textfile::trimFormulaText(c.in), c.out) << c.in.toStdString();
}

} // namespace
