// The background runner: jobs run one after another on its thread, a newer job asks the older
// ones to stop (yet each runs, so none owes its owner an answer), the abort drops what has not
// begun, and runners side by side are threads of their own. These tests also run under
// ThreadSanitizer (scripts/test.sh).
#include "workbench/training/background_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What the jobs did, in order; guarded, since they run on the runner's thread.
class Log {
public:
    void Add(int what) {
        std::lock_guard lock(mutex);
        entries.push_back(what);
    }
    std::vector<int> Entries() {
        std::lock_guard lock(mutex);
        return entries;
    }

private:
    std::mutex mutex;
    std::vector<int> entries;
};

// A job that runs until it is asked to stop, then logs -id; `started` says it began.
auto Endless(Log& log, int id, std::atomic<bool>* started = nullptr) {
    return [&log, id, started](const StopFlag& stop) {
        if (started) started->store(true);
        while (!StopRequested(&stop)) std::this_thread::yield();
        log.Add(-id);
    };
}

// A job that logs id, or -id when it was asked to stop before it began.
auto Quick(Log& log, int id) {
    return [&log, id](const StopFlag& stop) { log.Add(StopRequested(&stop) ? -id : id); };
}

TEST(BackgroundRunner, ANewerJobStopsTheOlderOnesWhichStillRunInOrder) {
    Log log;
    BackgroundRunner runner;
    std::atomic<bool> started{false};
    runner.Start(Endless(log, 1, &started));
    while (!started.load()) std::this_thread::yield();
    runner.Start(Quick(log, 2)); // queued behind 1, which it asks to stop
    runner.Start(Quick(log, 3)); // asks 2 to stop before it began
    runner.Wait();
    EXPECT_FALSE(runner.Busy());
    EXPECT_EQ(log.Entries(), (std::vector<int>{-1, -2, 3}));
}

TEST(BackgroundRunner, StopAsksEveryJobAndWaitReturnsWhenAllHaveRun) {
    Log log;
    BackgroundRunner runner;
    runner.Wait(); // nothing started: at once
    runner.Start(Endless(log, 1));
    runner.Start(Endless(log, 2));
    EXPECT_TRUE(runner.Busy());
    runner.Stop();
    runner.Wait();
    EXPECT_EQ(log.Entries(), (std::vector<int>{-1, -2}));
    // The thread serves the next job as usual.
    runner.Start(Quick(log, 3));
    runner.Wait();
    EXPECT_EQ(log.Entries().back(), 3);
}

TEST(BackgroundRunner, TheAbortStopsTheRunningJobAndDropsTheOnesNotBegun) {
    Log log;
    auto captured = std::make_shared<int>(7);
    std::weak_ptr<int> watch = captured;
    {
        BackgroundRunner runner;
        std::atomic<bool> started{false};
        runner.Start(Endless(log, 1, &started));
        while (!started.load()) std::this_thread::yield();
        // A move-only job, never begun: what it holds goes with the runner.
        runner.Start([held = std::move(captured), &log](const StopFlag&) { log.Add(*held); });
    }
    EXPECT_TRUE(watch.expired());
    // The running job is the one that ends the stop; the queued one never ran.
    EXPECT_EQ(log.Entries(), (std::vector<int>{-1}));
}

TEST(BackgroundRunner, RunnersSideBySideRunOnThreadsOfTheirOwn) {
    // Each job waits for all the others to have begun: only runners that run at the same
    // time get past it.
    constexpr int Count = 4;
    std::atomic<int> begun{0};
    std::vector<std::thread::id> threads(Count);
    {
        std::vector<std::unique_ptr<BackgroundRunner>> runners;
        for (int k = 0; k < Count; ++k) runners.push_back(std::make_unique<BackgroundRunner>());
        for (int k = 0; k < Count; ++k)
            runners[k]->Start([&, k](const StopFlag&) {
                threads[k] = std::this_thread::get_id();
                begun.fetch_add(1);
                while (begun.load() < Count) std::this_thread::yield();
            });
        for (auto& runner : runners) runner->Wait();
    }
    EXPECT_EQ(begun.load(), Count);
    for (int a = 0; a < Count; ++a)
        for (int b = a + 1; b < Count; ++b) EXPECT_NE(threads[a], threads[b]);
}

} // namespace
