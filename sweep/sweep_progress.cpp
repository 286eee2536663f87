/*
 * Turns run counts and elapsed time into a one-line progress text with a time estimate.
 */
#include "sweep/sweep_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string DurationText(double seconds) {
    // Rounding comes before the choice of unit, so 59.6 becomes 60 and reads "1 min 00 s".
    const long long s = std::llround(std::max(0.0, seconds));
    char text[48];
    if (s < 60) std::snprintf(text, sizeof text, "%lld s", s);
    else if (s < 3600) std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld h %02lld min", s / 3600, s / 60 % 60);
    return text;
}

std::string SweepProgressText(uint64_t done, uint64_t total, uint64_t finishedHere,
                              double elapsedSeconds) {
    std::string text = "sweep " + std::to_string(done) + "/" + std::to_string(total) + " runs, ";
    // Past this line total - done is positive; being unsigned, it would otherwise wrap.
    if (done >= total) return text + "done";
    if (finishedHere == 0) return text + "time left unknown";
    return text + DurationText(elapsedSeconds / double(finishedHere) * double(total - done)) +
           " left";
}
