#include "workbench/training/training_worker.h"

#include <algorithm>

RunProgressSink::RunProgressSink(TrainingWorkerCore& core)
    : core(core), lastHandOver(std::chrono::steady_clock::now()) {}

void RunProgressSink::Report(const RunProgress& progress) {
    latest = progress;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastHandOver < core.interval) return;
    lastHandOver = now;
    HandOver();
}

void RunProgressSink::HandOver() { core.Publish(latest, pendingErrors); }

TrainingWorkerCore::TrainingWorkerCore(std::chrono::steady_clock::duration handOverInterval)
    : interval(handOverInterval) {}

TrainingWorkerCore::~TrainingWorkerCore() {
    RequestStop();
    Join();
}

void TrainingWorkerCore::SetOnProgress(std::function<void()> callback) {
    onProgress = std::move(callback);
}

void TrainingWorkerCore::SetOnFinished(std::function<void()> callback) {
    onFinished = std::move(callback);
}

void TrainingWorkerCore::RequestStop() { thread.request_stop(); }

bool TrainingWorkerCore::Running() const {
    std::lock_guard lock(mutex);
    return running;
}

bool TrainingWorkerCore::WaitFor(std::chrono::steady_clock::duration timeout) {
    std::unique_lock lock(mutex);
    return ended.wait_for(lock, timeout, [this] { return !running; });
}

void TrainingWorkerCore::Join() {
    if (thread.joinable()) thread.join();
}

TrainingSnapshot TrainingWorkerCore::TakeProgress() {
    std::lock_guard lock(mutex);
    TrainingSnapshot taken;
    taken.progress = pending.progress;
    taken.final = pending.final;
    taken.cycleErrors.swap(pending.cycleErrors);
    return taken;
}

void TrainingWorkerCore::Launch(std::unique_ptr<JobBase> next) {
    {
        std::lock_guard lock(mutex);
        if (running) throw std::logic_error("TrainingWorker: a run is already on");
    }
    Join();
    job = std::move(next); // the previous job, if any, ends here, on the owner's thread
    {
        std::lock_guard lock(mutex);
        running = true;
        pending = TrainingSnapshot{};
        error = nullptr;
    }
    thread = std::jthread([this](std::stop_token stop) { RunOnThread(std::move(stop)); });
}

std::unique_ptr<TrainingWorkerCore::JobBase> TrainingWorkerCore::TakeEndedJob() {
    Join();
    std::exception_ptr thrown;
    {
        std::lock_guard lock(mutex);
        thrown = std::exchange(error, nullptr);
    }
    std::unique_ptr<JobBase> ended = std::move(job);
    if (thrown) {
        ended.reset();
        std::rethrow_exception(thrown);
    }
    return ended;
}

void TrainingWorkerCore::Publish(const RunProgress& progress, std::vector<double>& errors) {
    {
        std::lock_guard lock(mutex);
        MoveIntoPending(progress, errors);
    }
    if (onProgress) onProgress();
}

void TrainingWorkerCore::MoveIntoPending(const RunProgress& progress,
                                         std::vector<double>& errors) {
    pending.progress = progress;
    // Whole buffers change hands when the owner has taken the last ones: no copy.
    if (pending.cycleErrors.empty())
        pending.cycleErrors.swap(errors);
    else
        pending.cycleErrors.insert(pending.cycleErrors.end(), errors.begin(), errors.end());
    errors.clear();
}

void TrainingWorkerCore::RunOnThread(std::stop_token stop) {
    RunProgressSink sink(*this);
    std::exception_ptr thrown;
    try {
        job->Run(std::move(stop), sink);
    } catch (...) {
        thrown = std::current_exception();
    }
    {
        // The final hand-over and the end in one step: whoever sees `final` sees the end.
        std::lock_guard lock(mutex);
        try {
            MoveIntoPending(sink.latest, sink.pendingErrors);
        } catch (...) { // no memory for the last errors: the owner learns it with the result
            if (!thrown) thrown = std::current_exception();
        }
        pending.final = true;
        error = thrown;
        running = false;
    }
    ended.notify_all();
    if (onFinished) onFinished();
}
