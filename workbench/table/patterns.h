#pragma once
// The training patterns: windows over the learned rows of "Y norm". Pattern i feeds rows
// i .. i + width - 1 as the inputs and has row i + width as its target; the unlearned rows at
// the end of the table take part in none.
#include <cstdint>
#include <vector>

#include "workbench/table/data_table.h"

// Data rows at the end of a table of `rows` rows (title row included) that are not learned when
// `learnedPercent` % are: (100 - learnedPercent) * rows / 100, rounded down.
int64_t UnlearnedRows(int rows, int learnedPercent);

struct TrainingPatterns {
    std::vector<double> column; // "Y norm" by row as ParseNumber reads it; row 0 is 0
    int width = 1;              // inputs per pattern
    int64_t end = 0;            // patterns 1 .. end - 1; none when end <= 1

    int64_t Count() const { return end > 1 ? end - 1 : 0; }
    // The inputs of pattern i (width values) and its target.
    const double* Inputs(int64_t i) const { return column.data() + i; }
    double Target(int64_t i) const { return column[static_cast<size_t>(i + width)]; }
};

// The patterns of the table for a network of `inputWidth` inputs (at least 1) when the first
// `learnedPercent` % of the rows are learned.
TrainingPatterns CutPatterns(const DataTable& table, int inputWidth, int learnedPercent);
