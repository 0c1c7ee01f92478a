// Every window of the programs on the smallest screen they are laid out for,
// 1366 x 768 under a window manager's 20-pixel title bar: each opens with its
// frame inside the screen's available area and can be resized, its grid
// columns hold their texts whole, and the main window's formula grid shows a
// good many formulas, every column of them, and takes the room the window
// gains, however long its formulas.
#include "support/registeredPrograms.h"
#include "formulas/formulaGrid.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_mouse.h"

#include "app/session.h"
#include "evaluation/evalSettings.h"
#include "formulas/formulaStore.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/screenFit.h"
#include "results/ranking.h"
#include "ui/results/frmErrarr.h"
#include "ui/results/frmErrarrLei.h"
#include "ui/search/frmGSGL.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

namespace {

std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A title bar as a window manager adds it once the window shows, and the
// room its icon and buttons take beside the title.
const QMargins kTitleBar(0, 20, 0, 0);
constexpr int kTitleBarButtons = 100;

class WindowsOnScreen : public MainWindowFixture {
protected:
    WindowsOnScreen() { expectFrameAtLeast(kTitleBar); }
    ~WindowsOnScreen() override {
        m_modal.stop();
        expectFrameAtLeast({});
        QGuiApplication::setApplicationDisplayName(QString());
    }
    // The program's caption, which the window manager shows after every
    // other window's title, set as the program sets it; call before the first window.
    void nameProgram() { QGuiApplication::setApplicationDisplayName(game().windowCaption()); }

    // Runs `action` on the next window the main window waits for as soon as
    // it shows: a modal one, or the search window, which is not modal to the
    // main window's close box.
    void onNextModal(std::function<void(QWidget*)> action) {
        m_modal.disconnect();
        m_modal.setInterval(5);
        QObject::connect(&m_modal, &QTimer::timeout, [this, action] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* search = window().findChild<frmGSGL*>(); !w && search && search->isVisible())
                w = search;
            if (w) {
                m_modal.stop();
                action(w);
            }
        });
        m_modal.start();
    }

    // Every column shown is at least as wide as each of its texts and their margins.
    static void expectTextsWhole(FlexGrid* grid) {
        const int rows = std::min(grid->rows(), 200);
        for (int c = 0; c < grid->cols(); ++c) {
            const bool fixed = c < grid->fixedCols();
            const int width = fixed ? grid->verticalHeader()->width() : grid->columnWidth(c);
            // A column that keeps its width cuts long texts on purpose.
            if (width == 0 || (fixed && grid->fixedCols() != 1) || grid->colKeepsWidth(c)) continue;
            for (int r = 0; r < rows; ++r) {
                const QFontMetrics metrics = r < grid->fixedRows() ? grid->horizontalHeader()->fontMetrics()
                                             : fixed               ? grid->verticalHeader()->fontMetrics()
                                                                   : grid->fontMetrics();
                const QString cell = grid->textMatrix(r, c);
                EXPECT_GE(width, metrics.horizontalAdvance(cell) + 6)
                    << grid->objectName().toStdString() << " cell " << r << "," << c << " "
                    << cell.toStdString();
            }
        }
    }

    // The title whole in a bold title font, with the program's caption after
    // it as the window manager shows it, and room for the bar's buttons.
    static void expectTitleWhole(const QWidget* w) {
        QString shown = w->windowTitle();
        const QString caption = QGuiApplication::applicationDisplayName();
        if (!shown.endsWith(caption)) shown += QStringLiteral(" \u2014 ") + caption;
        QFont bold = w->font();
        bold.setBold(true);
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(shown) + kTitleBarButtons, w->width())
            << shown.toStdString();
    }

    // The frame, title bar included, inside the screen's available area;
    // resizable; title and grids whole.
    static void expectOnScreen(QWidget* w) {
        SCOPED_TRACE(w->objectName().toStdString());
        QApplication::processEvents();
        const QRect area = w->screen()->availableGeometry();
        const QMargins frame = expectedFrame(w);
        EXPECT_GE(frame.top(), kTitleBar.top());
        const QRect outer = w->geometry().marginsAdded(frame);
        EXPECT_TRUE(area.contains(outer)) << text(outer) << " outside " << text(area);
        EXPECT_NE(w->minimumSize(), w->maximumSize()) << "not resizable";
        expectTitleWhole(w);
        for (FlexGrid* g : w->findChildren<FlexGrid*>())
            if (g->isVisible()) expectTextsWhole(g);
    }

    void calculate() { click(control<QPushButton>(QStringLiteral("Command23"))); }
    // The best-formula settings, themselves on screen, confirmed.
    void confirmSettingsOnScreen() {
        onNextModal([](QWidget* w) {
            expectOnScreen(w);
            w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
    }
    // The modal window the next click opens, checked, then closed.
    void checkNextModal() {
        onNextModal([this](QWidget* w) {
            expectOnScreen(w);
            ++m_modalsChecked;
            w->close();
        });
    }

    int m_modalsChecked = 0;

private:
    QTimer m_modal;
};

using EveryWindow = PerProgram<WindowsOnScreen>;

TEST_P(EveryWindow, OpensInsideA1366x768Screen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
    nameProgram();
    seedDraws(QStringLiteral("2016001"), 60);
    const QString table = game().kindTable(game().startPosition, game().startPlay == 0);
    for (int i = 0; i < 20; ++i)
        seedFormula(table, true, QStringLiteral("L1A*%1+L2A*%2").arg(i + 1).arg(i % 3));
    frmMain& w = openWindow();
    expectOnScreen(&w);

    // At its default size the formula grid shows a good many rows and every column.
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    const int firstShown = formulas->rowAt(0);
    const int lastShown = formulas->rowAt(formulas->viewport()->height() - 1);
    EXPECT_GT(lastShown - firstShown + 1, 10) << "formula rows in view";
    EXPECT_LE(formulas->fullWidth(), formulas->width()) << "every formula column in view";

    // It grows with the window.
    const QSize defaultSize = w.size();
    w.resize(w.size() - QSize(200, 150));
    QApplication::processEvents();
    const QSize smaller = formulas->size();
    w.resize(defaultSize);
    QApplication::processEvents();
    EXPECT_GT(formulas->width(), smaller.width());
    EXPECT_GT(formulas->height(), smaller.height());

    // The windows placed over the main window come inside the screen wherever it stands.
    w.resize(w.minimumSizeHint().width(), 550);
    QApplication::processEvents();
    const QRect area = w.screen()->availableGeometry();
    w.move(area.right() + 1 - w.frameGeometry().width(), area.bottom() + 1 - w.frameGeometry().height());

    click(control<QPushButton>(QStringLiteral("Command4"))); // the parameter window
    clickCell(formulas, 1, 2, Qt::RightButton);
    if (auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuMang")); menu && menu->isVisible()) menu->close();
    control<QAction>(QStringLiteral("mnuCulate"))->trigger(); // the calculation steps
    dialogs().answer(dlg::Answer::OK);
    click(control<QPushButton>(QStringLiteral("Command12"))); // the past-results list
    confirmSettingsOnScreen();
    calculate(); // the ranking of the best formulas
    click(control<QRadioButton>(QStringLiteral("Option6(1)")));
    calculate(); // the ranking of the chosen formulas, with its detailed list
    QWidget* ranking = w.findChild<frmErrarrLei*>();
    if (!ranking) ranking = w.findChild<frmErrarr*>();
    ASSERT_NE(ranking, nullptr);
    checkNextModal();
    click(ranking->findChild<QPushButton*>(QStringLiteral("Command2")));
    checkNextModal();
    click(control<QPushButton>(QStringLiteral("Command7"))); // the formula filter
    checkNextModal();
    click(control<QPushButton>(QStringLiteral("Command22"))); // the formula search
    EXPECT_EQ(m_modalsChecked, 3);
    for (const char* item : {"mnuZoushi", "mnuYilou", "mnuCanshuZs"}) // the trend windows
        control<QAction>(QString::fromLatin1(item))->trigger();
    QStringList expected{"frmCanshuZs", "frmErrarrLei", "frmGsbz", "frmLslb",
                         "frmMain",     "frmShuoming",  "frmYilou", "frmZoushi"};
    // A group kind's ranking has a window of its own, unless its votes stand
    // at the kind's position in the ranking window.
    for (int k = 1; k <= game().kindOptions(); ++k) {
        if (!game().kindOf(k, false)) continue;
        click(control<QRadioButton>(QStringLiteral("optXing(%1)").arg(k)));
        click(control<QRadioButton>(QStringLiteral("opTDG(1)")));
        calculate();
        if (!rankingShowOf(game(), false).byPosition) expected << QStringLiteral("frmErrarr");
        break;
    }

    QStringList shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || qobject_cast<QMenu*>(top)) continue;
        shown << top->objectName();
        expectOnScreen(top);
    }
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}
// The calculation steps, the formula filter, the formula search, the
// best-formula settings, the detailed list and the trend windows open
// centred over the main window, wherever it stands, frame and all, and
// inside the screen where centring would take them out of it.
using WindowsOverTheMainWindow = WindowsOnScreen;

TEST_F(WindowsOverTheMainWindow, OpenCentredOnItInsideTheScreen) {
    useProgram("tarvik");
    seedDraws(QStringLiteral("2016001"), 60);
    for (int i = 0; i < 5; ++i)
        seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A+%1").arg(i));
    frmMain& w = openWindow();
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    const QRect area = w.screen()->availableGeometry();
    w.resize(w.minimumSizeHint().width(), 550);
    QApplication::processEvents();
    // Off the screen's centre, with room around it for each window centred.
    w.move(QPoint(760, 420) - w.frameGeometry().center() + w.pos());
    QApplication::processEvents();
    const QPoint centre = w.frameGeometry().center();
    ASSERT_NE(centre, area.center());

    std::map<std::string, QRect> opened; // each window's frame as it opened
    auto note = [&opened](QWidget* window) {
        QApplication::processEvents();
        opened[window->objectName().toStdString()] = window->geometry().marginsAdded(expectedFrame(window));
    };
    auto open = [&] {
        clickCell(formulas, 1, 2, Qt::RightButton);
        if (auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuMang")); menu && menu->isVisible())
            menu->close();
        control<QAction>(QStringLiteral("mnuCulate"))->trigger();
        if (auto* steps = w.findChild<QWidget*>(QStringLiteral("frmGsbz"))) {
            note(steps);
            steps->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        onNextModal([&](QWidget* filter) {
            note(filter);
            filter->close();
        });
        click(control<QPushButton>(QStringLiteral("Command7")));
        onNextModal([&](QWidget* search) {
            note(search);
            search->close();
        });
        click(control<QPushButton>(QStringLiteral("Command22")));
        // The ranking of the best formulas asks for their settings first.
        click(control<QRadioButton>(QStringLiteral("Option6(0)")));
        onNextModal([&](QWidget* settings) {
            note(settings);
            settings->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
        calculate();
        if (auto* best = w.findChild<frmErrarrLei*>()) best->close();
        if (auto* best = w.findChild<frmErrarr*>()) best->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        click(control<QRadioButton>(QStringLiteral("Option6(1)")));
        calculate();
        QWidget* ranking = w.findChild<frmErrarrLei*>();
        if (!ranking) ranking = w.findChild<frmErrarr*>();
        ASSERT_NE(ranking, nullptr);
        // The ranking window is moved aside: the list still opens over the main window.
        ranking->move(area.topLeft());
        onNextModal([&](QWidget* list) {
            note(list);
            list->close();
        });
        click(ranking->findChild<QPushButton*>(QStringLiteral("Command2")));
        ranking->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A trend window, modeless.
        control<QAction>(QStringLiteral("mnuCanshuZs"))->trigger();
        if (auto* course = w.findChild<QWidget*>(QStringLiteral("frmCanshuZs"))) {
            note(course);
            course->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    open();
    ASSERT_EQ(opened.size(), 6u);
    for (const auto& [name, frame] : opened) {
        SCOPED_TRACE(name);
        // A window as tall as the screen (the search) is centred across only.
        const QPoint off = frame.center() - centre;
        EXPECT_LE(std::abs(off.x()), 1) << text(frame);
        if (frame.height() < area.height()) {
            EXPECT_LE(std::abs(off.y()), 1) << text(frame);
        }
        EXPECT_TRUE(area.contains(frame)) << text(frame);
    }

    // The past-results list is centred on the screen instead.
    dialogs().answer(dlg::Answer::OK);
    click(control<QPushButton>(QStringLiteral("Command12")));
    QWidget* list = w.findChild<QWidget*>(QStringLiteral("frmLslb"));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    const QRect listFrame = list->geometry().marginsAdded(expectedFrame(list));
    EXPECT_LE((listFrame.center() - area.center()).manhattanLength(), 1) << text(listFrame);
    EXPECT_TRUE(area.contains(listFrame)) << text(listFrame);
    list->close();

    // Against the screen's bottom right corner: inside the screen.
    w.move(area.bottomRight() - QPoint(w.frameGeometry().width(), w.frameGeometry().height()) + QPoint(1, 1));
    QApplication::processEvents();
    opened.clear();
    open();
    ASSERT_EQ(opened.size(), 6u);
    for (const auto& [name, frame] : opened)
        EXPECT_TRUE(area.contains(frame)) << name << " " << text(frame);
}

// After a store of 30,000 long formulas the 公式 column keeps its width,
// giving up only what the statistics need to stay in the grid's view, and
// cuts them, showing each whole in its tool tip; the newest is whole in view.
TEST_P(EveryWindow, StatisticsStayInViewAfterALargeStore) {
    nameProgram();
    // Enough draws for weighted rates of many digits.
    seedDraws(QStringLiteral("2016001"), 1000);
    frmMain& w = openWindow();
    expectOnScreen(&w);
    Session& session = w.session();
    std::vector<FormulaRecord> found(30000);
    for (int i = 0; i < int(found.size()); ++i) {
        QString code = QStringLiteral("L1A*%1").arg(i + 1);
        for (int term = 0; term < 24; ++term)
            code += QStringLiteral("+L2A*%1").arg(term + 2);
        found[size_t(i)].bolKill = session.killMode();
        found[size_t(i)].gongshi = code;
        found[size_t(i)].gongshiCN = code;
    }
    QString error;
    ASSERT_TRUE(FormulaStore(session.formulaDb().db(), game()).appendAll(session.kind().table, found).has_value())
        << error.toStdString();
    session.refreshAll();
    QApplication::processEvents();

    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    ASSERT_EQ(formulas->rows(), 30001);
    EXPECT_TRUE(
        formulas->viewport()->rect().contains(formulas->visualRect(formulas->gridModel()->index(30000, 1))));
    // The 公式 column as wide as set, or given up in part to the statistics.
    const int formulaPx = game().formulaGridWidths[1] / FlexGridModel::TwipsPerPixel;
    EXPECT_LE(formulas->columnWidth(1), formulaPx);
    EXPECT_GE(formulas->columnWidth(1), formulaPx / 2);
    for (int c = formulagrid::kRateCol; c <= formulagrid::kLastHitCol; ++c) {
        EXPECT_GE(formulas->columnViewportPosition(c), 0) << c;
        EXPECT_LE(formulas->columnViewportPosition(c) + formulas->columnWidth(c),
                  formulas->viewport()->width())
            << formulas->textMatrix(0, c).toStdString();
    }

    // A formula in view is cut and shown whole in its tool tip.
    const int last = formulas->topRow();
    const QString whole = formulas->textMatrix(last, 1);
    EXPECT_EQ(formulas->cutText(last, 1), whole);
    EXPECT_EQ(cellToolTip(formulas, last, 1), whole);
}

// Esc, pressed on the control that has the focus, closes every window but
// the main one: the modeless windows beside it, and the modal ones as soon as
// they show, the history import's preview too.
TEST_P(EveryWindow, EscClosesEveryWindowButTheMainOne) {
    seedDraws(QStringLiteral("2016001"), 60);
    const QString table = game().kindTable(game().startPosition, game().startPlay == 0);
    for (int i = 0; i < 5; ++i)
        seedFormula(table, true, QStringLiteral("L1A*%1+L2A").arg(i + 1));
    frmMain& w = openWindow();
    QStringList closed;
    auto escape = [&closed](QWidget* shown) {
        ASSERT_TRUE(shown && shown->isVisible());
        const QString name = shown->objectName();
        const QPointer<QWidget> alive = shown;
        shown->activateWindow();
        QApplication::processEvents();
        QWidget* focus = shown->focusWidget() ? shown->focusWidget() : shown;
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (alive && alive->isVisible())
            ADD_FAILURE() << name.toStdString() << " stayed open after Esc on "
                          << focus->metaObject()->className();
        else
            closed << name;
    };
    auto escapeNextModal = [&] { onNextModal([&](QWidget* shown) { escape(shown); }); };
    QStringList expected;

    click(control<QPushButton>(QStringLiteral("Command4"))); // the parameter window
    escape(w.findChild<QWidget*>(QStringLiteral("frmShuoming")));
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    clickCell(formulas, 1, 2, Qt::RightButton);
    if (auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuMang")); menu && menu->isVisible()) menu->close();
    control<QAction>(QStringLiteral("mnuCulate"))->trigger(); // the calculation steps
    escape(w.findChild<QWidget*>(QStringLiteral("frmGsbz")));
    dialogs().answer(dlg::Answer::OK);
    click(control<QPushButton>(QStringLiteral("Command12"))); // the past-results list
    escape(w.findChild<QWidget*>(QStringLiteral("frmLslb")));
    expected += QStringList{"frmShuoming", "frmGsbz", "frmLslb"};

    click(control<QRadioButton>(QStringLiteral("Option6(0)")));
    escapeNextModal();
    calculate(); // the best formulas' settings, left with Esc
    click(control<QRadioButton>(QStringLiteral("Option6(1)")));
    calculate(); // the ranking of the chosen formulas
    QWidget* ranking = w.findChild<frmErrarrLei*>();
    if (!ranking) ranking = w.findChild<frmErrarr*>();
    ASSERT_NE(ranking, nullptr);
    escapeNextModal();
    click(ranking->findChild<QPushButton*>(QStringLiteral("Command2"))); // its detailed list
    expected += QStringList{"frmGsCsArr", "frmXxlb", ranking->objectName()};
    escape(ranking);
    escapeNextModal();
    click(control<QPushButton>(QStringLiteral("Command7"))); // the formula filter
    escapeNextModal();
    click(control<QPushButton>(QStringLiteral("Command22"))); // the formula search
    expected += QStringList{"frmGSGuolv", "frmGSGL"};
    for (const auto& [item, name] : {std::pair{"mnuZoushi", "frmZoushi"}, std::pair{"mnuYilou", "frmYilou"},
                                     std::pair{"mnuCanshuZs", "frmCanshuZs"}}) {
        control<QAction>(QString::fromLatin1(item))->trigger();
        escape(w.findChild<QWidget*>(QString::fromLatin1(name)));
        expected << QString::fromLatin1(name);
    }
    // A group kind's ranking: a window of its own, or the ranking window again.
    for (int k = 1; k <= game().kindOptions(); ++k) {
        if (!game().kindOf(k, false)) continue;
        click(control<QRadioButton>(QStringLiteral("optXing(%1)").arg(k)));
        click(control<QRadioButton>(QStringLiteral("opTDG(1)")));
        calculate();
        for (QWidget* shown : {static_cast<QWidget*>(w.findChild<frmErrarr*>()),
                               static_cast<QWidget*>(w.findChild<frmErrarrLei*>())}) {
            if (!shown || !shown->isVisible()) continue;
            expected << shown->objectName();
            escape(shown);
        }
        break;
    }
    if (game().lookbackItems > kIssueRangeChoice) {
        control<QAction>(QStringLiteral("mnuQs(%1)").arg(kIssueRangeChoice))->trigger(); // 检索范围
        escape(w.findChild<QWidget*>(QStringLiteral("frmXhfw")));
        expected << "frmXhfw";
    }

    // The history import's preview, shown once the file is read.
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("draws.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2016061,2016-03-01,1,2,3,4,5,6,7\n");
    }
    QTimer preview;
    QObject::connect(&preview, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || shown->objectName() != QLatin1String("frmDaoru") || !shown->isVisible()) return;
        preview.stop();
        escape(shown);
    });
    preview.start(5);
    dialogs().chooseFile(file);
    click(control<QPushButton>(QStringLiteral("cmdDaoru")));
    preview.stop();
    expected << "frmDaoru";

    EXPECT_EQ(closed.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    QStringList open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<QMenu*>(top)) open << top->objectName();
    EXPECT_EQ(open.join(QLatin1Char(' ')).toStdString(), "frmMain");
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryWindow, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

} // namespace
