#pragma once
// The progress of a sweep as one line: "sweep 37/200 runs, 1 min 20 s left".
#include <cstdint>
#include <string>

// done: runs recorded, also by an earlier start of the same sweep; total: all runs.
// finishedHere: runs this start has finished, in elapsedSeconds; the time left is their pace
// over the runs still to do ("time left unknown" before the first).
std::string SweepProgressText(uint64_t done, uint64_t total, uint64_t finishedHere,
                              double elapsedSeconds);

// A duration as the progress line says it: "45 s", "3 min 05 s", "2 h 07 min".
std::string DurationText(double seconds);
