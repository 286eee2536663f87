#include "workbench/evaluation/evaluation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "text/text.h"
#include "workbench/table/large_buffer.h"
#include "workbench/table/normalization.h"

namespace {

// Writes the output columns of rows width + 2 onwards from the normalised outputs that
// `next(t, fed)` gives for row t, row after row; `fed` is the number that the previous row's
// "Y norm out" reads back as (0 before the first). Each row's arithmetic is the same whatever
// gives the outputs: the closed loop's network, or an ensemble's members.
template <class NextOutput>
EvaluationResult EvaluateOutputs(int width, DataTable& table, int learnedPercent,
                                 int validationPercent, NumberColumns& scratch, NextOutput next) {
    const int rows = table.RowCount();
    const int colX = table.ColumnIndex(DataTable::TitleX);
    const int colY = table.ColumnIndex(DataTable::TitleY);
    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    const int colYNormOut = table.ColumnIndex(DataTable::TitleYNormOut);
    const int colYOut = table.ColumnIndex(DataTable::TitleYOut);
    const int colChyba = table.ColumnIndex(DataTable::TitleChyba);

    std::vector<double>& xs = scratch.xs;
    std::vector<double>& ys = scratch.ys;
    table.ParseColumn(colX, 1, xs);
    table.ParseColumn(colY, 1, ys);
    const LinearMap y = FitMap(ys, rows, table.Normalisation(), learnedPercent);

    EvaluationResult result;
    const int64_t n = int64_t(rows) - width;
    std::vector<ChartPoint>& outPoints = result.series[SeriesOut];
    std::vector<ChartPoint>& errorPoints = result.series[SeriesError];
    if (n > 1) {
        ReserveLarge(outPoints, n - 1);
        ReserveLarge(errorPoints, n - 1);
    }
    const int64_t lastLearned = LastLearnedRow(rows, learnedPercent);
    ErrorSums sums(CutParts(rows, learnedPercent, validationPercent));
    double fed = 0;
    for (int64_t i = 1; i < n; ++i) {
        const int t = static_cast<int>(i + width);
        const double target = ParseNumber(table.Cell(colYNorm, t));
        const double output = next(t, fed);

        // Each cell's text is written, and what goes on is the number it reads back as.
        const FormattedNumber normOut = FormatNumberWithValue(output);
        table.SetCell(colYNormOut, t, normOut.Text());
        fed = colYNormOut >= 0 ? normOut.readBack : 0;
        const double normError = std::fabs(target - output);

        const double yOut = y.FromNorm(output);
        const FormattedNumber out = FormatNumberWithValue(yOut);
        table.SetCell(colYOut, t, out.Text());
        // A value that is not finite has no place on the chart: the point is left out (the
        // line joins its neighbours) rather than drawn at 0.
        if (std::isfinite(yOut)) outPoints.push_back({xs[t], colYOut >= 0 ? out.readBack : 0});

        const double error = yOut - ys[t];
        const FormattedNumber errorText = FormatNumberWithValue(error);
        table.SetCell(colChyba, t, errorText.Text());
        if (std::isfinite(error))
            errorPoints.push_back({xs[t], colChyba >= 0 ? errorText.readBack : 0});
        sums.Add(t, normError, std::fabs(error));
    }
    result.errors = sums.Means(n, rows > 1 ? PopulationVariance(std::span(ys).subspan(1, rows - 1)) : 0);

    std::vector<ChartPoint>& learned = result.series[SeriesLearned];
    std::vector<ChartPoint>& unlearned = result.series[SeriesUnlearned];
    ReserveLarge(learned, std::clamp<int64_t>(lastLearned, 0, rows));
    ReserveLarge(unlearned, std::clamp<int64_t>(rows - lastLearned, 0, rows));
    for (int row = 1; row < rows; ++row) {
        if (row <= lastLearned) learned.push_back({xs[row], ys[row]});
        if (row >= lastLearned) unlearned.push_back({xs[row], ys[row]});
    }
    if (lastLearned >= 1 && lastLearned < rows) result.learnedEndX = xs[lastLearned];
    for (auto& points : result.series) SortByX(points);
    return result;
}

} // namespace

EvaluationResult EvaluateTable(ZARN_NETWORK& network, int inputWidth, DataTable& table,
                               int learnedPercent, NumberColumns& scratch, int validationPercent,
                               std::vector<double>* outputs) {
    const int width = inputWidth;
    ZARN_DATA inputs(width), output(1);
    if (outputs) outputs->assign(size_t(std::max(0, table.RowCount())), 0.0);
    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    // The window holds the numbers that rows i .. i + width - 1 feed in, as read back from their
    // texts: the true "Y norm" for the first window, the network's own "Y norm out" after it.
    // Row t = i + width is written before it enters the window, so each text is parsed once.
    double* window = inputs.values;
    for (int j = 0; j < width; ++j)
        window[j] = ParseNumber(table.Cell(colYNorm, 1 + j));

    return EvaluateOutputs(width, table, learnedPercent, validationPercent, scratch,
                           [&](int t, double fed) {
                               if (t > 1 + width) {
                                   std::copy(window + 1, window + width, window);
                                   window[width - 1] = fed;
                               }
                               network.Forward(inputs, output);
                               if (outputs) (*outputs)[size_t(t)] = output.Get(0);
                               return output.Get(0);
                           });
}

EvaluationResult EvaluateGivenOutputs(int inputWidth, DataTable& table, int learnedPercent,
                                      int validationPercent, NumberColumns& scratch,
                                      const std::function<double(int row)>& output) {
    return EvaluateOutputs(inputWidth, table, learnedPercent, validationPercent, scratch,
                           [&](int t, double) { return output(t); });
}
