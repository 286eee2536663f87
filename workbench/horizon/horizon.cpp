#include "workbench/horizon/horizon.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <memory>
#include <thread>

#include "calc/calc.h"
#include "engine/forward_batch.h"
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
                             int learnedPercent, int steps, const StopFlag* stop,
                             int threads) {
    return ErrorByHorizon(network, inputWidth, ReadHorizonColumns(table), learnedPercent, steps,
                          stop, nullptr, threads);
}

namespace {

constexpr int32_t Lanes = ForwardBatch::Lanes;

// What the closed loops of one batch of starts share.
struct HorizonLoops {
    const ZARN_NETWORK& network;
    const HorizonColumns& columns;
    LinearMap y;              // "Y norm" to "Y"
    int width = 0, steps = 0;
    int64_t rows = 0, first = 0, starts = 0; // the start rows first .. first + starts - 1
    const StopFlag* stop = nullptr;
    HorizonProgress* progress = nullptr;

    int64_t Batches() const { return (starts + Lanes - 1) / Lanes; }
    bool Stopped() const { return StopRequested(stop); }
};

// The errors of one batch's starts, step h of lane r at r * steps + h - 1, both kinds.
struct BatchErrors {
    std::vector<double> error, errorNorm;
    std::vector<double> window; // the lanes' windows, value by value, the lanes side by side
    explicit BatchErrors(int steps, int width)
        : error(size_t(Lanes) * size_t(steps)), errorNorm(size_t(Lanes) * size_t(steps)),
          window(size_t(width) * Lanes) {}
};

// The closed loops from the starts of batch b, one per lane, side by side: each lane's step
// is the forward pass, errors and read-back of today's one loop per start, in the same order.
// False when the stop request came first (within one forward pass).
bool RunBatch(const HorizonLoops& loops, int64_t b, ForwardBatch& batch, BatchErrors& out) {
    const int64_t first = loops.first + b * Lanes;
    const int count = static_cast<int>(std::min<int64_t>(Lanes, loops.first + loops.starts - first));
    const int width = loops.width, steps = loops.steps;
    const std::vector<double>& ys = loops.columns.y;
    const std::vector<double>& yNorm = loops.columns.yNorm;
    double* window = out.window.data();
    for (int r = 0; r < count; ++r)
        for (int k = 0; k < width; ++k) window[size_t(k) * Lanes + r] = yNorm[first + r - width + k];
    // Inputs the network lacks are dropped, inputs beyond the window stay 0, as Forward reads
    // a window of another width.
    const int fed = std::min(width, batch.InputCount());
    double* inputs = batch.Inputs();
    const int reach = static_cast<int>(std::min<int64_t>(steps, loops.rows - first));
    for (int h = 1; h <= reach; ++h) {
        // The lanes whose start reaches step h: the first ones, the starts being in order.
        const int active = static_cast<int>(std::min<int64_t>(count, loops.rows - (h - 1) - first));
        if (loops.Stopped()) return false;
        std::copy(window, window + size_t(fed) * Lanes, inputs);
        batch.Run();
        const double* outputs = batch.Outputs();
        double* last = window + size_t(width - 1) * Lanes;
        for (int r = 0; r < active; ++r) {
            const int64_t row = first + r + h - 1;
            const double output = outputs[r];
            const double yOut = loops.y.FromNorm(output);
            out.error[size_t(r) * steps + h - 1] = std::fabs(yOut - ys[row]);
            out.errorNorm[size_t(r) * steps + h - 1] = std::fabs(output - yNorm[row]);
        }
        // The next windows read the outputs back as the closed loop's cell text gives them.
        std::copy(window + Lanes, window + size_t(width) * Lanes, window);
        for (int r = 0; r < active; ++r) last[r] = ReadBackNumber(outputs[r]);
    }
    return true;
}

// Adds a batch's errors to the sums, start by start in their order, as one loop per start
// would add them.
void Commit(const HorizonLoops& loops, int64_t b, const BatchErrors& errors, HorizonResult& result,
            std::vector<double>& sums, std::vector<double>& normSums) {
    const int64_t first = loops.first + b * Lanes;
    const int count = static_cast<int>(std::min<int64_t>(Lanes, loops.first + loops.starts - first));
    for (int r = 0; r < count; ++r) {
        ++result.starts;
        const int reach = static_cast<int>(std::min<int64_t>(loops.steps, loops.rows - (first + r)));
        const double* error = errors.error.data() + size_t(r) * loops.steps;
        const double* errorNorm = errors.errorNorm.data() + size_t(r) * loops.steps;
        for (int h = 0; h < reach; ++h) {
            sums[h] += error[h];
            normSums[h] += errorNorm[h];
            ++result.counts[h];
        }
    }
    if (loops.progress != nullptr)
        loops.progress->done.store(result.starts, std::memory_order_relaxed);
}

// Multiply-adds of the whole job below which one thread does it all (about a tenth of a
// second on one core): a thread's start costs more than it saves on a short job.
constexpr double WorkPerThread = 2e8;
// Batches each thread takes between two hand-overs of the results.
constexpr int64_t BatchesPerRound = 4;

int ThreadsFor(const HorizonLoops& loops, int threads) {
    if (threads > 0) return static_cast<int>(std::min<int64_t>(threads, loops.Batches()));
    double weights = 0;
    for (int32_t l = 1; l < loops.network.layerCount; ++l)
        weights += double(loops.network.layers[l].neuronCount) *
                   double(loops.network.layers[l].neuronCount + loops.network.layers[l - 1].neuronCount);
    const double work = double(loops.starts) * double(loops.steps) * weights;
    const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp<int64_t>(int64_t(work / WorkPerThread), 1,
                                                std::min<int64_t>(cores, loops.Batches())));
}

// The batches on several threads, a round of BatchesPerRound each at a time; at the end of a
// round, when every thread has arrived, one of them adds the round's errors in the starts'
// order. The threads share the network (read only), the columns (read only), the round's
// slots (each written by one thread, read after the barrier) and the stop flag.
void RunOnThreads(const HorizonLoops& loops, int threads, HorizonResult& result,
                  std::vector<double>& sums, std::vector<double>& normSums) {
    const int64_t perRound = int64_t(threads) * BatchesPerRound;
    std::vector<BatchErrors> slots(size_t(perRound), BatchErrors(loops.steps, loops.width));
    std::vector<std::unique_ptr<ForwardBatch>> batches;
    for (int t = 0; t < threads; ++t) batches.push_back(std::make_unique<ForwardBatch>(loops.network));
    std::atomic<bool> halted{false};
    // Changed only by the round's end, which every thread waits for, so that every thread
    // sees the same values and all of them take the same number of rounds.
    int64_t roundFirst = 0;
    bool more = loops.Batches() > 0;
    auto endOfRound = [&]() noexcept {
        if (halted.load(std::memory_order_relaxed)) {
            result.stopped = true;
        } else {
            for (int64_t i = 0; i < perRound && roundFirst + i < loops.Batches(); ++i)
                Commit(loops, roundFirst + i, slots[size_t(i)], result, sums, normSums);
        }
        roundFirst += perRound;
        more = !result.stopped && roundFirst < loops.Batches();
    };
    std::barrier sync(threads, endOfRound);
    auto work = [&](int t) {
        while (more) {
            for (int64_t i = t; i < perRound && roundFirst + i < loops.Batches(); i += threads)
                if (!RunBatch(loops, roundFirst + i, *batches[size_t(t)], slots[size_t(i)])) {
                    halted.store(true, std::memory_order_relaxed);
                    break;
                }
            sync.arrive_and_wait();
        }
    };
    std::vector<std::jthread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work, t);
    work(0);
}

} // namespace

HorizonResult ErrorByHorizon(ZARN_NETWORK& network, int inputWidth, const HorizonColumns& columns,
                             int learnedPercent, int steps, const StopFlag* stop,
                             HorizonProgress* progress, int threads) {
    HorizonResult result;
    const int width = inputWidth;
    const int64_t rows = static_cast<int64_t>(columns.y.size());
    steps = std::max(steps, 1);
    result.counts.assign(static_cast<size_t>(steps), 0);
    result.meanError.assign(static_cast<size_t>(steps), 0);
    result.meanErrorNorm.assign(static_cast<size_t>(steps), 0);
    if (width < 1 || !columns.has) return result;

    const LinearMap y = FitMap(columns.y, static_cast<int>(rows), columns.normalisation, learnedPercent);
    HorizonLoops loops{network, columns, y, width, steps, rows, 0, 0, stop, progress};
    loops.first = std::max<int64_t>(LastLearnedRow(static_cast<int>(rows), learnedPercent) + 1, width + 1);
    loops.starts = std::max<int64_t>(rows - loops.first, 0);
    if (progress != nullptr) {
        progress->done.store(0, std::memory_order_relaxed);
        progress->all.store(loops.starts, std::memory_order_relaxed);
    }

    // Each step's sums run over the start rows in their order.
    std::vector<double> sums(static_cast<size_t>(steps), 0), normSums(static_cast<size_t>(steps), 0);
    const int threadCount = ThreadsFor(loops, threads);
    if (threadCount > 1) {
        RunOnThreads(loops, threadCount, result, sums, normSums);
    } else {
        ForwardBatch batch(network);
        BatchErrors errors(steps, width);
        for (int64_t b = 0; b < loops.Batches(); ++b) {
            if (!RunBatch(loops, b, batch, errors)) {
                result.stopped = true;
                break;
            }
            Commit(loops, b, errors, result, sums, normSums);
        }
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
