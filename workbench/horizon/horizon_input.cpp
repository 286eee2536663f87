/*
 * Gathers the values an error-by-horizon request depends on into one snapshot and compares two
 * such snapshots without running the network.
 */
#include "workbench/horizon/horizon_input.h"

#include <cstring>
#include <vector>

namespace {

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    // Comparing bytes lets a NaN match an identical NaN, which == would not; 0.0 and -0.0 differ.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

} // namespace

bool SameHorizonInput(const HorizonInput& a, const HorizonInput& b) {
    // The cheap scalars come first, so differing ones skip the column scans.
    return a.networkRevision == b.networkRevision && a.inputWidth == b.inputWidth &&
           a.learnedPercent == b.learnedPercent && a.steps == b.steps &&
           a.columns.has == b.columns.has && SameBits(a.columns.y, b.columns.y) &&
           SameBits(a.columns.yNorm, b.columns.yNorm);
}

HorizonInput ReadHorizonInput(uint64_t networkRevision, int inputWidth, const DataTable& table,
                              int learnedPercent, int steps) {
    HorizonInput input;
    input.networkRevision = networkRevision;
    input.inputWidth = inputWidth;
    input.learnedPercent = learnedPercent;
    // Stored already resolved: with 30 unseen rows, requests for 0 and 30 steps compare equal.
    input.steps = steps > 0 ? steps : DefaultHorizonSteps(table, learnedPercent);
    input.columns = ReadHorizonColumns(table);
    return input;
}
