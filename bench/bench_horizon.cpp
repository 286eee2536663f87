// The error by horizon against one full evaluation, on the same table and network: 20,000 rows
// of y = sin(x) with half of them learned (10,000 unseen start rows), H = 100, an untrained
// 32-128-128-1 network. The horizon runs 100 closed-loop steps from every unseen row, so it
// does about 50 times the forward passes of the evaluation (which runs once over all rows).
// Each is timed over a few rounds; the figures are the best rounds (the machine is shared).
// The last line is the ratio of the horizon's time over the evaluation's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "text/random.h"
#include "workbench/headless_form.h"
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
    int64_t starts = 0;
    for (int round = 0; round < 3; ++round) {
        eval.push_back(Seconds([&] { RunCommand(form, [&] { wb.ButtonVypocetClick(&form); }); }));
        if (round < 2)
            horizon.push_back(Seconds([&] { starts = wb.HorizonErrors(steps).starts; }));
    }
    const double e = *std::min_element(eval.begin(), eval.end());
    const double h = *std::min_element(horizon.begin(), horizon.end());
    std::printf("rows %d, unseen start rows %lld, H %d, network 32-128-128-1\n", rows,
                static_cast<long long>(starts), steps);
    std::printf("evaluation %.3f s, error by horizon %.3f s\n", e, h);
    std::printf("ratio horizon-vs-evaluation %.1f\n", h / e);
    std::filesystem::remove_all(dir);
    return 0;
}
