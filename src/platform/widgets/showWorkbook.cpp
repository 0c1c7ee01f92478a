// Opening exported files, with the prompts of the old exports.
#include "platform/widgets/showWorkbook.h"

#include "platform/widgets/dialogs.h"

#include <QDesktopServices>
#include <QDir>

namespace sheet {

namespace {

// The opener in use; empty means the desktop handler.
std::function<bool(const QUrl&)>& opener() {
    // Built on the first call and handed out by reference, so what setDocumentOpener assigns is
    // what the next openDocument uses.
    static std::function<bool(const QUrl&)> current;
    return current;
}

} // namespace

bool openDocument(const QUrl& url) {
    // Calling an empty std::function throws, so it is tested first.
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

bool showWorkbook(const QString& path, const QString& listName) {
    if (openDocument(QUrl::fromLocalFile(path)))
        return true;
    dlg::MsgBox(noSpreadsheetProgramMessage(path, listName), dlg::Buttons::OK, dlg::Icon::Exclamation,
                QStringLiteral("列表显示错误"));
    return false;
}

bool exportAndShow(const QString& path, const SheetSource& src) {
    const Expected<> written = writeWorkbook(path, src);
    if (!written) {
        // Both values go into one arg() call, which fills them in a single pass: a path that
        // contains %2 is shown unchanged.
        dlg::MsgBox(
            QStringLiteral("无法写入文件：%1\n%2").arg(QDir::toNativeSeparators(path), written.error()),
            dlg::Buttons::OK, dlg::Icon::Critical, QStringLiteral("文件写入失败"));
        return false;
    }
    // The write has succeeded by now, so false from here means only that the file could not be
    // opened.
    return showWorkbook(path, src.listName);
}

void setDocumentOpener(std::function<bool(const QUrl&)> replacement) {
    opener() = std::move(replacement);
}

} // namespace sheet
