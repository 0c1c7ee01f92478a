#include "platform/largePages.h"
#include "support/sanitizer.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Whether the system hands out large pages on request at all.
bool largePagesOffered() {
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!setting.open(QIODevice::ReadOnly)) return false;
    return !setting.readAll().contains("[never]");
}

// The flags of the mapping that holds `address`, from /proc/self/smaps.
QByteArray mappingFlags(const void* address) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return {};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's line starts with its address range in lower-case hex,
        // a field's with its capitalised name.
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        const char first = line.isEmpty() ? 0 : line[0];
        if (((first >= '0' && first <= '9') || (first >= 'a' && first <= 'f')) && dash > 0 && space > dash) {
            bool ok = false;
            const auto from = line.left(dash).toULongLong(&ok, 16);
            const auto to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok, 16);
            inside = ok && at >= from && at < to;
        } else if (inside && line.startsWith("VmFlags:")) {
            return line;
        }
    }
    return {};
}

// A large array allocated after the request lies in memory asked to be
// backed by large pages, made by the allocator rather than by a mapping of
// its own: all of it but what precedes the first large page boundary.
TEST(LargePages, LargeArraysLieInTheAdvisedHeap) {
    if (kSanitized) GTEST_SKIP() << "a sanitizer's allocator holds the heap";
    if (!largePagesOffered()) GTEST_SKIP() << "the system offers no large pages";
    ASSERT_TRUE(preferLargePages(std::size_t(48) << 20));
    const std::size_t size = std::size_t(8) << 20;
    const std::unique_ptr<char[]> array(new char[size]);
    array[size - 1] = 1;
    const QByteArray flags = mappingFlags(array.get() + size - 1);
    ASSERT_FALSE(flags.isEmpty());
    EXPECT_TRUE(flags.split(' ').contains("hg")) << flags.toStdString();
}

} // namespace
