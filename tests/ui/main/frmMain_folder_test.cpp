// Two programs started on one program folder: the second says which program
// holds the folder and ends without touching it; the first goes on typing,
// deleting and compacting the one database under its name.
#include "support/ui_mainWindowFixture.h"

#include "games/registry.h"
#include "platform/database.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace {

class frmMain_folder : public MainWindowFixture {
protected:
    QByteArray fileBytes() {
        QFile f(formulaPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // "count newest" of the file under its name, through a connection of its own.
    QString fileState() {
        const auto reader = db::Database::open(formulaPath(), db::OpenMode::ReadOnly);
        EXPECT_TRUE(reader) << reader.error().toStdString();
        if (!reader) return QString();
        db::Statement s = (*reader)->prepare(QStringLiteral("select count(*), max(strQQH) from Lishi"));
        EXPECT_TRUE(s.step()) << s.error().toStdString();
        return QStringLiteral("%1 %2").arg(s.int32(0)).arg(s.text(1));
    }
};

TEST_F(frmMain_folder, SecondStartOnAHeldFolderEndsWithItsMessage) {
    useGame(brenokProfile());
    seedDraws(QStringLiteral("2016101"), 40);
    frmMain* first = startProgram();
    ASSERT_NE(first, nullptr);
    const QString folder = QFileInfo(formulaPath()).absolutePath();

    const QByteArray before = fileBytes();
    for (const GameProfile* second : {&brenokProfile(), &tarvikProfile()}) {
        SCOPED_TRACE(second->id.toStdString());
        const size_t prompts = dialogs().prompts().size();
        EXPECT_EQ(frmMain::start(*second, folder), nullptr);
        ASSERT_EQ(dialogs().prompts().size(), prompts + 1);
        const dlg::Prompt& shown = dialogs().prompts().back();
        EXPECT_EQ(shown.kind, dlg::Prompt::Message);
        EXPECT_EQ(shown.icon, dlg::Icon::Critical);
        EXPECT_TRUE(shown.text.contains(game().windowCaption())) << shown.text.toStdString();
        EXPECT_EQ(fileBytes(), before);
    }

    typeDraw(QStringLiteral("2016-02-10"), QStringLiteral("12345"));
    EXPECT_EQ(lishiState(), QStringLiteral("41 2016141"));
    dialogs().type(QStringLiteral("3"));
    control<QAction>(QStringLiteral("mnuEszhzd"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(first->session().formulaDb().compactionCount(), 1);
    EXPECT_EQ(lishiState(), QStringLiteral("38 2016138"));
    EXPECT_EQ(fileState(), QStringLiteral("38 2016138")) << "the window works on the file under its name";
    EXPECT_EQ(dialogs().prompts().size(), 3u) << "the two refusals and the deletion's question";

    // The folder is free again once the first program ends.
    frmMain* next = startProgram();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->session().historyByIssue().count(), 38);
}

} // namespace
