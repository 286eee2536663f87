#include "workbench/horizon/horizon.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <memory>
#include <span>
#include <thread>

#include "calc/number_text.h"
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
    // The start rows first .. first + starts - 1; no step predicts row `rows` or after it.
    int64_t rows = 0, first = 0, starts = 0;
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
            std::vector<double>& sums, std::vector<double>& normSums,
            std::vector<double>& squares) {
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
            squares[h] += error[h] * error[h];
            ++result.counts[h];
        }
    }
    if (loops.progress != nullptr)
        loops.progress->done.store(result.starts, std::memory_order_relaxed);
}

// The work of a job, in multiply-adds: each step of each start costs its network's weights and
// biases, and about StepCost more for the output read back as its text (some 30 ns, whatever
// the network). Below WorkPerThread (some 25 ms on one core) a thread's start and hand-overs
// cost more than it saves, so a short job runs on the calling thread alone.
constexpr double StepCost = 100;
constexpr double WorkPerThread = 5e7;
// Batches each thread takes between two hand-overs of the results.
constexpr int64_t BatchesPerRound = 4;

int ThreadsFor(const HorizonLoops& loops, int threads) {
    if (threads > 0) return static_cast<int>(std::min<int64_t>(threads, loops.Batches()));
    double weights = 0;
    for (int32_t l = 1; l < loops.network.layerCount; ++l)
        weights += double(loops.network.layers[l].neuronCount) *
                   double(loops.network.layers[l - 1].neuronCount + 1);
    const double work = double(loops.starts) * double(loops.steps) * (weights + StepCost);
    const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp<int64_t>(int64_t(work / WorkPerThread), 1,
                                                std::min<int64_t>(cores, loops.Batches())));
}

// The batches on several threads, a round of BatchesPerRound each at a time; at the end of a
// round, when every thread has arrived, one of them adds the round's errors in the starts'
// order. The threads share the network (read only), the columns (read only), the round's
// slots (each written by one thread, read after the barrier) and the stop flag.
void RunOnThreads(const HorizonLoops& loops, int threads, HorizonResult& result,
                  std::vector<double>& sums, std::vector<double>& normSums,
                  std::vector<double>& squares) {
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
                Commit(loops, roundFirst + i, slots[size_t(i)], result, sums, normSums, squares);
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

// Every step's means from its sums: the plain means, the root mean square and MSE / Var(Y).
void PutMeans(HorizonResult& result, const std::vector<double>& ys,
              const std::vector<double>& sums, const std::vector<double>& normSums,
              const std::vector<double>& squares) {
    const size_t steps = result.counts.size();
    result.rmse.assign(steps, 0);
    result.nmse.assign(steps, 0);
    const double variance = ys.size() > 1 ? PopulationVariance(std::span(ys).subspan(1)) : 0;
    result.hasNmse = variance > 0;
    for (size_t h = 0; h < steps; ++h) {
        if (result.counts[h] == 0) continue;
        const double count = static_cast<double>(result.counts[h]);
        result.meanError[h] = sums[h] / count;
        result.meanErrorNorm[h] = normSums[h] / count;
        result.rmse[h] = std::sqrt(squares[h] / count);
        if (result.hasNmse) result.nmse[h] = squares[h] / count / variance;
    }
}

} // namespace

HorizonSpan HorizonSpanOf(const TableParts& parts, HorizonPart part, int inputWidth) {
    HorizonSpan span;
    span.firstStart = parts.FirstUnseen();
    span.lastStart = parts.rows - 1;
    span.lastRow = parts.rows - 1;
    if (part == HorizonPart::Validation) span.lastStart = span.lastRow = parts.lastValidation;
    if (part == HorizonPart::Test) span.firstStart = parts.lastValidation + 1;
    span.firstStart = std::max<int64_t>(span.firstStart, int64_t(inputWidth) + 1);
    span.learnedPercent = parts.learnedPercent;
    return span;
}

HorizonResult ErrorByHorizon(ZARN_NETWORK& network, int inputWidth, const HorizonColumns& columns,
                             int learnedPercent, int steps, const StopFlag* stop,
                             HorizonProgress* progress, int threads) {
    const TableParts parts = CutParts(static_cast<int>(columns.y.size()), learnedPercent, 0);
    return ErrorByHorizon(network, inputWidth, columns,
                          HorizonSpanOf(parts, HorizonPart::Unseen, inputWidth), steps, stop,
                          progress, threads);
}

HorizonResult ErrorByHorizon(ZARN_NETWORK& network, int inputWidth, const HorizonColumns& columns,
                             const HorizonSpan& span, int steps, const StopFlag* stop,
                             HorizonProgress* progress, int threads) {
    HorizonResult result;
    const int width = inputWidth;
    const int64_t rows = static_cast<int64_t>(columns.y.size());
    steps = std::max(steps, 1);
    result.counts.assign(static_cast<size_t>(steps), 0);
    result.meanError.assign(static_cast<size_t>(steps), 0);
    result.meanErrorNorm.assign(static_cast<size_t>(steps), 0);
    if (width < 1 || !columns.has) return result;

    const LinearMap y =
        FitMap(columns.y, static_cast<int>(rows), columns.normalisation, span.learnedPercent);
    // The steps stop after span.lastRow: the loops' `rows` is one past it.
    const int64_t end = std::min<int64_t>(span.lastRow, rows - 1) + 1;
    HorizonLoops loops{network, columns, y, width, steps, end, 0, 0, stop, progress};
    loops.first = std::max<int64_t>(span.firstStart, width + 1);
    loops.starts = std::max<int64_t>(std::min<int64_t>(span.lastStart, end - 1) - loops.first + 1, 0);
    if (progress != nullptr) {
        progress->done.store(0, std::memory_order_relaxed);
        progress->all.store(loops.starts, std::memory_order_relaxed);
    }

    // Each step's sums run over the start rows in their order.
    std::vector<double> sums(static_cast<size_t>(steps), 0), normSums(static_cast<size_t>(steps), 0),
        squares(static_cast<size_t>(steps), 0);
    const int threadCount = ThreadsFor(loops, threads);
    if (threadCount > 1) {
        RunOnThreads(loops, threadCount, result, sums, normSums, squares);
    } else {
        ForwardBatch batch(network);
        BatchErrors errors(steps, width);
        for (int64_t b = 0; b < loops.Batches(); ++b) {
            if (!RunBatch(loops, b, batch, errors)) {
                result.stopped = true;
                break;
            }
            Commit(loops, b, errors, result, sums, normSums, squares);
        }
    }
    PutMeans(result, columns.y, sums, normSums, squares);
    return result;
}

BaselineHorizons BaselineErrorByHorizon(const HorizonColumns& columns,
                                        const AutoregressionModel& ar, const HorizonSpan& span,
                                        int steps) {
    BaselineHorizons result;
    steps = std::max(steps, 1);
    for (HorizonResult* r : {&result.persistence, &result.autoregression}) {
        r->counts.assign(static_cast<size_t>(steps), 0);
        r->meanError.assign(static_cast<size_t>(steps), 0);
        r->meanErrorNorm.assign(static_cast<size_t>(steps), 0);
    }
    if (!columns.has) return result;
    const int width = std::max(ar.width, 1);
    const std::vector<double>& ys = columns.y;
    const std::vector<double>& yNorm = columns.yNorm;
    const int64_t rows = static_cast<int64_t>(ys.size());
    const LinearMap y =
        FitMap(ys, static_cast<int>(rows), columns.normalisation, span.learnedPercent);
    const int64_t first = std::max<int64_t>(span.firstStart, width + 1);
    const int64_t lastRow = std::min<int64_t>(span.lastRow, rows - 1);
    const size_t size = static_cast<size_t>(steps);
    std::vector<double> sums(size, 0), normSums(size, 0), squares(size, 0);
    std::vector<double> arSums(size, 0), arNormSums(size, 0), arSquares(size, 0);
    std::vector<double> window(static_cast<size_t>(width));
    for (int64_t start = first; start <= span.lastStart && start <= lastRow; ++start) {
        ++result.persistence.starts;
        std::copy(yNorm.begin() + (start - width), yNorm.begin() + start, window.begin());
        for (int h = 1; h <= steps && start + h - 1 <= lastRow; ++h) {
            const int64_t row = start + h - 1;
            const double error = std::fabs(ys[start - 1] - ys[row]);
            sums[h - 1] += error;
            normSums[h - 1] += std::fabs(yNorm[start - 1] - yNorm[row]);
            squares[h - 1] += error * error;
            ++result.persistence.counts[h - 1];
            if (!ar.fitted) continue;
            const double next = ar.Predict(window.data());
            const double arError = std::fabs(y.FromNorm(next) - ys[row]);
            arSums[h - 1] += arError;
            arNormSums[h - 1] += std::fabs(next - yNorm[row]);
            arSquares[h - 1] += arError * arError;
            ++result.autoregression.counts[h - 1];
            std::copy(window.begin() + 1, window.end(), window.begin());
            window.back() = next;
        }
    }
    if (ar.fitted) result.autoregression.starts = result.persistence.starts;
    PutMeans(result.persistence, ys, sums, normSums, squares);
    PutMeans(result.autoregression, ys, arSums, arNormSums, arSquares);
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
            out += ',';
            out += NumberToText(result.rmse[h]);
            out += ',';
            if (result.hasNmse) out += NumberToText(result.nmse[h]);
        } else {
            out += ",,,";
        }
        out += '\n';
    }
    return out;
}
