// The session without a window: the refresh chains and the signals the
// windows follow, DirectPlay apart from the kind, and reloads of a history
// that grew, shrank or cannot be read.
#include "app/session.h"

#include "evaluation/verify.h"
#include "games/registry.h"
#include "history/derive.h"
#include "history/entry.h"
#include "platform/database.h"
#include "platform/settings.h"
#include "support/formulaRows.h"
#include "support/tempProgram.h"
#include "support/tempSettings.h"
#include "support/testHistory.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives a Session over a temporary database and checks two things after each call: the order of
// the signals it emits, gathered in `heard`, and the state it then holds. The fixture stores draws
// and three formulas first, opens the folder as the session's own FormulaDb and connects its
// recorders last. Tests change the tables behind the session's back through `program.db()`, so a
// change counts for the session only after a refresh or verification. Expected statistics come
// from a separate verification over freshly loaded draws. The game switch at the end uses no
// fixture, since it needs a profile with two games.
class SessionTest : public ::testing::Test {
protected:
    const GameProfile& p = tarvikProfile();
    const QString table = QStringLiteral("Gongshi1D"); // the start kind's

    void SetUp() override {
        ASSERT_TRUE(settings.isValid());
        // Draws and formulas are stored before the session opens the folder. The three formulas
        // take the numbers 1 to 3 in this order, which later tests count on: the next one added
        // becomes 4.
        seedDraws(40);
        for (const char* gongshi : {"L7A", "L7A+3", "L1A*L2A"})
            appendFormula(program.db(), p, table, true, QString::fromLatin1(gongshi));
        auto formulaDb = FormulaDb::open(program.folder(), p);
        ASSERT_TRUE(formulaDb) << formulaDb.error().toStdString();
        session = std::make_unique<Session>(p, std::move(*formulaDb));
        ASSERT_EQ(session->kind().table, table);
        // Makes a slot that only records a name. The inner lambda takes no arguments, which Qt
        // accepts for signals that carry some. It keeps the bare pointer, so `name` must be a
        // string literal.
        const auto note = [this](const char* name) {
            return [this, name] { heard << QString::fromLatin1(name); };
        };
        QObject::connect(session.get(), &Session::kindChanged, note("kind"));
        QObject::connect(session.get(), &Session::formulasListed, note("listed"));
        // Emitted for a failed reload as well as a good one; an empty error means the history was
        // read. Each emission overwrites `reloadError`, so it tells of the last reload only.
        QObject::connect(session.get(), &Session::historyReloaded, [this](const QString& error) {
            heard << QStringLiteral("reloaded");
            reloadError = error;
        });
        QObject::connect(session.get(), &Session::verified, [this](EvaluationRun& run) {
            heard << QStringLiteral("verified");
            verifiedRows = int(run.formulas.size());
        });
        QObject::connect(session.get(), &Session::formulasRenumbered,
                         [this](const QString& t, const QHash<int, int>& r) {
                             heard << QStringLiteral("renumbered");
                             renumbered = r;
                             renumberedTable = t;
                         });
        QObject::connect(session.get(), &Session::statisticsNotWritten, note("notWritten"));
    }

    // Appends `count` draws after those stored, one day apart.
    void seedDraws(int count) {
        // Numbering goes on from the count of stored draws, so the stored issues must run from
        // 2016001 without a gap, or an issue would be given twice. With 40 stored, the next is n =
        // 40: issue 2016041, dated 10 February 2016.
        const History stored = History::load(program.db(), p).value();
        std::vector<int> prev = stored.lastDraw();
        std::vector<StoredDraw> draws;
        for (int n = stored.count(); n < stored.count() + count; ++n) {
            // The three-digit padding keeps the text order of the issues equal to their order in
            // time, which the DELETE by `strQQH >` needs.
            const QString issue = QStringLiteral("2016%1").arg(n + 1, 3, 10, QLatin1Char('0'));
            std::vector<int> digits;
            for (int i = 0; i < p.positions; ++i)
                digits.push_back((n * (i + 3) + i * 7) % 10);
            // Fixed digits that vary by draw and position, the same at each run: n = 1 begins 3,
            // 1, 9 (3 + 0, 4 + 7, 5 + 14, each modulo 10).
            const QDate date = QDate(2016, 1, 1).addDays(n);
            draws.push_back({issue, p.procedures.deriveDraw(p, digits, prev, issue,
                                                            {date.year(), date.month(), date.day()})});
        }
        const Expected<> appended = appendDraws(program.db(), p, draws);
        // A failed ASSERT leaves only this helper; the calling test runs on, with the failure
        // recorded.
        ASSERT_TRUE(appended) << appended.error().toStdString();
    }

    // What a verification from scratch over the stored draws gives.
    FormulaState freshStatistics() {
        // The history and the column cache are built anew at each call, so nothing the session
        // kept from earlier draws can enter the expected values. The options are the session's
        // own, so that both sides judge the same window.
        const History history = History::load(program.db(), p).value();
        FormulaCache cache(makeColumnIndex(p.historyColumns()));
        FormulaState state;
        verifyTable(p, history, cache, FormulaStore(program.db(), p).modeFormulas(table, true).value(), table, true,
                    session->verifyOptions(), state);
        return state;
    }

    TempSettings settings; // first: the session reads its settings there
    TempProgram program{p};
    // Declared after `settings` and `program`, so it is destroyed before them and closes its
    // database while the folder still exists.
    std::unique_ptr<Session> session;
    QStringList heard;
    QString reloadError;
    // -1 means that no verification has been heard yet, which 0 could not tell from one over an
    // empty table.
    int verifiedRows = -1;
    QHash<int, int> renumbered;
    QString renumberedTable;
};

TEST_F(SessionTest, ChainsRunTheirStepsInOrder) {
    // The cases run on one session, so their order matters: the checks after the loop expect the
    // kind set by the third case to survive the look-back change. The lists are compared whole, so
    // a signal too many fails as well as a missing one.
    const struct {
        const char* name;
        std::function<void(Session&)> change;
        QStringList expected;
    } cases[] = {
        {"history", [](Session& s) { s.refreshHistory(); }, {"reloaded", "verified"}},
        {"library", [](Session& s) { s.refreshAll(); }, {"listed", "reloaded", "verified"}},
        {"kind", [](Session& s) { s.setKind(2, true); }, {"kind", "listed", "reloaded", "verified"}},
        {"look-back", [](Session& s) { s.setLookback(1); }, {"verified"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        c.change(*session);
        EXPECT_EQ(heard, c.expected);
    }
    // One verification for each chain: the library and kind chains must not verify once per step.
    EXPECT_EQ(session->verificationCount(), 4);
    EXPECT_EQ(session->evalTable(), p.kindTable(2, true));
    // The argument of `setLookback` is a choice, not a number of periods: choice 1 gives 100
    // periods.
    EXPECT_EQ(session->settings().lookbackPeriods, 100);
}

// The kind's play belongs to the kind; DirectPlay changes only when set.
TEST_F(SessionTest, DirectPlayStaysApartFromTheKind) {
    EXPECT_EQ(session->directPlay(), p.startPlay == 0);
    session->setDirectPlay(false);
    EXPECT_EQ(session->kind().table, table);

    // -
    session->setKind(1, false); // the first position has only the direct play
    EXPECT_TRUE(session->kind().direct);
    EXPECT_FALSE(session->directPlay());

    session->setDirectPlay(true);
    session->setKind(3, false);
    EXPECT_EQ(session->kind().table, p.kindTable(3, false));
    // The reverse of the case above: there the kind was direct with DirectPlay off, here
    // DirectPlay is on with a kind that is not direct.
    EXPECT_FALSE(session->kind().direct);
    EXPECT_TRUE(session->directPlay());
}

// A typed formula goes to the end of its table, chosen, and is found among
// the current formulas by its number; a typed draw's boxes are its numbers.
TEST_F(SessionTest, TypedFormulaAndDrawAreStored) {
    const Expected<> added =
        session->addFormula({table, {.bolKill = true, .gongshi = "L2A+1", .gongshiCN = "x"}});
    ASSERT_TRUE(added) << added.error().toStdString();
    EXPECT_EQ(formulaRows(program.db(), p, table).back(), (FormulaRow{true, "L2A+1", "x", 4}));
    // No refresh has run since the formula was added, so `addFormula` itself must bring the
    // session's choice and its current formulas up to date.
    EXPECT_TRUE(session->formulaState().isSelected(table, 4));
    const std::optional<FormulaRecord> found = session->currentFormula(4);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->gongshi, QStringLiteral("L2A+1"));
    EXPECT_FALSE(session->currentFormula(5));

    session->refreshHistory();
    // Continues the seeded draws, with the issue and date that `seedDraws` would give the 41st.
    // One text is passed for each of the seven positions.
    const Expected<> stored =
        session->appendDraw("2016041", QDate(2016, 2, 10), {"1", "2", "3", "4", "5", "6", "7"});
    ASSERT_TRUE(stored) << stored.error().toStdString();
    session->refreshHistory();
    EXPECT_EQ(session->historyByIssue().issues().last(), QStringLiteral("2016041"));
    EXPECT_EQ(session->prevDraw(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Every verification after a reload reads the history then held, never the
// one it replaced.
TEST_F(SessionTest, ReloadedHistoryIsVerifiedAfresh) {
    session->refreshAll();
    // The second case builds on the first: 40 + 300 = 340 draws, then the delete leaves 2016001 to
    // 2016025, 25 draws. Growing and shrinking both matter, because columns computed for the old
    // length would be wrong in either direction.
    const struct {
        const char* name;
        std::function<void()> change;
        int draws;
    } cases[] = {
        {"grown", [this] { seedDraws(300); }, 340},
        {"shrunk",
         [this] {
             ASSERT_TRUE(program.db().exec(QStringLiteral("DELETE FROM Lishi WHERE strQQH > '2016025'")));
         },
         25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        session->refreshHistory();
        ASSERT_EQ(session->historyByIssue().count(), c.draws);
        EXPECT_EQ(session->prevDraw(), History::load(program.db(), p).value().lastDraw());
        EXPECT_EQ(verifiedRows, 3);
        // Computed inside the loop, after the change, so each case is compared with the draws it
        // left.
        const FormulaState fresh = freshStatistics();
        for (int idx = 1; idx <= 3; ++idx) {
            SCOPED_TRACE(idx);
            const FormulaStats* held = session->formulaState().stats(table, true, idx);
            const FormulaStats* expected = fresh.stats(table, true, idx);
            // Stops before the pointers are used: `stats` gives a null pointer when it has nothing
            // for a formula.
            ASSERT_TRUE(held && expected);
            EXPECT_EQ(held->hitWeight, expected->hitWeight);
            EXPECT_EQ(held->maxMissRun, expected->maxMissRun);
            EXPECT_EQ(held->lastHitRun, expected->lastHitRun);
            EXPECT_EQ(session->formulaState().calcValue(table, true, idx), fresh.calcValue(table, true, idx));
        }
    }
}

TEST_F(SessionTest, UnreadableHistoryIsKeptAndNotVerified) {
    session->refreshAll();
    // Renaming the table makes the load fail but keeps its rows, so the same history can be
    // brought back below.
    ASSERT_TRUE(program.db().exec(QStringLiteral("ALTER TABLE Lishi RENAME TO LishiAway")));
    heard.clear();
    session->refreshHistory();
    EXPECT_EQ(heard, QStringList{QStringLiteral("reloaded")});
    EXPECT_FALSE(reloadError.isEmpty());
    EXPECT_FALSE(session->historyReadable());
    // The 40 draws of the last good load stay held, and the count of 1 is the verification of the
    // first `refreshAll`: the chain stops after the failed reload.
    EXPECT_EQ(session->historyByIssue().count(), 40);
    EXPECT_EQ(session->verificationCount(), 1);

    ASSERT_TRUE(program.db().exec(QStringLiteral("ALTER TABLE LishiAway RENAME TO Lishi")));
    session->refreshHistory();
    EXPECT_TRUE(reloadError.isEmpty());
    EXPECT_EQ(session->verificationCount(), 2);
}

// The write-back's outcome reaches the windows: new numbers for the listed
// formulas, or the failure they must show.
TEST_F(SessionTest, WriteBackReportsRenumberingAndFailure) {
    // Leaves the numbers 2 and 3, a gap the write-back closes by moving 2 to 1 and 3 to 2. `heard`
    // needs no clearing here, since nothing was signalled since SetUp.
    ASSERT_TRUE(program.db().exec(QStringLiteral("DELETE FROM Gongshi1D WHERE idx = 1")));
    session->refreshAll();
    EXPECT_EQ(heard, (QStringList{"listed", "reloaded", "verified", "renumbered"}));
    EXPECT_EQ(renumberedTable, table);
    EXPECT_EQ(renumbered, (QHash<int, int>{{2, 1}, {3, 2}}));

    // The trigger aborts every UPDATE of the table, so a verification that wrote anything would be
    // heard as "notWritten".
    ASSERT_TRUE(program.db().exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Gongshi1D BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    heard.clear();
    session->verify();
    EXPECT_EQ(heard, QStringList{"verified"}) << "statistics already stored are not written again";

    // The trigger must go first, or it would refuse this UPDATE too. The -1 makes the stored
    // statistics differ from the computed ones, so the next verification has something to write
    // and meets the trigger put back.
    ASSERT_TRUE(program.db().exec(QStringLiteral("DROP TRIGGER refuse; UPDATE Gongshi1D SET intGsErrCon = -1; "
                                                 "CREATE TRIGGER refuse BEFORE UPDATE ON Gongshi1D BEGIN "
                                                 "SELECT RAISE(ABORT, 'refused'); END")));
    heard.clear();
    session->verify();
    EXPECT_EQ(heard, (QStringList{"verified", "notWritten"}));
}

} // namespace

namespace {

TEST_F(SessionTest, IssueIntervalInForceIsTheWindow) {
    session->refreshHistory();
    // Without weighting each draw counts 1, so the total weight is the number of draws in the
    // window: 2016031 to 2016040 gives 10.
    session->settings().weightedAccuracy = false;
    session->settings().issueRange = {2016031, 2016040};
    qint64 totalWeight = -1;
    // Added beside the fixture's own recorder. `totalWeight` is captured by reference, so no
    // verification may run once the test body has ended.
    QObject::connect(session.get(), &Session::verified,
                     [&](EvaluationRun& run) { totalWeight = run.totalWeight; });
    // The interval set above has no effect until this switch is on, and settings changed in place
    // are taken up by the next `verify`.
    session->settings().useIssueRange = true;
    ASSERT_TRUE(session->verify());
    EXPECT_EQ(totalWeight, 10) << "both ends included";
    session->settings().useIssueRange = false;
    session->settings().lookbackPeriods = 5;
    ASSERT_TRUE(session->verify());
    EXPECT_EQ(totalWeight, 5) << "the look-back again once the interval is off";
}

// Kosmar's other official game: its own database in place of the first
// one, nothing held of the first one's formulas, its code stored; a
// database that cannot be opened changes nothing.
TEST(SessionGames, SwitchOpensTheOtherGamesDatabaseOrChangesNothing) {
    TempSettings settings;
    ASSERT_TRUE(settings.isValid());
    const GameProfile& p = kosmarProfile();
    TempProgram program(p);
    ASSERT_TRUE(appendTestDraws(program.db(), p, {TestDraw({1, 2, 3}, "2016001"), TestDraw({4, 5, 6})}));
    appendFormula(program.db(), p, QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A"));
    auto formulaDb = FormulaDb::open(program.folder(), p);
    ASSERT_TRUE(formulaDb) << formulaDb.error().toStdString();
    Session session(p, std::move(*formulaDb));
    QStringList heard;
    QObject::connect(&session, &Session::gameSwitched, [&] { heard << QStringLiteral("switched"); });
    QObject::connect(&session, &Session::formulasListed, [&](const std::vector<FormulaRecord>& f) {
        heard << QStringLiteral("listed %1").arg(f.size());
    });
    session.refreshAll();
    ASSERT_EQ(session.historyByIssue().count(), 2);
    // A formula is chosen until the user unchooses it.
    session.formulaState().setSelected(QStringLiteral("Gongshi1D"), 1, false);
    const QString storedCode = QStringLiteral("53");
    // Reads the store at each call, so the checks see what is stored at that moment and not an
    // earlier copy.
    const auto gsZl = [&] { return session.store().text(kIniSetting, QStringLiteral("GsZl"), QString()); };
    ASSERT_EQ(gsZl(), storedCode);

    const QString foreign = QDir(program.folder()).filePath(QStringLiteral("formulaP3.mdb"));
    {
        // 4096 bytes of 'x' under the second game's file name are no database, so opening it must
        // fail. The block closes the file, and so writes it out, before the switch tries it.
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    heard.clear();
    const Expected<> refused = session.switchGame(1);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QStringLiteral("formulaP3.mdb"))) << refused.error().toStdString();
    // The refusal must leave every part as it was: the game served, the stored code, the settings
    // in memory, the draws, the unchosen formula, and no signal sent. A switch that changed any of
    // these before the new database had opened would fail here.
    EXPECT_EQ(session.servedGame(), 0);
    EXPECT_EQ(gsZl(), storedCode);
    EXPECT_EQ(session.settings().lotteryKind, 53);
    EXPECT_EQ(session.historyByIssue().count(), 2);
    EXPECT_FALSE(session.formulaState().isSelected(QStringLiteral("Gongshi1D"), 1));
    EXPECT_EQ(heard, QStringList());

    ASSERT_TRUE(QFile::remove(foreign));
    // With the foreign file gone, the switch creates the second game's database, which explains
    // the empty history and the previous draw of three zeros.
    ASSERT_TRUE(session.switchGame(1));
    EXPECT_EQ(session.servedGame(), 1);
    EXPECT_EQ(gsZl(), QStringLiteral("3"));
    EXPECT_EQ(session.settings().lotteryKind, 3);
    EXPECT_EQ(session.historyByIssue().count(), 0);
    EXPECT_EQ(session.prevDraw(), (std::vector<int>{0, 0, 0}));
    // Formula 1 was unchosen in the first game. It reads as chosen again because the state starts
    // afresh, though the new database holds no formula.
    EXPECT_TRUE(session.formulaState().isSelected(QStringLiteral("Gongshi1D"), 1));
    EXPECT_EQ(heard, (QStringList{"switched", "listed 0"}));

    // Going back opens the first game's file again: its two draws and its formula were left in
    // place by the switch away.
    ASSERT_TRUE(session.switchGame(0));
    EXPECT_EQ(session.historyByIssue().count(), 2);
    EXPECT_EQ(session.prevDraw(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(session.currentFormulas().size(), 1u);
}

} // namespace
