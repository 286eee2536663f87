#pragma once
// Every forecaster's prediction of every row, and their errors per part: the network's
// one-step prediction (from the true "Y norm" of the rows before, as OneStepPrediction), its
// closed loop (the "Y out" the evaluation wrote), persistence and the linear autoregression
// (baselines.h). Each predicts the same rows, input width + 1 .. R - 1, so that their errors
// compare like with like. After the table's last row the closed loop goes on as a forecast
// (ForecastPastEnd). It reads the table and writes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/network.h"
#include "workbench/evaluation/baselines.h"
#include "workbench/evaluation/evaluation_errors.h"
#include "workbench/evaluation/parts.h"
#include "workbench/form/chart_series.h"
#include "workbench/table/data_table.h"
#include "workbench/table/normalization.h"

// The steps past the table's last row: X goes on by `xStep` from the last row's X.
struct ForecastSteps {
    std::vector<double> x, network, persistence, autoregression; // in Y units, one per step
};

// The members' spread of one value: the standard deviation (divided by count - 1), the least
// and the largest (ensemble.h, SpreadOf).
struct Spread {
    double sd = 0, min = 0, max = 0;
};

struct RowPredictions {
    TableParts parts;
    int64_t firstRow = 0;  // the first predicted row; none before it (and none when >= rows)
    // By row (index 0, the titles, unused): the table's X and Y as ParseNumber reads them, and
    // each forecaster's prediction in Y units, set from firstRow on.
    std::vector<double> x, y, oneStep, closedLoop, persistence, autoregression;
    AutoregressionModel autoregressionModel;
    double varianceY = 0;  // PopulationVariance of Y over the data rows
    // The one-step errors per part; the closed loop's come from the evaluation itself.
    PredictionErrors oneStepErrors, persistenceErrors, autoregressionErrors;
    ForecastSteps forecast;
    // The data file's header texts for X and Y (Windows-1250), which name the CSV's columns;
    // "" for "x" and "y".
    std::string titleX, titleY;
    // An ensemble's: by row, the members' spread (standard deviation, least, largest) of their
    // one-step and closed-loop predictions, and by forecast step of their forecasts, in Y
    // units; empty for a single network. With them the CSV gains the columns
    // one_step_sd,one_step_min,one_step_max,closed_loop_sd,closed_loop_min,closed_loop_max.
    std::vector<Spread> oneStepSpread, closedLoopSpread, forecastSpread;
};

// The predictions and errors of a network of `inputWidth` inputs over an evaluated table, and
// `forecastSteps` steps past its end, X going on by `xStep` (NaN: by the last two X apart, 0
// with fewer than two data rows).
RowPredictions PredictRows(ZARN_NETWORK& network, int inputWidth, const DataTable& table,
                           const TableParts& parts, int forecastSteps, double xStep);

// An evaluation's errors but the rules' one: the closed loop's given and, when it has means,
// beside them the one-step prediction's and the baselines' of `predictions`.
EvaluationErrors EvaluationErrorsOf(const PredictionErrors& closedLoop,
                                    const RowPredictions& predictions);

// The closed-loop column of PredictRows anew, from the table's "Y out" cells as they are now
// (after an ensemble wrote its mean over the network's outputs); the rest of `predictions`
// stays.
void ReadClosedLoop(const DataTable& table, RowPredictions& predictions);

// The baselines' part of PredictRows: the autoregression fitted on the learned rows, and
// persistence's and its predictions and errors into `result` (whose varianceY is set), from
// "Y" and "Y norm" by row (row 0 unused), turned back into Y by `y`.
void PredictBaselines(const std::vector<double>& ys, const std::vector<double>& yNorm,
                      const LinearMap& y, int inputWidth, const TableParts& parts,
                      RowPredictions& result);

// The forecast `steps` steps past the last row of `yNorm` (by row, row 0 unused, rows - 1 its
// last): the network's closed loop from the last `width` true values, each output fed back as
// its cell text would read back (as the evaluation's closed loop does); the autoregression on
// its own outputs; persistence holding the last true value. Turned back into Y by `y`. None
// when the table holds fewer than `width` data rows.
ForecastSteps ForecastPastEnd(ZARN_NETWORK& network, int width, const std::vector<double>& xs,
                              const std::vector<double>& ys, const std::vector<double>& yNorm,
                              const LinearMap& y, const AutoregressionModel& ar,
                              int steps, double xStep);

// The network's forecast as the chart's points (X, forecast), those that are finite.
std::vector<ChartPoint> ForecastPoints(const ForecastSteps& forecast);

// The predictions as CSV text, LF line ends: the header
// "row,x,y,part,one_step,closed_loop,persistence,ar" (x and y the data file's header texts when
// it had one, in UTF-8, quoted as CSV quotes a field where they hold a comma, a quote or a line
// end), then one line per data row and one per
// forecast step (part "forecast", y and one_step empty, the forecasts in the other columns).
// Each number is the shortest text that reads back to the same double; empty where none.
std::string PredictionsCsv(const RowPredictions& predictions);
constexpr const char* PredictionsCsvHeader =
    "row,x,y,part,one_step,closed_loop,persistence,ar";
