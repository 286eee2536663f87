#pragma once
// The one-step-ahead prediction: the network fed, for every row it can predict, with the true
// "Y norm" of the rows before it (as their cell texts read back) rather than with its own
// outputs. Set beside the closed-loop "Y out", it tells a badly learned network from one whose
// errors pile up as it feeds on its own outputs. It reads the table and writes nothing: the
// table, the closed-loop series and the mean errors stay as the evaluation left them.
#include <vector>

#include "engine/network.h"
#include "workbench/form/chart_series.h"
#include "workbench/table/data_table.h"
#include "workbench/evaluation/evaluation_errors.h"

// The points (X, Y out one step ahead) of the rows that "Y out" covers (from the row after the
// first window of `inputWidth` rows on), denormalised with the range of "Y" as "Y out" is, and
// sorted by SortByX. A value that is not finite is left out, as on "Y out". No rows, no points.
std::vector<ChartPoint> OneStepSeries(ZARN_NETWORK& network, int inputWidth,
                                      const DataTable& table);

// The series as above and the mean errors of the one-step predictions over the whole table and
// the learned and the unseen rows apart (`learnedPercent` % learned), each row's errors as the
// closed loop's are; all plain means.
struct OneStepResult {
    std::vector<ChartPoint> points;
    PredictionErrors errors;
};
OneStepResult OneStepPrediction(ZARN_NETWORK& network, int inputWidth, const DataTable& table,
                                int learnedPercent);
