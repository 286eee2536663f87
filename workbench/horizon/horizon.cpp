#include "workbench/horizon/horizon.h"

#include <algorithm>
#include <cmath>

#include "calc/calc.h"
#include "text/text.h"
#include "workbench/evaluation/evaluation_errors.h"
#include "workbench/table/normalization.h"

int DefaultHorizonSteps(const DataTable& table, int learnedPercent) {
    const int64_t rows = table.RowCount();
    const int64_t unseen = rows - 1 - std::max<int64_t>(LastLearnedRow(table.RowCount(), learnedPercent), 0);
    return static_cast<int>(std::clamp<int64_t>(unseen, 1, 100));
}

HorizonColumns ReadHorizonColumns(const DataTable& table) {
    HorizonColumns columns;
    const int colY = table.ColumnIndex(DataTable::TitleY);
    const int colYNorm = table.ColumnIndex(DataTable::TitleYNorm);
    if (colY < 0 || colYNorm < 0) return columns;
    table.ParseColumn(colY, 1, columns.y);
    table.ParseColumn(colYNorm, 1, columns.yNorm);
    columns.normalisation = table.Normalisation();
    columns.has = true;
    return columns;
}

HorizonResult ErrorByHorizon(ZARN_NETWORK& network, int inputWidth, const DataTable& table,
                             int learnedPercent, int steps, const StopFlag* stop) {
    return ErrorByHorizon(network, inputWidth, ReadHorizonColumns(table), learnedPercent, steps,
                          stop);
}

HorizonResult ErrorByHorizon(ZARN_NETWORK& network, int inputWidth, const HorizonColumns& columns,
                             int learnedPercent, int steps, const StopFlag* stop,
                             HorizonProgress* progress) {
    HorizonResult result;
    const int width = inputWidth;
    const int64_t rows = static_cast<int64_t>(columns.y.size());
    steps = std::max(steps, 1);
    result.counts.assign(static_cast<size_t>(steps), 0);
    result.meanError.assign(static_cast<size_t>(steps), 0);
    result.meanErrorNorm.assign(static_cast<size_t>(steps), 0);
    if (width < 1 || !columns.has) return result;

    const std::vector<double>& ys = columns.y;
    const std::vector<double>& yNorm = columns.yNorm;
    const LinearMap y = FitMap(ys, static_cast<int>(rows), columns.normalisation, learnedPercent);

    // Each step's sums run over the start rows in their order.
    std::vector<double> sums(static_cast<size_t>(steps), 0), normSums(static_cast<size_t>(steps), 0);
    ZARN_DATA inputs(width), outputs(1);
    double* window = inputs.values;
    const int64_t first = std::max<int64_t>(LastLearnedRow(static_cast<int>(rows), learnedPercent) + 1, width + 1);
    if (progress != nullptr) {
        progress->done.store(0, std::memory_order_relaxed);
        progress->all.store(std::max<int64_t>(rows - first, 0), std::memory_order_relaxed);
    }
    for (int64_t start = first; start < rows && !result.stopped; ++start) {
        ++result.starts;
        std::copy(yNorm.begin() + (start - width), yNorm.begin() + start, window);
        for (int h = 1; h <= steps && start + h - 1 < rows; ++h) {
            const int64_t row = start + h - 1;
            if (StopRequested(stop)) {
                result.stopped = true;
                break;
            }
            network.Forward(inputs, outputs);
            const double output = outputs.Get(0);
            const double yOut = y.FromNorm(output);
            sums[h - 1] += std::fabs(yOut - ys[row]);
            normSums[h - 1] += std::fabs(output - yNorm[row]);
            ++result.counts[h - 1];
            // The next window reads the output back as the closed loop's cell text gives it.
            std::copy(window + 1, window + width, window);
            window[width - 1] = ReadBackNumber(output);
        }
        if (progress != nullptr && !result.stopped)
            progress->done.store(result.starts, std::memory_order_relaxed);
    }
    for (int h = 0; h < steps; ++h) {
        if (result.counts[h] == 0) continue;
        result.meanError[h] = sums[h] / static_cast<double>(result.counts[h]);
        result.meanErrorNorm[h] = normSums[h] / static_cast<double>(result.counts[h]);
    }
    return result;
}

std::string HorizonCsv(const HorizonResult& result) {
    std::string out = HorizonCsvHeader;
    out += '\n';
    for (size_t h = 0; h < result.counts.size(); ++h) {
        out += std::to_string(h + 1) + ',' + std::to_string(result.counts[h]) + ',';
        if (result.counts[h] > 0) {
            out += NumberToText(result.meanError[h]);
            out += ',';
            out += NumberToText(result.meanErrorNorm[h]);
        } else {
            out += ',';
        }
        out += '\n';
    }
    return out;
}
