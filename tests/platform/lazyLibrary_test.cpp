// A library loaded at first use that cannot be loaded is named, with the
// loader's reason, for the message of the command that needed it.
#include "platform/lazyLibrary.h"

#include <gtest/gtest.h>

namespace {

TEST(lazy_library, AMissingLibraryIsNamedWithTheReason) {
    LazyLibrary missing(QStringLiteral("formula-desk-missing"), 3);
    void (*function)() = nullptr;
    EXPECT_FALSE(missing.resolve(function, "anything"));
    EXPECT_EQ(function, nullptr);
    const QString message = missing.failure();
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法载入程序库 libformula-desk-missing.so.3（")))
        << message.toStdString();
    EXPECT_GT(message.size(), QStringLiteral("无法载入程序库 libformula-desk-missing.so.3（）").size());
}

} // namespace
