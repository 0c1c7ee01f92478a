// Reading a damaged history: NULL, texts, fractions, blobs, values beyond
// 32 bits and numbers outside their position's range are recorded where
// the history is read, and the trend counts leave their draws out and name
// them, over small databases damaged by hand.
#include "history/readableDraws.h"

#include "games/registry.h"
#include "platform/database.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"
#include "trends/numberTrend.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Why = UnreadableValue::Why;

// Six stored draws of `profile`, 2016001 to 2016006, every number 1.
std::unique_ptr<TempProgram> sixDraws(const GameProfile& profile) {
    // The number 1 is in range at every position of the games used here, so a fresh history has
    // nothing unreadable and each later finding comes from the damage a test does.
    auto program = std::make_unique<TempProgram>(profile);
    std::vector<TestDraw> draws;
    for (int i = 0; i < 6; ++i)
        draws.push_back(TestDraw(std::vector<int>(size_t(profile.positions), 1)));
    EXPECT_TRUE(appendTestDraws(program->db(), profile, draws));
    return program;
}

// The literal goes into the SQL as it stands, so the caller picks the kind of value: NULL, 'abc'
// with its quotes, X'00' for a blob or a bare number.
void store(TempProgram& program, const QString& column, const QString& issue, const QString& literal) {
    ASSERT_TRUE(program.db().exec(
        QStringLiteral("UPDATE Lishi SET %1 = %2 WHERE strQQH = '%3'").arg(column, literal, issue)));
}

// A failed load is reported and gives an empty history, so the caller's own checks fail instead of
// reading a result that is not there.
History load(TempProgram& program, const GameProfile& profile) {
    Expected<History> h = History::load(program.db(), profile);
    EXPECT_TRUE(h.has_value());
    return h ? *h : History();
}

// A column of the parameter catalogue that holds no drawn number.
QString parameterColumn(const History& h) {
    // Takes the first such column, so the tests do not depend on a parameter's name. An empty
    // result means there is none, and callers check for it.
    for (int c = 0; c < h.columnNames().size(); ++c)
        if (!h.isNumberColumn(c)) return h.columnNames()[c];
    return QString();
}

TEST(HistoryReading, RecordsEveryValueItCannotRead) {
    const GameProfile& tarvik = tarvikProfile();
    auto program = sixDraws(tarvik);
    const QString param = parameterColumn(load(*program, tarvik));
    ASSERT_FALSE(param.isEmpty());
    const struct {
        const char* column; // empty: the parameter column
        const char* stored;
        std::optional<Why> why; // none: it reads
        // A value that is empty, not whole or too large reads as 0. One that is merely out of
        // range keeps its number, such as 10 in L1A, so `why` has to be looked at and not the
        // value alone.
        int reads;              // the value read
    } cases[] = {
        {"", "NULL", Why::Empty, 0},
        {"", "'abc'", Why::NotWhole, 0},
        {"", "2.5", Why::NotWhole, 0},
        {"", "X'00'", Why::NotWhole, 0},
        {"", "2147483648", Why::TooLarge, 0},
        {"", "-2147483649", Why::TooLarge, 0},
        {"", "-2147483648", std::nullopt, INT_MIN},
        {"", "2147483647", std::nullopt, INT_MAX},
        {"", "7.0", std::nullopt, 7},
        {"", "' 12 '", std::nullopt, 12},
        {"L1A", "NULL", Why::Empty, 0},
        {"L1A", "10", Why::OutOfRange, 10},
        {"L7A", "-1", Why::OutOfRange, -1},
        {"L1A", "9", std::nullopt, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.stored);
        const QString column = *c.column ? QString::fromLatin1(c.column) : param;
        store(*program, column, QStringLiteral("2016003"), QString::fromLatin1(c.stored));
        const History h = load(*program, tarvik);
        ASSERT_EQ(h.count(), 6);
        // Issue 2016003 is the third draw, so it is row 2.
        EXPECT_EQ(h.value(2, column), c.reads);
        if (!c.why) {
            EXPECT_TRUE(h.unreadable().empty());
        } else {
            ASSERT_EQ(h.unreadable().size(), 1u);
            EXPECT_EQ(h.unreadable()[0].row, 2);
            EXPECT_EQ(h.unreadable()[0].column, h.column(column));
            EXPECT_EQ(h.unreadable()[0].why, *c.why);
        }
        // Puts a readable value back, so the next case finds exactly one unreadable value even
        // when it damages another column.
        store(*program, column, QStringLiteral("2016003"), QStringLiteral("1"));
    }
    // A ball beyond its zone's range, in a ball game.
    const GameProfile& hurvat = hurvatProfile();
    auto balls = sixDraws(hurvat);
    // One ball lies above its range and one below, in different draws. The findings come back in
    // row order, 1 and then 3.
    store(*balls, QStringLiteral("L1A"), QStringLiteral("2016002"), QStringLiteral("34"));
    store(*balls, QStringLiteral("L7A"), QStringLiteral("2016004"), QStringLiteral("0"));
    const History h = load(*balls, hurvat);
    ASSERT_EQ(h.unreadable().size(), 2u);
    EXPECT_EQ(h.unreadable()[0].row, 1);
    EXPECT_EQ(h.unreadable()[1].row, 3);
    EXPECT_EQ(h.unreadable()[1].why, Why::OutOfRange);
}

// Draw 2016002 has a NULL number, 2016004 a parameter value beyond 32 bits:
// the number counts leave out the first, the parameter's course both, and
// neither shows in a figure.
TEST(ReadableDraws, LeaveOutWhatCannotBeReadAndNameIt) {
    const GameProfile& tarvik = tarvikProfile();
    auto program = sixDraws(tarvik);
    const QString param = parameterColumn(load(*program, tarvik));
    store(*program, QStringLiteral("L1A"), QStringLiteral("2016002"), QStringLiteral("NULL"));
    store(*program, param, QStringLiteral("2016004"), QStringLiteral("2147483648"));
    const History h = load(*program, tarvik);

    // With no column named, only the drawn numbers count. Draw 2016004 stays in, since its damage
    // is in a parameter.
    const ReadableDraws numbers(h);
    EXPECT_EQ(numbers.history().issues(),
              (QStringList{"2016001", "2016003", "2016004", "2016005", "2016006"}));
    EXPECT_EQ(numbers.note(), QStringLiteral("第 2016002 期的号码无法读取，未计入"));
    EXPECT_EQ(numbers.fullNote(), QStringLiteral("第 2016002 期的号码无法读取（L1A：空值），未计入"));
    // The NULL is no drawn 0: every counted draw has its 1 at position 1.
    const NumberTrend trend(numbers.history(), trendParts(tarvik), 0);
    ASSERT_EQ(trend.rows(), 5);
    EXPECT_EQ(trend.figures(0)[0].appearances, 0);
    EXPECT_EQ(trend.figures(0)[1].appearances, 5);

    // The name is passed in lower case to show that columns are found whatever their case. Naming
    // a column adds it to the numbers, so 2016002 is still left out.
    const ReadableDraws course(h, {param.toLower()});
    EXPECT_EQ(course.history().issues(), (QStringList{"2016001", "2016003", "2016005", "2016006"}));
    ASSERT_EQ(course.leftOut().size(), 2u);
    // The flag tells the two reasons apart: true for a draw left out for its numbers, false for
    // one left out for the named column.
    EXPECT_TRUE(course.leftOut()[0].numbers);
    EXPECT_FALSE(course.leftOut()[1].numbers);
    // The label given here stands for the column in the text, and the stored value is quoted with
    // the limits it exceeds.
    EXPECT_EQ(course.note(QStringLiteral("和值")),
              QStringLiteral("第 2016002 期的号码无法读取，未计入；第 2016004 期的和值无法读取"
                             "（2147483648 超出本程序能存的 -2147483648～2147483647），未计入"));
    const ParamSeries series = paramSeries(course.history(), param, 0);
    std::vector<int> counted;
    // Rows 1 and 3 of the full history are the two left out, so the series must equal the values
    // of the other four.
    for (const int row : {0, 2, 4, 5})
        counted.push_back(h.value(row, param));
    EXPECT_EQ(series.values, counted);
}

TEST(ReadableDraws, BorrowAWholeHistoryAndCountTheDrawsBeyondTheFirstFew) {
    const GameProfile& tarvik = tarvikProfile();
    auto program = sixDraws(tarvik);
    const History whole = load(*program, tarvik);
    const ReadableDraws all(whole, {QStringLiteral("L1A")});
    // Comparing addresses shows that nothing was copied when every draw can be read. The history
    // therefore has to outlive the ReadableDraws that borrows it.
    EXPECT_EQ(&all.history(), &whole);
    EXPECT_TRUE(all.note().isEmpty());

    // Damages every draw but 2016003, five in all.
    for (const char* issue : {"2016001", "2016002", "2016004", "2016005", "2016006"})
        store(*program, QStringLiteral("L3A"), QString::fromLatin1(issue), QStringLiteral("'x'"));
    const History h = load(*program, tarvik);
    const ReadableDraws left(h);
    EXPECT_EQ(left.history().issues(), QStringList{"2016003"});
    // The short note names the first three draws and counts the other two.
    EXPECT_EQ(left.note(),
              QStringLiteral("第 2016001 期的号码无法读取，未计入；第 2016002 期的号码无法读取，未计入；"
                             "第 2016004 期的号码无法读取，未计入；另有 2 期无法读取，未计入"));
    // The full note names all five, one to a line, which makes four line breaks.
    EXPECT_EQ(left.fullNote().count(QLatin1Char('\n')), 4);
    EXPECT_TRUE(left.fullNote().contains(QStringLiteral("L3A：“x”不是整数")));
}

} // namespace
