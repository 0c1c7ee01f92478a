// Appending many formulas at once: the batch's idx follow the largest stored
// one, and a batch the table cannot take whole leaves the tables as they were,
// inside a transaction of its own or of the caller's.
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "support/tempProgram.h"
#include "support/formulaRows.h"

#include <gtest/gtest.h>

namespace {

// These tests drive the formula store against the database of a temporary program. Starting rows
// and failures are planted with raw SQL, then the store's appends and reads are called, and the
// outcome is compared as rows of one table or as a dump of the formula tables. A dump taken before
// a refused append must equal the one taken after it, which is how a complete undo is shown. Most
// cases also look at whether a transaction is still open, since the store shares its connection
// with the test.
const QString kTable = QStringLiteral("Gongshi1D");

// Both texts get the same string, so an expected row simply repeats it. idx is left unset because
// the append numbers the rows itself.
FormulaRecord formula(const QString& gongshi, bool kill = true) {
    FormulaRecord f;
    f.bolKill = kill;
    f.gongshi = gongshi;
    f.gongshiCN = gongshi;
    return f;
}

class FormulaStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.ok()); }

    std::vector<FormulaRow> rows() { return formulaRows(program.db(), p, kTable); }
    QString dump() { return dumpFormulaTables(program.db(), p); }
    // `count` rows of kTable with the given idx, written straight to the table.
    void fill(int count, int idx) {
        // Every row gets the same idx, so the row count and the largest idx can be set
        // independently. The recursion emits its first row before testing the limit: a count of 0
        // would still insert one row, so callers must skip the call then.
        db::Statement q = program.db().prepare(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO %1 (bolKill, gongshi, gongshiCN, idx) SELECT 1, 'L7A', 'L7A', ? FROM n")
                .arg(kTable));
        q.bind(1, count);
        q.bind(2, idx);
        ASSERT_TRUE(q.exec()) << q.error().toStdString();
    }
    // Refuses to store any formula whose expression is "bad".
    void refuseBad() {
        // ABORT undoes the failing INSERT but leaves an open transaction and its earlier rows in
        // place, so taking back the rest of a batch is left to the store.
        ASSERT_TRUE(program.db().exec(
            QStringLiteral("CREATE TRIGGER refuseBad BEFORE INSERT ON Gongshi1D WHEN NEW.gongshi = 'bad' "
                           "BEGIN SELECT RAISE(ABORT, 'bad formula'); END")));
    }

    // Declaration order matters: the program is built from the profile, and the store from the
    // program's database.
    const GameProfile& p = tarvikProfile();
    TempProgram program{p};
    FormulaStore store{program.db(), p};
};

TEST_F(FormulaStoreTest, BatchFollowsTheLargestIdxInOrder) {
    // One row with idx 5 tells the two numberings apart: counting rows would give 2 next,
    // following the largest idx gives 6.
    fill(1, 5);
    FormulaRecord kept = formula(QStringLiteral("L6A"), false);
    kept.intGsTrueLst = 4;
    ASSERT_TRUE(store.appendAll(kTable, {formula(QStringLiteral("L1A")), kept, formula(QStringLiteral("L2A"))}));
    EXPECT_EQ(rows(), (std::vector<FormulaRow>{{true, "L7A", "L7A", 5},
                                               {true, "L1A", "L1A", 6},
                                               {false, "L6A", "L6A", 7},
                                               {true, "L2A", "L2A", 8}}));
    // Index 2 is the row with idx 7, after 5 and 6. It shows that a field the row comparison
    // leaves out is stored too.
    EXPECT_EQ(store.allFormulas(kTable).value()[2].intGsTrueLst, 4);
    EXPECT_EQ(store.append(kTable, formula(QStringLiteral("L3A"))).value_or(0), 9);
    // An empty batch succeeds and adds nothing: 1 planted, 3 batched and 1 single row make 5.
    EXPECT_TRUE(store.appendAll(kTable, {}).has_value());
    EXPECT_EQ(store.count(kTable), 5);
}

// Rows come in idx order whatever order they were stored in, rows of one idx
// in the order stored, each with its own two texts.
TEST_F(FormulaStoreTest, ReadsInIdxOrderAndTiesAsStored) {
    // Written past the store, because its appends number upwards and could produce neither ties
    // nor idx out of order.
    db::Statement q = program.db().prepare(
        QStringLiteral("INSERT INTO %1 (bolKill, gongshi, gongshiCN, idx) VALUES (?, ?, ?, ?)").arg(kTable));
    const struct {
        bool kill;
        const char* gongshi;
        const char* gongshiCN;
        int idx;
    } stored[] = {{true, "L3A", "L3A", 3}, {true, "L1A", "第一位", 1}, {false, "L9A", "L9A", 2},
                  {true, "L4A", "L4A", 3}, {true, "L2A", "L2A", 2}};
    for (const auto& r : stored) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        q.reset();
        q.bind(1, r.kill);
        q.bind(2, r.gongshi);
        q.bind(3, r.gongshiCN);
        q.bind(4, r.idx);
        ASSERT_TRUE(q.exec()) << q.error().toStdString();
    }
    const std::vector<FormulaRecord> allRows = store.allFormulas(kTable).value();
    const std::vector<FormulaRecord> killRows = store.modeFormulas(kTable, true).value();
    QStringList all;
    for (const FormulaRecord& f : allRows)
        all << QStringLiteral("%1 %2 %3").arg(f.idx).arg(f.gongshi, f.gongshiCN);
    // L9A was stored before L2A, and L3A before L4A, so sorting ties by text would swap the first
    // pair.
    EXPECT_EQ(all, (QStringList{"1 L1A 第一位", "2 L9A L9A", "2 L2A L2A", "3 L3A L3A", "3 L4A L4A"}));
    QStringList kill;
    for (const FormulaRecord& f : killRows)
        kill << f.gongshi;
    EXPECT_EQ(kill, (QStringList{"L1A", "L2A", "L3A", "L4A"}));
}

// The limit counts both the rows and the largest idx; a batch that reaches
// it exactly is stored.
TEST_F(FormulaStoreTest, BatchPastTheLimitWritesNothing) {
    // With one row at kMaxFormulas - 2, a batch of 2 ends exactly on the limit; a batch of 3 ends
    // one past it although the table would hold just 4 rows. The last two cases turn this round:
    // many rows, all with idx 1.
    const struct {
        const char* name;
        int rows, idx, batch;
        bool stored;
    } cases[] = {
        {"a full table from empty", 0, 0, kMaxFormulas, true},
        {"one more than an empty table takes", 0, 0, kMaxFormulas + 1, false},
        {"up to the largest idx", 1, kMaxFormulas - 2, 2, true},
        {"past the largest idx", 1, kMaxFormulas - 2, 3, false},
        {"up to the row count", kMaxFormulas - 2, 1, 2, true},
        {"past the row count", kMaxFormulas - 2, 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(program.db().exec(QStringLiteral("DELETE FROM Gongshi1D")));
        if (c.rows > 0) fill(c.rows, c.idx);
        const QString before = dump();
        const std::vector<FormulaRecord> batch(size_t(c.batch), formula(QStringLiteral("L1A")));
        const Expected<> stored = store.appendAll(kTable, batch);
        EXPECT_EQ(stored.has_value(), c.stored) << errorOf(stored).toStdString();
        if (c.stored) {
            EXPECT_EQ(store.count(kTable), c.rows + c.batch);
            EXPECT_EQ(store.maxIdx(kTable), c.idx + c.batch);
        } else {
            const QString error = errorOf(stored);
            EXPECT_TRUE(error.contains(kTable) && error.contains(QString::number(kMaxFormulas)))
                << error.toStdString();
            EXPECT_EQ(dump(), before);
        }
        // A transaction left open here would also swallow the next case's DELETE and fill.
        EXPECT_FALSE(program.db().inTransaction());
    }
}

TEST_F(FormulaStoreTest, RowThatCannotBeWrittenTakesBackItsBatch) {
    // Existing rows make an undo that cleared the whole table visible.
    fill(2, 1);
    refuseBad();
    const QString before = dump();
    // The bad formula stands second, so one row has already been accepted when the batch fails.
    const Expected<> stored = store.appendAll(
        kTable, {formula(QStringLiteral("L1A")), formula(QStringLiteral("bad")), formula(QStringLiteral("L2A"))});
    ASSERT_FALSE(stored);
    EXPECT_TRUE(stored.error().contains(QStringLiteral("bad formula"))) << stored.error().toStdString();
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(program.db().inTransaction());
    EXPECT_FALSE(store.append(kTable, formula(QStringLiteral("bad"))));
    EXPECT_EQ(dump(), before);
}

// Inside the caller's transaction a batch commits or rolls back with it; a
// refused batch takes back its own rows only.
TEST_F(FormulaStoreTest, BatchJoinsTheCallersTransaction) {
    refuseBad();
    QString error;
    {
        // The scope ends this transaction object before another is opened on the same connection.
        db::Transaction tx(program.db());
        ASSERT_TRUE(tx.active());
        ASSERT_TRUE(store.appendAll(kTable, {formula(QStringLiteral("L1A"))}).has_value()) << error.toStdString();
        EXPECT_TRUE(program.db().inTransaction());
        tx.rollback();
    }
    EXPECT_TRUE(rows().empty());

    db::Transaction tx(program.db());
    ASSERT_TRUE(tx.active());
    ASSERT_TRUE(store.appendAll(kTable, {formula(QStringLiteral("L1A"))}).has_value()) << error.toStdString();
    EXPECT_FALSE(
        store.appendAll(kTable, {formula(QStringLiteral("L2A")), formula(QStringLiteral("bad"))}).has_value());
    // The refused batch had reached idx 2 with L2A; once that row is taken back, the number is
    // free again and L3A gets it.
    EXPECT_EQ(store.append(kTable, formula(QStringLiteral("L3A"))).value_or(0), 2) << error.toStdString();
    // The commit succeeds because the refused batch left the caller's transaction open, with L1A
    // still in it.
    ASSERT_TRUE(tx.commit()) << tx.error().toStdString();
    EXPECT_EQ(rows(), (std::vector<FormulaRow>{{true, "L1A", "L1A", 1}, {true, "L3A", "L3A", 2}}));
}

} // namespace
