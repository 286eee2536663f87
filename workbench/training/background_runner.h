#pragma once
// Background work on a thread of its own, in the shape of the render thread of Qt's Mandelbrot
// example: one thread that sleeps until it is given a job, runs the jobs it is given one after
// another, and is asked to restart or to abort under a mutex. The training worker
// (training_worker.h) and the error by horizon (workbench/horizon/horizon_job.h) run on it.
//
// - Start(job) queues `job` and asks every job before it to stop: the restart, since a newer
//   request makes the older answers worthless. Every job started runs, in order, even one asked
//   to stop before it began (it sees its flag set and ends at once), so that a job that owes its
//   owner an answer always gives one.
// - Stop() asks the running job and the queued ones to stop; it does not wait.
// - Wait() waits until no job runs or waits.
// - The destructor is the abort: it stops every job, drops those not begun, and joins.
// Start, Stop, Wait and the destructor belong to the owner's thread. A job reads its stop flag
// at its own pace and hands its result back by a callback that it captured (the window turns
// that into a queued signal), never through a member shared with the owner. A job must not
// throw: it reports its own failures with its result.
//
// One runner runs one job at a time. Work side by side (the members of an ensemble, the starts
// of a long job) takes one runner per stream of work: runners share nothing, so K runners are K
// threads, and K TrainingWorkers (each one runner with the training's hand-over) train K
// networks at once, each reporting on its own.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "workbench/training/stop_flag.h"

class BackgroundRunner {
public:
    BackgroundRunner() = default;
    ~BackgroundRunner();
    BackgroundRunner(const BackgroundRunner&) = delete;
    BackgroundRunner& operator=(const BackgroundRunner&) = delete;

    // `job` is callable as void(const StopFlag&); the runner owns it (it may be move-only)
    // until it has run, and destroys it on the runner's thread right after.
    template <class Job>
    void Start(Job job) {
        static_assert(std::is_invocable_v<Job&, const StopFlag&>,
                      "a job is called as void(const StopFlag&)");
        Enqueue(std::make_unique<Model<Job>>(std::move(job)));
    }
    void Stop();
    void Wait();
    // A job runs or waits.
    bool Busy() const;

private:
    struct JobBase {
        virtual ~JobBase() = default;
        virtual void Run(const StopFlag& stop) = 0;
    };
    template <class Job>
    struct Model : JobBase {
        explicit Model(Job job) : job(std::move(job)) {}
        void Run(const StopFlag& stop) override { job(stop); }
        Job job;
    };
    struct Entry {
        std::unique_ptr<JobBase> job;
        std::unique_ptr<StopFlag> stop = std::make_unique<StopFlag>(false);
    };
    void Enqueue(std::unique_ptr<JobBase> job);
    void Loop();
    void StopAllLocked();

    mutable std::mutex mutex; // guards the members down to `thread`
    std::condition_variable wake, idle;
    std::deque<Entry> queue;
    StopFlag* current = nullptr; // the running job's flag
    bool abort = false;
    std::thread thread; // started by the first Start; last, so it ends before the rest
};
