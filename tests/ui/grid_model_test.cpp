// The grid's model over the workbench's table: the title row as the header, data rows below
// it, Windows-1250 texts shown as Unicode, and nothing read beyond the table.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "text/cp1250.h"
#include "ui/data_grid.h"
#include "workbench/table/data_table.h"

namespace {

DataTable TitledTable(int dataRows) {
    DataTable table;
    table.InsertFixedRow(-1);
    table.SetCell(0, 0, "X");
    table.InsertColumn(-1);
    table.SetCell(1, 0, Win1250("Chyba č."));
    for (int row = 1; row <= dataRows; ++row) {
        const int at = table.NextDataRow();
        table.SetCell(0, at, std::to_string(row));
        table.SetCell(1, at, Win1250("ř") + std::to_string(row));
    }
    return table;
}

TEST(DataTableModel, ShowsTheTitleRowAsHeaderAndTheDataRowsBelowIt) {
    DataTable table = TitledTable(3);
    DataTableModel model(table);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Chyba č."));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(model.index(2, 1).data().toString(), QString::fromUtf8("ř3"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
}

TEST(DataTableModel, KeepsItsCountsUntilResetAndReadsEmptyBeyondTheTable) {
    DataTable table = TitledTable(5);
    DataTableModel model(table);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    table.ClearGrid();  // a command shrinks the table; the view learns of it at the reset
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.index(4, 1).data().toString(), QString());
    model.Reset();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);  // one row, nothing fixed: no header row to hide
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
}

} // namespace
