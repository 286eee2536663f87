// The training run as a step of its own: bit for bit the plain order of training steps, the
// training error of each cycle, progress inside long cycles, and the stop request.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/network.h"
#include "text/random.h"
#include "workbench/training/training_run.h"

namespace {

// Patterns over a sine sampled into `rows` values (row 0 unused), all of them learned.
TrainingPatterns SinePatterns(int width, int rows) {
    // Pattern i takes column[i] to column[i + width - 1] as inputs and column[i + width] as
    // target, for i from 1 to end - 1. With 40 rows and width 4, end is 36, so there are 35
    // patterns and the last target is row 39.
    TrainingPatterns p;
    p.width = width;
    p.column.assign(rows, 0.0);
    for (int r = 1; r < rows; ++r) p.column[r] = 0.5 + 0.4 * std::sin(r * 0.1);
    p.end = rows - width;
    return p;
}

void BuildSeeded(ZARN_NETWORK& network, const std::string& shape) {
    // Seeding right before Build gives equal shapes equal weights, and leaves the shared generator
    // at the same point for any later draw by a fresh start.
    SetRandomSeed(77);
    network.Build(shape);
}

// Every weight, bias and momentum of the network, bit for bit.
bool SameBits(const ZARN_NETWORK& a, const ZARN_NETWORK& b) {
    // The step counter belongs to the comparison, so equal weights reached with different step
    // counts still fail.
    if (a.layerCount != b.layerCount || a.trainingSteps != b.trainingSteps) return false;
    for (int l = 0; l < a.layerCount; ++l) {
        const ZARN_LAYER &la = a.layers[l], &lb = b.layers[l];
        if (la.neuronCount != lb.neuronCount) return false;
        for (int n = 0; n < la.neuronCount; ++n) {
            const ZARN_NEURON &x = la.neurons[n], &y = lb.neurons[n];
            const size_t bytes = sizeof(double) * size_t(x.inputCount);
            // The input counts are compared first: || stops there when they differ, so memcmp
            // never reads past the shorter array. Comparing bytes also tells 0.0 from -0.0, which
            // == would not.
            if (x.inputCount != y.inputCount || std::memcmp(x.weights, y.weights, bytes) != 0 ||
                std::memcmp(x.deltaWeights, y.deltaWeights, bytes) != 0 ||
                std::memcmp(&x.bias, &y.bias, sizeof x.bias) != 0 ||
                std::memcmp(&x.deltaBias, &y.deltaBias, sizeof x.deltaBias) != 0)
                return false;
        }
    }
    return true;
}

// What a run reported; `onProgress`, when set, acts at every report.
struct Recorder : RunObserver {
    void Progress(const RunProgress& p) override {
        // Stored before the callback acts, so a report that triggers a stop is also in the list.
        seen.push_back(p);
        if (onProgress) onProgress(p);
    }
    void CycleError(double error) override { errors.push_back(error); }
    std::vector<RunProgress> seen;
    std::vector<double> errors;
    std::function<void(const RunProgress&)> onProgress;
};

struct ShapeCase {
    const char* shape;
    // Must equal the shape's first number, since it sizes the input vector and the pattern window.
    int width;
};
// The 4-7-1 fast kernel and the general passes.
const ShapeCase Shapes[] = {{"4-7-1", 4}, {"3-5-4-1", 3}, {"2-3-1", 2}, {"4-7-2", 4}};

TEST(TrainingRun, IsThePlainOrderOfStepsAndMeasuresTheErrorOfEachCycle) {
    for (const auto& c : Shapes) {
        for (const bool fresh : {true, false}) {
            SCOPED_TRACE(std::string(c.shape) + (fresh ? " fresh" : " continued"));
            const TrainingPatterns patterns = SinePatterns(c.width, 40);
            ZARN_NETWORK run, plain;
            BuildSeeded(run, c.shape);
            // This reseeds too, so the run starts with the generator exactly one Build past seed
            // 77.
            BuildSeeded(plain, c.shape);
            const int cycles = 3;
            Recorder recorder;
            const TrainingResult result = RunTraining(run, patterns, {cycles, fresh, {}}, &recorder);

            // The plain order: each pattern's output from a forward pass just before its step.
            SetRandomSeed(77);
            // The run above may have drawn new weights, so seeding and building again brings the
            // generator back to where the run found it. Without this, the fresh case would reset
            // to different weights.
            plain.Build(c.shape);
            ZARN_DATA inputs(c.width), target(1), outputs(1);
            std::vector<double> errors;
            bool first = fresh;
            for (int cycle = 0; cycle < cycles; ++cycle) {
                double squares = 0;
                for (int64_t i = 1; i < patterns.end; ++i) {
                    for (int k = 0; k < c.width; ++k) inputs.values[k] = patterns.column[i + k];
                    target.values[0] = patterns.column[i + c.width];
                    if (first) { // the fresh start draws new weights before the pass
                        plain.ResetWeights();
                        plain.trainingSteps = 0;
                    }
                    plain.Forward(inputs, outputs);
                    // Only output 0 is measured, also for 4-7-2, which has two outputs.
                    const double e = target.values[0] - outputs.Get(0);
                    squares += e * e;
                    // The reset was already made above, because the forward pass needs the new
                    // weights; hence 1 here even on the first step.
                    plain.TrainStep(inputs, target, 1);
                    first = false;
                }
                // Mean of the squared errors, summed in pattern order. The test compares the
                // doubles exactly, so another order of summing could fail it by rounding alone.
                errors.push_back(squares / double(patterns.Count()));
            }
            EXPECT_TRUE(SameBits(run, plain));
            ASSERT_EQ(recorder.errors.size(), errors.size());
            for (size_t k = 0; k < errors.size(); ++k) EXPECT_EQ(recorder.errors[k], errors[k]) << k;
            EXPECT_EQ(result.cyclesCompleted, cycles);
            EXPECT_EQ(result.steps, cycles * patterns.Count());
            EXPECT_EQ(result.freshStarted, fresh);
            EXPECT_FALSE(result.stopped);
        }
    }
}

TEST(TrainingRun, WithoutPatternsMakesNoStepAndNoFreshStart) {
    // The values of end are -3, 0 and 1, and patterns start at 1, so none exists; a sixth row
    // would give the first one.
    for (const int rows : {1, 4, 5}) { // width 4: 5 rows give no pattern either
        SCOPED_TRACE(rows);
        ZARN_NETWORK network;
        BuildSeeded(network, "4-7-1");
        int cycleEnds = 0;
        Recorder recorder;
        recorder.onProgress = [&](const RunProgress& p) {
            EXPECT_EQ(p.pattern, 0);
            EXPECT_EQ(p.steps, 0);
            // Cycles without patterns are still reported one by one, as 1 to 5, although they
            // yield no cycle error.
            EXPECT_EQ(p.cycle, ++cycleEnds);
        };
        const TrainingResult r = RunTraining(network, SinePatterns(4, rows), {5, true, {}}, &recorder);
        EXPECT_EQ(r.steps, 0);
        EXPECT_EQ(r.cyclesCompleted, 5);
        EXPECT_FALSE(r.freshStarted);
        EXPECT_TRUE(recorder.errors.empty());
        EXPECT_EQ(cycleEnds, 5);
        EXPECT_EQ(network.trainingSteps, 0);
    }
}

TEST(TrainingRun, AFreshStartStartsOverOnceAtTheFirstStep) {
    ZARN_NETWORK network;
    BuildSeeded(network, "2-3-1");
    // A nonzero count makes the reset visible: 30 rows of width 2 give 27 patterns, so two cycles
    // must end at 54, not at 153 (never reset) or 27 (reset in each cycle).
    network.trainingSteps = 99;
    const TrainingResult r = RunTraining(network, SinePatterns(2, 30), {2, true, {}});
    EXPECT_TRUE(r.freshStarted);
    EXPECT_EQ(network.trainingSteps, double(r.steps)); // counted from 0, only once
}

TEST(TrainingRun, LongCyclesReportProgressInsideThem) {
    // About 90,000 weights: a look every couple of steps.
    ZARN_NETWORK network;
    BuildSeeded(network, "4-300-300-1");
    const TrainingPatterns patterns = SinePatterns(4, 60);
    Recorder recorder;
    const TrainingResult r = RunTraining(network, patterns, {2, false, {}}, &recorder);
    const std::vector<RunProgress>& seen = recorder.seen;
    ASSERT_EQ(r.cyclesCompleted, 2);
    int inside = 0, ends = 0;
    int64_t last = 0;
    for (const auto& p : seen) {
        EXPECT_EQ(p.patterns, patterns.Count());
        EXPECT_EQ(p.cycles, 2);
        // The cycle field counts finished cycles: with 55 patterns, pattern 10 of the second cycle
        // is cycle 1 and step 65.
        EXPECT_EQ(p.steps, p.cycle * patterns.Count() + p.pattern);
        // Pattern 0 marks the end of a cycle, which is already counted in p.cycle. A report inside
        // a cycle therefore lies strictly between 0 and the pattern count.
        if (p.pattern == 0) {
            EXPECT_EQ(p.cycle, ++ends);
            last = 0;
        } else {
            ++inside;
            EXPECT_EQ(p.cycle, ends);
            EXPECT_GT(p.pattern, last);
            EXPECT_LT(p.pattern, patterns.Count());
            last = p.pattern;
        }
    }
    EXPECT_EQ(ends, 2);
    EXPECT_GE(inside, 10);
}

TEST(TrainingRun, StopEndsTheRunAfterWholeStepsAndCountsThem) {
    struct Case {
        const char* shape;
        // With 0 the flag is set before the run begins, and the run is still expected to make at
        // least one step.
        int64_t stopAfterReports; // the stop is requested at this progress report
    };
    const Case cases[] = {{"4-300-300-1", 0}, {"4-300-300-1", 5}, {"4-7-1", 0}, {"4-7-1", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.stopAfterReports));
        ZARN_NETWORK network;
        BuildSeeded(network, c.shape);
        const TrainingPatterns patterns = SinePatterns(4, 60);
        std::atomic<bool> stop{c.stopAfterReports == 0};
        int64_t reports = 0;
        Recorder recorder;
        recorder.onProgress = [&](const RunProgress&) {
            // Tying the stop to a report count, not to time, makes it land at the same place on
            // each execution.
            if (++reports == c.stopAfterReports) stop = true;
        };
        const TrainingResult r = RunTraining(network, patterns, {1000, true, {}}, &recorder, &stop);
        EXPECT_TRUE(r.stopped);
        EXPECT_LT(r.cyclesCompleted, 1000);
        EXPECT_GT(r.steps, 0);
        EXPECT_EQ(double(r.steps), network.trainingSteps);
        // A cycle cut short reports no error: 70 steps over 55 patterns would leave one error, not
        // two.
        EXPECT_EQ(recorder.errors.size(), size_t(r.cyclesCompleted));
        // The weights are those of exactly these steps in the plain order.
        ZARN_NETWORK replay;
        // Reseeds as for the first network, so the fresh start of the replay draws the same
        // weights as the run did.
        BuildSeeded(replay, c.shape);
        ZARN_DATA inputs(4), target(1);
        int64_t made = 0;
        // The step count alone ends the replay, possibly inside a cycle: 60 steps are one full
        // pass of 55 and patterns 1 to 5 of the next.
        for (int cycle = 0; made < r.steps; ++cycle)
            for (int64_t i = 1; i < patterns.end && made < r.steps; ++i, ++made) {
                for (int k = 0; k < 4; ++k) inputs.values[k] = patterns.column[i + k];
                target.values[0] = patterns.column[i + 4];
                // The 0 on the first step stands for the run's fresh start; later steps pass 1 to
                // continue from the weights reached.
                replay.TrainStep(inputs, target, made == 0 ? 0 : 1);
            }
        EXPECT_TRUE(SameBits(network, replay));
    }
}

} // namespace
