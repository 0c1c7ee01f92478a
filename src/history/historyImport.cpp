#include "history/historyImport.h"

#include "history/history.h"

int ImportReading::count(ImportStatus status) const {
    int n = 0;
    for (const ImportRow& row : rows)
        if (row.status == status) ++n;
    return n;
}

QString notThisGameMessage() {
    return QStringLiteral("文件中的号码不像是本彩种的开奖号码");
}

ImportReading readImport(const GameProfile&, const tablefile::Sheet&, const History&, const ImportColumns& columns,
                         const std::atomic<bool>*) {
    ImportReading reading;
    reading.columns = columns;
    return reading;
}

Expected<ImportOutcome> storeImport(db::Database&, const GameProfile&, const ImportReading&, bool,
                                    const std::atomic<bool>*, const std::function<void(int, int)>&) {
    return failure(QStringLiteral("导入历史号码尚未完成。"));
}
