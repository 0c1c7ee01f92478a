#include "platform/tableFile.h"

namespace tablefile {

QString stoppedText() { return QStringLiteral("已停止读取"); }

Expected<Table> readFile(const QString&, const std::atomic<bool>*) {
    return failure(QStringLiteral("尚不能读取此文件"));
}

Expected<Table> readText(const QByteArray&, const std::atomic<bool>*) {
    return failure(QStringLiteral("尚不能读取此文件"));
}

Expected<Table> readHtml(const QString&, const std::atomic<bool>*) {
    return failure(QStringLiteral("尚不能读取此文件"));
}

} // namespace tablefile
