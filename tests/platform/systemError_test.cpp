// A system error reaches the user in Chinese, whatever the locale's language:
// one with a phrase of its own by it, any other by its number.
#include "platform/systemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(system_error, SaidInChineseOrByItsNumber) {
    EXPECT_EQ(systemErrorText(ENOENT), QStringLiteral("找不到文件"));
    EXPECT_EQ(systemErrorText(ENOSPC), QStringLiteral("磁盘已满"));
    EXPECT_EQ(systemErrorText(EMFILE), QStringLiteral("程序打开的文件太多"));
    EXPECT_EQ(systemErrorText(EHOSTDOWN), QStringLiteral("系统错误 %1").arg(EHOSTDOWN));
}

TEST(system_error, FoundAtTheEndOfASystemReport) {
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    EXPECT_EQ(systemErrorEnding(QStringLiteral("x.so: cannot open shared object file: ") + denied), EACCES);
    EXPECT_EQ(systemErrorEnding(denied), std::nullopt) << "not after a colon: not a report's end";
    EXPECT_EQ(systemErrorEnding(QStringLiteral("x.so: ") + QString::fromLocal8Bit(std::strerror(EHOSTDOWN))),
              std::nullopt);
}

} // namespace
