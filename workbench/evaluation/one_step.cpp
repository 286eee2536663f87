/*
 * Predicts each row from the true normalised values just before it and gathers both the chart
 * points and the error sums in one pass. OneStepSeries is the same run with the errors dropped.
 * The table is only read; the network is run once per predicted row.
 */
#include "workbench/evaluation/one_step.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "workbench/table/large_buffer.h"
#include "workbench/table/normalization.h"

std::vector<ChartPoint> OneStepSeries(ZARN_NETWORK& network, int inputWidth,
                                      const DataTable& table) {
    return OneStepPrediction(network, inputWidth, table, 100).points;
}

OneStepResult OneStepPrediction(ZARN_NETWORK& network, int inputWidth, const DataTable& table,
                                int learnedPercent) {
    OneStepResult result;
    std::vector<ChartPoint>& points = result.points;
    const int width = inputWidth;
    const int rows = table.RowCount();
    const int colX = table.ColumnIndex(DataTable::TitleX);
    const int colY = table.ColumnIndex(DataTable::TitleY);
    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    // At least one row must follow the first window: 10 rows and width 8 leave just row 9, while
    // width 9 leaves none.
    if (width < 1 || colYNorm < 0 || int64_t(rows) - width <= 1) return result;

    std::vector<double> xs, ys, yNorm;
    table.ParseColumn(colX, 1, xs);
    table.ParseColumn(colY, 1, ys);
    table.ParseColumn(colYNorm, 1, yNorm);
    const LinearMap y = FitMap(ys, rows, table.Normalisation(), learnedPercent);

    ZARN_DATA inputs(width), outputs(1);
    ErrorSums sums(LastLearnedRow(rows, learnedPercent));
    ReserveLarge(points, int64_t(rows) - width - 1);
    // Row t is predicted from the true values of rows t - width .. t - 1: the same rows, in the
    // same order, as the closed loop's first window, which this matches at its first row.
    for (int t = width + 1; t < rows; ++t) {
        std::copy(yNorm.begin() + (t - width), yNorm.begin() + t, inputs.values);
        network.Forward(inputs, outputs);
        const double output = outputs.Get(0);
        const double yOut = y.FromNorm(output);
        // A non-finite output loses its point but is still summed, so it shows in the means of its
        // part.
        if (std::isfinite(yOut)) points.push_back({xs[t], yOut});
        sums.Add(t, std::fabs(yNorm[t] - output), std::fabs(yOut - ys[t]));
    }
    SortByX(points);
    // No variance is passed, so these errors carry no NMSE.
    result.errors = sums.Means();
    return result;
}
