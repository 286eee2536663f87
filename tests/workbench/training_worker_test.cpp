// The training worker: stop, progress hand-over, the end of a run, exceptions, ownership.
// These tests also run under ThreadSanitizer (scripts/test.sh), which checks that the two
// threads share nothing unguarded.
#include "workbench/training/training_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A run that never ends by itself: one "step" per turn, a progress report every 64 steps,
// until a stop is requested. Returns exactly the steps made.
TrainingResult EndlessRun(const StopFlag& stop, RunObserver& sink) {
    TrainingResult r;
    RunProgress p;
    p.cycles = 1;
    p.patterns = 1000000000;
    while (!StopRequested(&stop)) {
        ++r.steps;
        if (r.steps % 64 == 0) {
            p.pattern = p.steps = r.steps;
            sink.Progress(p);
        }
    }
    p.pattern = p.steps = r.steps;
    sink.Progress(p);
    r.stopped = true;
    return r;
}

// A run of `cycles` cycles of `patterns` steps; the error of cycle c is c + 0.5. Reports in
// the middle of every cycle and at its end; checks the stop request after every step.
TrainingResult CycleRun(const StopFlag& stop, RunObserver& sink, int64_t cycles,
                   int64_t patterns) {
    TrainingResult r;
    RunProgress p;
    p.cycles = cycles;
    p.patterns = patterns;
    for (int64_t c = 0; c < cycles; ++c) {
        for (int64_t i = 0; i < patterns; ++i) {
            if (StopRequested(&stop)) {
                r.stopped = true;
                return r;
            }
            ++r.steps;
            p.pattern = i + 1;
            p.steps = r.steps;
            if (i == patterns / 2) sink.Progress(p);
        }
        sink.CycleError(static_cast<double>(c) + 0.5);
        ++r.cyclesCompleted;
        p.cycle = c + 1;
        p.pattern = 0;
        sink.Progress(p);
    }
    return r;
}

// Waits until the running job has handed over at least `steps` steps.
void WaitForSteps(TrainingWorker& worker, int64_t steps) {
    while (worker.TakeProgress().progress.steps < steps) std::this_thread::yield();
}

TEST(TrainingWorker, StopEndsAnEndlessRunAndTheResultCountsExactlyTheStepsMade) {
    TrainingWorker worker(0ms);
    worker.Start(EndlessRun);
    WaitForSteps(worker, 1000);
    EXPECT_TRUE(worker.Running());
    worker.RequestStop();
    const TrainingResult r = worker.TakeResult();
    EXPECT_FALSE(worker.Running());
    EXPECT_TRUE(r.stopped);
    EXPECT_GE(r.steps, 1000);
    const TrainingSnapshot last = worker.TakeProgress();
    EXPECT_EQ(last.progress.steps, r.steps);
}

TEST(TrainingWorker, HandOversCarryEveryCycleErrorOnceInOrderWithTheProgressThatFollowsIt) {
    constexpr int64_t cycles = 3000, patterns = 7;
    TrainingWorker worker(0ms);
    worker.Start([](const StopFlag& stop, RunObserver& sink) {
        return CycleRun(stop, sink, cycles, patterns);
    });
    std::vector<double> errors;
    int64_t lastSteps = 0;
    for (bool ended = false; !ended;) {
        ended = !worker.Running(); // then this take holds the final hand-over
        TrainingSnapshot s = worker.TakeProgress();
        errors.insert(errors.end(), s.cycleErrors.begin(), s.cycleErrors.end());
        // Errors and progress change hands together: the errors of the cycles finished so far.
        ASSERT_EQ(static_cast<int64_t>(errors.size()), s.progress.cycle);
        ASSERT_GE(s.progress.steps, lastSteps);
        ASSERT_EQ(s.progress.steps, s.progress.cycle * patterns + s.progress.pattern);
        lastSteps = s.progress.steps;
    }
    const TrainingResult r = worker.TakeResult();
    EXPECT_EQ(r.steps, cycles * patterns);
    EXPECT_EQ(lastSteps, r.steps);
    ASSERT_EQ(static_cast<int64_t>(errors.size()), cycles);
    for (int64_t c = 0; c < cycles; ++c) ASSERT_EQ(errors[c], c + 0.5) << c;
    EXPECT_TRUE(worker.TakeProgress().cycleErrors.empty());
}

TEST(TrainingWorker, HandOversWaitForTheIntervalButTheFinalOneAlwaysComes) {
    std::atomic<int> progressNotices{0}, finishedNotices{0};
    TrainingWorker worker(std::chrono::hours(1));
    worker.SetOnProgress([&] { ++progressNotices; });
    worker.SetOnFinished([&] { ++finishedNotices; });
    worker.Start([](const StopFlag& stop, RunObserver& sink) {
        return CycleRun(stop, sink, 500, 3);
    });
    worker.Wait();
    EXPECT_EQ(progressNotices, 0);
    EXPECT_EQ(finishedNotices, 1);
    const TrainingSnapshot s = worker.TakeProgress();
    EXPECT_EQ(s.progress.cycle, 500);
    EXPECT_EQ(s.cycleErrors.size(), 500u);
    EXPECT_EQ(worker.TakeResult().steps, 1500);
}

TEST(TrainingWorker, EveryReportIsAHandOverWithoutAnInterval) {
    std::atomic<int> progressNotices{0}, finishedNotices{0};
    TrainingWorker worker(0ms);
    worker.SetOnProgress([&] { ++progressNotices; });
    worker.SetOnFinished([&] {
        // By the time of the notice the run has ended and its final hand-over is ready.
        EXPECT_FALSE(worker.Running());
        EXPECT_EQ(worker.TakeProgress().progress.cycle, 100);
        ++finishedNotices;
    });
    worker.Start([](const StopFlag& stop, RunObserver& sink) {
        return CycleRun(stop, sink, 100, 4); // two reports per cycle
    });
    EXPECT_EQ(worker.TakeResult().cyclesCompleted, 100);
    EXPECT_EQ(progressNotices, 200);
    EXPECT_EQ(finishedNotices, 1);
}

TEST(TrainingWorker, AnExceptionOfTheJobIsRethrownOnTheOwnersThreadOnce) {
    TrainingWorker worker(0ms);
    worker.Start([](const StopFlag&, RunObserver& sink) -> TrainingResult {
        sink.CycleError(0.25);
        sink.CycleError(0.125);
        throw std::runtime_error("network lost");
    });
    try {
        worker.TakeResult();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "network lost");
    }
    // What the job handed in before it threw still arrives.
    const TrainingSnapshot s = worker.TakeProgress();
    EXPECT_EQ(s.cycleErrors, (std::vector<double>{0.25, 0.125}));
    EXPECT_THROW(worker.TakeResult(), std::logic_error);
    // The worker serves the next run as usual.
    worker.Start([](const StopFlag& stop, RunObserver& sink) {
        return CycleRun(stop, sink, 2, 2);
    });
    EXPECT_EQ(worker.TakeResult().steps, 4);
}

TEST(TrainingWorker, AnExceptionOfTheProgressNoticeEndsTheJobLikeItsOwn) {
    TrainingWorker worker(0ms);
    worker.SetOnProgress([] { throw std::runtime_error("notice failed"); });
    worker.Start([](const StopFlag& stop, RunObserver& sink) {
        return CycleRun(stop, sink, 10, 10);
    });
    EXPECT_THROW(worker.TakeResult(), std::runtime_error);
}

TEST(TrainingWorker, DestroyingTheWorkerDuringARunStopsTheJobAndReleasesWhatItCaptured) {
    auto captured = std::make_shared<int>(7);
    std::weak_ptr<int> watch = captured;
    std::atomic<bool> sawStop{false};
    {
        TrainingWorker worker(0ms);
        worker.Start([held = std::move(captured), &sawStop](const StopFlag& stop,
                                                            RunObserver& sink) {
            TrainingResult r = EndlessRun(stop, sink);
            sawStop = *held == 7 && r.stopped;
            return r;
        });
        WaitForSteps(worker, 64);
    }
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(watch.expired());
}

TEST(TrainingWorker, TheJobAndItsCapturesEndOnTheOwnersThreadWhenTheResultIsTaken) {
    struct Tracer {
        explicit Tracer(std::thread::id* destroyedOn) : destroyedOn(destroyedOn) {}
        ~Tracer() { *destroyedOn = std::this_thread::get_id(); }
        std::thread::id* destroyedOn;
    };
    std::thread::id destroyedOn;
    std::thread::id ranOn;
    TrainingWorker worker(0ms);
    auto tracer = std::make_unique<Tracer>(&destroyedOn);
    worker.Start([t = std::move(tracer), &ranOn](const StopFlag&, RunObserver&) {
        ranOn = std::this_thread::get_id();
        return TrainingResult{};
    });
    worker.Wait();
    EXPECT_EQ(destroyedOn, std::thread::id()); // still owned by the worker
    worker.TakeResult();
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(TrainingWorker, OneRunAtATime) {
    TrainingWorker worker(0ms);
    EXPECT_THROW(worker.TakeResult(), std::logic_error); // nothing started
    EXPECT_FALSE(worker.Running());
    worker.Start(EndlessRun);
    EXPECT_THROW(worker.Start(EndlessRun), std::logic_error);
    EXPECT_TRUE(worker.Running()); // the endless run goes on
    worker.RequestStop();
    worker.Wait();
    EXPECT_FALSE(worker.Running());
    EXPECT_TRUE(worker.TakeResult().stopped);
}

TEST(TrainingWorker, ManyRunsStartedAndStoppedInTurn) {
    TrainingWorker worker(0ms);
    for (int k = 0; k < 200; ++k) {
        SCOPED_TRACE(k);
        if (k % 3 == 0) {
            // A run that ends by itself; every other result is left for the next start to drop.
            worker.Start([](const StopFlag& stop, RunObserver& sink) {
                return CycleRun(stop, sink, 5, 5);
            });
            if (k % 2 == 0)
                worker.Wait();
            else
                EXPECT_EQ(worker.TakeResult().steps, 25);
            continue;
        }
        worker.Start(EndlessRun);
        if (k % 3 == 1) WaitForSteps(worker, 1); // else stopped before it may have begun
        worker.RequestStop();
        const TrainingResult r = worker.TakeResult();
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(worker.TakeProgress().progress.steps, r.steps);
    }
}

TEST(TrainingWorker, AnUntakenRunLeavesNothingForTheNext) {
    TrainingWorker worker(0ms);
    worker.Start([](const StopFlag& stop, RunObserver& sink) {
        return CycleRun(stop, sink, 3, 3);
    });
    worker.Wait(); // the errors stay untaken
    worker.Start([](const StopFlag& stop, RunObserver& sink) {
        return CycleRun(stop, sink, 2, 1);
    });
    worker.Wait();
    const TrainingSnapshot s = worker.TakeProgress();
    EXPECT_EQ(s.cycleErrors, (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(s.progress.steps, 2);
}

TEST(RunProgress, FractionCountsThePatternsOfTheCurrentCycle) {
    struct Case {
        int64_t cycle, cycles, pattern, patterns;
        double fraction;
    };
    const Case cases[] = {
        {0, 4, 0, 10, 0.0},   {0, 4, 5, 10, 0.125}, {2, 4, 0, 10, 0.5},
        {3, 4, 10, 10, 1.0},  {4, 4, 0, 10, 1.0},   {1, 4, 3, 0, 0.25}, // no patterns
        {0, 0, 0, 0, 1.0},    {0, -3, 0, 5, 1.0},                       // nothing to do
        {4, 4, 7, 10, 1.0},   {9, 4, 0, 10, 1.0},                       // never beyond 1
    };
    for (const Case& c : cases) {
        RunProgress p;
        p.cycle = c.cycle;
        p.cycles = c.cycles;
        p.pattern = c.pattern;
        p.patterns = c.patterns;
        EXPECT_DOUBLE_EQ(p.Fraction(), c.fraction)
            << c.cycle << "/" << c.cycles << " " << c.pattern << "/" << c.patterns;
    }
}

} // namespace
