/*
 * Copies the network at a limited rate into a single slot, where an untaken snapshot is
 * overwritten by the next.
 */
#include "workbench/picture/snapshot_hand_over.h"

#include <algorithm>
#include <utility>

void SnapshotHandOver::Offer(const ZARN_NETWORK& network) {
    const auto now = std::chrono::steady_clock::now();
    if (last != std::chrono::steady_clock::time_point{} &&
        now - last < std::max(interval, 10 * lastCost))
        return;
    NetworkSnapshot snapshot = TakeSnapshot(network);
    last = std::chrono::steady_clock::now();
    lastCost = last - now;
    // Locked only after the copy, so Take never waits for one.
    std::lock_guard lock(mutex);
    latest = std::move(snapshot);
}

std::optional<NetworkSnapshot> SnapshotHandOver::Take() {
    std::lock_guard lock(mutex);
    return std::exchange(latest, std::nullopt);
}
