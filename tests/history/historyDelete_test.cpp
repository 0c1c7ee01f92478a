// The four deletions on a 40-draw history 2016101 to 2016140, read back with
// the count and the newest issue left in `Lishi`.
#include "games/registry.h"
#include "history/deletions.h"
#include "history/history.h"
#include "history/issue.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include "platform/database.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const GameProfile& game() {
    return tarvikProfile();
}

// A Tarvik program folder holding the draws 2016101 to 2016140.
std::unique_ptr<TempProgram> fortyDraws() {
    const GameProfile& p = game();
    auto program = std::make_unique<TempProgram>(p);
    // A folder that failed to set up is handed back as it is, without draws. Callers must assert
    // `ok()` before they touch the database, as `SetUp` and the case loop do.
    if (!program->ok()) return program;
    std::vector<TestDraw> draws;
    // Serials 101 to 140 have three digits, so the issue needs no padding. The first two numbers
    // come from the serial's last digits: 137 gives 7, 3, 1, 2, 3, 4, 5.
    for (int i = 101; i <= 140; ++i)
        draws.push_back(
            {{i % 10, (i / 10) % 10, 1, 2, 3, 4, 5}, QStringLiteral("2016%1").arg(i), QDate(2016, 5, 1)});
    appendTestDraws(program->db(), p, draws);
    return program;
}

// "count newest" of the history table.
QString state(db::Database& database) {
    // An aggregate without grouping returns one row even on an empty table, so `step()` must
    // succeed there too. `max` is then null and reads as empty text, which makes the state "0 "
    // with its trailing space.
    db::Statement s = database.prepare(QStringLiteral("select count(*), max(strQQH) from Lishi"));
    EXPECT_TRUE(s.step()) << s.error().toStdString();
    return QStringLiteral("%1 %2").arg(s.int32(0)).arg(s.text(1));
}

class history_delete : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program->ok()); }

    QByteArray fileBytes() {
        QFile f(program->formulaDb().path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Built with the fixture, before `SetUp` checks it, so each test of the fixture starts from
    // its own forty draws.
    std::unique_ptr<TempProgram> program = fortyDraws();
};

using Deletion = std::function<Expected<DrawDeletion>(db::Database&)>;

Deletion newest() {
    return [](db::Database& d) { return deleteNewest(d); };
}
Deletion all() {
    return [](db::Database& d) { return deleteAll(d); };
}
// The lambda keeps only the pointer, so the answer must outlive the returned function. The string
// literals passed here do.
Deletion after(const char* answer) {
    return [answer](db::Database& d) { return deleteAfter(d, QString::fromUtf8(answer)); };
}
Deletion last(const char* answer) {
    return [answer](db::Database& d) { return deleteLast(d, QString::fromUtf8(answer)); };
}

TEST(history_delete_cases, EachCaseLeavesItsHistory) {
    // Fractions round to the nearest whole number, halves to the even one: "2.5" deletes two
    // draws, "3.5" deletes four, and "0.4" becomes 0 and is refused. More than the history holds,
    // such as "41", empties it.
    const struct {
        const char* what;
        Deletion run;
        const char* left; // count and newest issue afterwards
        bool refused;     // with a message, nothing deleted
        // Expected of the deletions that take an answer once it is accepted, even when nothing
        // goes, as with 2016150. Not compared for refused cases.
        bool compacts;
    } cases[] = {
        {"newest", newest(), "39 2016139", false, false},
        {"last 3", last("3"), "37 2016137", false, true},
        {"last 2.5", last("2.5"), "38 2016138", false, true},
        {"last 3.5", last("3.5"), "36 2016136", false, true},
        {"last 41", last("41"), "0 ", false, true},
        {"last 0", last("0"), "40 2016140", true, false},
        {"last 0.4", last("0.4"), "40 2016140", true, false},
        {"last -2", last("-2"), "40 2016140", true, false},
        {"last abc", last("abc"), "40 2016140", true, false},
        {"down to 2016130", after("2016130"), "30 2016130", false, true},
        {"down to 2016150", after("2016150"), "40 2016140", false, true},
        {"down to 16001", after("16001"), "40 2016140", true, false},
        {"down to 2016000", after("2016000"), "40 2016140", true, false},
        {"all", all(), "0 ", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<TempProgram> fresh = fortyDraws();
        ASSERT_TRUE(fresh->ok());
        const Expected<DrawDeletion> r = c.run(fresh->db());
        // Read before the result is looked at, so a refused case also has to prove that all forty
        // draws are still there.
        EXPECT_EQ(state(fresh->db()), QString::fromUtf8(c.left));
        EXPECT_EQ(r.has_value(), !c.refused) << errorOf(r).toStdString();
        if (r) {
            // The count follows from the expected state: "37 2016137" gives 37, so 3 draws must be
            // reported as deleted.
            EXPECT_EQ(r->deletedCount, 40 - QString::fromUtf8(c.left).section(u' ', 0, 0).toInt());
            EXPECT_EQ(r->needsCompaction, c.compacts);
        } else {
            // A refusal must carry text, because an empty error means the user gave no answer and
            // nothing is to be shown.
            EXPECT_FALSE(r.error().isEmpty());
        }
        // A refused issue is answered as a typed draw's issue of another form.
        if (c.refused && QByteArray(c.what).startsWith("down to")) {
            EXPECT_EQ(r.error(), issueFormMessage());
        }
        // Holds for accepted and refused cases alike: a transaction left open would swallow the
        // caller's next writes.
        EXPECT_FALSE(fresh->db().inTransaction());
    }
}

TEST_F(history_delete, EmptyAnswerEndsSilently) {
    for (const Expected<DrawDeletion>& r : {deleteAfter(program->db(), {}), deleteLast(program->db(), {})}) {
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().isEmpty());
    }
    EXPECT_EQ(state(program->db()), QStringLiteral("40 2016140"));
}

TEST_F(history_delete, FailingWriteChangesNothing) {
    const QByteArray before = fileBytes();
    // A second connection to the file, on which writes fail. The answers used below are ones the
    // case table accepts, so the errors come from the write and not from the input.
    const auto readOnly = db::Database::open(program->formulaDb().path(), db::OpenMode::ReadOnly);
    ASSERT_TRUE(readOnly) << readOnly.error().toStdString();
    for (const Deletion& run : {newest(), all(), after("2016130"), last("3")}) {
        const Expected<DrawDeletion> r = run(**readOnly);
        ASSERT_FALSE(r.has_value());
        EXPECT_FALSE(r.error().isEmpty());
        EXPECT_FALSE((*readOnly)->inTransaction());
    }
    EXPECT_EQ(state(program->db()), QStringLiteral("40 2016140"));
    // Comparing bytes also catches changes that the count and the newest issue would not show,
    // such as an altered row.
    EXPECT_EQ(fileBytes(), before);
}

// The online update's purge deletes inside its own transaction and may still
// roll everything back.
TEST_F(history_delete, DeleteAllJoinsTheCallersTransaction) {
    {
        // The inner block ends this transaction before the state is read again below.
        db::Transaction tx(program->db());
        ASSERT_TRUE(tx.active());
        const Expected<DrawDeletion> r = deleteAll(program->db());
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->deletedCount, 40);
        // Had `deleteAll` committed or closed the outer transaction, the rollback that follows
        // could not bring the draws back.
        EXPECT_TRUE(tx.active());
        tx.rollback();
    }
    EXPECT_EQ(state(program->db()), QStringLiteral("40 2016140"));
}

TEST(history_delete_prompts, PerGameExampleAndProposals) {
    EXPECT_EQ(deleteAfterPrompt(tarvikProfile()),
              QStringLiteral("请输入需要删除到的期数(保留到该期），例如‘16001’"));
    EXPECT_EQ(deleteAfterPrompt(brenokProfile()), deleteAfterPrompt(tarvikProfile()));
    EXPECT_EQ(deleteAfterPrompt(kosmarProfile()),
              QStringLiteral("请输入需要删除到的期数(保留到该期），例如‘2016001’"));
    EXPECT_EQ(deletionTitle(), QStringLiteral("删除期数"));
    EXPECT_EQ(deleteLastProposal(), QStringLiteral("1"));
}

// The proposal is the draw before, as the history holds it: at a year's
// first draw it is the last one of the year before, never serial 000.
TEST(history_delete_prompts, DownToProposesTheDrawBeforeInTheHistory) {
    // 2017002 is absent, yet asking for it still gives 2017001, and so does 2017003. The proposal
    // is the nearest smaller issue held, not the issue minus one. With nothing smaller, it is
    // empty.
    const QStringList issues{"2016153", "2016154", "2017001", "2017003"};
    const struct {
        qint64 issue;
        const char* proposal;
    } cases[] = {
        {2017003, "2017001"}, {2017001, "2016154"}, {2017002, "2017001"},
        {2016154, "2016153"}, {2016153, ""},        {0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        EXPECT_EQ(deleteAfterProposal(issues, c.issue), QLatin1String(c.proposal));
    }
    EXPECT_EQ(deleteAfterProposal({}, 2016001), QString());
}

// Which draw the proposal counts from: the clicked row's, or the newest where
// the game proposes from it; such a game asks nothing on an empty history.
TEST(history_delete_prompts, DownToProposesFromTheClickedRowOrTheNewest) {
    const QStringList yearEnd{"2016153", "2016154", "2017001"};
    const struct {
        // When set, the clicked issue is ignored: a click on 2016153 still proposes 2016154, the
        // draw before the newest, 2017001.
        bool fromNewest;
        QStringList issues;
        qint64 clicked;
        // No value means the question is not asked at all. An empty string means it is asked with
        // nothing proposed, as when the history holds a single draw.
        std::optional<QString> proposal;
    } cases[] = {
        {true, yearEnd, 2016153, QStringLiteral("2016154")},
        {true, yearEnd, 0, QStringLiteral("2016154")},
        {true, {}, 2016154, std::nullopt},
        {true, {"2017001"}, 0, QString()},
        {false, yearEnd, 2016154, QStringLiteral("2016153")},
        {false, yearEnd, 2017001, QStringLiteral("2016154")},
        {false, yearEnd, 0, QString()},
        {false, {}, 2016154, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fromNewest << ' ' << c.issues.join(' ').toStdString() << ' ' << c.clicked);
        // A copy, so that switching the flag leaves the registered profile untouched for other
        // tests.
        GameProfile profile = kosmarProfile();
        profile.deleteProposesFromNewest = c.fromNewest;
        History history(profile);
        for (const QString& issue : c.issues)
            history.append(issue, {});
        // Compared as optionals, so a missing proposal and an empty one do not pass for each
        // other.
        EXPECT_EQ(deleteAfterProposal(profile, history, c.clicked), c.proposal);
    }
}

} // namespace
