#include "workbench/table/data_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text.h"

namespace {

// The reset that the fill performs: a title row and seven columns over one empty data row.
void MakeTitledTable(DataTable& t) {
    const char* titles[] = {"X", "Y", "X norm", "Y norm", "Y norm out", "Y out", "Chyba"};
    t.ClearGrid();
    t.InsertFixedRow(-1);
    for (int i = 0; i < 7; ++i)
        t.SetCell(i == 0 ? 0 : t.InsertColumn(-1), 0, titles[i]);
}

TEST(DataTable, StartsAsOneEmptyCellAndReadsOutsideAsEmpty) {
    DataTable t;
    EXPECT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.ColCount(), 1);
    EXPECT_EQ(t.FixedRows(), 0);
    EXPECT_EQ(t.Cell(0, 0), "");
    t.SetCell(3, 7, "ignored");
    t.SetCell(-1, 0, "ignored");
    EXPECT_EQ(t.Cell(3, 7), "");
    EXPECT_EQ(t.Cell(-1, 0), "");
    EXPECT_EQ(t.ColWidth(0), DataTable::DefaultColWidth);
    EXPECT_EQ(t.RowHeight(0), DataTable::DefaultRowHeight);
}

TEST(DataTable, ResetGivesTitleRowSevenColumnsAndOneEmptyDataRow) {
    DataTable t;
    t.SetColWidth(0, 200);
    MakeTitledTable(t);
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.ColCount(), 7);
    EXPECT_EQ(t.FixedRows(), 1);
    EXPECT_EQ(t.FixedCols(), 0);
    EXPECT_EQ(t.Cell(6, 0), "Chyba");
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(t.Cell(c, 1), "") << c;
    // ClearGrid keeps the first column's width; the fill sets it back itself.
    EXPECT_EQ(t.ColWidth(0), 200);
    EXPECT_EQ(t.ColWidth(6), DataTable::DefaultColWidth);
}

TEST(DataTable, InsertRowMovesTextsAndHeightsDown) {
    DataTable t;
    t.InsertRow(-1);
    t.InsertRow(-1);
    t.SetCell(0, 0, "a");
    t.SetCell(0, 1, "b");
    t.SetCell(0, 2, "c");
    t.SetRowHeight(1, 40);
    EXPECT_EQ(t.InsertRow(1), 1);
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.Cell(0, 0), "a");
    EXPECT_EQ(t.Cell(0, 1), "");
    EXPECT_EQ(t.Cell(0, 2), "b");
    EXPECT_EQ(t.Cell(0, 3), "c");
    EXPECT_EQ(t.RowHeight(1), DataTable::DefaultRowHeight);
    EXPECT_EQ(t.RowHeight(2), 40);
    // Out-of-range positions mean the end.
    EXPECT_EQ(t.InsertRow(99), 4);
    EXPECT_EQ(t.InsertRow(-5), 5);
    EXPECT_EQ(t.RowCount(), 6);
}

TEST(DataTable, InsertColumnMovesTextsAndWidths) {
    DataTable t;
    t.SetCell(0, 0, "first");
    t.SetColWidth(0, 50);
    EXPECT_EQ(t.InsertColumn(0), 0);
    EXPECT_EQ(t.Cell(0, 0), "");
    EXPECT_EQ(t.Cell(1, 0), "first");
    EXPECT_EQ(t.ColWidth(0), DataTable::DefaultColWidth);
    EXPECT_EQ(t.ColWidth(1), 50);
    EXPECT_EQ(t.InsertColumn(7), 2);
}

TEST(DataTable, InsertFixedRowGoesBehindTheFixedRows) {
    DataTable t;
    t.SetCell(0, 0, "data");
    EXPECT_EQ(t.InsertFixedRow(5), 0);
    EXPECT_EQ(t.FixedRows(), 1);
    EXPECT_EQ(t.Cell(0, 1), "data");
    EXPECT_EQ(t.InsertFixedRow(-1), 1);
    EXPECT_EQ(t.FixedRows(), 2);
    EXPECT_EQ(t.Cell(0, 2), "data");
}

TEST(DataTable, NextDataRowReusesOnlyTheEmptyFirstDataRow) {
    DataTable t;
    MakeTitledTable(t);
    EXPECT_EQ(t.NextDataRow(), 1);
    EXPECT_EQ(t.NextDataRow(), 1); // still empty: reused again
    t.SetCell(0, 1, "0");
    EXPECT_EQ(t.NextDataRow(), 2);
    EXPECT_EQ(t.NextDataRow(), 3); // no cell written in row 2, yet a third row is added
    EXPECT_EQ(t.RowCount(), 4);

    // A grid of one row has no row 1 to reuse: a writable one is added.
    DataTable titleOnly;
    EXPECT_EQ(titleOnly.NextDataRow(), 1);
    EXPECT_EQ(titleOnly.RowCount(), 2);
}

TEST(DataTable, ColumnIndexIgnoresLetterCaseAndTakesTheFirst) {
    DataTable t;
    MakeTitledTable(t);
    EXPECT_EQ(t.ColumnIndex("Y norm"), 3);
    EXPECT_EQ(t.ColumnIndex("y NORM"), 3);
    EXPECT_EQ(t.ColumnIndex("CHYBA"), 6);
    EXPECT_EQ(t.ColumnIndex("Y norm "), -1);
    EXPECT_EQ(t.ColumnIndex("Z"), -1);
    t.SetCell(5, 0, "x");
    EXPECT_EQ(t.ColumnIndex("X"), 0);
}

TEST(DataTable, KeepsTextsOfAnyLengthAndReusesTheirRoom) {
    DataTable t;
    for (int i = 0; i < 3; ++i)
        t.InsertRow(-1);
    const std::string longText(300, 'L');
    const std::vector<std::string> texts = {"", "-1.234567891e-308", "0123456789012345678901",
                                            "01234567890123456789012", longText};
    for (const auto& text : texts) {
        t.SetCell(0, 1, text);
        EXPECT_EQ(t.Cell(0, 1), text);
    }
    t.SetCell(0, 2, longText + "2");
    t.SetCell(0, 1, "short");
    t.SetCell(0, 3, longText + "3");
    t.InsertRow(0); // long texts move with their rows
    EXPECT_EQ(t.Cell(0, 2), "short");
    EXPECT_EQ(t.Cell(0, 3), longText + "2");
    EXPECT_EQ(t.Cell(0, 4), longText + "3");
    t.ClearGrid();
    EXPECT_EQ(t.Cell(0, 0), "");
}

TEST(DataTable, DataRangesSkipTheTitleRowAndReadEmptyAsZero) {
    DataTable t;
    MakeTitledTable(t);
    auto r = t.DataRanges();
    EXPECT_EQ(r.xmin, 0); // one empty data row reads as 0
    EXPECT_EQ(r.xmax, 0);
    t.SetCell(0, 0, "X"); // the title is not a number and is not read
    const char* xs[] = {"3", "-2", "", "7.5"};
    const char* ys[] = {"1e3", "abc", "-4", "0"};
    for (int i = 0; i < 4; ++i) {
        const int row = t.NextDataRow();
        t.SetCell(0, row, xs[i]);
        t.SetCell(1, row, ys[i]);
    }
    // Row 1 was reused, so rows 1..4 hold the four samples.
    r = t.DataRanges();
    EXPECT_EQ(r.xmin, -2);
    EXPECT_EQ(r.xmax, 7.5);
    EXPECT_EQ(r.ymin, -4);
    EXPECT_EQ(r.ymax, 1000);

    DataTable noData;
    noData.InsertFixedRow(-1);
    noData.ClearGrid();
    r = noData.DataRanges();
    EXPECT_EQ(r.xmin, DataTable::RangeStart);
    EXPECT_EQ(r.xmax, -DataTable::RangeStart);
}

TEST(DataTable, NormalizeAndDenormalize) {
    struct Case {
        double v, min, max, normalized;
    };
    const Case cases[] = {{5, 0, 10, 0.5}, {0, 0, 10, 0},  {10, 0, 10, 1},
                          {3, 3, 3, 0},    {-1, -1, 1, 0}, {1, -1, 1, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DataTable::Normalize(c.v, c.min, c.max), c.normalized) << c.v;
    EXPECT_EQ(DataTable::Denormalize(0.5, 0, 10), 5);
    EXPECT_EQ(DataTable::Denormalize(0.3, 2, 2), 2);
    // v * (1 / d) - min / d, not (v - min) / d: the two differ in the last bit here.
    const double v = 0.3, min = 0, max = 0.4, d = max - min;
    ASSERT_NE(v * (1 / d) - min / d, (v - min) / d);
    EXPECT_EQ(DataTable::Normalize(v, min, max), v * (1 / d) - min / d);
}

} // namespace
