// The online formula update from the main window against a loopback server:
// the question with the game's word, the download address asked once and
// kept, the tables replaced while the kind shown stays and the mode becomes
// the last 下期-form line's, as after an import of the same file, and every
// failed download leaving the formulas as they were, with a message.
#include "support/loopbackServer.h"
#include "support/formulaRows.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_mouse.h"
#include "support/ui_progressStops.h"

#include "evaluation/formulaUpdate.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/pageLoader.h"
#include "platform/widgets/flexGrid.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace std::chrono_literals;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FormulaUpdateWindowTest : public MainWindowFixture {
protected:
    // The window of `p` over five draws and three formulas; `target`, when
    // given, is the download's path on the server, kept in the settings.
    frmMain& open(const GameProfile& p, const QString& target = QString()) {
        useGame(p);
        if (!target.isEmpty()) writeSetting(kFormulaAddressKey, server.url(target));
        seedDraws(QStringLiteral("2016001"), 5);
        seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A"));
        seedFormula(QStringLiteral("Gongshi2D"), true, QStringLiteral("L6A"));
        seedFormula(QStringLiteral("Gongshi2D"), false, QStringLiteral("L5A"));
        return openOnline();
    }
    QPushButton* cmdGsgx() { return control<QPushButton>(QStringLiteral("cmdGsgx")); }
    QString localFile() {
        return QDir(window().session().formulaDb().folder()).filePath(game().procedures.formulaUpdateFile);
    }
    // Every row of every formula table, all columns.
    QString dump() { return dumpFormulaTables(window().session().formulaDb().db(), game()); }

    LoopbackServer server;
};

using formula_update_window = FormulaUpdateWindowTest;

TEST_F(formula_update_window, AsksOnceThenReplacesEveryTableKeepingTheKind) {
    ASSERT_TRUE(server.ok());
    frmMain& w = open(tarvikProfile());
    click(control<QRadioButton>(QStringLiteral("optXing(2)")));
    click(control<QRadioButton>(QStringLiteral("Option2(1)")));
    ASSERT_EQ(w.session().kind().table, QStringLiteral("Gongshi2D"));
    ASSERT_FALSE(w.session().killMode());
    control<QLineEdit>(QStringLiteral("Text2"))->setText(QStringLiteral("L1A"));
    // The last 下期-form line is a kill formula of another kind.
    server.serve(QStringLiteral("/f/rozev.txt"),
                 LoopbackServer::Response::page(
                     formulaFile({QStringLiteral("[第六位直选杀]第四位码"),
                                  QStringLiteral("第三位码=下期生第六位直选"),
                                  QStringLiteral("第一位码+和数+3=下期杀第七位直选") +
                                      QString(4, QChar(0x3000)) + QStringLiteral("连准：5期")}),
                     "text/plain"));
    const int runs = w.session().verificationCount();

    dialogs().answer(dlg::Answer::OK);
    dialogs().type(server.url(QStringLiteral("/f/rozev.txt")));
    click(cmdGsgx());
    EXPECT_EQ(cmdGsgx()->text(), QStringLiteral("公式在线更新（&W)"));
    ASSERT_EQ(dialogs().prompts().size(), 2u) << "no message: every line was read";
    const dlg::Prompt& question = dialogs().prompts()[0];
    EXPECT_EQ(question.text, formulaUpdateQuestion(game()));
    EXPECT_TRUE(question.text.contains(QStringLiteral("七星彩")));
    EXPECT_EQ(question.title, QStringLiteral("读入历史"));
    EXPECT_EQ(question.buttons, dlg::Buttons::OKCancel);
    EXPECT_EQ(question.icon, dlg::Icon::Question);
    EXPECT_EQ(dialogs().prompts()[1].kind, dlg::Prompt::Input);
    EXPECT_EQ(dialogs().prompts()[1].text, formulaAddressPrompt());
    EXPECT_EQ(readSetting(kFormulaAddressKey), server.url(QStringLiteral("/f/rozev.txt")));
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("/f/rozev.txt")});

    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi2D"));
    // The mode is the last 下期-form line's, on the options too.
    EXPECT_TRUE(w.session().killMode());
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option2(0)"))->isChecked());
    EXPECT_EQ(w.session().evalTable(), QStringLiteral("Gongshi2D"));
    EXPECT_GT(w.session().verificationCount(), runs) << "the kind shown is evaluated";
    FlexGrid* list = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    // The bracket-form line took the mode shown when the reading began, so
    // the kind holds keep formulas only; the old kill formulas are gone.
    EXPECT_EQ(list->rows(), 1);
    const std::vector<FormulaRow> kept{{false, "L4A", "[第六位直选杀]第四位码", 1},
                                       {false, "L3A", "第三位码=下期生第六位直选", 2}};
    EXPECT_EQ(formulaRows(w.session().formulaDb().db(), game(), QStringLiteral("Gongshi2D")), kept);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text2"))->text(), QString());
    EXPECT_TRUE(dump().startsWith(QStringLiteral("Gongshi1D|1|L1A+LH+3|")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The address is kept: the next update asks only the question.
    click(cmdGsgx());
    EXPECT_EQ(dialogs().prompts().size(), 3u);
    EXPECT_EQ(server.requests().size(), 2);
}

// The import and the online update of one file end alike: on the mode of
// its last 下期-form line, here 生, with that mode's formulas of the kind
// shown listed, whichever mode was shown before.
TEST_F(formula_update_window, EndsOnTheLastLinesModeAsTheImportDoes) {
    ASSERT_TRUE(server.ok());
    const QStringList lines{QStringLiteral("百位码+十位邻号和-1=下期杀个位单选"),
                            QStringLiteral("[个位单选杀]十位码"), QStringLiteral("百位码=下期生个位单选")};
    server.serve(QStringLiteral("/3REV.txt"),
                 LoopbackServer::Response::page(formulaFile(lines), "text/plain"));
    struct Shown {
        bool kill = true;
        bool killOption = true;
        QStringList listed;
        bool operator==(const Shown&) const = default;
    };
    auto shown = [this] {
        Shown now{window().session().killMode(),
                  control<QRadioButton>(QStringLiteral("Option2(0)"))->isChecked(),
                  {}};
        FlexGrid* list = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
        for (int r = 1; r < list->rows(); ++r)
            now.listed << list->textMatrix(r, 1) + QLatin1Char(' ') + list->textMatrix(r, 3);
        return now;
    };
    auto openKosmar = [&] {
        useGame(kosmarProfile());
        writeSetting(kFormulaAddressKey, server.url(QStringLiteral("/3REV.txt")));
        seedDraws(QStringLiteral("2016001"), 5);
        seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L3A"));
        openWindow();
        ASSERT_EQ(window().session().kind().table, QStringLiteral("Gongshi1D"));
        ASSERT_TRUE(window().session().killMode());
    };

    openKosmar();
    const QString path = QDir(window().session().formulaDb().folder()).filePath(QStringLiteral("in.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(formulaFile(lines));
    file.close();
    dialogs().chooseFile(path);
    click(control<QPushButton>(QStringLiteral("Command10")));
    const Shown imported = shown();
    EXPECT_EQ(imported, (Shown{false, false, {QStringLiteral("百位码=下期生个位单选 生")}}));

    openKosmar();
    dialogs().answer(dlg::Answer::OK);
    click(cmdGsgx());
    EXPECT_EQ(shown(), imported);
}

TEST_F(formula_update_window, CancelChangesNothing) {
    open(tarvikProfile(), QStringLiteral("/rozev.txt"));
    const QString before = dump();
    dialogs().answer(dlg::Answer::Cancel);
    click(cmdGsgx());
    EXPECT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(localFile()));
    EXPECT_EQ(dump(), before);
}

TEST_F(formula_update_window, FailedDownloadsKeepEveryFormula) {
    const QByteArray page = bytesOf(QStringLiteral(FIXTURES_DIR "/online/error_404.html"));
    ASSERT_EQ(page.size(), 2000);
    const QByteArray small = formulaFile({QStringLiteral("[第七位直选杀]第一位码")}, 1024);
    const struct {
        const char* name;
        LoopbackServer::Response response;
        QByteArray localFile; // what the local file holds afterwards
    } cases[] = {
        {"1024 bytes", LoopbackServer::Response::page(small, "text/plain"), small},
        {"404", LoopbackServer::Response::error(404, page), "older"},
        {"200 html", LoopbackServer::Response::page(page), page},
        {"silent server", LoopbackServer::Response::none(), "older"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(tarvikProfile(), QStringLiteral("/rozev.txt"));
        if (c.response.silent) window().setOnlineClock(2018, 1000ms);
        server.serve(QStringLiteral("/rozev.txt"), c.response);
        {
            QFile older(localFile());
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older");
        }
        const QString before = dump();
        const size_t asked = dialogs().prompts().size();
        dialogs().answer(dlg::Answer::OK);
        click(cmdGsgx());
        ASSERT_EQ(dialogs().prompts().size(), asked + 2);
        const dlg::Prompt& message = dialogs().prompts().back();
        EXPECT_EQ(message.kind, dlg::Prompt::Message);
        EXPECT_EQ(message.title, QStringLiteral("读入历史"));
        EXPECT_TRUE(message.text.contains(QStringLiteral("公式没有改动"))) << message.text.toStdString();
        // What came was no formula file: the address may be wrong.
        EXPECT_EQ(message.buttons, dlg::Buttons::YesNo);
        EXPECT_TRUE(message.text.contains(server.url(QStringLiteral("/rozev.txt")))) << message.text.toStdString();
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(bytesOf(localFile()), c.localFile);
    }
}

// A file over the size limit came from the right place: it is called a
// file, and no address change is offered.
TEST_F(formula_update_window, ATooLargeFileIsCalledAFileAndKeepsTheAddress) {
    ASSERT_TRUE(server.ok());
    open(tarvikProfile(), QStringLiteral("/rozev.txt"));
    server.serve(QStringLiteral("/rozev.txt"),
                 LoopbackServer::Response::page(QByteArray(17 * 1024 * 1024, '\n'), "text/plain"));
    const QString before = dump();
    dialogs().answer(dlg::Answer::OK);
    click(cmdGsgx());
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    const dlg::Prompt& message = dialogs().prompts().back();
    EXPECT_EQ(message.text, QStringLiteral("无法下载公式文件（大小超过 16 MiB），公式没有改动。"));
    EXPECT_EQ(message.buttons, dlg::Buttons::OK);
    EXPECT_EQ(dump(), before);
}

TEST_F(formula_update_window, AFailedDownloadOffersToChangeTheAddress) {
    open(tarvikProfile(), QStringLiteral("/wrong.txt"));
    server.serve(QStringLiteral("/wrong.txt"), LoopbackServer::Response::error(404, "no such file"));
    const QString wrong = server.url(QStringLiteral("/wrong.txt"));
    const QString right = server.url(QStringLiteral("/rozev.txt"));
    server.serve(QStringLiteral("/rozev.txt"),
                 LoopbackServer::Response::page(formulaFile({QStringLiteral("[第七位直选杀]第一位码")}),
                                                "text/plain"));
    dialogs().answer(dlg::Answer::OK);
    dialogs().answer(dlg::Answer::Yes);
    dialogs().type(right);
    click(cmdGsgx());
    ASSERT_GE(dialogs().prompts().size(), 3u);
    EXPECT_EQ(dialogs().prompts()[2].kind, dlg::Prompt::Input);
    EXPECT_EQ(dialogs().prompts()[2].defaultText, wrong);
    EXPECT_EQ(readSetting(kFormulaAddressKey), right);
    // The mended address is tried at once.
    EXPECT_EQ(FormulaStore(window().session().formulaDb().db(), game()).count(QStringLiteral("Gongshi1D")), 1);
}

TEST_F(formula_update_window, KosmarWritesItsOwnFileAndAsksWithItsWord) {
    open(kosmarProfile(), QStringLiteral("/3REV.txt"));
    EXPECT_TRUE(cmdGsgx()->isEnabled());
    const QByteArray file = formulaFile({QStringLiteral("百位码+十位邻号和-1=下期杀个位单选")});
    server.serve(QStringLiteral("/3REV.txt"), LoopbackServer::Response::page(file, "text/plain"));
    dialogs().answer(dlg::Answer::OK);
    click(cmdGsgx());
    ASSERT_GE(dialogs().prompts().size(), 1u);
    EXPECT_TRUE(dialogs().prompts()[0].text.contains(QStringLiteral("因为3D彩开奖频繁")));
    EXPECT_EQ(QFileInfo(localFile()).fileName(), QStringLiteral("3REV.txt"));
    EXPECT_EQ(bytesOf(localFile()), file);
    EXPECT_TRUE(dump().startsWith(QStringLiteral("Gongshi1D|1|L1A+L2P-1|"))) << dump().toStdString();
}

// While the file comes, a progress window says so; its 停止, its close box
// and Esc end the update (the file is held back until it has ended), and a
// stopped update changes no formula.
TEST_F(formula_update_window, ItsProgressStopsItAndChangesNothing) {
    ASSERT_TRUE(server.ok());
    frmMain& w = open(tarvikProfile(), QStringLiteral("/f/rozev.txt"));
    w.setOnlineClock(2018, 20000ms);
    LoopbackServer::Response slow = LoopbackServer::Response::page(
        formulaFile({QStringLiteral("第二位码=下期杀第一位直选")}), "text/plain");
    slow.held = true;
    server.serve(QStringLiteral("/f/rozev.txt"), slow);
    const struct {
        const char* name;
        std::function<void(QProgressDialog&)> stop;
    } cases[] = {
        {"停止", clickProgressStop},
        {"close box", closeProgressBox},
        {"Esc", pressProgressEsc},
    };
    const QString before = dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString label;
        bool shown = false, stopped = false;
        const qsizetype asked = server.requests().size();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = w.findChild<QProgressDialog*>();
            if (!progress || !progress->isVisible() || server.requests().size() == asked || stopped) return;
            shown = true;
            label = progress->labelText();
            stopped = true;
            c.stop(*progress);
        });
        poll.start(100);
        dialogs().answer(dlg::Answer::OK);
        click(cmdGsgx());
        poll.stop();
        server.release();
        ASSERT_TRUE(stopped);
        EXPECT_TRUE(shown);
        EXPECT_EQ(label, formulaUpdateProgress());
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(dialogs().prompts().back().text, formulaUpdateStopped());
    }
}

} // namespace
