#pragma once
// The closed-loop evaluation: the network runs over the whole table on its own outputs. The
// first window of inputs is the true "Y norm" of rows 1 .. width; every later window moves on
// by one row and takes the network's previous output, as its cell text reads back. Writes the
// output columns and gives the mean errors and the chart's series (all but those on
// demand).
#include <functional>
#include <limits>
#include <vector>

#include "engine/network.h"
#include "workbench/form/chart_series.h"
#include "workbench/table/data_table.h"
#include "workbench/table/normalization.h"
#include "workbench/evaluation/evaluation_errors.h"

struct EvaluationResult {
    // The closed loop's means: the whole table's are the sums of the rows evaluated divided by
    // the rows of the table less the network's inputs (one more than the rows evaluated);
    // without such rows there are none. The learned and the unseen rows' are plain means.
    PredictionErrors errors;
    // Learned and unlearned rows of (X, Y) (the last learned row in both), the network's
    // (X, Y out) and (X, Chyba), each sorted by SortByX; the series on demand stay empty.
    ChartSeriesSet series;
    // The x of the last learned row, where the learned part ends; NaN when no row is learned.
    double learnedEndX = std::numeric_limits<double>::quiet_NaN();
};

// Runs `network` (`inputWidth` inputs, at least 1) over the table, writing "Y norm out",
// "Y out" and "Chyba" for rows width + 2 onwards; `learnedPercent` splits the first two
// series, and with `validationPercent` the errors' parts (CutParts). `scratch` holds "X" and
// "Y" as numbers meanwhile.
// `outputs`, when given, gets each row's output as the network gave it, at the row's index
// (0 for rows without one): an ensemble averages its members' outputs from there.
EvaluationResult EvaluateTable(ZARN_NETWORK& network, int inputWidth, DataTable& table,
                               int learnedPercent, NumberColumns& scratch,
                               int validationPercent = 0, std::vector<double>* outputs = nullptr);

// The same writing of the output columns, series and means, from outputs given row by row
// rather than from a network: `output(t)` is row t's normalised output (an ensemble's mean of
// its members' outputs). The rows' arithmetic is EvaluateTable's.
EvaluationResult EvaluateGivenOutputs(int inputWidth, DataTable& table, int learnedPercent,
                                      int validationPercent, NumberColumns& scratch,
                                      const std::function<double(int row)>& output);
