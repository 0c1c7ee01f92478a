// The history import as the user meets it over the main window: a file
// chosen with 导入历史号码, dropped on the history grid or a table on the
// clipboard; the preview answered by keys and clicks, with its counts, its
// column choice and the question before conflicts are replaced; the storing
// with its progress and 停止; what follows a change of the history; and bad
// files, each told why and changing nothing.
#include "support/registeredPrograms.h"
#include "support/ui_mainWindowFixture.h"

#include "games/registry.h"
#include "history/deletions.h"
#include "history/history.h"
#include "history/historyImport.h"
#include "platform/database.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"
#include "ui/history/frmDaoru.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <type_traits>
#include <unistd.h>

namespace {

// What the preview showed when it opened.
struct PreviewSeen {
    bool shown = false;
    QString counts;
    bool importEnabled = false;
    bool columnsUnsure = false;
    bool notThisGame = false;
    int rows = 0;
};

// One step of the user's answers: acts on the modal window shown, true once done.
using Step = std::function<bool(QWidget* modal)>;

void clickIn(QWidget& window, QWidget* control) {
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      control->mapTo(&window, control->rect().center()));
}

void press(QWidget& window, int key) {
    QTest::keyClick(window.windowHandle(), Qt::Key(key));
}

template <class T> T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A step acting on the window `W` once it shows. The act comes after the
// poll that found it, so that the poll goes on over a window it opens.
template <class W> Step on(const std::function<void(W&)>& act, QString* text = nullptr) {
    return [act, text](QWidget* modal) {
        auto* window = qobject_cast<W*>(modal);
        if (!window || !window->isVisible()) return false;
        if constexpr (std::is_same_v<W, QMessageBox>)
            if (text) *text = window->text();
        QMetaObject::invokeMethod(
            window, [act, window] { act(*window); }, Qt::QueuedConnection);
        return true;
    };
}

Step onPreview(const std::function<void(frmDaoru&)>& act) {
    return on<frmDaoru>(act);
}

// A step on a real message box shown, whose text goes to `text`.
Step onMessage(const std::function<void(QMessageBox&)>& act, QString* text = nullptr) {
    return on<QMessageBox>(act, text);
}

class frmMainImportTest : public MainWindowFixture {
protected:
    // Runs `start` while `steps` answer the modal windows that show, in
    // turn; the preview is noted as it first shows.
    PreviewSeen run(const std::function<void()>& start, std::vector<Step> steps) {
        PreviewSeen seen;
        size_t next = 0;
        int idle = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The messages after the work leave the main window's close box
            // live: shown, but not modal.
            if (!modal)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (qobject_cast<QMessageBox*>(top) && top->isVisible()) modal = top;
            if (auto* preview = qobject_cast<frmDaoru*>(modal);
                preview && preview->isVisible() && !seen.shown) {
                seen.shown = true;
                seen.counts = child<QLabel>(*preview, "lblTongji")->text();
                seen.importEnabled = child<QPushButton>(*preview, "cmdDaoru")->isEnabled();
                seen.columnsUnsure = child<QLabel>(*preview, "lblLie")->isVisible();
                seen.notThisGame = child<QLabel>(*preview, "lblTishi")->isVisible();
                seen.rows = int(preview->reading().rows.size());
            }
            if (next < steps.size() && modal && steps[next](modal)) {
                ++next;
                idle = 0;
                return;
            }
            // A window no answer takes, left open once every answer was
            // given or open long past the next answer's time, would hold the
            // test for good: it goes as Esc would, and the test fails.
            auto* left = qobject_cast<QDialog*>(modal);
            if (!left) {
                idle = 0;
                return;
            }
            if (++idle < (next < steps.size() ? 1000 : 200)) return;
            idle = 0;
            ADD_FAILURE() << "a window stayed open: " << left->objectName().toStdString() << " "
                          << (qobject_cast<QMessageBox*>(left) ? qobject_cast<QMessageBox*>(left)->text().toStdString()
                                                                : std::string());
            left->reject();
        });
        poll.start(10);
        start();
        poll.stop();
        EXPECT_EQ(next, steps.size()) << "not every answer was asked for";
        return seen;
    }

    // The file `name` of `lines` (UTF-8) in the test's folder.
    QString writeFile(const QString& name, const QStringList& lines) {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
        return path;
    }

    // 导入历史号码 clicked and `path` chosen in the file dialog.
    std::function<void()> importFile(const QString& path) {
        return [this, path] {
            dialogs().chooseFile(path);
            click(control<QPushButton>(QStringLiteral("cmdDaoru")));
        };
    }

    // Every stored column of every draw, a line a draw.
    QStringList storedTable() {
        const Expected<History> h = History::load(window().session().formulaDb().db(), game());
        EXPECT_TRUE(h) << h.error().toStdString();
        QStringList lines;
        if (!h) return lines;
        for (int r = 0; r < h->count(); ++r) {
            QStringList cells{h->issues()[r]};
            for (int c = 0; c < h->columnNames().size(); ++c)
                cells << QString::number(h->values(c)[size_t(r)]);
            lines << cells.join(QLatin1Char(' '));
        }
        return lines;
    }

    // The numbers stored for `issue`, as a file line writes them.
    QString storedNumbers(const QString& issue) {
        const History& h = window().session().historyByIssue();
        const int row = int(h.issues().indexOf(issue));
        QStringList numbers;
        for (int i = 1; i <= game().positions; ++i)
            numbers << QString::number(h.value(row, QStringLiteral("L%1A").arg(i)));
        return numbers.join(QLatin1Char(' '));
    }

    // The messages shown since prompt `from`.
    QStringList messagesSince(size_t from) {
        QStringList texts;
        for (size_t i = from; i < dialogs().prompts().size(); ++i)
            if (dialogs().prompts()[i].kind == dlg::Prompt::Message) texts << dialogs().prompts()[i].text;
        return texts;
    }

    QTemporaryDir files;
};

// Tarvik's draws 2018001..010 stored; a site's file, newest first, that
// holds one of them again, one with other digits, three new draws, a row
// with a digit out of range and its header.
class PreviewAnswersTest : public frmMainImportTest {
protected:
    void SetUp() override {
        useGame(tarvikProfile());
        seedDraws(QStringLiteral("2018001"), 10, QDate(2018, 1, 1));
        openWindow();
        QStringList lines{QStringLiteral("期号,开奖日期,开奖号码")};
        lines << QStringLiteral("2018014,2018-01-14,1 2 3 4 5 6 12");
        for (int s = 13; s >= 11; --s)
            lines << QStringLiteral("20180%1,2018-01-%1,%2 1 2 3 4 5 6").arg(s).arg(s - 10);
        conflict = storedNumbers(QStringLiteral("2018010")) == QStringLiteral("0 0 0 0 0 0 0")
                       ? QStringLiteral("1 1 1 1 1 1 1")
                       : QStringLiteral("0 0 0 0 0 0 0");
        lines << QStringLiteral("2018010,2018-01-10,") + conflict;
        lines << QStringLiteral("2018009,2018-01-09,") + storedNumbers(QStringLiteral("2018009"));
        path = writeFile(QStringLiteral("site.csv"), lines);
    }

    QString path;
    QString conflict;
};

// The preview of the file, answered each way a user may.
TEST_F(PreviewAnswersTest, AnsweredByKeysAndClicks) {
    const QString counts = QStringLiteral("新 3 期　已有 1 期　冲突 1 期　错误 1 行　跳过 1 行");
    const QStringList before = storedTable();
    const struct {
        const char* name;
        std::vector<Step> steps;
    } refusals[] = {
        {"Esc", {onPreview([](frmDaoru& p) { press(p, Qt::Key_Escape); })}},
        {"取消", {onPreview([](frmDaoru& p) { clickIn(p, child<QPushButton>(p, "cmdQuxiao")); })}},
        // 否, the question's default, keeps the preview open; Esc then leaves it.
        {"replace, then 否",
         {onPreview([this](frmDaoru& p) {
              dialogs().showReal(true); // the file was chosen: the question is real
              clickIn(p, child<QCheckBox>(p, "chkTihuan"));
              clickIn(p, child<QPushButton>(p, "cmdDaoru"));
          }),
          onMessage([](QMessageBox& box) {
              EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
              press(box, Qt::Key_Return);
          }),
          onPreview([](frmDaoru& p) { press(p, Qt::Key_Escape); })}},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        const PreviewSeen seen = run(importFile(path), r.steps);
        dialogs().showReal(false);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.counts, counts);
        EXPECT_TRUE(seen.importEnabled);
        EXPECT_EQ(storedTable(), before) << "nothing is stored";
    }

    // Enter: the new draws stored, the conflict left as stored.
    const size_t asked = dialogs().prompts().size();
    const int verified = window().session().verificationCount();
    run(importFile(path), {onPreview([](frmDaoru& p) { press(p, Qt::Key_Return); })});
    EXPECT_EQ(storedIssues().size(), 13);
    EXPECT_EQ(storedIssues().last(), QStringLiteral("2018013"));
    EXPECT_NE(storedNumbers(QStringLiteral("2018010")), conflict);
    EXPECT_EQ(messagesSince(asked), QStringList{QStringLiteral("导入完成：新增 3 期。")});
    // What follows a change of the history: the grid, the next issue and the verification.
    EXPECT_EQ(historyGrid()->rows(), 14);
    EXPECT_EQ(historyGrid()->textMatrix(13, 0), QStringLiteral("2018013"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("2018014"));
    EXPECT_GT(window().session().verificationCount(), verified);

    // The box on, the question answered 是: the conflict takes the file's numbers.
    QString question;
    const PreviewSeen again =
        run(importFile(path),
            {onPreview([this](frmDaoru& p) {
                 dialogs().showReal(true);
                 clickIn(p, child<QCheckBox>(p, "chkTihuan"));
                 clickIn(p, child<QPushButton>(p, "cmdDaoru"));
             }),
             onMessage([](QMessageBox& box) { clickIn(box, box.button(QMessageBox::Yes)); }, &question),
             onMessage([](QMessageBox& box) { press(box, Qt::Key_Return); })});
    dialogs().showReal(false);
    EXPECT_EQ(again.counts, QStringLiteral("新 0 期　已有 4 期　冲突 1 期　错误 1 行　跳过 1 行"));
    EXPECT_FALSE(again.importEnabled) << "nothing would change with the box off";
    EXPECT_TRUE(question.contains(QStringLiteral("1 期"))) << question.toStdString();
    EXPECT_EQ(storedNumbers(QStringLiteral("2018010")), conflict);
    EXPECT_EQ(storedIssues().size(), 13);
}

// The column choice re-reads at once: a table with two columns of issues,
// read on a guess, then with the columns the user names.
TEST_F(frmMainImportTest, ColumnChoiceReadsAgain) {
    useGame(hurvatProfile());
    openWindow();
    QStringList lines;
    for (int i = 1; i <= 6; ++i)
        lines << QStringLiteral("%1 20040%2 0%3 09 12 20 27 31 08").arg(10000 + i).arg(i + 10).arg(i);
    const QString path = writeFile(QStringLiteral("ids.txt"), lines);
    QString firstIssue, counts;
    const PreviewSeen seen = run(importFile(path), {onPreview([&](frmDaoru& p) {
                                     auto* issue = child<QComboBox>(p, "cboQihao");
                                     issue->setCurrentIndex(issue->findData(1));
                                     auto* first = child<QComboBox>(p, "cboHaoma");
                                     first->setCurrentIndex(first->findData(2));
                                     firstIssue = child<FlexGrid>(p, "MSFlexGrid1")->textMatrix(1, 1);
                                     counts = child<QLabel>(p, "lblTongji")->text();
                                     press(p, Qt::Key_Return);
                                 })});
    EXPECT_TRUE(seen.columnsUnsure);
    EXPECT_EQ(firstIssue, QStringLiteral("2004011"));
    EXPECT_EQ(counts, QStringLiteral("新 6 期　已有 0 期　冲突 0 期　错误 0 行　跳过 0 行"));
    EXPECT_EQ(storedIssues().first(), QStringLiteral("2004011"));
    EXPECT_EQ(storedIssues().size(), 6);
}

// A table copied from a page (HTML beside its text) or text alone, pasted
// into the preview of a file in its place, or taken from the history grid's
// menu without a file.
TEST_F(frmMainImportTest, TheClipboardAsHtmlAndAsText) {
    useGame(hurvatProfile());
    openWindow();
    const QString path =
        writeFile(QStringLiteral("one.txt"), {QStringLiteral("2004001 01 02 03 04 05 06 07")});
    const struct {
        const char* name;
        QString html;
        QString text;
        bool fromMenu;
    } cases[] = {
        {"HTML",
         QStringLiteral("<table><tr><th>期号</th><th>号码</th></tr>"
                        "<tr><td>2004002</td><td>01 02 03 04 05 07</td><td>08</td></tr>"
                        "<tr><td>2004003</td><td>02 03 04 05 06 07</td><td>09</td></tr></table>"),
         QStringLiteral("these words hold no draw"), false},
        {"text", QString(), QStringLiteral("2004004\t03 04 05 06 07 08\t10\n2004005\t04 05 06 07 08 09\t11"),
         false},
        {"menu", QString(), QStringLiteral("2004006 05 06 07 08 09 10 12"), true},
    };
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* data = new QMimeData;
        if (!c.html.isEmpty()) data->setHtml(c.html);
        data->setText(c.text);
        QGuiApplication::clipboard()->setMimeData(data);
        QString source;
        const auto paste = onPreview([&](frmDaoru& p) {
            if (!c.fromMenu) clickIn(p, child<QPushButton>(p, "cmdNiantie"));
            source = child<QLabel>(p, "lblWenjian")->text();
            press(p, Qt::Key_Return);
        });
        if (c.fromMenu)
            run([&] { control<QAction>(QStringLiteral("mnuNiantie"))->trigger(); }, {paste});
        else
            run(importFile(path), {paste});
        EXPECT_EQ(source, QStringLiteral("来源：剪贴板"));
        stored += c.fromMenu ? 1 : 2;
        EXPECT_EQ(storedIssues().size(), stored);
        EXPECT_FALSE(storedIssues().contains(QStringLiteral("2004001"))) << "the file's draw was replaced";
    }
}

// A file dropped on the history grid opens its preview; a drag of two files
// is refused.
TEST_F(frmMainImportTest, AFileDroppedOnTheGrid) {
    useGame(hurvatProfile());
    openWindow();
    const QString one =
        writeFile(QStringLiteral("drop.txt"), {QStringLiteral("2004001 01 02 03 04 05 06 07")});
    const QString two =
        writeFile(QStringLiteral("other.txt"), {QStringLiteral("2004002 01 02 03 04 05 06 07")});
    QWidget* viewport = historyGrid()->viewport();
    const auto drag = [&](const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return enter.isAccepted() && drop.isAccepted();
    };
    EXPECT_FALSE(drag({one, two}));
    bool accepted = false;
    const PreviewSeen seen = run(
        [&] {
            accepted = drag({one});
            QTest::qWait(50);
        },
        {onPreview([](frmDaoru& p) { press(p, Qt::Key_Return); })});
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(storedIssues(), QStringList{QStringLiteral("2004001")});
}

// A long import stopped by 停止, and one whose program is closed meanwhile
// (the close question answered 是): either stores nothing.
TEST_F(frmMainImportTest, AStopStoresNothing) {
    useGame(hurvatProfile());
    seedBallDraws(QStringLiteral("1980001"), 3);
    openWindow();
    QStringList lines;
    for (int year = 1990; year < 2020; ++year)
        for (int s = 1; s <= 700; ++s) {
            QStringList red;
            for (int i = 0; i < 6; ++i)
                red << QString::number((s + year + i * 5) % 33 + 1);
            lines << QStringLiteral("%1%2 %3 %4")
                         .arg(year)
                         .arg(s, 3, 10, QLatin1Char('0'))
                         .arg(red.join(' '))
                         .arg(s % 16 + 1);
        }
    const QString path = writeFile(QStringLiteral("long.txt"), lines);
    const QStringList before = storedTable();
    const struct {
        const char* name;
        bool closes;
    } ways[] = {{"停止", false}, {"close box, 是", true}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        const size_t asked = dialogs().prompts().size();
        // The stop comes as the progress shows, long before the last draw.
        bool stopped = false;
        QString question;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = window().findChild<QProgressDialog*>();
            if (stopped || !progress || !progress->isVisible() ||
                !progress->labelText().startsWith(QStringLiteral("正在导入")))
                return;
            stopped = true;
            if (!w.closes) {
                clickIn(*progress, progress->findChild<QPushButton*>());
                return;
            }
            dialogs().showReal(true);
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible() || !question.isEmpty()) return;
                question = box->text();
                clickIn(*box, box->button(QMessageBox::Yes));
            });
            answer.start(5);
            window().windowHandle()->close();
            dialogs().showReal(false);
        });
        poll.start(1);
        run(importFile(path), {onPreview([](frmDaoru& p) { press(p, Qt::Key_Return); })});
        poll.stop();
        EXPECT_TRUE(stopped);
        EXPECT_EQ(storedTable(), before);
        if (w.closes) {
            EXPECT_EQ(question, QStringLiteral("导入历史号码正在进行，是否停止并关闭程序？"));
            QApplication::processEvents();
            EXPECT_FALSE(window().isVisible());
        } else {
            EXPECT_EQ(messagesSince(asked), QStringList{QStringLiteral("导入已停止，历史号码没有改变。")});
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The file, and a column chosen in the preview, are read apart from the
// window's thread under the progress window: its 停止 leaves the preview
// unopened, or the preview as it was, its choices put back.
TEST_F(frmMainImportTest, AStoppedReadingChangesNothing) {
    useGame(hurvatProfile());
    openWindow();
    QStringList lines;
    for (int s = 0; s < 60000; ++s)
        lines << QStringLiteral("%1 2016-01-01 01 02 03 04 05 06 07").arg(2000001 + s % 900 + (s / 900) * 1000);
    const QString path = writeFile(QStringLiteral("long.txt"), lines);
    const QStringList before = storedTable();
    // 停止 on each reading's progress window as it shows, `label` the
    // beginning of its text; how many were stopped.
    int stops = 0;
    QString label;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (auto* progress : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<QProgressDialog*>(progress);
            if (!p || !p->isVisible() || label.isEmpty() || !p->labelText().startsWith(label)) continue;
            label.clear();
            ++stops;
            clickIn(*p, p->findChild<QPushButton*>());
        }
    });
    poll.start(1);

    label = QStringLiteral("正在读取文件");
    const size_t asked = dialogs().prompts().size();
    const PreviewSeen unopened = run(importFile(path), {});
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(unopened.shown);
    EXPECT_TRUE(messagesSince(asked).isEmpty());

    int shownRows = 0;
    QString choice;
    const PreviewSeen seen = run(importFile(path), {onPreview([&](frmDaoru& p) {
                                     shownRows = int(p.reading().rows.size());
                                     auto* haoma = child<QComboBox>(p, "cboHaoma");
                                     label = QStringLiteral("正在读取开奖号码");
                                     haoma->setCurrentIndex(haoma->count() - 1);
                                     choice = haoma->currentText();
                                     QMetaObject::invokeMethod(&p, [&p] { p.reject(); }, Qt::QueuedConnection);
                                 })});
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(stops, 2);
    EXPECT_GT(shownRows, 0);
    EXPECT_TRUE(choice.startsWith(QStringLiteral("自动"))) << choice.toStdString();
    EXPECT_EQ(storedTable(), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A database that cannot take the draws is found before the file is read:
// the user is told why, and no file is even opened.
TEST_F(frmMainImportTest, AFullDiskIsToldBeforeReading) {
    useGame(hurvatProfile());
    openWindow();
    db::Database& database = window().session().formulaDb().db();
    ASSERT_TRUE(database.exec(QStringLiteral("PRAGMA max_page_count = 1")));
    const size_t asked = dialogs().prompts().size();
    const PreviewSeen seen = run(importFile(files.filePath(QStringLiteral("missing.txt"))), {});
    EXPECT_FALSE(seen.shown);
    const QStringList said = messagesSince(asked);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("历史号码无法写入，不能导入"))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("磁盘已满"))) << said[0].toStdString();
}

// Bad files: each is told why, and nothing changes; a file that cannot be
// read gets no preview, one of another game's draws is said to be one
// before its preview shows what was read.
TEST_F(frmMainImportTest, BadFilesChangeNothing) {
    useGame(varnelProfile());
    seedBallDraws(QStringLiteral("2018001"), 3);
    openWindow();
    const auto bytesFile = [&](const QString& name, const QByteArray& bytes) {
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QString huge = bytesFile(QStringLiteral("huge.txt"), "2018004 1 2 3 4 5 6 7\n");
    QFile(huge).resize(tablefile::kMaxFileBytes + 1);
    QString locked = bytesFile(QStringLiteral("locked.txt"), "2018004 1 2 3 4 5 6 7\n");
    QFile(locked).setPermissions({});
    QStringList numbers;
    for (int i = 0; i < 100000; ++i)
        numbers << QString::number(i % 30 + 1);
    QStringList otherGame; // six of 33 and one of 16
    for (int s = 4; s <= 9; ++s)
        otherGame
            << QStringLiteral("20180%1 2018-01-0%1 03 09 12 20 27 33 16").arg(s, 2, 10, QLatin1Char('0'));
    const struct {
        const char* name;
        QString path;
        QString message; // the start of what the user is told
        bool preview;
    } cases[] = {
        {"binary",
         bytesFile(QStringLiteral("binary.csv"), QByteArray("\x00\x01\x02\xff\xfe\x00PK", 8).repeated(64)),
         QStringLiteral("无法导入文件"), false},
        {"empty", bytesFile(QStringLiteral("empty.txt"), {}), QStringLiteral("无法导入文件"), false},
        {"over 64 MiB", huge, QStringLiteral("无法导入文件"), false},
        {"no permission", locked, QStringLiteral("无法导入文件"), false},
        {"workbook without draws", QStringLiteral(FIXTURES_DIR "/tables/noSheet.xlsx"),
         QStringLiteral("无法导入文件"), false},
        // The library that reads it crashes: the reading ends, not the program.
        {"workbook that crashes its reader", QStringLiteral(FIXTURES_DIR "/tables/crashesReader.xls"),
         QStringLiteral("无法导入文件"), false},
        {"prose",
         writeFile(QStringLiteral("prose.txt"), {QStringLiteral("开奖公告"), QStringLiteral("本期无人中奖")}),
         QStringLiteral("文件中没有读到开奖号码"), false},
        {"a line of 100,000 numbers",
         writeFile(QStringLiteral("wide.txt"), {QStringLiteral("2018004 ") + numbers.join(QLatin1Char(' '))}),
         notThisGameMessage(), true},
        {"another game's draws", writeFile(QStringLiteral("other.txt"), otherGame), notThisGameMessage(),
         true},
    };
    const QStringList before = storedTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (QLatin1String(c.name) == QLatin1String("no permission") && geteuid() == 0)
            continue; // root reads it
        const size_t asked = dialogs().prompts().size();
        std::vector<Step> steps;
        if (c.preview) steps.push_back(onPreview([](frmDaoru& p) { press(p, Qt::Key_Escape); }));
        const PreviewSeen seen = run(importFile(c.path), steps);
        EXPECT_EQ(seen.shown, c.preview);
        if (c.preview) {
            EXPECT_TRUE(seen.notThisGame);
            EXPECT_FALSE(seen.importEnabled);
        }
        const QStringList told = messagesSince(asked);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.front().startsWith(c.message)) << told.front().toStdString();
        // Named once: by the message, not again by the reason.
        if (!c.preview) {
            EXPECT_EQ(told.front().count(QFileInfo(c.path).fileName()), 1) << told.front().toStdString();
        }
        EXPECT_EQ(storedTable(), before);
    }
}

// Every program: the button and the menu item, no accelerator taken twice
// among the window's buttons, and its own text export read back: the draws
// stored read as 已有, and the draws deleted after the export come back as
// they were, or, where the game keeps dates the export does not carry, are
// refused for the missing date.
class ImportEveryProgram : public PerProgram<frmMainImportTest> {};

TEST_P(ImportEveryProgram, OwnTextExportReadsBack) {
    seedBallDraws(QStringLiteral("2018001"), 12, QDate(2018, 1, 1));
    frmMain& w = openWindow();
    EXPECT_EQ(control<QPushButton>(QStringLiteral("cmdDaoru"))->text(), QStringLiteral("导入历史号码(&H)"));
    EXPECT_TRUE(control<QMenu>(QStringLiteral("mnuLsgl"))
                    ->actions()
                    .contains(control<QAction>(QStringLiteral("mnuDaoru"))));
    QStringList letters;
    for (const QPushButton* b : w.findChildren<QPushButton*>()) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("&([A-Z])")).match(b->text());
        if (!m.hasMatch()) continue;
        EXPECT_FALSE(letters.contains(m.captured(1))) << b->text().toStdString() << " takes a letter taken";
        letters << m.captured(1);
    }

    const QStringList all = storedTable();
    QString exported;
    sheet::setDocumentOpener([&](const QUrl& url) {
        exported = url.toLocalFile();
        return true;
    });
    click(control<QPushButton>(QStringLiteral("cmdLsdcTxt")));
    sheet::setDocumentOpener({});
    ASSERT_FALSE(exported.isEmpty());
    ASSERT_TRUE(::deleteLast(w.session().formulaDb().db(), QStringLiteral("3")));
    w.session().refreshHistory();
    const bool dated = keepsDate(game());
    // Enter stores; where nothing would be stored, Esc leaves.
    const PreviewSeen seen =
        run(importFile(exported),
            {onPreview([dated](frmDaoru& p) { press(p, dated ? Qt::Key_Escape : Qt::Key_Return); })});
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.rows, 12);
    if (dated) {
        EXPECT_EQ(seen.counts, QStringLiteral("新 0 期　已有 9 期　冲突 0 期　错误 3 行　跳过 0 行"));
        EXPECT_EQ(storedTable(), all.mid(0, 9));
    } else {
        EXPECT_EQ(seen.counts, QStringLiteral("新 3 期　已有 9 期　冲突 0 期　错误 0 行　跳过 0 行"));
        EXPECT_EQ(storedTable(), all);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ImportEveryProgram, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

} // namespace
