// The forecasting work beside the evaluation it comes with, on the same table and network:
// - predictions: writing the predictions CSV of 10^6 rows (PredictionsCsv and the file's
//   write) against one closed-loop evaluation (EvaluateTable) of the same table;
// - baselines: the autoregression's fit and both baselines' predictions and errors
//   (PredictBaselines) on 10^6 rows, input width 12, against that evaluation;
// - forecast: 10^4 steps past the end (ForecastPastEnd) against an evaluation of a table of
//   10^4 rows.
// Each runs a few rounds alternating with its reference; the figures are the best rounds (the
// machine is shared). The last lines are the ratios, the targets beside them.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/wall_seconds.h"
#include "text/file_write.h"
#include "text/random.h"
#include "workbench/evaluation/evaluation.h"
#include "workbench/evaluation/predictions.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {



double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

volatile double sink;

// A workbench whose table holds y = sin(x) + x / 1000 for `rows` rows, normalised and
// evaluated once, with a 12-8-1 network.
struct Bench {
    explicit Bench(int rows, const std::string& exe) : wb(form, state) {
        form.exeName = exe;
        ConnectHeadless(form, wb);
        state.network.Build("12-8-1");
        form.editFce.text = "y=sin(x/7)+x/1000";
        form.editOd.text = "1";
        form.editDo.text = std::to_string(rows);
        form.editPo.text = "1";
        wb.FillTable();
        wb.NormalizeTable();
        wb.ButtonVypocetClick(&form);
    }
    double Evaluate() {
        return Seconds([&] {
            sink = EvaluateTable(state.network, 12, wb.StringGridData(), 50, scratch, 50)
                       .errors.whole.error;
        });
    }
    HeadlessForm form;
    ProgramState state;
    TFormBase wb;
    NumberColumns scratch;
};

} // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zarn_bench_forecast_" + std::to_string(getpid()));
    fs::create_directories(dir);
    SetRandomSeed(1);
    const std::string csvPath = (dir / "predictions.csv").string();

    Bench large(1000000, (dir / "zarnlab").string());
    const TableParts parts = CutParts(large.wb.StringGridData().RowCount(), 50, 50);
    std::vector<double> ys, yNorm;
    large.wb.StringGridData().ParseColumn(1, 1, ys);
    large.wb.StringGridData().ParseColumn(3, 1, yNorm);
    const LinearMap map = FitMap(ys, int(ys.size()), NormalisationRule{}, 50);
    std::vector<double> eval, csv, baselines;
    size_t csvBytes = 0;
    for (int round = 0; round < 3; ++round) {
        eval.push_back(large.Evaluate());
        const RowPredictions& p = large.state.predictions;
        csv.push_back(Seconds([&] {
            const std::string text = PredictionsCsv(p);
            csvBytes = text.size();
            ReplaceFileContent(csvPath, text);
        }));
        RowPredictions out;
        baselines.push_back(Seconds([&] { PredictBaselines(ys, yNorm, map, 12, parts, out); }));
        sink = out.autoregressionErrors.test.nmse;
    }

    Bench small(10000, (dir / "zarnlab").string());
    std::vector<double> smallEval, forecast;
    {
        const RowPredictions& p = small.state.predictions;
        std::vector<double> xs = p.x, sy = p.y, sn;
        small.wb.StringGridData().ParseColumn(3, 1, sn);
        const LinearMap range = FitMap(sy, int(sy.size()), NormalisationRule{}, 50);
        for (int round = 0; round < 5; ++round) {
            smallEval.push_back(small.Evaluate());
            forecast.push_back(Seconds([&] {
                sink = ForecastPastEnd(small.state.network, 12, xs, sy, sn, range,
                                       p.autoregressionModel, 10000, 1)
                           .network.back();
            }));
        }
    }
    fs::remove_all(dir);

    std::printf("table of 10^6 rows (y=sin(x/7)+x/1000, untrained 12-8-1), best of 3 rounds:\n");
    std::printf("  evaluation (closed loop)   %7.3f s\n", Best(eval));
    std::printf("  predictions CSV (%zu MB)   %7.3f s\n", csvBytes >> 20, Best(csv));
    std::printf("  baselines (AR fit, errors) %7.3f s\n", Best(baselines));
    std::printf("table of 10^4 rows, best of 5 rounds:\n");
    std::printf("  evaluation                 %7.4f s\n", Best(smallEval));
    std::printf("  forecast of 10^4 steps     %7.4f s\n", Best(forecast));
    std::printf("ratio predictions-vs-evaluation %.2f (target <= 1.5)\n", Best(csv) / Best(eval));
    std::printf("ratio baselines-vs-evaluation %.2f (target <= 1.0)\n", Best(baselines) / Best(eval));
    std::printf("ratio forecast-1e4-vs-evaluation-1e4 %.2f (target < 2)\n",
                Best(forecast) / Best(smallEval));
    return 0;
}
