// The grid's cells: a large grid holds only what was written, size changes
// keep or drop cells as the old grid did, unwritten cells come from the
// provider, and Redraw off keeps the views quiet until one reset.
#include "platform/flexGridModel.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

class LargeGrid : public ::testing::Test {
protected:
    // The size is set first because writes outside the grid are ignored; in a new model of 2 by 2,
    // all but the header would be lost.
    void SetUp() override {
        model.setRows(3000);
        model.setCols(1000);
        for (const auto& [r, c, text] : written)
            model.setTextMatrix(r, c, text);
    }

    FlexGridModel model;
    // Chosen for the size changes: "last" lies in the final row and column, "bottom" shares its
    // row but has a low column, and "middle" survives both cuts.
    const std::vector<std::tuple<int, int, QString>> written{
        {0, 0, "header"}, {1, 5, "a"}, {1499, 500, "middle"}, {2999, 999, "last"}, {2999, 5, "bottom"}};
};

TEST_F(LargeGrid, StoresOnlyWrittenCells) {
    for (const auto& [r, c, text] : written)
        EXPECT_EQ(model.textMatrix(r, c), text) << r << "," << c;
    // Five cells are held out of three million, so storage follows what was written and not the
    // size of the grid.
    EXPECT_EQ(model.storedCellCount(), written.size());
    EXPECT_EQ(model.textMatrix(1500, 500), "");
    EXPECT_EQ(model.data(model.index(1499, 500)).toString(), "middle");

    // Emptying a plain cell forgets it; writing nothing stores nothing.
    model.setTextMatrix(1, 5, "");
    // Cell (2, 6) was not written before, so only the emptied (1, 5) changes the count: 5 - 1 = 4.
    model.setTextMatrix(2, 6, "");
    EXPECT_EQ(model.storedCellCount(), written.size() - 1);
}

TEST_F(LargeGrid, ShrinkingDropsCellsBeyondAndGrowingKeepsTheRest) {
    model.setCols(600);
    EXPECT_EQ(model.columnCount(), 600);
    EXPECT_EQ(model.textMatrix(2999, 999), ""); // outside now
    // Only column 999 lies beyond the new limit of 600; column 500 stays, so four cells are left.
    EXPECT_EQ(model.storedCellCount(), written.size() - 1);

    model.setCols(1000);
    EXPECT_EQ(model.textMatrix(2999, 999), ""); // dropped, not hidden
    EXPECT_EQ(model.textMatrix(1499, 500), "middle");

    model.setRows(2000);
    // With 2000 rows "bottom" goes too, leaving the header, "a" and "middle".
    EXPECT_EQ(model.storedCellCount(), 3u);
    model.setRows(3000);
    EXPECT_EQ(model.textMatrix(2999, 5), "");
    EXPECT_EQ(model.textMatrix(1, 5), "a");
    EXPECT_EQ(model.textMatrix(0, 0), "header");
}

TEST_F(LargeGrid, IgnoresCellsOutsideTheGrid) {
    // One step beyond each edge, then both at once: 3000 is the first row after the last, 2999.
    const std::vector<std::pair<int, int>> outside{{-1, 0}, {0, -1}, {3000, 0}, {0, 1000}, {3000, 1000}};
    for (const auto& [r, c] : outside) {
        model.setTextMatrix(r, c, "x");
        model.setCellBackColor(r, c, 0xFF);
        EXPECT_EQ(model.textMatrix(r, c), "") << r << "," << c;
        // -1 stands for no colour of its own.
        EXPECT_EQ(model.cellBackColor(r, c), -1) << r << "," << c;
    }
    EXPECT_EQ(model.storedCellCount(), written.size());
}

TEST_F(LargeGrid, ProviderServesCellsNotStored) {
    int calls = 0;
    model.setCellProvider([&calls](int r, int c) {
        ++calls;
        // The fields are text, text colour, back colour and bold, in that order; only column 7 is
        // bold.
        return FlexGridModel::CellValue{QString("%1/%2").arg(r).arg(c), 0x00FF00, -1, c == 7};
    });
    EXPECT_EQ(model.textMatrix(2000, 800), "2000/800");
    EXPECT_EQ(model.data(model.index(10, 7), FlexGridModel::ForeColorRole).toInt(), 0x00FF00);
    EXPECT_TRUE(model.data(model.index(10, 7), FlexGridModel::BoldRole).toBool());
    EXPECT_EQ(model.textMatrix(1499, 500), "middle"); // stored cells win
    // A stored cell hides the provided one as a whole: its missing colour reads as -1 and is not
    // filled in with the provider's green.
    EXPECT_EQ(model.cellForeColor(1499, 500), -1);
    const int before = calls;
    EXPECT_EQ(model.textMatrix(3000, 0), ""); // outside: provider not asked
    EXPECT_EQ(calls, before);
    // Answers of the provider are not kept, so reading does not fill the store.
    EXPECT_EQ(model.storedCellCount(), written.size());
}

TEST_F(LargeGrid, WritingOverAProvidedCellKeepsWhatItShowed) {
    model.setCellProvider([](int r, int c) {
        return FlexGridModel::CellValue{QString("%1/%2").arg(r).arg(c), 0xFF};
    });
    // The first write takes over what the provider shows and then changes one property. Without
    // that copy, setting the back colour would blank the text and drop the text colour.
    model.setCellBackColor(20, 3, 0x00FF00);
    EXPECT_EQ(model.textMatrix(20, 3), "20/3");
    EXPECT_EQ(model.cellForeColor(20, 3), 0xFF);
    EXPECT_EQ(model.cellBackColor(20, 3), 0x00FF00);
    // Emptied, it still hides the provided one.
    model.setTextMatrix(21, 3, "");
    // Now the cell has neither text nor colour. Without a provider it would be forgotten, but here
    // that would bring "21/3" back, so the empty cell must stay stored.
    model.setCellForeColor(21, 3, -1);
    EXPECT_EQ(model.textMatrix(21, 3), "");
    EXPECT_EQ(model.cellForeColor(21, 3), -1);
    EXPECT_TRUE(model.isStored(21, 3));
    EXPECT_FALSE(model.isStored(22, 3));
}

TEST(FlexGridModel, StylesPerCellAndClear) {
    FlexGridModel model;
    model.setRows(10);
    model.setCols(10);
    model.setTextMatrix(2, 3, "x");
    model.setCellForeColor(2, 3, 0x0000FF);
    model.setCellBackColor(4, 4, 0xFF0000);
    model.setCellFontBold(5, 1, true);

    EXPECT_EQ(model.cellForeColor(2, 3), 0x0000FF);
    EXPECT_EQ(model.cellBackColor(2, 3), -1);
    EXPECT_EQ(model.cellBackColor(4, 4), 0xFF0000);
    EXPECT_EQ(model.data(model.index(4, 4), FlexGridModel::BackColorRole).toInt(), 0xFF0000);
    EXPECT_TRUE(model.cellFontBold(5, 1));
    EXPECT_FALSE(model.cellFontBold(5, 2));
    EXPECT_EQ(model.data(model.index(3, 3), FlexGridModel::ForeColorRole).toInt(), -1);
    // Three cells, not four settings: the text and the colour of (2, 3) share one entry.
    EXPECT_EQ(model.storedCellCount(), 3u);

    // clear() empties the texts alone. All three cells stay stored, because each still carries a
    // colour or bold.
    model.clear();
    EXPECT_EQ(model.textMatrix(2, 3), "");
    EXPECT_EQ(model.cellForeColor(2, 3), 0x0000FF);
    EXPECT_EQ(model.rows(), 10);
    EXPECT_EQ(model.storedCellCount(), 3u);

    model.setTextMatrix(4, 4, "kept");
    // Without styles, (2, 3) and (5, 1) hold nothing more and are forgotten; (4, 4) stays for its
    // text.
    model.clearStyles();
    EXPECT_EQ(model.cellBackColor(4, 4), -1);
    EXPECT_FALSE(model.cellFontBold(5, 1));
    EXPECT_EQ(model.textMatrix(4, 4), "kept");
    EXPECT_EQ(model.storedCellCount(), 1u);
}

TEST(FlexGridModel, SizesFixedCountsAndWidths) {
    FlexGridModel model;
    EXPECT_EQ(model.rows(), 2);
    EXPECT_EQ(model.cols(), 2);
    EXPECT_EQ(model.fixedRows(), 1);
    EXPECT_EQ(model.fixedCols(), 1);

    model.setCols(5);
    EXPECT_EQ(model.colWidthTwips(4), 960);
    model.setColWidthTwips(4, 1500);
    EXPECT_EQ(model.colWidthTwips(4), 1500);
    // Shrinking discards the width 1500 along with the column, just as it drops cells.
    model.setCols(3);
    model.setCols(5);
    EXPECT_EQ(model.colWidthTwips(4), 960); // a new column starts at the default
    model.setColWidthTwips(2, 300);
    // -1 takes back the column's own width and restores the default of 960.
    model.setColWidthTwips(2, -1);
    EXPECT_EQ(model.colWidthTwips(2), 960);

    model.setRowHeightTwips(1, 450);
    EXPECT_EQ(model.rowHeightTwips(1), 450);
    // A row without a height of its own answers -1, whereas a column answers with its default
    // width.
    EXPECT_EQ(model.rowHeightTwips(0), -1);

    model.setFixedRows(5); // no more than there are rows
    EXPECT_EQ(model.fixedRows(), 2);
    // Removing rows lowers the fixed count again, from 2 to 1, and forgets the height set for row
    // 1.
    model.setRows(1);
    EXPECT_EQ(model.fixedRows(), 1);
    EXPECT_EQ(model.rowHeightTwips(1), -1);
}

TEST(FlexGridModel, RgbFromBgr) {
    const std::vector<std::pair<int, int>> cases{
        {0xFF0000, 0x0000FF}, {0x00FF00, 0x00FF00}, {0x0000FF, 0xFF0000}, {0x123456, 0x563412}, {0, 0}};
    // The outer two bytes change places and the middle one stays: 0x12, 0x34, 0x56 becomes 0x56,
    // 0x34, 0x12.
    for (const auto& [bgr, rgb] : cases)
        EXPECT_EQ(rgbFromBgr(bgr), rgb) << std::hex << bgr;
}

// Counts what a view would hear.
struct Signals {
    // The lambdas hold `this` and are not disconnected, so the object must stay where it is for as
    // long as the model may send signals.
    explicit Signals(FlexGridModel& m) {
        QObject::connect(&m, &QAbstractItemModel::dataChanged, [this] { ++data; });
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, [this] { ++rows; });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [this] { ++rows; });
        QObject::connect(&m, &QAbstractItemModel::columnsInserted, [this] { ++cols; });
        QObject::connect(&m, &QAbstractItemModel::columnsRemoved, [this] { ++cols; });
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(&m, &FlexGridModel::fixedChanged, [this] { ++other; });
        QObject::connect(&m, &FlexGridModel::colWidthChanged, [this] { ++other; });
        QObject::connect(&m, &FlexGridModel::rowHeightChanged, [this] { ++other; });
    }
    int total() const { return data + rows + cols + resets + other; }
    int data = 0, rows = 0, cols = 0, resets = 0, other = 0;
};

TEST(FlexGridModel, SignalsEachChange) {
    FlexGridModel model;
    Signals heard(model);
    QModelIndex changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&changed](const QModelIndex& from, const QModelIndex&) { changed = from; });
    model.setRows(100);
    model.setCols(50);
    model.setTextMatrix(7, 9, "x");
    // Compared at once, because later changes overwrite `changed`.
    EXPECT_EQ(changed, model.index(7, 9));
    model.setRows(20);
    model.setCellBackColor(1, 1, 0xFF);
    model.setTextMatrix(1, 1, "same");
    // Rows went from 2 to 100 and down to 20, one signal each; the columns grew once. The two
    // texts and the colour make the three data signals.
    EXPECT_EQ(heard.rows, 2);
    EXPECT_EQ(heard.cols, 1);
    EXPECT_EQ(heard.data, 3);
    EXPECT_EQ(heard.resets, 0);
}

TEST(FlexGridModel, RedrawOffIsSilentUntilOneReset) {
    FlexGridModel model;
    Signals heard(model);
    model.setRedraw(false);
    model.setRows(3000);
    model.setCols(1000);
    model.setFixedRows(2);
    // Every seventh row, with the column wrapped at 1000, spreads several hundred writes over the
    // grid that would each send a signal with Redraw on.
    for (int r = 0; r < 3000; r += 7)
        model.setTextMatrix(r, r % 1000, "v");
    model.setCellForeColor(5, 5, 0xFF);
    model.setColWidthTwips(3, 100);
    model.setRowHeightTwips(3, 100);
    model.clear();
    model.setRows(2500);
    EXPECT_EQ(heard.total(), 0);

    model.setRedraw(true);
    EXPECT_EQ(heard.resets, 1);
    // The reset is the only signal: the fixed rows, widths and heights changed meanwhile are not
    // announced afterwards, so a view must read them anew on a reset.
    EXPECT_EQ(heard.total(), 1);
    EXPECT_EQ(model.rowCount(), 2500);
    EXPECT_EQ(model.fixedRows(), 2);
}

} // namespace
