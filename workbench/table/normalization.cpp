#include "workbench/table/normalization.h"

#include "text/text.h"

DataTable::Ranges NormalizeTable(DataTable& table, NumberColumns& scratch) {
    const int colXNorm = table.ColumnIndex(DataTable::TitleXNorm);
    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    std::vector<double>& xs = scratch.xs;
    std::vector<double>& ys = scratch.ys;
    table.ParseColumn(table.ColumnIndex(DataTable::TitleX), 1, xs);
    table.ParseColumn(table.ColumnIndex(DataTable::TitleY), 1, ys);
    DataTable::Range x, y;
    const int rows = table.RowCount();
    for (int row = 1; row < rows; ++row) {
        x.Take(xs[row]);
        y.Take(ys[row]);
    }
    for (int row = 1; row < rows; ++row) {
        table.SetCell(colXNorm, row, FormatNumber(DataTable::Normalize(xs[row], x.min, x.max)));
        table.SetCell(colYNorm, row, FormatNumber(DataTable::Normalize(ys[row], y.min, y.max)));
    }
    return {x.min, x.max, y.min, y.max};
}
