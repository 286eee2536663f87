// The training worker's costs, with the engine's own TrainStep loop doing the training:
// - worker-vs-direct: 4-7-1 on the default sine (59 patterns a cycle), 20,000 cycles, the same
//   loop run directly on this thread and as a worker's job that reports after every cycle
//   (hand-overs at the default ten a second, taken by this thread as the window would);
// - stop-latency-ms: 32-128-128-1 training without end, the stop request checked before every
//   pattern; the time from RequestStop until the result is in the owner's hands (median and
//   worst of 20 stops);
// - start-latency-ms: from Start until the job's first step (median of the same 20 runs).
// Each stage runs a few rounds; the figures are the best rounds (the machine is shared).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/network.h"
#include "text/random.h"
#include "workbench/training/training_worker.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The default table's sine, mapped onto [0, 1]: sin(0.1 i) for i = 0 .. count - 1.
std::vector<double> Sine(int count) {
    std::vector<double> v(count);
    for (int i = 0; i < count; ++i) v[i] = (std::sin(i * 0.1) + 1) / 2;
    return v;
}

// `cycles` cycles over the sliding-window patterns of `column`; stops when asked.
TrainingResult Train(ZARN_NETWORK& net, const std::vector<double>& column, int width,
                     int64_t cycles, const StopFlag* stop, RunObserver* sink) {
    ZARN_DATA inputs(width), target(1);
    const int64_t patterns = static_cast<int64_t>(column.size()) - width;
    TrainingResult run;
    RunProgress p;
    p.cycles = cycles;
    p.patterns = patterns;
    for (int64_t c = 0; c < cycles; ++c) {
        for (int64_t i = 0; i < patterns; ++i) {
            if (StopRequested(stop)) return run;
            std::copy(column.begin() + i, column.begin() + i + width, inputs.values);
            target.values[0] = column[i + width];
            net.TrainStep(inputs, target, 1);
            ++run.steps;
        }
        ++run.cyclesCompleted;
        if (sink) {
            sink->CycleError(0.0);
            p.cycle = run.cyclesCompleted;
            p.steps = run.steps;
            sink->Progress(p);
        }
    }
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    SetRandomSeed(7);

    // worker-vs-direct
    const std::vector<double> sine = Sine(63); // the learned rows of the default table
    constexpr int64_t Cycles = 20000;
    ZARN_NETWORK net;
    net.Build("4-7-1");
    double direct = 1e9, worker = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        Train(net, sine, 4, Cycles, nullptr, nullptr);
        direct = std::min(direct, Ms(Clock::now() - start));

        TrainingWorker w;
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        w.SetOnFinished([&] {
            std::lock_guard lock(mutex);
            done = true;
            ended.notify_all();
        });
        size_t errors = 0;
        start = Clock::now();
        w.Start([&](const StopFlag& stop, RunObserver& sink) {
            return Train(net, sine, 4, Cycles, &stop, &sink);
        });
        // Taken as the window takes them, ten times a second, until the run's end.
        for (std::unique_lock lock(mutex); !ended.wait_for(lock, 100ms, [&] { return done; });) {
            lock.unlock();
            errors += w.TakeProgress().cycleErrors.size();
            lock.lock();
        }
        const TrainingResult r = w.TakeResult();
        errors += w.TakeProgress().cycleErrors.size();
        worker = std::min(worker, Ms(Clock::now() - start));
        if (r.cyclesCompleted != Cycles || errors != static_cast<size_t>(Cycles)) {
            std::fprintf(stderr, "worker run lost cycles\n");
            return 1;
        }
    }
    std::printf("4-7-1, %lld cycles: direct %.1f ms, worker %.1f ms\n",
                static_cast<long long>(Cycles), direct, worker);

    // stop-latency-ms, start-latency-ms
    const std::vector<double> wide = Sine(32 + 200);
    ZARN_NETWORK big;
    big.Build("32-128-128-1");
    std::vector<double> stops, starts;
    for (int k = 0; k < 20; ++k) {
        TrainingWorker w;
        std::atomic<int64_t> firstStep{0};
        const auto started = Clock::now();
        w.Start([&](const StopFlag& stop, RunObserver& sink) {
            firstStep = Clock::now().time_since_epoch().count();
            return Train(big, wide, 32, INT64_MAX, &stop, &sink);
        });
        std::this_thread::sleep_for(50ms);
        const auto asked = Clock::now();
        w.RequestStop();
        w.TakeResult();
        stops.push_back(Ms(Clock::now() - asked));
        starts.push_back(Ms(Clock::duration(firstStep.load()) - started.time_since_epoch()));
    }
    std::printf("32-128-128-1 stop: median %.3f ms, worst %.3f ms; start: median %.3f ms\n",
                Median(stops), *std::max_element(stops.begin(), stops.end()), Median(starts));

    std::printf("ratio worker-vs-direct %.3f\n", worker / direct);
    const double worstStop = *std::max_element(stops.begin(), stops.end());
    std::printf("ratio worker-stop-latency-ms %.3f\n", worstStop);
    std::printf("ratio worker-start-latency-ms %.3f\n", Median(starts));
    return 0;
}
