// A library loaded at first use that cannot be loaded is named, with why in
// the user's words, for the message of the command that needed it.
#include "platform/lazyLibrary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(lazy_library, AMissingLibraryIsNamedWithTheReason) {
    // The name and the number make up the file name in the message: `formula-desk-missing` and 3
    // give libformula-desk-missing.so.3.
    LazyLibrary missing(QStringLiteral("formula-desk-missing"), 3);
    void (*function)() = nullptr;
    // With no library there is nothing to look a function up in, so the name asked for does not
    // appear in the message, and the pointer stays null.
    EXPECT_FALSE(missing.resolve(function, "anything"));
    EXPECT_EQ(function, nullptr);
    EXPECT_EQ(missing.failure(), QStringLiteral("无法载入程序库 libformula-desk-missing.so.3（找不到文件）"));
}

TEST(lazy_library, AFunctionTheLibraryLacksIsNamed) {
    // The C library is already in the process, so loading it succeeds and the lookup of a function
    // is what can fail.
    LazyLibrary c(QStringLiteral("c"), 6);
    std::size_t (*length)(const char*) = nullptr;
    // An assertion, as the next line calls through the pointer.
    ASSERT_TRUE(c.resolve(length, "strlen"));
    EXPECT_EQ(length("abc"), 3u);
    void (*function)() = nullptr;
    // The same object has already resolved one function; a later failure is still reported, and as
    // a version mismatch, not as a missing file.
    EXPECT_FALSE(c.resolve(function, "formula_desk_no_such_function"));
    EXPECT_EQ(c.failure(),
              QStringLiteral("无法载入程序库 libc.so.6（版本不符，缺少函数 formula_desk_no_such_function）"));
}

TEST(lazy_library, TheLoadersReportIsSaidInChinese) {
    // The library asked for. A report that begins with this name, with or without a folder, gives
    // the bare reason; one that begins with another file, such as libssl.so.3, has that file's
    // name put in front, without its folder.
    const QString own = QStringLiteral("libcurl.so.4");
    // strerror() answers in the process's locale, so the system's part of a report is fetched at
    // run time and not written out in English.
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const struct {
        QString report;
        QString reason;
    } cases[] = {
        {QStringLiteral("libcurl.so.4: cannot open shared object file: ") +
             QString::fromLocal8Bit(std::strerror(ENOENT)),
         QStringLiteral("找不到文件")},
        {QStringLiteral("/usr/lib/x86_64-linux-gnu/libcurl.so.4: cannot open shared object file: ") + denied,
         QStringLiteral("没有访问权限")},
        {QStringLiteral("/usr/lib/x86_64-linux-gnu/libcurl.so.4: invalid ELF header"),
         QStringLiteral("文件已损坏或不是程序库")},
        {QStringLiteral("/usr/lib/x86_64-linux-gnu/libcurl.so.4: file too short"),
         QStringLiteral("文件已损坏或不是程序库")},
        {QStringLiteral("/usr/lib/i386-linux-gnu/libcurl.so.4: wrong ELF class: ELFCLASS32"),
         QStringLiteral("文件已损坏或不是程序库")},
        // A library it needs is named.
        {QStringLiteral("libnghttp2.so.14: cannot open shared object file: ") +
             QString::fromLocal8Bit(std::strerror(ENOENT)),
         QStringLiteral("libnghttp2.so.14：找不到文件")},
        {QStringLiteral("/lib/x86_64-linux-gnu/libssl.so.3: version `OPENSSL_3.9' not found (required by "
                        "/usr/lib/x86_64-linux-gnu/libcurl.so.4)"),
         QStringLiteral("libssl.so.3：版本不符")},
        {QStringLiteral("cannot open shared object file: ") + denied, QStringLiteral("没有访问权限")},
        {QStringLiteral("libcurl.so.4: something no loader said yet"), QStringLiteral("原因不明")},
        {QString(), QStringLiteral("原因不明")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report.toStdString());
        // Called on the class with the report as plain text, so no load has to fail in each of
        // these ways.
        EXPECT_EQ(LazyLibrary::loadReason(c.report, own), c.reason);
    }
}

} // namespace
