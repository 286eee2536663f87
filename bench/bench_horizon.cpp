// The error by horizon against one full evaluation, on the same table and network: 20,000 rows
// of y = sin(x) with half of them learned (10,000 unseen start rows), H = 100, an untrained
// 32-128-128-1 network. The horizon runs 100 closed-loop steps from every unseen row, so it
// does about 50 times the forward passes of the evaluation (which runs once over all rows).
// Each is timed over a few rounds; the figures are the best rounds (the machine is shared).
// `ratio horizon-vs-evaluation` is the horizon's time over the evaluation's. Since the horizon
// must run every one of its forward passes, its floor is their count times the time of one
// pass, measured here on the same network: `ratio limit-horizon-vs-evaluation` is that floor
// over the evaluation's time, and `ratio horizon-vs-limit` says how close the horizon comes to
// it (1 would be no cost beyond the passes themselves).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "text/random.h"
#include "text/text.h"
#include "workbench/form/headless_form.h"
#include "workbench/horizon/horizon.h"
#include "workbench/workbench.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "zarn_bench_horizon";
    std::filesystem::create_directories(dir);
    HeadlessForm form;
    ProgramState state;
    TFormBase wb(form, state);
    ConnectHeadless(form, wb);
    form.exeName = (dir / "zarnlab").string();
    SetRandomSeed(1);
    state.startShape = "32-128-128-1";
    form.editOd.text = "0";
    form.editDo.text = "1999.95";
    form.editPo.text = "0.1";
    if (!RunCommand(form, [&] { wb.FormCreate(&form); })) return 1;
    const int rows = wb.StringGridData().RowCount() - 1;
    const int steps = 100;

    std::vector<double> eval, horizon;
    HorizonResult last;
    for (int round = 0; round < 3; ++round) {
        eval.push_back(Seconds([&] { RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }); }));
        if (round < 2) horizon.push_back(Seconds([&] { last = wb.HorizonErrors(steps); }));
    }
    int64_t passes = 0;
    for (int64_t count : last.counts) passes += count;

    // One forward pass of the same network on a window of the table's "Y norm", as the
    // horizon's are; the best of a few rounds of many passes.
    const int width = state.network.layers[0].neuronCount;
    const HorizonColumns columns = ReadHorizonColumns(wb.StringGridData());
    ZARN_DATA inputs(width), outputs(1);
    const int64_t timedPasses = 20000;
    double sink = 0, perPass = 1e9;
    for (int round = 0; round < 5; ++round) {
        const double t = Seconds([&] {
            for (int64_t i = 0; i < timedPasses; ++i) {
                const int64_t row = 1 + (i % (rows - width));
                std::copy(columns.yNorm.begin() + row, columns.yNorm.begin() + row + width,
                          inputs.values);
                state.network.Forward(inputs, outputs);
                sink += outputs.Get(0);
            }
        });
        perPass = std::min(perPass, t / double(timedPasses));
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

    const double e = *std::min_element(eval.begin(), eval.end());
    const double h = *std::min_element(horizon.begin(), horizon.end());
    const double floor = double(passes) * perPass;
    std::printf("rows %d, unseen start rows %lld, H %d, network 32-128-128-1\n", rows,
                static_cast<long long>(last.starts), steps);
    std::printf("evaluation %.3f s, error by horizon %.3f s\n", e, h);
    std::printf("forward passes of the horizon %lld, one pass %.3f us, all passes %.3f s\n",
                static_cast<long long>(passes), perPass * 1e6, floor);
    std::printf("output read back per step: through its text %.1f ns, directly %.1f ns\n",
                viaText * 1e9, direct * 1e9);
    std::printf("ratio horizon-vs-evaluation %.1f\n", h / e);
    std::printf("ratio limit-horizon-vs-evaluation %.1f\n", floor / e);
    std::printf("ratio horizon-vs-limit %.2f\n", h / floor);
    if (sink == 42.4242) std::printf("\n"); // keeps the timed loops
    std::filesystem::remove_all(dir);
    return 0;
}
