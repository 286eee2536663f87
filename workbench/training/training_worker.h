#pragma once
// One training run on a BackgroundRunner's thread, so that the thread that starts it (the
// window's) stays free. The run is a job: a callable that the worker owns for the run, that
// receives the stop flag and the observer, and that returns the run's TrainingResult (normally
// RunTraining itself). The two threads share nothing but what this class guards:
// - the stop flag (the runner's, set by RequestStop or by the destructor);
// - the progress hand-over: the job reports to the observer, which hands the latest progress
//   and the cycle errors gathered since the last hand-over to the owner, under a mutex, at most
//   once per hand-over interval (default: ten a second), and once more when the job ends;
// - the end: the result, or the exception that the job threw, passes to the owner once.
// Every operation except RequestStop belongs to the owner's thread (one thread). Several
// workers train side by side (an ensemble's members): each is its own thread and hand-over.
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "workbench/training/background_runner.h"
#include "workbench/training/run_progress.h"
#include "workbench/training/training_run.h"

// What one hand-over passes to the owner.
struct TrainingSnapshot {
    RunProgress progress;            // the latest progress reported
    std::vector<double> cycleErrors; // training errors of the cycles finished since the last
                                     // hand-over, in cycle order
};

class TrainingWorker {
public:
    static constexpr std::chrono::milliseconds DefaultHandOverInterval{100};

    // Hand-overs come at most once per `handOverInterval` (0: at every report).
    explicit TrainingWorker(
        std::chrono::steady_clock::duration handOverInterval = DefaultHandOverInterval);
    // Requests a stop and waits: a running job ends within its stop latency, and its result
    // and any exception are dropped. The callbacks may be called until then.
    ~TrainingWorker();
    TrainingWorker(const TrainingWorker&) = delete;
    TrainingWorker& operator=(const TrainingWorker&) = delete;

    // Called on the worker's thread: onProgress after each hand-over during the run,
    // onFinished once after the job has ended and its final hand-over is ready. Both must be
    // quick and must not call Start, Wait, TakeResult or the destructor; the window turns them
    // into queued signals whose slots call TakeProgress and TakeResult on its own thread
    // (several notices may fold into one take). An exception from onProgress ends the job as
    // the job's own would; onFinished must not throw. Set them, and the interval, only while
    // no run is on.
    void SetOnProgress(std::function<void()> callback) { onProgress = std::move(callback); }
    void SetOnFinished(std::function<void()> callback) { onFinished = std::move(callback); }
    void SetHandOverInterval(std::chrono::steady_clock::duration handOverInterval) {
        interval = handOverInterval;
    }

    // Starts `job` (callable as TrainingResult(const StopFlag&, RunObserver&)) on the worker's
    // thread; the worker owns the job, and so all it captures, until the result is taken or
    // the next job starts: both happen on the owner's thread. A result of an earlier run that
    // was not taken is dropped. Throws std::logic_error while a job is running.
    template <class Job>
    void Start(Job job) {
        static_assert(std::is_invocable_r_v<TrainingResult, Job&, const StopFlag&, RunObserver&>,
                      "a job is called as TrainingResult(const StopFlag&, RunObserver&)");
        Launch(std::make_unique<Model<Job>>(std::move(job)));
    }
    // Asks the running job to stop. Harmless when nothing runs. The owner's thread or a
    // callback may call it; not a signal handler.
    void RequestStop() { runner.Stop(); }
    // True from Start until the job has ended (result or exception stored).
    bool Running() const;
    // Waits for the job to end. Returns at once when none was started.
    void Wait() { runner.Wait(); }
    // The latest progress and the cycle errors handed over since the previous call (each error
    // is taken exactly once). Between hand-overs it gives the same progress and no errors.
    TrainingSnapshot TakeProgress();
    // Waits for the job to end, then gives its result, once; the job and what it captured are
    // destroyed here. Rethrows the exception that the job threw. Throws std::logic_error when
    // there is no result to take (no run started, or the result already taken).
    TrainingResult TakeResult();

private:
    struct JobBase {
        virtual ~JobBase() = default;
        virtual TrainingResult Run(const StopFlag& stop, RunObserver& observer) = 0;
    };
    template <class Job>
    struct Model : JobBase {
        explicit Model(Job job) : job(std::move(job)) {}
        TrainingResult Run(const StopFlag& stop, RunObserver& observer) override {
            return job(stop, observer);
        }
        Job job;
    };
    class HandOver;
    void Launch(std::unique_ptr<JobBase> job);
    void RunOnThread(const StopFlag& stop);
    void Publish(const RunProgress& progress, std::vector<double>& errors);
    void MoveIntoPending(const RunProgress& progress, std::vector<double>& errors);

    std::chrono::steady_clock::duration interval;
    std::function<void()> onProgress, onFinished;
    std::unique_ptr<JobBase> job; // touched by the worker's thread only while it runs

    mutable std::mutex mutex; // guards the members down to `runner`
    bool running = false;
    TrainingSnapshot pending;
    std::optional<TrainingResult> result;
    std::exception_ptr error;

    BackgroundRunner runner; // last: its thread ends before the members above go away
};
