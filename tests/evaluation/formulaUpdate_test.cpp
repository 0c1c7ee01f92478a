// The online formula update from a fetched download on: the local file, the
// size threshold, the lines read as the import reads them, every formula
// table replaced at once, and every failure leaving the tables as they were.
#include "evaluation/formulaCache.h"
#include "evaluation/formulaUpdate.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "support/formulaRows.h"
#include "support/fullDisk.h"
#include "support/tempProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <tuple>

namespace {

const QString kTarvikKill = QStringLiteral("第一位码+和数+3=下期杀第七位直选");

web::FetchResult fetched(const QByteArray& bytes) {
    web::FetchResult f;
    f.ok = true;
    f.status = 200;
    f.bytes = bytes;
    return f;
}

web::FetchResult failedFetch(long status, const QByteArray& body) {
    web::FetchResult f;
    f.status = status;
    f.bytes = body;
    f.error = status ? QStringLiteral("服务器返回 HTTP %1").arg(status) : QStringLiteral("超时");
    return f;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stored formula with its table.
struct Row {
    QString table;
    FormulaRow formula;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.table.toStdString() << " ";
    PrintTo(r.formula, os);
}

class FormulaUpdateTest : public ::testing::Test {
protected:
    void use(const GameProfile& p) {
        profile = &p;
        program = std::make_unique<TempProgram>(p);
        cache.reset(makeColumnIndex(p.historyColumns()));
    }
    FormulaUpdateResult update(const web::FetchResult& f, const QString& table = QStringLiteral("Gongshi1D"),
                               bool kill = true, filewrite::WriteCall write = ::write) {
        return updateFormulas(program->db(), *profile, cache, state, f, program->folder(), table, kill,
                              write);
    }
    QString localFile() const {
        return QDir(program->folder()).filePath(profile->procedures.formulaUpdateFile);
    }
    void seed(const QString& table, bool kill, const QString& gongshi) {
        FormulaRecord f;
        f.bolKill = kill;
        f.gongshi = gongshi;
        f.gongshiCN = gongshi;
        f.intGsTrueLst = 4;
        QString error;
        ASSERT_GT(FormulaStore(program->db(), *profile).append(table, f).value_or(0), 0)
            << error.toStdString();
    }
    // Every formula row of every table in stored order, all columns.
    QString dump() { return dumpFormulaTables(program->db(), *profile); }
    std::vector<Row> rows() {
        std::vector<Row> out;
        for (const QString& t : profile->formulaTables())
            for (const FormulaRow& f : formulaRows(program->db(), *profile, t))
                out.push_back({t, f});
        return out;
    }

    const GameProfile* profile = nullptr;
    std::unique_ptr<TempProgram> program;
    FormulaCache cache;
    FormulaState state;
};

using formula_update = FormulaUpdateTest;

TEST_F(formula_update, ReplacesEveryTableWithTheDownloadInFileOrder) {
    use(tarvikProfile());
    seed("Gongshi1D", true, "L5A");
    seed("Gongshi3G", false, "L2A");
    state.setSelected("Gongshi3G", 1, false);
    state.setStats("Gongshi1D", true, 1, FormulaStats{10.0f, 3, 1, 1, 0, 1});
    const QByteArray bytes = formulaFile({
        kTarvikKill + QString(3, QChar(0x3000)) + QStringLiteral("连准：5期"),
        QStringLiteral("[第一位直选杀]第七位码-2"),  // Gongshi7D in the mode of the line before
        QStringLiteral("本组公式由软件搜索而来"),    // unreadable
        QStringLiteral("[第一位直选杀]第七位码+甲"), // does not compile
        QStringLiteral("[第一位直选杀]第七位码.5"),  // fails the character test
        QStringLiteral("第二位码=下期生第七位直选"),
        kTarvikKill,
        QStringLiteral(""),
        QStringLiteral("连准：3期"),
    });
    const FormulaUpdateResult r = update(fetched(bytes));
    ASSERT_TRUE(r.replaced) << r.message.toStdString();
    EXPECT_EQ(r.stored, 4);
    EXPECT_EQ(r.skipped, 3) << "blank lines and a lone suffix are not counted";
    EXPECT_TRUE(r.message.contains(QStringLiteral("3"))) << r.message.toStdString();
    // The same line twice is stored twice; idx runs 1..n per table.
    EXPECT_EQ(rows(), (std::vector<Row>{
                          {"Gongshi1D", true, "L1A+LH+3", kTarvikKill, 1},
                          {"Gongshi1D", false, "L2A", "第二位码=下期生第七位直选", 2},
                          {"Gongshi1D", true, "L1A+LH+3", kTarvikKill, 3},
                          {"Gongshi7D", true, "L7A-2", "[第一位直选杀]第七位码-2", 1},
                      }));
    const auto readBack = FormulaStore(program->db(), *profile).allFormulas("Gongshi1D").value();
    for (const FormulaRecord& f : readBack)
        EXPECT_EQ(std::tuple(f.sglGsRate, f.intGsErrCon, f.intGsTrueCon, f.intGsErrLst, f.intGsTrueLst),
                  std::tuple(0.0f, 0, 0, 0, 0))
            << "statistics empty";
    EXPECT_TRUE(state.isSelected("Gongshi3G", 1));
    EXPECT_EQ(state.stats("Gongshi1D", true, 1), nullptr);
    EXPECT_EQ(bytesOf(localFile()), bytes);
    EXPECT_EQ(QFileInfo(localFile()).fileName(), QStringLiteral("rozev.txt"));
}

// The update reads the lines as the import does: a line left without an
// expression still moves the table or the mode.
TEST_F(formula_update, LinesWithoutAnExpressionMoveTheTableAndTheMode) {
    use(tarvikProfile());
    const FormulaUpdateResult r = update(fetched(formulaFile({
                                             QStringLiteral("[第一位直选杀]第七位码"),
                                             QStringLiteral("[第七位直选杀]"),
                                             QStringLiteral("[第七位]第三位码"),
                                             QStringLiteral("下期杀第七位直选"),
                                             QStringLiteral("[第七位]第四位码"),
                                         })),
                                         QStringLiteral("Gongshi1D"), false);
    ASSERT_TRUE(r.replaced) << r.message.toStdString();
    EXPECT_EQ(rows(), (std::vector<Row>{
                          {"Gongshi1D", false, "L3A", "[第七位]第三位码", 1},
                          {"Gongshi1D", true, "L4A", "[第七位]第四位码", 2},
                          {"Gongshi7D", false, "L7A", "[第一位直选杀]第七位码", 1},
                      }));
}

TEST_F(formula_update, BrenokKeepFormulaGoesToItsGroupTable) {
    use(brenokProfile());
    const FormulaUpdateResult r =
        update(fetched(formulaFile({QStringLiteral("万位码+个位码=下期生十位组选")})));
    ASSERT_TRUE(r.replaced) << r.message.toStdString();
    EXPECT_TRUE(r.message.isEmpty()) << "nothing skipped, nothing to say";
    EXPECT_EQ(rows(), (std::vector<Row>{{"Gongshi2G", false, "L1A+L5A", "万位码+个位码=下期生十位组选", 1}}));
    EXPECT_EQ(QFileInfo(localFile()).fileName(), QStringLiteral("rozev.txt"));
}

TEST_F(formula_update, GameWordsAndFileNames) {
    const struct {
        const GameProfile* game;
        const char* file;
        const char* word;
    } cases[] = {
        {&tarvikProfile(), "rozev.txt", "因为七星彩开奖频繁"},
        {&brenokProfile(), "rozev.txt", "因为排列五开奖频繁"},
        {&kosmarProfile(), "3REV.txt", "因为3D彩开奖频繁"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.game->procedures.formulaUpdateFile, QString::fromUtf8(c.file));
        EXPECT_TRUE(formulaUpdateQuestion(*c.game).contains(QString::fromUtf8(c.word)));
    }
    EXPECT_EQ(formulaUpdateTitle(), QStringLiteral("读入历史"));
}

// Each failure leaves every formula table, its statistics and the held
// state as they were, and says why.
TEST_F(formula_update, FailuresChangeNoFormula) {
    const QByteArray formulas = formulaFile({kTarvikKill}, 1024);
    web::FetchResult tooLarge = failedFetch(200, {});
    tooLarge.tooLarge = true;
    const struct {
        const char* name;
        web::FetchResult fetch;
        bool fileWritten;          // the local file then holds the fetched bytes
        bool addressFailed = true; // the address may be to blame
    } cases[] = {
        {"1024 bytes", fetched(formulas), true},
        {"404", failedFetch(404, QByteArray(2000, 'x')), false},
        {"silent server", failedFetch(0, {}), false},
        {"too large", tooLarge, false, false},
        {"200 html", fetched("<html><body>" + QByteArray(1990, 'x') + "</body></html>"), true},
        {"not code page 936", fetched(QByteArray("\x81\x7F").repeated(600) + formulas), true},
        // Bytes the codec reads without an error, between good lines: the
        // import refuses such a file whole, and so does the update.
        {"0xFF amid formulas",
         fetched(formulaFile({kTarvikKill, QStringLiteral("第二位码=下期杀第七位直选")}) + "\xFF\r\n" +
                 formulas),
         true},
        {"no line compiles", fetched(formulaFile({QStringLiteral("[第七位直选杀]第一位码+甲")})), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(tarvikProfile());
        seed("Gongshi1D", true, "L5A");
        seed("Gongshi2G", false, "L2A");
        state.setSelected("Gongshi1D", 1, false);
        {
            QFile older(localFile());
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older");
        }
        const QString before = dump();
        const FormulaUpdateResult r = update(c.fetch);
        EXPECT_FALSE(r.replaced);
        EXPECT_FALSE(r.message.isEmpty());
        EXPECT_EQ(r.addressFailed, c.addressFailed);
        EXPECT_EQ(dump(), before);
        EXPECT_FALSE(state.isSelected("Gongshi1D", 1));
        EXPECT_EQ(bytesOf(localFile()), c.fileWritten ? c.fetch.bytes : QByteArray("older"));
    }
}

// A download that is no code page 936 text is named once, with the first
// line at fault, in the programs' own words.
TEST_F(formula_update, AFileThatIsNoGbkTextIsNamedOnce) {
    use(tarvikProfile());
    const FormulaUpdateResult r =
        update(fetched(formulaFile({kTarvikKill}, 1024) + "\x81\x7F\r\n" + formulaFile({kTarvikKill})));
    const QString path = QDir::toNativeSeparators(localFile());
    const int firstLines = int(formulaFile({kTarvikKill}, 1024).count('\n'));
    EXPECT_EQ(r.message, QStringLiteral("下载的文件 %1 不是公式文本（第 %2 行不是 GBK 编码的文字），公式没有改动。")
                             .arg(path)
                             .arg(firstLines + 1));
    EXPECT_TRUE(r.addressFailed);
}

// The local file meets a full disk: the message names the file and the
// cause, the older file and the library stay, no scratch file is left.
TEST_F(formula_update, FullDiskIsNamedAndChangesNothing) {
    use(brenokProfile());
    seed("Gongshi1D", true, "L5A");
    {
        QFile older(localFile());
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    const QString before = dump();
    const FormulaUpdateResult r = update(fetched(formulaFile({QStringLiteral("万位码=下期杀个位直选")})),
                                         QStringLiteral("Gongshi1D"), true, diskWithRoom<512>);
    EXPECT_FALSE(r.replaced);
    EXPECT_TRUE(r.message.contains(QStringLiteral("rozev.txt"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(diskFullText())) << r.message.toStdString();
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(bytesOf(localFile()), QByteArray("older"));
    EXPECT_FALSE(QFileInfo::exists(localFile() + QStringLiteral(".part")));
}

// The file may be code page 936 or UTF-8, with or without its mark; the
// threshold counts its bytes either way.
TEST_F(formula_update, ThresholdIs1025BytesInEitherEncoding) {
    use(tarvikProfile());
    const struct {
        const char* encoding;
        QByteArray mark;
    } cases[] = {{"GB18030", ""}, {"UTF-8", ""}, {"UTF-8", "\xEF\xBB\xBF"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + (c.mark.isEmpty() ? "" : " with its mark"));
        const QByteArray file = c.mark + formulaFile({kTarvikKill}, 1025 - c.mark.size(), c.encoding);
        const FormulaUpdateResult r = update(fetched(file));
        ASSERT_TRUE(r.replaced) << r.message.toStdString();
        EXPECT_EQ(rows(), (std::vector<Row>{{"Gongshi1D", true, "L1A+LH+3", kTarvikKill, 1}}));
        EXPECT_EQ(bytesOf(localFile()).size(), 1025);
        EXPECT_FALSE(update(fetched(file.chopped(1))).replaced);
    }
}

// A UTF-8 download with one broken line is named at that line, not blamed
// at its second line (where code page 936 fails) for not being GBK.
TEST_F(formula_update, ABrokenUtf8FileIsNamedAtItsBrokenLine) {
    use(tarvikProfile());
    const QByteArray good =
        formulaFile({kTarvikKill, QStringLiteral("连准：3期"), kTarvikKill}, 1100, "UTF-8");
    const FormulaUpdateResult r = update(fetched(good + "\xE4\xB8\r\n"));
    EXPECT_FALSE(r.replaced);
    EXPECT_EQ(r.message,
              QStringLiteral("下载的文件 %1 不是公式文本（第 %2 行不是 UTF-8 编码的文字），公式没有改动。")
                  .arg(QDir::toNativeSeparators(localFile()))
                  .arg(good.count('\n') + 1));
}

TEST_F(formula_update, NoFileNoDatabaseNoChange) {
    use(tarvikProfile());
    seed("Gongshi1D", true, "L5A");
    const QString before = dump();
    // A local file that cannot be written: nothing older is read either.
    ASSERT_TRUE(QDir(program->folder()).mkdir(QStringLiteral("rozev.txt")));
    FormulaUpdateResult r = update(fetched(formulaFile({kTarvikKill})));
    EXPECT_FALSE(r.replaced);
    EXPECT_TRUE(r.message.contains(QStringLiteral("rozev.txt"))) << r.message.toStdString();
    EXPECT_EQ(dump(), before);
    ASSERT_TRUE(QDir(program->folder()).rmdir(QStringLiteral("rozev.txt")));

    // The database refuses the second table's rows: the first stays too.
    ASSERT_TRUE(program->db().exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON Gongshi7D BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    r = update(fetched(formulaFile({kTarvikKill, QStringLiteral("[第一位直选杀]第七位码")})));
    EXPECT_FALSE(r.replaced);
    EXPECT_TRUE(r.message.contains(QStringLiteral("refused"))) << r.message.toStdString();
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(program->db().inTransaction());
}

} // namespace
