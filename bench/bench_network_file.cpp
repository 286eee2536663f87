// Saving and loading a 300-300-300-1 network (about 180,000 weights in some 1,800 keys) against
// the floor: writing and reading the same numbers as plain "%.10g" texts. The save and the load
// should each stay within three times their floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/network.h"
#include "text/random.h"

namespace {

const char* const Shape = "300-300-300-1";

std::string TempPath(const char* name) {
    // The process id keeps two runs at the same time from writing to each other's files.
    return (std::filesystem::temp_directory_path() / (std::string("zarn_bench_") +
                                                      std::to_string(getpid()) + "_" + name))
        .string();
}

ZARN_NETWORK& Network() {
    // Built on the first call, recognised by a layer count still at zero, and shared by every
    // later caller. The seed is set before Build, so the random numbers it draws repeat from run
    // to run.
    static ZARN_NETWORK net;
    if (net.layerCount == 0) {
        SetRandomSeed(1);
        net.Build(Shape);
    }
    return net;
}

// Every number that the network file holds, in file order.
std::vector<double> Numbers() {
    std::vector<double> values;
    ZARN_NETWORK& net = Network();
    for (int l = 0; l < net.layerCount; ++l)
        for (int n = 0; n < net.layers[l].neuronCount; ++n) {
            const ZARN_NEURON& neuron = net.layers[l].neurons[n];
            values.push_back(neuron.output);
            // Input neurons give only their output. Each later neuron gives 1 + 300 + 1 + 300 + 1
            // = 603 values, so this shape yields 300 + 601 * 603 = 362,703 numbers.
            if (l == 0) continue;
            for (int k = 0; k < neuron.inputCount; ++k) values.push_back(neuron.weights[k]);
            values.push_back(neuron.bias);
            for (int k = 0; k < neuron.inputCount; ++k) values.push_back(neuron.deltaWeights[k]);
            values.push_back(neuron.deltaBias);
        }
    return values;
}

void SaveNetwork(benchmark::State& state) {
    std::string path = TempPath("save.ini");
    // A file left at this path would be met by the first save; later iterations do save over the
    // file of the one before.
    std::remove(path.c_str());
    for (auto _ : state) Network().SaveToFile(path, "bench;y=sin(x);0;12.6;0.1;50", "");
    std::remove(path.c_str());
}

void LoadNetwork(benchmark::State& state) {
    std::string path = TempPath("load.ini");
    std::remove(path.c_str());
    // Written ahead of the timed loop, so that only loading is measured. The same object takes
    // every load, so from the second iteration on it is already filled.
    Network().SaveToFile(path, "bench", "");
    ZARN_NETWORK net;
    for (auto _ : state) benchmark::DoNotOptimize(net.LoadFromFile(path));
    std::remove(path.c_str());
}

void FloorWrite(benchmark::State& state) {
    // Collected before the loop, so the floor times only opening, formatting, writing and closing.
    std::vector<double> values = Numbers();
    std::string path = TempPath("floor.txt");
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (double v : values) std::fprintf(f, "%.10g,", v);
        std::fclose(f);
    }
    std::remove(path.c_str());
}

void FloorRead(benchmark::State& state) {
    std::vector<double> values = Numbers();
    std::string path = TempPath("floor.txt");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (double v : values) std::fprintf(f, "%.10g,", v);
    std::fclose(f);
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::string text;
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
        std::fclose(in);
        const char* p = text.c_str();
        double sum = 0;
        // strtod leaves end on the comma and the step goes one past it: in "0.5,0.25," p moves
        // from 0 to 4 to 9, the terminating zero, and the loop ends. Without a comma the break
        // keeps p from stepping beyond the terminator.
        for (char* end; *p; p = end + 1) {
            sum += std::strtod(p, &end);
            if (*end != ',') break;
        }
        benchmark::DoNotOptimize(sum);
    }
    std::remove(path.c_str());
}

BENCHMARK(SaveNetwork)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadNetwork)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorRead)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates such as means over repetitions are passed over; with repetitions the last
        // one's time stays. The ratios need equal time units, which the four registrations share.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        // A benchmark left out by a command-line filter has no entry, and operator[] would insert
        // a zero time for it.
        if (!reporter.seconds.count(a) || !reporter.seconds.count(b)) return;
        std::printf("%s / %s = %.2f (target: at most 3)\n", a, b,
                    reporter.seconds[a] / reporter.seconds[b]);
    };
    std::printf("%s: %zu numbers\n", Shape, Numbers().size());
    ratio("SaveNetwork", "FloorWrite");
    ratio("LoadNetwork", "FloorRead");
    return 0;
}
