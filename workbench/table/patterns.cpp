#include "workbench/table/patterns.h"

int64_t UnlearnedRows(int rows, int learnedPercent) {
    return (100 - int64_t(learnedPercent)) * rows / 100;
}

TrainingPatterns CutPatterns(const DataTable& table, int inputWidth, int learnedPercent) {
    TrainingPatterns patterns;
    const int rows = table.RowCount();
    patterns.width = inputWidth;
    table.ParseColumn(table.ColumnIndex(DataTable::TitleYNorm), 1, patterns.column);
    // i + width < rows for every pattern: its window and its target lie inside the column.
    patterns.end = rows - int64_t(inputWidth) - UnlearnedRows(rows, learnedPercent);
    return patterns;
}
