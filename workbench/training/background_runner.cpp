/*
 * Runs queued jobs one after another on a single thread. The owner's calls and Loop share the
 * queue, `current` and `abort` under one mutex, which Loop gives up while a job runs. `wake` tells
 * Loop of work or abort, `idle` tells Wait that a job has ended.
 */
#include "workbench/training/background_runner.h"

#include <utility>

BackgroundRunner::~BackgroundRunner() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so Loop cannot miss it between testing its condition and falling
        // asleep.
        abort = true;
        StopAllLocked();
        queue.clear(); // jobs not begun end here, on the owner's thread
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
}

void BackgroundRunner::Enqueue(std::unique_ptr<JobBase> job) {
    {
        std::lock_guard lock(mutex);
        // Before the push, so that the new job's own flag stays false.
        StopAllLocked();
        queue.push_back({std::move(job)});
        if (!thread.joinable()) thread = std::thread([this] { Loop(); });
    }
    wake.notify_one();
}

void BackgroundRunner::Stop() {
    std::lock_guard lock(mutex);
    StopAllLocked();
}

void BackgroundRunner::Wait() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && current == nullptr; });
}

bool BackgroundRunner::Busy() const {
    std::lock_guard lock(mutex);
    return !queue.empty() || current != nullptr;
}

void BackgroundRunner::StopAllLocked() {
    if (current != nullptr) current->store(true, std::memory_order_relaxed);
    for (Entry& entry : queue) entry.stop->store(true, std::memory_order_relaxed);
}

void BackgroundRunner::Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return abort || !queue.empty(); });
        if (abort) return;
        Entry entry = std::move(queue.front());
        queue.pop_front();
        current = entry.stop.get();
        lock.unlock();
        entry.job->Run(*entry.stop);
        entry.job.reset(); // what the job captured goes before the owner may see it idle
        lock.lock();
        // Cleared while `entry` still owns the flag, so StopAllLocked cannot write to a freed one.
        current = nullptr;
        idle.notify_all();
    }
}
