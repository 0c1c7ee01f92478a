// Compact columns of the grid model: what they serve beside stored and
// provided cells, how a hand-over replaces them, what resizing leaves, and
// the one change signal per hand-over.
#include "platform/flexGridModel.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr int kBlue = 0xFF0000;
constexpr int kGreen = 0x00FF00;

class CompactColumns : public ::testing::Test {
protected:
    CompactColumns() {
        model.setRows(5);
        model.setCols(6);
        model.setCompactPalette({-1, kBlue, kGreen});
        model.setCellProvider([](int row, int col) {
            FlexGridModel::CellValue v;
            v.text = QStringLiteral("p%1,%2").arg(row).arg(col);
            return v;
        });
    }

    static CompactColumnFill column(int col, std::vector<CompactCell> cells) {
        return {col, std::move(cells)};
    }

    FlexGridModel model;
};

TEST_F(CompactColumns, ServeNumbersAndPaletteColoursBetweenStoredAndProvidedCells) {
    model.setCompactColumns(1, {column(3, {{-3, 1}, {CompactCell::kNoNumber, 2}, {7, 0}, {42, 9}})});
    EXPECT_EQ(model.textMatrix(1, 3), QStringLiteral("-3"));
    EXPECT_EQ(model.cellBackColor(1, 3), kBlue);
    EXPECT_EQ(model.textMatrix(2, 3), QString());
    EXPECT_EQ(model.cellBackColor(2, 3), kGreen);
    EXPECT_EQ(model.cellBackColor(3, 3), -1);
    // Numbers beyond one digit and codes beyond the palette.
    EXPECT_EQ(model.textMatrix(4, 3), QStringLiteral("42"));
    EXPECT_EQ(model.cellBackColor(4, 3), -1);
    EXPECT_EQ(model.data(model.index(1, 3), FlexGridModel::BackColorRole).toInt(), kBlue);
    // Above the first compact row and in other columns the provider answers;
    // a stored cell wins over both.
    EXPECT_EQ(model.textMatrix(0, 3), QStringLiteral("p0,3"));
    EXPECT_EQ(model.textMatrix(1, 2), QStringLiteral("p1,2"));
    model.setTextMatrix(1, 3, QStringLiteral("typed"));
    EXPECT_EQ(model.textMatrix(1, 3), QStringLiteral("typed"));
    EXPECT_EQ(model.storedCellCount(), 1u);
}

TEST_F(CompactColumns, HandOverReplacesEveryColumnAndResizingDropsThoseCut) {
    model.setCompactColumns(1, {column(2, {{1, 1}}), column(4, {{2, 1}}), column(9, {{3, 1}})});
    EXPECT_EQ(model.compactColumnCount(), 2); // column 9 lies outside the grid
    model.setCompactColumns(1, {column(3, {{5, 2}})});
    EXPECT_EQ(model.textMatrix(1, 2), QStringLiteral("p1,2"));
    EXPECT_EQ(model.textMatrix(1, 3), QStringLiteral("5"));
    EXPECT_EQ(model.textMatrix(1, 4), QStringLiteral("p1,4"));

    model.setCols(3);
    EXPECT_EQ(model.compactColumnCount(), 0);
    model.setCols(6);
    EXPECT_EQ(model.textMatrix(1, 3), QStringLiteral("p1,3"));

    model.setCompactColumns(1, {column(5, {{6, 1}})});
    model.clearCompactColumns();
    EXPECT_EQ(model.textMatrix(1, 5), QStringLiteral("p1,5"));
    EXPECT_EQ(model.compactBytes(), 0u);
}

TEST_F(CompactColumns, OneSignalPerHandOverAndNoneWithRedrawOff) {
    model.setCompactColumns(1, {column(4, {{1, 1}})});
    std::vector<std::pair<QModelIndex, QModelIndex>> changed;
    int resets = 0;
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [&changed](const QModelIndex& from, const QModelIndex& to) { changed.emplace_back(from, to); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    std::vector<CompactColumnFill> fills;
    for (int c = 1; c <= 3; ++c)
        fills.push_back(column(c, {{2, 1}, {3, 2}}));
    model.setCompactColumns(1, std::move(fills));
    ASSERT_EQ(changed.size(), 1u);
    // The signal covers the old column 4 as well as the new 1 to 3.
    EXPECT_EQ(changed[0].first.column(), 1);
    EXPECT_EQ(changed[0].second.column(), 4);

    model.setRedraw(false);
    model.setCompactColumns(1, {column(2, {{4, 1}})});
    model.clearCompactColumns();
    model.setCompactColumns(1, {column(2, {{5, 1}})});
    EXPECT_EQ(changed.size(), 1u);
    model.setRedraw(true);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.textMatrix(1, 2), QStringLiteral("5"));
}

} // namespace
