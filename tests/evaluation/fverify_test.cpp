// The check tool fverify run as a reviewer runs it: on three-draw folders
// made here and on their copies kept in tests/fixtures. Tarvik: Gongshi1D
// holds the kill formula L7A, last digits 3, 5, 5. Varnel: Gongshi1 to
// Gongshi3 each hold the kill formula L1A, draws 01 05 12 20 33 + 03 09,
// 01 07 13 21 34 + 04 10, 05 08 14 22 35 + 01 11.
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "support/tempProgram.h"
#include "support/formulaRows.h"
#include "support/testHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The tool is built beside the tests, in the build tree's bench folder.
QString toolPath() {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QDir::cleanPath(
        QFileInfo(self.canonicalFilePath()).dir().filePath(QStringLiteral("../bench/fverify")));
}

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList& args) {
    QProcess process;
    process.start(toolPath(), args);
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Stores the kill formula `expression` as the first of `table`.
void addKillFormula(TempProgram& program, const GameProfile& p, const QString& table,
                    const QString& expression) {
    QString error;
    FormulaRecord formula;
    formula.bolKill = true;
    formula.gongshi = formula.gongshiCN = expression;
    ASSERT_EQ(FormulaStore(program.db(), p).append(table, formula).value_or(0), 1) << error.toStdString();
}

// Fills a fresh program folder with the three draws and the one formula.
void makeThreeDrawProgram(TempProgram& program) {
    const GameProfile& p = tarvikProfile();
    ASSERT_TRUE(appendTestDraws(program.db(), p,
                                {{{1, 2, 3, 4, 5, 6, 3}, "2016001", QDate(2016, 10, 1)},
                                 {1, 2, 3, 4, 5, 6, 5},
                                 {1, 2, 3, 4, 5, 6, 5}}));
    addKillFormula(program, p, QStringLiteral("Gongshi1D"), QStringLiteral("L7A"));
}

void makeVarnelProgram(TempProgram& program) {
    const GameProfile& p = varnelProfile();
    ASSERT_TRUE(appendTestDraws(program.db(), p,
                                {{{1, 5, 12, 20, 33, 3, 9}, "2016001", QDate(2016, 1, 2)},
                                 {1, 7, 13, 21, 34, 4, 10},
                                 {5, 8, 14, 22, 35, 1, 11}}));
    for (const QString table : {"Gongshi1", "Gongshi2", "Gongshi3"})
        ASSERT_EQ(appendFormula(program.db(), p, table, true, QStringLiteral("L1A")), 1);
}

class FverifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo(toolPath()).isExecutable()) GTEST_SKIP() << "not built: " << toolPath().toStdString();
    }

    struct Case {
        QStringList options;
        const char* out;
    };

    // Each case on each folder, after the arguments `lead` and --folder.
    static void expectOutputs(const QStringList& lead, const QStringList& folders,
                              const std::vector<Case>& cases) {
        for (const QString& folder : folders) {
            for (const Case& c : cases) {
                SCOPED_TRACE((folder + " " + c.options.join(' ')).toStdString());
                const ToolRun run = runTool(lead + QStringList{"--folder", folder} + c.options);
                EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
                EXPECT_EQ(run.out.toStdString(), c.out);
            }
        }
    }
};

TEST_F(FverifyTest, PrintsTheStatisticsOfEachFormula) {
    TempProgram program(tarvikProfile());
    makeThreeDrawProgram(program);
    const QString kept = QStringLiteral(FIXTURES_DIR "/tarvik-three");
    expectOutputs({"--game", "tarvik", "--table", "Gongshi1D"}, {program.folder(), kept},
                  {
                      {{"--mode", "kill", "--lookback", "0", "--weighted", "1", "--exclude", "1"},
                       "1\t20.0000\t1/5\t1\t1\t1\t0\t5\n"},
                      {{"--lookback", "0", "--weighted", "0"}, "1\t50.0000\t1/2\t1\t1\t1\t0\t5\n"},
                      {{"--lookback", "0", "--mode", "keep"}, ""},
                      // The default look-back of 300 covers all three draws; weighted by default.
                      {{}, "1\t20.0000\t1/5\t1\t1\t1\t0\t5\n"},
                      // An interval of issues in place of the look-back, both ends included.
                      {{"--range", "2016003-2016003"}, "1\t00.0000\t0/1\t1\t0\t1\t0\t5\n"},
                      {{"--range", "2016002-2016003"}, "1\t20.0000\t1/5\t1\t1\t1\t0\t5\n"},
                      {{"--range", "2017001-2017009"}, "1\t00.0000\t0/0\t0\t0\t0\t0\t5\n"},
                  });
}

// Each table scored by its own zone; the oldest draw is taken in, as a miss,
// when the look-back or the interval reaches it.
TEST_F(FverifyTest, ScoresVarnelTablesByTheirZones) {
    TempProgram program(varnelProfile());
    makeVarnelProgram(program);
    const QString kept = QStringLiteral(FIXTURES_DIR "/varnel-three");
    expectOutputs(
        {"--game", "varnel"}, {program.folder(), kept},
        {
            {{"--table", "Gongshi1", "--mode", "kill", "--lookback", "0", "--weighted", "1", "--exclude",
              "1"},
             "1\t80.0000\t4/5\t1\t1\t0\t1\t5\n"},
            {{"--table", "Gongshi2", "--lookback", "0"}, "1\t20.0000\t1/5\t1\t1\t1\t0\t5\n"},
            {{"--table", "Gongshi3", "--lookback", "0"}, "1\t00.0000\t0/5\t2\t0\t2\t0\t5\n"},
            {{"--table", "Gongshi1", "--lookback", "3000"}, "1\t64.2857\t9/14\t2\t1\t0\t1\t5\n"},
            {{"--table", "Gongshi1", "--range", "2016001-2016003"}, "1\t64.2857\t9/14\t2\t1\t0\t1\t5\n"},
            {{"--table", "Gongshi1", "--range", "2016002-2016003"}, "1\t80.0000\t4/5\t1\t1\t0\t1\t5\n"},
        });
}

// Glimon's look-back takes the oldest draw in, as a miss.
TEST_F(FverifyTest, GlimonDirectKindOnItsPosition) {
    const GameProfile& p = glimonProfile();
    TempProgram program(p);
    ASSERT_TRUE(appendTestDraws(program.db(), p,
                                {{{1, 2, 5, 8, 10}, "2016001", QDate(2016, 10, 1)},
                                 {3, 4, 5, 11, 12},
                                 {1, 6, 7, 13, 14},
                                 {2, 3, 9, 10, 15}}));
    addKillFormula(program, p, QStringLiteral("Gongshi3D"), QStringLiteral("L3A"));
    const struct {
        QStringList options;
        const char* out;
    } cases[] = {
        {{"--lookback", "0", "--weighted", "1"}, "1\t92.8571\t13/14\t1\t2\t0\t2\t9\n"},
        {{"--lookback", "100"}, "1\t83.3333\t25/30\t2\t2\t0\t2\t9\n"},
        {{"--lookback", "0", "--weighted", "0"}, "1\t66.6667\t2/3\t1\t2\t0\t2\t9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const ToolRun run =
            runTool(QStringList{"--game", "glimon", "--folder", program.folder(), "--table", "Gongshi3D"} +
                    c.options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.out);
    }
}

TEST_F(FverifyTest, BadArgumentsExitWithTwo) {
    const QString folder = QStringLiteral(FIXTURES_DIR "/tarvik-three");
    const QStringList cases[] = {
        {"--game", "tarvik", "--folder", folder},                         // no table
        {"--game", "lotto", "--folder", folder, "--table", "Gongshi1D"},  // no such game
        {"--game", "kosmar", "--folder", folder, "--table", "Gongshi4D"}, // no such kind
        {"--game", "tarvik", "--folder", folder, "--table", "Gongshi1G"}, // no kind of Tarvik's
        QStringList{"--game", "tarvik", "--folder", folder, "--table", "Gongshi1D", "--lookback", "x"},
        QStringList{"--game", "tarvik", "--folder", folder, "--table", "Gongshi1D", "--weighted", "2"},
        QStringList{"--game", "tarvik", "--folder", folder, "--table", "Gongshi1D", "--mode", "both"},
        QStringList{"--game", "tarvik", "--folder", folder, "--table", "Gongshi1D", "--exclude"},
        QStringList{"--game", "tarvik", "--folder", folder, "--table", "Gongshi1D", "--verbose", "1"},
        QStringList{"--game", "tarvik", "--folder", folder, "--table", "Gongshi1D", "--range", "2016001"},
    };
    for (const QStringList& c : cases) {
        SCOPED_TRACE(c.join(' ').toStdString());
        const ToolRun run = runTool(c);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
    // A folder without formula.mdb is no argument error; nothing is created there.
    QTemporaryDir empty;
    const ToolRun run = runTool({"--game", "tarvik", "--folder", empty.path(), "--table", "Gongshi1D"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("formula.mdb"))));
}

} // namespace
