#pragma once
// One training run on a thread of its own, so that the thread that starts it (the window's, or
// the command line's main thread) stays free. The run is a job: a callable that the worker
// owns for the run, that receives a stop request and a progress sink, and that returns the
// run's result. The two threads share nothing but what this class guards:
// - the stop request (a std::stop_token, set by RequestStop or by the destructor);
// - the progress hand-over: the job reports into the sink, the sink hands the latest progress
//   and the cycle errors gathered since the last hand-over to the owner, under a mutex, at most
//   once per hand-over interval (default: ten a second), and once more when the job ends;
// - the end: the result, or the exception that the job threw, passes to the owner once, after
//   the thread has been joined.
// Every operation except RequestStop belongs to the owner's thread (one thread).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "workbench/training/run_progress.h"

// What one hand-over passes to the owner.
struct TrainingSnapshot {
    RunProgress progress;       // the latest progress reported
    std::vector<double> cycleErrors; // training errors of the cycles finished since the last
                                     // hand-over, in cycle order
    bool final = false;              // the job has ended: nothing more will come for this run
};

// The job's side of the hand-over. Used only by the worker thread, inside the job.
class RunProgressSink : public RunReport {
public:
    // Records the training error of one finished cycle (the mean of the squared errors of the
    // patterns presented in it). Buffered here; passes over with the next hand-over.
    void AppendCycleError(double error) override { pendingErrors.push_back(error); }
    // Records the latest progress and hands it over, with the buffered cycle errors, when the
    // hand-over interval has passed since the last one. Costs a clock reading otherwise, so
    // call it after every cycle and every few thousand steps inside a long cycle, not per step.
    void Report(const RunProgress& progress) override;

private:
    friend class TrainingWorkerCore;
    explicit RunProgressSink(class TrainingWorkerCore& core);
    void HandOver();

    TrainingWorkerCore& core;
    RunProgress latest;
    std::vector<double> pendingErrors;
    std::chrono::steady_clock::time_point lastHandOver;
};

// The thread, the stop request, the guarded hand-over and the end of a run, whatever the
// job's result type. TrainingWorker<Result> below adds the typed job and result.
class TrainingWorkerCore {
public:
    static constexpr std::chrono::milliseconds DefaultHandOverInterval{100};

    // Hand-overs come at most once per `handOverInterval` (0: at every Report).
    explicit TrainingWorkerCore(
        std::chrono::steady_clock::duration handOverInterval = DefaultHandOverInterval);
    // Requests a stop and joins: a running job ends within its stop latency, and its result
    // and any exception are dropped. The callbacks may be called until then.
    ~TrainingWorkerCore();
    TrainingWorkerCore(const TrainingWorkerCore&) = delete;
    TrainingWorkerCore& operator=(const TrainingWorkerCore&) = delete;

    // Called on the worker thread: onProgress after each hand-over during the run, onFinished
    // once after the job has ended and its final hand-over is ready. Both must be quick and
    // must not call Start, Join, TakeResult or the destructor (they wait for the thread that
    // runs the callback); the window turns them into queued signals whose slots call
    // TakeProgress and TakeResult on its own thread (several notices may fold into one take).
    // An exception from onProgress ends the job as the job's own would; onFinished must not
    // throw. Set them only while no run is on.
    void SetOnProgress(std::function<void()> callback);
    void SetOnFinished(std::function<void()> callback);
    // Hand-overs at most once per `handOverInterval` from the next run on (0: at every
    // Report). Set it only while no run is on.
    void SetHandOverInterval(std::chrono::steady_clock::duration handOverInterval) {
        interval = handOverInterval;
    }

    // Asks the running job to stop (its token reports stop_requested). Harmless when nothing
    // runs. The owner's thread or a callback may call it; not a signal handler (a command-line
    // tool sets a flag there and calls it from its main thread).
    void RequestStop();
    // True from Start until the job has ended (result or exception stored).
    bool Running() const;
    // Waits for the job to end, at most `timeout`; true when it has ended or none was started.
    bool WaitFor(std::chrono::steady_clock::duration timeout);
    // Waits for the job to end and joins its thread. Does nothing when no thread is left.
    void Join();
    // The latest progress and the cycle errors handed over since the previous call (each error
    // is taken exactly once). Between hand-overs it gives the same progress and no errors.
    TrainingSnapshot TakeProgress();

protected:
    struct JobBase {
        virtual ~JobBase() = default;
        virtual void Run(std::stop_token stop, RunProgressSink& sink) = 0;
    };
    // Starts `job` on a new thread. Throws std::logic_error while a job is still running.
    void Launch(std::unique_ptr<JobBase> job);
    // Joins, then rethrows the job's exception if it threw one, and gives the job for its
    // result (nullptr when no run is left to take: never started, or already taken).
    std::unique_ptr<JobBase> TakeEndedJob();

private:
    friend class RunProgressSink;
    void Publish(const RunProgress& progress, std::vector<double>& errors);
    void MoveIntoPending(const RunProgress& progress, std::vector<double>& errors);
    void RunOnThread(std::stop_token stop);

    std::chrono::steady_clock::duration interval;
    std::function<void()> onProgress, onFinished;
    std::unique_ptr<JobBase> job; // touched by the worker thread only while it runs

    mutable std::mutex mutex; // guards the members down to `thread`
    std::condition_variable ended;
    bool running = false;
    TrainingSnapshot pending;
    std::exception_ptr error;

    std::jthread thread; // last: stopped and joined before the members above go away
};

// A worker whose jobs return `Result`. Typical use from the window:
//   worker.Start([&net, patterns = std::move(patterns)](std::stop_token stop,
//                                                       RunProgressSink& sink) {
//       return RunTraining(net, patterns, ..., stop, sink);
//   });
//   ... on a queued progress signal: Show(worker.TakeProgress());
//   ... on the queued finished signal: auto result = worker.TakeResult();
template <class Result>
class TrainingWorker : public TrainingWorkerCore {
public:
    using TrainingWorkerCore::TrainingWorkerCore;

    // Starts `job` (callable as Result(std::stop_token, RunProgressSink&)) on a new
    // thread; the worker owns the job, and so all it captures, until the result is taken or
    // the next job starts. A result of an earlier run that was not taken is dropped. Throws
    // std::logic_error while a job is running.
    template <class Job>
    void Start(Job job) {
        static_assert(std::is_invocable_r_v<Result, Job&, std::stop_token, RunProgressSink&>,
                      "a job is called as Result(std::stop_token, RunProgressSink&)");
        Launch(std::make_unique<Model<Job>>(std::move(job)));
    }

    // Waits for the job to end and joins its thread, then gives its result, once; the job and
    // what it captured are destroyed here, on the owner's thread. Rethrows the exception that
    // the job threw. Throws std::logic_error when there is no result to take (no run started,
    // or the result already taken).
    Result TakeResult() {
        std::unique_ptr<JobBase> ended = TakeEndedJob();
        if (!ended) throw std::logic_error("TrainingWorker: no result to take");
        return std::move(*static_cast<ResultHolder&>(*ended).result);
    }

private:
    struct ResultHolder : JobBase {
        std::optional<Result> result;
    };
    template <class Job>
    struct Model : ResultHolder {
        explicit Model(Job job) : job(std::move(job)) {}
        void Run(std::stop_token stop, RunProgressSink& sink) override {
            this->result.emplace(job(std::move(stop), sink));
        }
        Job job;
    };
};
