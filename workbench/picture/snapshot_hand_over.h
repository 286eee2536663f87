#pragma once
// The network's picture during a run: the worker, which owns the network, copies it into a
// snapshot between two training steps while the picture is wanted, at most once per interval;
// the window takes the latest snapshot on its own thread and draws that, never the network
// itself. The two threads share only what this class guards.
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include "engine/network.h"
#include "workbench/files/network_snapshot.h"
#include "workbench/training/run_progress.h"

class SnapshotHandOver {
public:
    static constexpr std::chrono::milliseconds DefaultInterval{100};

    explicit SnapshotHandOver(std::chrono::steady_clock::duration interval = DefaultInterval)
        : interval(interval) {}

    // The owner: whether snapshots are wanted (the picture is on screen). Any thread.
    void Want(bool on) { wanted.store(on, std::memory_order_relaxed); }
    bool Wanted() const { return wanted.load(std::memory_order_relaxed); }
    // The worker, between steps: a snapshot of `network` when wanted and the interval has
    // passed since the last one; the interval grows to ten times what a copy takes, so that a
    // large network's copies never take more than a tenth of the run.
    void Offer(const ZARN_NETWORK& network);
    // The owner: the latest snapshot handed over since the last call, if any.
    std::optional<NetworkSnapshot> Take();

private:
    std::chrono::steady_clock::duration interval;
    std::atomic<bool> wanted{false};
    // The worker's own: when it last copied, and how long that took.
    std::chrono::steady_clock::time_point last{};
    std::chrono::steady_clock::duration lastCost{};
    std::mutex mutex; // guards `latest`
    std::optional<NetworkSnapshot> latest;
};

// A run's observer that passes every report on to `inner` and offers the network to the
// hand-over after each progress report, when the run stands between two steps.
class SnapshotObserver : public RunObserver {
public:
    SnapshotObserver(RunObserver& inner, SnapshotHandOver& handOver, const ZARN_NETWORK& network)
        : inner(inner), handOver(handOver), network(network) {}
    void Progress(const RunProgress& progress) override {
        inner.Progress(progress);
        if (handOver.Wanted()) handOver.Offer(network);
    }
    void CycleError(double error) override { inner.CycleError(error); }

private:
    RunObserver& inner;
    SnapshotHandOver& handOver;
    const ZARN_NETWORK& network;
};
