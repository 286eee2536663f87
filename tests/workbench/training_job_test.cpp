// A "Naučit" run as a job of the training worker: the same bits as the run on the form's
// thread, a stop that keeps exactly the steps made, and the cycle errors handed over in order.
// These tests also run under ThreadSanitizer (scripts/test.sh).
#include "workbench/training/training_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "text/random.h"
#include "workbench/command_gate.h"
#include "workbench/form/headless_form.h"
#include "workbench/workbench.h"
#include "tests/support/connect_headless.h"

namespace {

using namespace std::chrono_literals;

// Every weight and bias, in order.
std::vector<double> Weights(const ZARN_NETWORK& network) {
    std::vector<double> all;
    for (int l = 0; l < network.layerCount; ++l)
        for (int n = 0; n < network.layers[l].neuronCount; ++n) {
            const ZARN_NEURON& neuron = network.layers[l].neurons[n];
            all.insert(all.end(), neuron.weights, neuron.weights + neuron.inputCount);
            all.push_back(neuron.bias);
        }
    return all;
}

// Every cycle's training error, as a run reports them.
struct CycleErrors : RunObserver {
    void CycleError(double error) override { errors.push_back(error); }
    std::vector<double> errors;
};

// The window's job: RunTraining on the worker's thread, reporting to its hand-over.
auto TrainingJob(ZARN_NETWORK& network, const TrainingStart& start) {
    return [&network, start](const StopFlag& stop, RunObserver& observer) {
        return RunTraining(network, start.patterns, start.request, &observer, &stop);
    };
}

// A table and a network as the workbench makes them at start-up.
struct Bench {
    explicit Bench(const char* shape = "4-7-1", const char* to = "12.6") {
        form.editNet.text = shape;
        form.editDo.text = to;
        form.exeName = "/nonexistent/zarnlab";
        state.startShape = shape;
        ConnectHeadless(form, workbench);
        workbench.FormCreate(&form);
        form.checkBoxStart.checked = false;
    }
    TrainingStart Start(int cycles) {
        form.editPocet.text = std::to_string(cycles);
        return workbench.StartTraining();
    }
    HeadlessForm form;
    ProgramState state;
    TFormBase workbench{form, state};
};

TEST(TrainingJob, OnTheWorkerGivesTheBitsOfTheRunOnTheFormsThread) {
    Bench onWorker, here;
    // The same weights in both.
    SetRandomSeed(11);
    here.state.network.Build("4-7-1");
    SetRandomSeed(11);
    onWorker.state.network.Build("4-7-1");
    ASSERT_EQ(Weights(here.state.network), Weights(onWorker.state.network));
    const TrainingStart start = here.Start(40);
    CycleErrors plainErrors;
    const TrainingResult plain =
        RunTraining(here.state.network, start.patterns, start.request, &plainErrors);

    TrainingWorker worker(0ms);
    ZARN_NETWORK& network = onWorker.state.network;
    worker.Start(TrainingJob(network, start));
    std::vector<double> errors;
    TrainingSnapshot snapshot;
    for (bool ended = false; !ended;) {
        ended = !worker.Running(); // then this take holds the final hand-over
        snapshot = worker.TakeProgress();
        errors.insert(errors.end(), snapshot.cycleErrors.begin(), snapshot.cycleErrors.end());
    }
    const TrainingResult job = worker.TakeResult();

    EXPECT_EQ(job.steps, plain.steps);
    EXPECT_EQ(job.cyclesCompleted, 40);
    EXPECT_FALSE(job.stopped);
    EXPECT_EQ(errors, plainErrors.errors);
    EXPECT_EQ(errors.size(), 40u);
    EXPECT_EQ(snapshot.progress.cycle, 40);
    EXPECT_EQ(snapshot.progress.Percent(), 100);
    EXPECT_EQ(Weights(network), Weights(here.state.network));
}

TEST(TrainingJob, AStopKeepsExactlyTheStepsMadeAndFinishesAsARun) {
    Bench bench("8-64-64-1", "100");
    bench.form.checkBoxAuto.checked = true;
    const int64_t before = bench.state.network.trainingSteps;
    const TrainingStart start = bench.Start(1000000);
    TrainingWorker worker;
    ZARN_NETWORK& network = bench.state.network;
    worker.Start(TrainingJob(network, start));
    while (worker.TakeProgress().progress.steps == 0) std::this_thread::sleep_for(1ms);
    worker.RequestStop();
    const TrainingResult result = worker.TakeResult();
    EXPECT_TRUE(result.stopped);
    EXPECT_GT(result.steps, 0);
    EXPECT_EQ(network.trainingSteps - before, result.steps);

    const RunOutcome outcome = bench.workbench.FinishTraining(nullptr, result);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(outcome.errors.Has());
    EXPECT_FALSE(bench.form.checkBoxAuto.checked); // a stop ends automatic training
    EXPECT_EQ(bench.state.results.trainingCount, double(network.trainingSteps));
    // The bar ends full, as after a run that ran all its cycles.
    EXPECT_LT(result.cyclesCompleted, 1000000);
    EXPECT_EQ(bench.form.progressBar.position, bench.form.progressBar.maximum);
    EXPECT_EQ(bench.form.progressBar.maximum, 1000000);
    ASSERT_EQ(bench.state.history.Runs().size(), 1u);
    EXPECT_TRUE(bench.state.history.Runs().back().outcome.stopped);
    EXPECT_TRUE(bench.state.history.Runs().back().outcome.errors.Has());
}

// With a host that keeps the run, every command that would touch the network is refused by
// the gate until the run's end; one that touches nothing may still run.
TEST(TrainingJob, WhileAHostRunsTheRunTheGateLetsNoCommandTouchTheNetwork) {
    struct Host : TrainingHost {
        void StartTraining(Sender, TrainingStart s) override { start = std::move(s); ++starts; }
        TrainingStart start;
        int starts = 0;
    } host;
    Bench bench;
    CommandGate gate(bench.workbench);
    bench.workbench.SetTrainingHost(&host);
    bench.form.checkBoxStart.checked = true;
    bench.form.editPocet.text = "7";
    ASSERT_EQ(gate.Run(bench.form, [&] { bench.workbench.ButtonNaucitClick(nullptr); }), true);
    ASSERT_EQ(host.starts, 1);
    EXPECT_TRUE(bench.workbench.TrainingOn());
    EXPECT_EQ(host.start.request.cycles, 7);
    EXPECT_TRUE(host.start.request.freshStart);
    const int gridChanges = bench.form.gridChanges;
    bench.form.checkBoxAuto.checked = true;
    const std::function<void()> commands[] = {
        [&] { bench.workbench.TimerTimer(nullptr); }, // a tick while a run is on
        [&] { bench.workbench.ButtonNaucitClick(nullptr); },
        [&] { bench.workbench.ButtonBuildClick(nullptr); },
        [&] { bench.workbench.ButtonDataClick(nullptr); },
        [&] { bench.workbench.ButtonVypocetClick(nullptr); },
    };
    for (const auto& command : commands) EXPECT_EQ(gate.Run(bench.form, command), std::nullopt);
    bool ran = false;
    EXPECT_EQ(gate.Run(bench.form, [&] { ran = true; }, CommandGate::Needs::Nothing), true);
    EXPECT_TRUE(ran);
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(bench.form.gridChanges, gridChanges);

    const RunOutcome outcome = bench.workbench.EndTraining(nullptr, [&] {
        return RunTraining(bench.state.network, host.start.patterns, host.start.request);
    });
    EXPECT_FALSE(bench.workbench.TrainingOn());
    EXPECT_TRUE(gate.Open());
    EXPECT_FALSE(outcome.stopped);
    EXPECT_TRUE(outcome.errors.Has());
    EXPECT_FALSE(bench.form.checkBoxStart.checked); // the fresh start happened
    EXPECT_TRUE(bench.form.checkBoxAuto.checked);   // not stopped: automatic training goes on
    EXPECT_EQ(bench.form.progressBar.position, 7);
    EXPECT_GT(bench.form.gridChanges, gridChanges);
}

// A run's error goes the one way: the run is abandoned and the error reaches the front end.
TEST(TrainingJob, ARunThatFailsIsAbandonedAndItsErrorGoesOn) {
    struct Host : TrainingHost {
        TFormBase* workbench = nullptr;
        void StartTraining(Sender sender, TrainingStart) override {
            workbench->EndTraining(sender, []() -> TrainingResult { throw std::bad_alloc(); });
        }
    } host;
    Bench bench;
    host.workbench = &bench.workbench;
    bench.workbench.SetTrainingHost(&host);
    bench.form.checkBoxAuto.checked = true;
    bench.form.editPocet.text = "3";
    EXPECT_FALSE(RunCommand(bench.form, [&] { bench.workbench.TimerTimer(nullptr); }));
    EXPECT_FALSE(bench.workbench.TrainingOn());
    EXPECT_FALSE(bench.form.checkBoxAuto.checked); // automatic training ends at its error
    EXPECT_EQ(bench.form.exceptions.size(), 1u);
}

TEST(TrainingJob, ANegativeCycleCountThrowsBeforeAnyRunStarts) {
    struct Host : TrainingHost {
        void StartTraining(Sender, TrainingStart) override { ++starts; }
        int starts = 0;
    } host;
    Bench bench;
    bench.workbench.SetTrainingHost(&host);
    bench.form.editPocet.text = "-3";
    EXPECT_THROW(bench.workbench.ButtonNaucitClick(nullptr), ZarnError);
    EXPECT_EQ(host.starts, 0);
    EXPECT_FALSE(bench.workbench.TrainingOn());
}

} // namespace
