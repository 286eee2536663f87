// Training and forward speed of the network engine beside FANN (double precision), on the
// workbench's own task: y = sin(x) sampled from 0 to 12.6, normalised onto [0, 1], a sliding
// window of input-width values predicting the next one, the first half of the table learned.
//
// Both libraries start every round from the same weights, see the same patterns in the same
// order, and learn with the same rule constants (incremental, sigmoid, learning rate 0.1,
// momentum 0.5, linear error). The machines are shared: time is the thread's CPU time, so that
// waiting for a core does not count, and rounds of the two alternate, so that both meet the
// same load of caches and memory; the figures are medians over the rounds, and the ratio is the
// median of the ratios of neighbouring rounds.
//
// The first line names the kernels' instruction set, the widest this processor runs unless
// "--kernels NAME" picks another; the last lines are "ratio train-<shape> <ours / FANN steps
// per second>", one per shape, then "ratio train-<shape>-of-limit <ours / the machine's
// limit>" (see below).
#include "engine/network.h"
#include "engine/network_storage.h"
#include "text/random.h"
#include "text/text.h"

#include <doublefann.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace {

struct Task {
    std::string shape;
    std::vector<int> sizes;
    double step;     // of x over 0 .. 12.6
    int trainCycles; // per timed round
    int forwardCycles;
    int rounds;
};

// The data table's "Y norm" column: y = sin(x), passed through the 10-digit cell texts and
// normalised onto [0, 1] as the table does.
std::vector<double> NormalisedSine(double step) {
    std::vector<double> ys;
    for (double x = 0; x <= 12.6; x += step) ys.push_back(ParseNumber(FormatNumber(std::sin(x))));
    const auto [lo, hi] = std::minmax_element(ys.begin(), ys.end());
    const double min = *lo, d = *hi - *lo;
    for (double& y : ys) y = ParseNumber(FormatNumber(y * (1 / d) - min / d));
    return ys;
}

// The training patterns of the first half of the table: inputs then target, flat.
struct Patterns {
    int width = 0, count = 0;
    std::vector<double> flat; // count * (width + 1)
    const double* Inputs(int i) const { return flat.data() + size_t(i) * (width + 1); }
    const double* Target(int i) const { return Inputs(i) + width; }
};

Patterns MakePatterns(const std::vector<double>& column, int width) {
    // Rows 1 .. R-1 of a table with a title row; U of R taken with the title row included.
    const int rows = int(column.size()) + 1;
    const int unlearned = (100 - 50) * rows / 100;
    const int lastLearned = rows - 1 - unlearned;
    Patterns p;
    p.width = width;
    for (int i = 1; i <= lastLearned - width; ++i, ++p.count)
        for (int k = 0; k <= width; ++k) p.flat.push_back(column[i + k - 1]);
    return p;
}

// The initial weights, taken from a freshly built network and given back to it every round.
struct Weights {
    std::vector<std::vector<double>> rows; // per neuron after the input layer: weights, bias
};

Weights Take(const ZARN_NETWORK& net) {
    Weights w;
    for (int32_t l = 1; l < net.layerCount; ++l)
        for (int32_t j = 0; j < net.layers[l].neuronCount; ++j) {
            const ZARN_NEURON& n = net.layers[l].neurons[j];
            std::vector<double> row(n.weights, n.weights + n.inputCount);
            row.push_back(n.bias);
            w.rows.push_back(row);
        }
    return w;
}

void Give(const Weights& w, ZARN_NETWORK& net) {
    size_t r = 0;
    for (int32_t l = 1; l < net.layerCount; ++l)
        for (int32_t j = 0; j < net.layers[l].neuronCount; ++j, ++r) {
            ZARN_NEURON& n = net.layers[l].neurons[j];
            for (int32_t k = 0; k < n.inputCount; ++k) {
                n.weights[k] = w.rows[r][k];
                n.deltaWeights[k] = 0;
            }
            n.bias = w.rows[r].back();
            n.deltaBias = 0;
        }
    net.trainingSteps = 0;
}

// A FANN network of the same shape and rule with the same weights. FANN's bias is the weight
// of a constant input of +1, ours of -1: the sign turns.
struct fann* MakeFann(const Task& task, const Weights& w) {
    std::vector<unsigned> layers(task.sizes.begin(), task.sizes.end());
    struct fann* ann = fann_create_standard_array(unsigned(layers.size()), layers.data());
    fann_set_training_algorithm(ann, FANN_TRAIN_INCREMENTAL);
    fann_set_activation_function_hidden(ann, FANN_SIGMOID);
    fann_set_activation_function_output(ann, FANN_SIGMOID);
    fann_set_activation_steepness_hidden(ann, 0.5); // 1 / (1 + exp(-2 * 0.5 * sum))
    fann_set_activation_steepness_output(ann, 0.5);
    fann_set_learning_rate(ann, 0.1f);
    fann_set_learning_momentum(ann, 0.5f);
    fann_set_train_error_function(ann, FANN_ERRORFUNC_LINEAR);
    size_t r = 0;
    struct fann_neuron* all = ann->first_layer->first_neuron;
    for (struct fann_layer* layer = ann->first_layer + 1; layer != ann->last_layer; ++layer) {
        const struct fann_neuron* below = (layer - 1)->first_neuron;
        const int belowCount = int(layer[-1].last_neuron - below) - 1; // without its bias
        for (struct fann_neuron* n = layer->first_neuron; n != layer->last_neuron - 1; ++n, ++r)
            for (unsigned c = n->first_con; c != n->last_con; ++c) {
                const int k = int(ann->connections[c] - all) - int(below - all);
                ann->weights[c] = k < belowCount ? w.rows[r][k] : -w.rows[r].back();
            }
    }
    return ann;
}

// CPU time of this thread, in seconds.
double Now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    double ours, fann, ratio; // steps per second, ratio of neighbouring rounds
};

double sink = 0; // keeps the results alive

// Runs `rounds` alternating rounds of ours and FANN, each `cycles` passes over the patterns.
Figures Measure(const Task& task, const Patterns& p, const Weights& w, ZARN_NETWORK& net,
                bool train, int cycles) {
    std::vector<std::unique_ptr<ZARN_DATA>> inputs, targets;
    for (int i = 0; i < p.count; ++i) {
        inputs.push_back(std::make_unique<ZARN_DATA>(p.width));
        targets.push_back(std::make_unique<ZARN_DATA>(1));
        for (int k = 0; k < p.width; ++k) inputs.back()->Set(k, p.Inputs(i)[k]);
        targets.back()->Set(0, *p.Target(i));
    }
    ZARN_DATA out;
    const double steps = double(cycles) * p.count;
    std::vector<double> ours, theirs, ratios;
    for (int round = 0; round < task.rounds; ++round) {
        Give(w, net);
        double start = Now();
        for (int c = 0; c < cycles; ++c)
            for (int i = 0; i < p.count; ++i) {
                if (train) net.TrainStep(*inputs[i], *targets[i], 1);
                else net.Forward(*inputs[i], out);
            }
        ours.push_back(steps / (Now() - start));
        sink += net.layers[net.layerCount - 1].neurons[0].output;

        struct fann* ann = MakeFann(task, w);
        start = Now();
        for (int c = 0; c < cycles; ++c)
            for (int i = 0; i < p.count; ++i) {
                if (train)
                    fann_train(ann, const_cast<double*>(p.Inputs(i)),
                               const_cast<double*>(p.Target(i)));
                else sink += fann_run(ann, const_cast<double*>(p.Inputs(i)))[0];
            }
        theirs.push_back(steps / (Now() - start));
        fann_destroy(ann);
        ratios.push_back(ours.back() / theirs.back());
    }
    return {Median(ours), Median(theirs), Median(ratios)};
}

// ---- What bounds a training step on this processor ----------------------------------------
// A step can go no faster than the larger of two times, each measured with the same clock:
// - its dependency chain: the operations that must wait for one another, one after the other
//   at their latency. A neuron's net input is a chain of additions, input by input, then the
//   bias; its Sigmoid waits for it, and the next layer waits for the Sigmoid. Back again, each
//   error of a hidden neuron is a chain of two additions for each neuron above it (its weight's
//   term, then the bias's), and the next step waits for the weights this one changes. The
//   multiplications beside the additions do not wait for one another. So a step's chain is
//   the additions of every layer's longest sum and every error's sum, plus one Sigmoid per
//   layer after the input layer;
// - its streams: the work that the processor's units can overlap, at their throughput: the
//   exponentials (the current kernel set's vector version) and the bytes (a step reads every
//   weight in the forward pass, reads and writes it and its change in the update: 40 bytes a
//   weight) at the bandwidth of the cache that holds them. The bandwidth is measured over a
//   block of at least 32 KB, so that a small network's few hundred bytes are not charged the
//   fixed cost of a copy call: a step streams its bytes, it does not call memcpy.

double ExponentialsPerSecond() {
    const zarn_engine::ExponentialsKernel exponentials =
        zarn_engine::ExponentialsOf(zarn_engine::CurrentKernelSet());
    std::vector<double> x(4096), y(4096);
    for (size_t i = 0; i < x.size(); ++i) x[i] = -8.0 + 16.0 * double(i) / double(x.size());
    std::vector<double> rates;
    for (int round = 0; round < 9; ++round) {
        const double start = Now();
        for (int r = 0; r < 500; ++r) {
            exponentials(x.data(), y.data(), x.size());
            sink += y[r % y.size()];
        }
        rates.push_back(500.0 * double(x.size()) / (Now() - start));
    }
    return Median(rates);
}

// Seconds of one Sigmoid whose argument waits for the Sigmoid before it (and a multiply and an
// add that keep the argument moving, which a layer's next net input has too).
double SigmoidLatency() {
    std::vector<double> seconds;
    constexpr int Count = 1 << 20;
    for (int round = 0; round < 9; ++round) {
        double x = 0.3;
        const double start = Now();
        for (int i = 0; i < Count; ++i) x = zarn_engine::Logistic(x) * 4.0 - 2.0;
        seconds.push_back((Now() - start) / Count);
        sink += x;
    }
    return Median(seconds);
}

// Seconds of one addition that waits for the one before it.
double AdditionLatency() {
    std::vector<double> seconds;
    constexpr int Count = 1 << 24;
    const double step = sink * 1e-300 + 1e-9; // unknown to the compiler
    for (int round = 0; round < 9; ++round) {
        double x = 0.0;
        const double start = Now();
        for (int i = 0; i < Count; ++i) x = x + step;
        seconds.push_back((Now() - start) / Count);
        sink += x;
    }
    return Median(seconds);
}

// The additions of a training step's dependency chain (see above) for the layer sizes.
double ChainAdditions(const std::vector<int>& sizes) {
    const size_t last = sizes.size() - 1;
    double additions = 0;
    for (size_t l = 1; l <= last; ++l) additions += sizes[l - 1] + 1;   // net input, bias
    for (size_t l = 1; l < last; ++l) additions += 2.0 * sizes[l + 1]; // hidden errors
    return additions;
}

// Bytes read and written per second by a copy of `bytes` bytes (at least 32 KB) into as many,
// repeated.
double CacheBytesPerSecond(size_t bytes) {
    const size_t half = std::max<size_t>(bytes / 2, size_t(16) << 10);
    std::vector<char> from(half, 1), to(half);
    const int repeats = int(std::max<size_t>(size_t(1) << 26, half) / half); // 64 MB or more in all
    std::vector<double> rates;
    for (int round = 0; round < 9; ++round) {
        const double start = Now();
        for (int r = 0; r < repeats; ++r) {
            std::memcpy(to.data(), from.data(), half);
            from[size_t(r) % half] = char(r); // keeps the copies from being merged
        }
        sink += to[half / 2];
        rates.push_back(2.0 * double(half) * repeats / (Now() - start));
    }
    return Median(rates);
}

// Mean squared error over the patterns after `cycles` cycles of training from the weights:
// both libraries should have learned the task, each by its own rule.
void CompareLearning(const Task& task, const Patterns& p, const Weights& w, ZARN_NETWORK& net,
                     int cycles) {
    Give(w, net);
    struct fann* ann = MakeFann(task, w);
    ZARN_DATA in(p.width), target(1), out;
    for (int c = 0; c < cycles; ++c)
        for (int i = 0; i < p.count; ++i) {
            for (int k = 0; k < p.width; ++k) in.Set(k, p.Inputs(i)[k]);
            target.Set(0, *p.Target(i));
            net.TrainStep(in, target, 1);
            fann_train(ann, const_cast<double*>(p.Inputs(i)), const_cast<double*>(p.Target(i)));
        }
    double ours = 0, theirs = 0;
    for (int i = 0; i < p.count; ++i) {
        for (int k = 0; k < p.width; ++k) in.Set(k, p.Inputs(i)[k]);
        net.Forward(in, out);
        const double t = *p.Target(i);
        ours += (out.Get(0) - t) * (out.Get(0) - t);
        const double f = fann_run(ann, const_cast<double*>(p.Inputs(i)))[0];
        theirs += (f - t) * (f - t);
    }
    std::printf("learned %-14s after %d cycles: mean squared error ours %.6f, FANN %.6f\n",
                task.shape.c_str(), cycles, ours / p.count, theirs / p.count);
    fann_destroy(ann);
}

} // namespace

// Arguments, when given, name the shapes to measure (all four otherwise); "--kernels NAME"
// runs the kernels of the named instruction set.
int main(int argc, char** argv) {
    std::vector<std::string> shapes;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg != "--kernels") {
            shapes.push_back(arg);
            continue;
        }
        const std::string name = a + 1 < argc ? argv[++a] : "";
        bool found = false;
        for (const zarn_engine::KernelSet set : zarn_engine::AvailableKernelSets())
            if (name == zarn_engine::KernelSetName(set)) found = zarn_engine::UseKernelSet(set);
        if (!found) {
            std::fprintf(stderr, "No kernels \"%s\" here; these are:", name.c_str());
            for (const zarn_engine::KernelSet set : zarn_engine::AvailableKernelSets())
                std::fprintf(stderr, " %s", zarn_engine::KernelSetName(set));
            std::fprintf(stderr, "\n");
            return 2;
        }
    }
    std::printf("kernels %s\n", zarn_engine::KernelSetName(zarn_engine::CurrentKernelSet()));
    const std::vector<Task> tasks = {
        {"4-7-1", {4, 7, 1}, 0.1, 1000, 2000, 21},
        {"8-32-1", {8, 32, 1}, 0.01, 40, 100, 21},
        {"16-64-64-1", {16, 64, 64, 1}, 0.01, 8, 20, 21},
        {"32-128-128-1", {32, 128, 128, 1}, 0.01, 3, 8, 21},
    };
    SetRandomSeed(20240611);
    std::printf("Steps per second of CPU time, medians of %d alternating rounds.\n",
                tasks[0].rounds);
    std::printf("%-8s %-14s %8s %12s %9s %12s %9s %7s\n", "pass", "shape", "patterns",
                "ours step/s", "MCUPS", "FANN step/s", "MCUPS", "ratio");
    std::vector<double> trainRatios, trainRates;
    struct Limit {
        double chain, streams; // seconds a step
        double StepsPerSecond() const { return 1.0 / std::max(chain, streams); }
        const char* Binding() const { return chain >= streams ? "the chain binds" : "the streams bind"; }
    };
    std::vector<Limit> limits;
    const double sigmoidLatency = SigmoidLatency(), additionLatency = AdditionLatency();
    std::vector<std::string> measured;
    const double exponentialsPerSecond = ExponentialsPerSecond();
    for (const Task& task : tasks) {
        if (!shapes.empty() && std::find(shapes.begin(), shapes.end(), task.shape) == shapes.end())
            continue;
        measured.push_back(task.shape);
        ZARN_NETWORK net;
        net.Build(task.shape);
        const Weights w = Take(net);
        const Patterns p = MakePatterns(NormalisedSine(task.step), task.sizes[0]);
        // Weights and biases of the layers after the input layer: the connections per step.
        double connections = 0;
        for (size_t l = 1; l < task.sizes.size(); ++l)
            connections += double(task.sizes[l]) * (task.sizes[l - 1] + 1);
        for (bool train : {true, false}) {
            const Figures f =
                Measure(task, p, w, net, train, train ? task.trainCycles : task.forwardCycles);
            std::printf("%-8s %-14s %8d %12.0f %9.1f %12.0f %9.1f %7.2f\n",
                        train ? "train" : "forward", task.shape.c_str(), p.count, f.ours,
                        f.ours * connections / 1e6, f.fann, f.fann * connections / 1e6, f.ratio);
            std::fflush(stdout);
            if (train) {
                trainRatios.push_back(f.ratio);
                trainRates.push_back(f.ours);
            }
        }
        // The step's chain, and its exponentials and bytes at their measured rates.
        double weights = 0, neurons = 0;
        for (size_t l = 1; l < task.sizes.size(); ++l) {
            weights += double(task.sizes[l]) * task.sizes[l - 1];
            neurons += task.sizes[l];
        }
        const double bytes = 40.0 * weights;
        const double bandwidth = CacheBytesPerSecond(size_t(16.0 * weights));
        const double additions = ChainAdditions(task.sizes);
        const Limit limit{additions * additionLatency +
                              double(task.sizes.size() - 1) * sigmoidLatency,
                          neurons / exponentialsPerSecond + bytes / bandwidth};
        limits.push_back(limit);
        std::printf("limit-bandwidth-%s %.3g bytes/s (%.0f bytes a step)\n", task.shape.c_str(),
                    bandwidth, bytes);
        std::printf("limit-chain-%s %.0f additions and %zu sigmoids: %.1f ns a step\n",
                    task.shape.c_str(), additions, task.sizes.size() - 1, limit.chain * 1e9);
        std::printf("limit-streams-%s %.0f exponentials and %.0f bytes: %.1f ns a step\n",
                    task.shape.c_str(), neurons, bytes, limit.streams * 1e9);
    }
    {
        ZARN_NETWORK net;
        net.Build(tasks[0].shape);
        CompareLearning(tasks[0], MakePatterns(NormalisedSine(tasks[0].step), 4), Take(net), net,
                        1000);
    }
    std::printf("(checksum %g)\n", sink);
    std::printf("limit-exp %.3g exponentials/s\n", exponentialsPerSecond);
    std::printf("limit-sigmoid-latency %.1f ns, limit-addition-latency %.2f ns\n",
                sigmoidLatency * 1e9, additionLatency * 1e9);
    for (size_t t = 0; t < measured.size(); ++t)
        std::printf("limit-train-%s %.0f steps/s (%s: chain %.1f ns, streams %.1f ns), "
                    "ours at %.0f%% of it\n",
                    measured[t].c_str(), limits[t].StepsPerSecond(), limits[t].Binding(),
                    limits[t].chain * 1e9, limits[t].streams * 1e9,
                    100.0 * trainRates[t] / limits[t].StepsPerSecond());
    // What the training must keep against FANN on this machine, whose own rate moves by a
    // good part between runs: these floors, not more.
    const std::vector<std::pair<std::string, double>> floors = {
        {"4-7-1", 2.0}, {"8-32-1", 1.8}, {"16-64-64-1", 3.5}, {"32-128-128-1", 4.0}};
    for (size_t t = 0; t < measured.size(); ++t)
        for (const auto& [shape, floor] : floors)
            if (shape == measured[t])
                std::printf("floor train-%s against FANN %.1f: %s\n", shape.c_str(), floor,
                            trainRatios[t] >= floor ? "kept" : "NOT KEPT");
    for (size_t t = 0; t < measured.size(); ++t)
        std::printf("ratio train-%s %.2f\n", measured[t].c_str(), trainRatios[t]);
    for (size_t t = 0; t < measured.size(); ++t)
        std::printf("ratio train-%s-of-limit %.2f\n", measured[t].c_str(),
                    trainRates[t] / limits[t].StepsPerSecond());
}
