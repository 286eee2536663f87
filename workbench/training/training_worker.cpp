#include "workbench/training/training_worker.h"

#include <stdexcept>

// The job's side of the hand-over, on the worker's thread: buffers the cycle errors and hands
// them over with the latest progress when the interval has passed since the last hand-over.
// Costs a clock reading otherwise, which the run's reports (every cycle and every millisecond
// or so) can afford.
class TrainingWorker::HandOver : public RunObserver {
public:
    explicit HandOver(TrainingWorker& worker)
        : worker(worker), lastHandOver(std::chrono::steady_clock::now()) {}
    void CycleError(double error) override { pendingErrors.push_back(error); }
    void Progress(const RunProgress& progress) override {
        latest = progress;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastHandOver < worker.interval) return;
        lastHandOver = now;
        worker.Publish(latest, pendingErrors);
    }

    TrainingWorker& worker;
    RunProgress latest;
    std::vector<double> pendingErrors;
    std::chrono::steady_clock::time_point lastHandOver;
};

TrainingWorker::TrainingWorker(std::chrono::steady_clock::duration handOverInterval)
    : interval(handOverInterval) {}

TrainingWorker::~TrainingWorker() {
    runner.Stop();
    runner.Wait();
}

bool TrainingWorker::Running() const {
    std::lock_guard lock(mutex);
    return running;
}

TrainingSnapshot TrainingWorker::TakeProgress() {
    std::lock_guard lock(mutex);
    TrainingSnapshot taken;
    taken.progress = pending.progress;
    taken.cycleErrors.swap(pending.cycleErrors);
    return taken;
}

void TrainingWorker::Launch(std::unique_ptr<JobBase> next) {
    {
        std::lock_guard lock(mutex);
        if (running) throw std::logic_error("TrainingWorker: a run is already on");
    }
    runner.Wait(); // the last job's thread has let go of it
    job = std::move(next); // the previous job, if any, ends here, on the owner's thread
    {
        std::lock_guard lock(mutex);
        running = true;
        pending = TrainingSnapshot{};
        result.reset();
        error = nullptr;
    }
    runner.Start([this](const StopFlag& stop) { RunOnThread(stop); });
}

TrainingResult TrainingWorker::TakeResult() {
    runner.Wait();
    std::exception_ptr thrown;
    std::optional<TrainingResult> taken;
    {
        std::lock_guard lock(mutex);
        thrown = std::exchange(error, nullptr);
        taken = std::exchange(result, std::nullopt);
    }
    job.reset();
    if (thrown) std::rethrow_exception(thrown);
    if (!taken) throw std::logic_error("TrainingWorker: no result to take");
    return *taken;
}

void TrainingWorker::Publish(const RunProgress& progress, std::vector<double>& errors) {
    {
        std::lock_guard lock(mutex);
        MoveIntoPending(progress, errors);
    }
    if (onProgress) onProgress();
}

void TrainingWorker::MoveIntoPending(const RunProgress& progress, std::vector<double>& errors) {
    pending.progress = progress;
    // Whole buffers change hands when the owner has taken the last ones: no copy.
    if (pending.cycleErrors.empty())
        pending.cycleErrors.swap(errors);
    else
        pending.cycleErrors.insert(pending.cycleErrors.end(), errors.begin(), errors.end());
    errors.clear();
}

void TrainingWorker::RunOnThread(const StopFlag& stop) {
    HandOver handOver(*this);
    std::optional<TrainingResult> done;
    std::exception_ptr thrown;
    try {
        done = job->Run(stop, handOver);
    } catch (...) {
        thrown = std::current_exception();
    }
    {
        // The final hand-over and the end in one step: whoever sees the end sees every error.
        std::lock_guard lock(mutex);
        try {
            MoveIntoPending(handOver.latest, handOver.pendingErrors);
        } catch (...) { // no memory for the last errors: the owner learns it with the result
            if (!thrown) thrown = std::current_exception();
        }
        if (thrown) done.reset();
        result = done;
        error = thrown;
        running = false;
    }
    if (onFinished) onFinished();
}
