// The error by horizon on a runner's thread: the same result as on the form's thread, a newer
// job or the runner's end cancels the running one, which then delivers nothing. The suite
// HorizonJobs also runs under ThreadSanitizer (scripts/test.sh).
#include "workbench/horizon/horizon_job.h"

#include "engine/forward_batch.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

#include "workbench_fixture.h"

namespace {

using namespace std::chrono_literals;

// What the runner delivered, in order, guarded: the deliveries come on the runner's thread.
class Deliveries {
public:
    HorizonRunner::Deliver Sink() {
        return [this](uint64_t revision, HorizonResult result, BaselineHorizons curves) {
            std::lock_guard lock(mutex);
            got.emplace_back(revision, std::move(result));
            baselines.push_back(std::move(curves));
            changed.notify_all();
        };
    }
    // Waits (generously: the machine may be slow or busy) until `count` have come.
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10min, [&] { return got.size() >= count; });
    }
    std::vector<std::pair<uint64_t, HorizonResult>> Taken() {
        std::lock_guard lock(mutex);
        return got;
    }
    std::vector<BaselineHorizons> Baselines() {
        std::lock_guard lock(mutex);
        return baselines;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<uint64_t, HorizonResult>> got;
    std::vector<BaselineHorizons> baselines;
};

class HorizonJobs : public WorkbenchTest {
protected:
    // A trained 4-7-1 network over y = sin(x) + x/3 from 0 to `to`, `percent` % learned.
    void Prepare(const char* to, int percent) {
        Start();
        form.editNet.text = "4-7-1";
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); }));
        form.trackBarProc.position = percent;
        Fill("y=sin(x)+x/3", "0", to, "0.1");
        form.editPocet.text = "10";
        ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); }));
    }
    HorizonJob Job(uint64_t revision, int steps) {
        HorizonJob job;
        job.revision = revision;
        job.input = *wb.HorizonInputNow(steps);
        job.network = wb.HorizonNetworkCopy();
        return job;
    }
};

void ExpectSameResult(const HorizonResult& got, const HorizonResult& expected) {
    EXPECT_FALSE(got.stopped);
    EXPECT_EQ(got.starts, expected.starts);
    EXPECT_EQ(got.counts, expected.counts);
    ASSERT_EQ(got.meanError.size(), expected.meanError.size());
    for (size_t h = 0; h < got.meanError.size(); ++h) {
        EXPECT_EQ(got.meanError[h], expected.meanError[h]) << h; // bit for bit
        EXPECT_EQ(got.meanErrorNorm[h], expected.meanErrorNorm[h]) << h;
    }
}

TEST_F(HorizonJobs, TheRunnersResultIsTheFormThreadsBitForBit) {
    Prepare("12.6", 50);
    Deliveries deliveries;
    {
        HorizonRunner runner(deliveries.Sink());
        runner.Start(Job(7, 0));
        ASSERT_TRUE(deliveries.WaitFor(1));
    }
    const auto got = deliveries.Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 7u);
    const HorizonResult expected = wb.HorizonErrors(0);
    ASSERT_GT(expected.starts, 0);
    ExpectSameResult(got[0].second, expected);
    // The baselines' curves beside it: the form's, from the last evaluation's autoregression,
    // over the same starts.
    const BaselineHorizons baselines = wb.BaselineHorizonErrors(int(expected.counts.size()));
    const std::vector<BaselineHorizons> all = deliveries.Baselines();
    ASSERT_EQ(all.size(), 1u);
    const BaselineHorizons& delivered = all[0];
    ASSERT_TRUE(state.predictions.autoregressionModel.fitted);
    EXPECT_EQ(delivered.autoregression.starts, expected.starts);
    ExpectSameResult(delivered.persistence, baselines.persistence);
    ExpectSameResult(delivered.autoregression, baselines.autoregression);
}

// The progress that the window shows: every start row counted once it is done, of all of
// them, and a stopped computation never counted as done.
TEST_F(HorizonJobs, TheProgressCountsTheStartRowsDoneOfAll) {
    Prepare("12.6", 50);
    {
        HorizonJob job = Job(1, 0);
        HorizonProgress progress;
        job.progress = &progress;
        const HorizonResult r = ComputeHorizon(job);
        ASSERT_GT(r.starts, 0);
        EXPECT_EQ(progress.all.load(), r.starts);
        EXPECT_EQ(progress.done.load(), r.starts);
    }
    {
        HorizonJob job = Job(2, 0);
        HorizonProgress progress;
        job.progress = &progress;
        std::atomic<bool> stop{true};
        const HorizonResult r = ComputeHorizon(job, &stop);
        EXPECT_TRUE(r.stopped);
        EXPECT_GT(progress.all.load(), 0);
        EXPECT_EQ(progress.done.load(), 0);
    }
    Deliveries deliveries;
    HorizonRunner runner(deliveries.Sink());
    runner.Start(Job(3, 0));
    ASSERT_TRUE(deliveries.WaitFor(1));
    EXPECT_EQ(runner.StartsDone(), deliveries.Taken()[0].second.starts);
    EXPECT_EQ(runner.StartsAll(), runner.StartsDone());
}

TEST_F(HorizonJobs, CopyingTheNetworkLeavesTheRandomSequenceWhereItWas) {
    Prepare("6", 50);
    const RandomState before = CurrentRandomState();
    const auto copy = wb.HorizonNetworkCopy();
    const RandomState after = CurrentRandomState();
    EXPECT_EQ(std::memcmp(before.words, after.words, sizeof before.words), 0);
    EXPECT_EQ(before.fixedSeed, after.fixedSeed);
    ASSERT_EQ(copy->layerCount, state.network.layerCount);
    EXPECT_EQ(copy->shape, state.network.shape);
}

TEST_F(HorizonJobs, ANewerJobCancelsTheRunningOneWhichDeliversNothing) {
    // 4,000 unseen rows and as many steps: millions of forward passes, far longer than it
    // takes to start the next job.
    Prepare("400", 0);
    Deliveries deliveries;
    HorizonRunner runner(deliveries.Sink());
    runner.Start(Job(1, 4000));
    runner.Start(Job(2, 3));
    ASSERT_TRUE(deliveries.WaitFor(1));
    runner.Cancel();
    const auto got = deliveries.Taken();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 2u);
    ExpectSameResult(got[0].second, wb.HorizonErrors(3));
    EXPECT_FALSE(runner.Running());
}

// The closed loops shared by several threads: the same bits as on one, whatever the number of
// threads and however the last batch of starts falls short; a stop request ends them all.
TEST_F(HorizonJobs, ThreadsGiveOneThreadsBitsAndAStopEndsThemAll) {
    Prepare("40", 30);
    const HorizonColumns columns = ReadHorizonColumns(Table());
    const int width = state.network.layers[0].neuronCount;
    for (const int steps : {1, 37, 300}) {
        SCOPED_TRACE("steps " + std::to_string(steps));
        const HorizonResult one =
            ErrorByHorizon(state.network, width, columns, 30, steps, nullptr, nullptr, 1);
        ASSERT_GT(one.starts, 3 * ForwardBatch::Lanes);
        for (const int threads : {2, 3, 8}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            ExpectSameResult(
                ErrorByHorizon(state.network, width, columns, 30, steps, nullptr, nullptr, threads),
                one);
        }
    }
    std::atomic<bool> stop{true};
    const HorizonResult stopped =
        ErrorByHorizon(state.network, width, columns, 30, 50, &stop, nullptr, 4);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.starts, 0);
    EXPECT_EQ(stopped.counts[0], 0);
}

TEST_F(HorizonJobs, EndingTheRunnerCancelsItsJob) {
    // A job that ends only when it is told to: the runner's end must tell it.
    std::atomic<bool> started{false};
    Deliveries deliveries;
    {
        HorizonRunner runner(deliveries.Sink(), [&](HorizonJob&, const StopFlag* stop) {
            started.store(true);
            while (!stop->load()) std::this_thread::yield();
            HorizonResult r;
            r.stopped = true;
            return r;
        });
        runner.Start(HorizonJob{});
        while (!started.load()) std::this_thread::yield();
        EXPECT_TRUE(runner.Running());
    }
    EXPECT_TRUE(deliveries.Taken().empty());
}

TEST_F(HorizonJobs, AStopRequestEndsTheComputationWithinAStep) {
    Prepare("40", 0);
    HorizonJob job = Job(1, 100);
    std::atomic<bool> stop{true};
    const HorizonResult r = ComputeHorizon(job, &stop);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.counts[0], 0); // not one forward pass
}

// What the window compares before it asks again: whatever moves the result counts, whatever
// does not (a new evaluation of the same network) does not. The network counts by its
// revision: a build (even of the same shape, which draws new weights) and a run change it.
TEST_F(HorizonJobs, TheInputChangesWithNetworkTableSliderAndStepsOnly) {
    Prepare("12.6", 50);
    const HorizonInput first = *wb.HorizonInputNow(0);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool changes;
    };
    const Case cases[] = {
        {"evaluation", [&] { ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonVypocetClick(&form); })); }, false},
        {"training", [&] { ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonNaucitClick(&form); })); }, true},
        {"slider", [&] { form.trackBarProc.position = 60; }, true},
        {"table", [&] { Fill("y=cos(x)", "0", "12.6", "0.1"); }, true},
        {"build", [&] { ASSERT_TRUE(RunCommand(form, [&] { wb.ButtonBuildClick(&form); })); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HorizonInput before = *wb.HorizonInputNow(0);
        c.change();
        EXPECT_EQ(!SameHorizonInput(before, *wb.HorizonInputNow(0)), c.changes);
    }
    const HorizonInput now = *wb.HorizonInputNow(0);
    EXPECT_TRUE(SameHorizonInput(now, *wb.HorizonInputNow(0)));
    EXPECT_FALSE(SameHorizonInput(now, *wb.HorizonInputNow(now.steps + 1)));
    EXPECT_FALSE(SameHorizonInput(first, now));
}

} // namespace
