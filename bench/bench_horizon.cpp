// The error by horizon against one full evaluation and against one closed loop after another,
// on the same table and network: 20,000 rows of y = sin(x) with half of them learned (10,000
// unseen start rows), H = 100, untrained 4-7-1 and 32-128-128-1 networks; then 100,000 unseen
// rows on 32-128-128-1. The horizon runs 100 closed-loop steps from every unseen row, so it
// does about 50 times the forward passes of the evaluation (which runs once over all rows).
// Each is timed over a few rounds; the figures are the best rounds (the machine is shared).
//
// "One loop after another" is the plain computation: every start's closed loop alone, one
// Forward after another, written out here as the reference (it must give the same bits).
// `ratio horizon-vs-today-SHAPE` is how many times faster the horizon is than that on one
// thread (its starts side by side in the lanes of vectors), `ratio horizon-threads-vs-today-
// SHAPE` with the threads it takes by itself. `ratio horizon-vs-evaluation` is the horizon's
// time over the evaluation's; `ratio limit-horizon-vs-evaluation` the floor of the plain
// computation (its forward passes times the time of one) over the evaluation's.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/wall_seconds.h"
#include "text/random.h"
#include "text/text.h"
#include "workbench/evaluation/evaluation_errors.h"
#include "workbench/form/headless_form.h"
#include "workbench/horizon/horizon.h"
#include "workbench/table/normalization.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {



// Every start's closed loop alone, one forward pass after another: the plain computation.
HorizonResult OneLoopAfterAnother(ZARN_NETWORK& network, int width, const HorizonColumns& columns,
                                  int learnedPercent, int steps) {
    HorizonResult result;
    const int64_t rows = static_cast<int64_t>(columns.y.size());
    result.counts.assign(size_t(steps), 0);
    result.meanError.assign(size_t(steps), 0);
    result.meanErrorNorm.assign(size_t(steps), 0);
    const LinearMap y = FitMap(columns.y, static_cast<int>(rows), columns.normalisation, learnedPercent);
    std::vector<double> sums(size_t(steps), 0), normSums(size_t(steps), 0);
    ZARN_DATA inputs(width), outputs(1);
    double* window = inputs.values;
    const int64_t first =
        std::max<int64_t>(LastLearnedRow(static_cast<int>(rows), learnedPercent) + 1, width + 1);
    for (int64_t start = first; start < rows; ++start) {
        ++result.starts;
        std::copy(columns.yNorm.begin() + (start - width), columns.yNorm.begin() + start, window);
        for (int h = 1; h <= steps && start + h - 1 < rows; ++h) {
            const int64_t row = start + h - 1;
            network.Forward(inputs, outputs);
            const double output = outputs.Get(0);
            sums[h - 1] += std::fabs(y.FromNorm(output) - columns.y[row]);
            normSums[h - 1] += std::fabs(output - columns.yNorm[row]);
            ++result.counts[h - 1];
            std::copy(window + 1, window + width, window);
            window[width - 1] = ReadBackNumber(output);
        }
    }
    for (int h = 0; h < steps; ++h) {
        if (result.counts[h] == 0) continue;
        result.meanError[h] = sums[h] / double(result.counts[h]);
        result.meanErrorNorm[h] = normSums[h] / double(result.counts[h]);
    }
    return result;
}

bool SameBits(const HorizonResult& a, const HorizonResult& b) {
    return a.starts == b.starts && a.counts == b.counts && a.meanError == b.meanError &&
           a.meanErrorNorm == b.meanErrorNorm && !a.stopped && !b.stopped;
}

struct Bench {
    HeadlessForm form;
    ProgramState state;
    TFormBase wb{form, state};
    std::filesystem::path dir;

    // A fresh workbench of the shape over `rows` rows of y = sin(x), `percent` % learned.
    Bench(const std::string& shape, int rows, int percent) {
        dir = std::filesystem::temp_directory_path() / "zarn_bench_horizon";
        std::filesystem::create_directories(dir);
        ConnectHeadless(form, wb);
        form.exeName = (dir / "zarnlab").string();
        SetRandomSeed(1);
        state.startShape = shape;
        form.editOd.text = "0";
        form.editDo.text = std::to_string((rows - 1) / 10) + ".95";
        form.editPo.text = "0.1";
        form.trackBarProc.position = percent;
        RunCommand(form, [&] { wb.FormCreate(&form); });
        form.trackBarProc.position = percent;
    }
    ~Bench() { std::filesystem::remove_all(dir); }
    int Width() const { return state.network.layers[0].neuronCount; }
};

// The plain computation, the horizon on one thread and on the threads it takes: the best of
// `rounds` each, and whether all three gave the same bits.
struct Times {
    double today = 1e9, one = 1e9, threaded = 1e9;
    int64_t starts = 0, passes = 0;
    bool same = true;
};

Times Measure(Bench& b, int steps, int rounds, bool withToday) {
    Times t;
    const HorizonColumns columns = ReadHorizonColumns(b.wb.StringGridData());
    const int percent = b.form.trackBarProc.position;
    HorizonResult reference;
    for (int round = 0; round < rounds; ++round) {
        HorizonResult plain, one, threaded;
        if (withToday)
            t.today = std::min(t.today, Seconds([&] {
                plain = OneLoopAfterAnother(b.state.network, b.Width(), columns, percent, steps);
            }));
        t.one = std::min(t.one, Seconds([&] {
            one = ErrorByHorizon(b.state.network, b.Width(), columns, percent, steps, nullptr,
                                 nullptr, 1);
        }));
        t.threaded = std::min(t.threaded, Seconds([&] {
            threaded = ErrorByHorizon(b.state.network, b.Width(), columns, percent, steps);
        }));
        if (withToday) t.same = t.same && SameBits(plain, one);
        t.same = t.same && SameBits(one, threaded);
        t.starts = one.starts;
        t.passes = 0;
        for (int64_t count : one.counts) t.passes += count;
    }
    return t;
}

} // namespace

int main() {
    const int steps = 100;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    bool allSame = true;
    for (const char* shape : {"4-7-1", "32-128-128-1"}) {
        Bench b(shape, 20000, 50);
        const Times t = Measure(b, steps, 3, true);
        allSame = allSame && t.same;
        std::printf("%s: rows 20000, unseen start rows %lld, H %d: one loop after another %.3f s, "
                    "horizon on one thread %.3f s, on its threads (up to %u) %.3f s, %s\n",
                    shape, static_cast<long long>(t.starts), steps, t.today, t.one, cores,
                    t.threaded, t.same ? "same bits" : "DIFFERENT BITS");
        std::printf("ratio horizon-vs-today-%s %.2f\n", shape, t.today / t.one);
        std::printf("ratio horizon-threads-vs-today-%s %.2f\n", shape, t.today / t.threaded);

        if (std::string(shape) != "32-128-128-1") continue;
        // Against the evaluation, and the floor of the plain computation.
        double e = 1e9;
        for (int round = 0; round < 3; ++round)
            e = std::min(e, Seconds([&] { RunCommand(b.form, [&] { b.wb.ButtonVypocetClick(&b.form); }); }));
        const int width = b.Width();
        const HorizonColumns columns = ReadHorizonColumns(b.wb.StringGridData());
        const int rows = b.wb.StringGridData().RowCount() - 1;
        ZARN_DATA inputs(width), outputs(1);
        const int64_t timedPasses = 20000;
        double sink = 0, perPass = 1e9;
        for (int round = 0; round < 5; ++round) {
            const double s = Seconds([&] {
                for (int64_t i = 0; i < timedPasses; ++i) {
                    const int64_t row = 1 + (i % (rows - width));
                    std::copy(columns.yNorm.begin() + row, columns.yNorm.begin() + row + width,
                              inputs.values);
                    b.state.network.Forward(inputs, outputs);
                    sink += outputs.Get(0);
                }
            });
            perPass = std::min(perPass, s / double(timedPasses));
        }
        // Feeding an output back as its cell text gives it: through the text, and directly.
        double viaText = 1e9, direct = 1e9;
        for (int round = 0; round < 3; ++round) {
            viaText = std::min(viaText, Seconds([&] {
                for (int64_t i = 0; i < timedPasses; ++i)
                    sink += ParseNumber(FormatNumber(columns.yNorm[1 + i % rows] * 0.987654321));
            }) / double(timedPasses));
            direct = std::min(direct, Seconds([&] {
                for (int64_t i = 0; i < timedPasses; ++i)
                    sink += ReadBackNumber(columns.yNorm[1 + i % rows] * 0.987654321);
            }) / double(timedPasses));
        }
        const double floor = double(t.passes) * perPass;
        std::printf("evaluation %.3f s; forward passes of the horizon %lld, one pass %.3f us, all "
                    "passes one after another %.3f s\n",
                    e, static_cast<long long>(t.passes), perPass * 1e6, floor);
        std::printf("output read back per step: through its text %.1f ns, directly %.1f ns\n",
                    viaText * 1e9, direct * 1e9);
        std::printf("ratio horizon-vs-evaluation %.1f\n", t.threaded / e);
        std::printf("ratio limit-horizon-vs-evaluation %.1f\n", floor / e);
        if (sink == 42.4242) std::printf("\n"); // keeps the timed loops
    }
    {
        // 100,000 unseen rows: 200,000 rows, half of them learned.
        Bench b("32-128-128-1", 200000, 50);
        const Times t = Measure(b, steps, 1, false);
        allSame = allSame && t.same;
        std::printf("32-128-128-1: rows 200000, unseen start rows %lld, H %d: horizon on one "
                    "thread %.2f s, on its threads (up to %u) %.2f s, %s\n",
                    static_cast<long long>(t.starts), steps, t.one, cores, t.threaded,
                    t.same ? "same bits" : "DIFFERENT BITS");
    }
    return allSame ? 0 : 1;
}
